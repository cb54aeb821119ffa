// Log-spread catalogue values: the one generator the catalogue tool, the
// tests and the benchmarks share, so a catalogue named by its count and range
// is the same everywhere.
#pragma once

#include <cstdint>
#include <vector>

namespace merantok::maker {

// `count` distinct whole values from `from` to `to`, both ends included,
// spaced as evenly on a log scale as whole ohms allow. count >= 2 and
// count <= to - from + 1.
std::vector<std::int32_t> LogValues(std::int64_t count, std::int64_t from, std::int64_t to);

}  // namespace merantok::maker
