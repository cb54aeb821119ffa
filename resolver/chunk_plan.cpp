#include "resolver/chunk_plan.h"

#include <algorithm>

namespace merantok::fast {

namespace {

// What a report line takes at most, about: chunks are cut for their lines to
// fill a few blocks even when every combination evaluated is accepted.
constexpr std::int64_t kLineBytes = 128;
constexpr std::int64_t kChunkBlocks = 2;
// The work of an upper element besides its evaluations, in evaluations.
constexpr std::int64_t kUpperCost = 32;
// Every worker gets at least this many chunks, for balance at the end.
constexpr std::int64_t kChunksPerWorker = 16;

}  // namespace

std::vector<std::int32_t> ChunkStarts(const std::vector<Twindow>& windows, std::int32_t n,
                                      unsigned threads, std::int32_t fixed_uppers,
                                      std::size_t block_bytes) {
  std::vector<std::int32_t> starts;
  const auto cost = [&](std::int32_t i) -> std::int64_t {
    return (windows.empty() ? n : windows[i].last - windows[i].first) + kUpperCost;
  };
  const std::int64_t target =
      std::max<std::int64_t>(1, kChunkBlocks * static_cast<std::int64_t>(block_bytes) / kLineBytes);
  const std::int64_t max_uppers =
      fixed_uppers > 0 ? fixed_uppers
                       : std::max<std::int64_t>(1, n / (std::int64_t{threads} * kChunksPerWorker));
  std::int64_t load = 0;
  std::int32_t uppers = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    if (uppers == 0) starts.push_back(i);
    load += cost(i);
    ++uppers;
    if (uppers >= max_uppers || (fixed_uppers == 0 && load >= target)) {
      load = 0;
      uppers = 0;
    }
  }
  starts.push_back(n);
  return starts;
}

}  // namespace merantok::fast
