// How the fast search cuts the upper elements into chunks, the unit of work a
// worker takes and the writer replays in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "resolver/screening.h"

namespace merantok::fast {

// Where each chunk of upper elements starts, and n at the end. With
// fixed_uppers 0, chunks hold about equal numbers of evaluations (the window
// sizes; every lower element when `windows` is empty), so that each takes
// about as long and makes at most a few blocks of text, and every worker gets
// several; otherwise each holds fixed_uppers upper elements.
std::vector<std::int32_t> ChunkStarts(const std::vector<Twindow>& windows, std::int32_t n,
                                      unsigned threads, std::int32_t fixed_uppers,
                                      std::size_t block_bytes);

}  // namespace merantok::fast
