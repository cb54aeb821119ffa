// The fields of an extended value, whatever type carries it.
#pragma once

#include <cstdint>

namespace merantok {

// The sign, the biased 15-bit exponent (0x7FFF for infinities and NaNs) and
// the 64-bit significand with its integer bit explicit.
struct ExtParts {
  bool negative = false;
  std::uint16_t exponent = 0;
  std::uint64_t significand = 0;
};

}  // namespace merantok
