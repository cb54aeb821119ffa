// Exact decimal expansions of binary values, for the tests and the fuzz
// target of the decimal reader: the midpoints between neighbouring extended
// values and the values themselves, written out digit for digit.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <string>
#include <vector>

#include "host/limbs.h"
#include "host/untraced.h"

namespace merantok {

// Decimal integers in base 10^9, least significant limb first.
using DecimalLimbs = std::vector<std::uint32_t>;

MERANTOK_UNTRACED inline void MultiplyLimbs(DecimalLimbs& number, std::uint32_t factor,
                                            std::uint32_t addend = 0) {
  constexpr std::uint64_t kBase = limbs::kDecimalBase;
  std::uint64_t carry =
      limbs::MultiplyAdd<kBase>(number.data(), static_cast<int>(number.size()), factor, addend);
  for (; carry != 0; carry /= kBase) number.push_back(static_cast<std::uint32_t>(carry % kBase));
}

inline std::string DigitsOf(const DecimalLimbs& number) {
  assert(!number.empty() && "zero is one limb 0, never none");
  std::string digits(std::max<std::size_t>(1, number.size() * limbs::kDecimalDigits), '0');
  const int count = limbs::Trimmed(number.data(), static_cast<int>(number.size()));
  digits.resize(limbs::WriteDecimalDigits(number.data(), count, digits.data()) - digits.data());
  return digits;
}

// The exact decimal digits D and exponent e of (2m + odd) * 2^q, as D * 10^e.
struct DecimalExpansion {
  std::string digits;
  int exponent;
};

inline DecimalExpansion ExactDecimal(std::uint64_t m, bool odd, int q) {
  DecimalLimbs limbs{0};
  MultiplyLimbs(limbs, 1, static_cast<std::uint32_t>(m >> 32));
  MultiplyLimbs(limbs, 1u << 16);
  MultiplyLimbs(limbs, 1u << 16, static_cast<std::uint32_t>(m));
  MultiplyLimbs(limbs, 2, odd ? 1 : 0);
  if (q >= 0) {
    for (int left = q; left > 0; left -= 16) MultiplyLimbs(limbs, 1u << std::min(left, 16));
    return {DigitsOf(limbs), 0};
  }
  for (int left = -q; left > 0; left -= 13) {
    std::uint32_t power = 1;
    for (int k = 0; k < std::min(left, 13); ++k) power *= 5;
    MultiplyLimbs(limbs, power);
  }
  return {DigitsOf(limbs), q};
}

// digits - 1 as a decimal string; digits is not 0.
inline std::string Decremented(std::string digits) {
  assert(digits.find_first_not_of('0') != std::string::npos && "no borrow past the first digit");
  std::size_t k = digits.size();
  while (digits[--k] == '0') digits[k] = '9';
  --digits[k];
  return digits;
}

}  // namespace merantok
