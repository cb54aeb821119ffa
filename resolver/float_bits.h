// The bits of a float as an unsigned integer and back. std::bit_cast would do,
// but not every standard library the program is built with has it yet.
#pragma once

#include <cstdint>
#include <cstring>

namespace merantok {

inline std::uint32_t FloatBits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline float BitsFloat(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace merantok
