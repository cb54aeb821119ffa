#include "catalogue/log_spread.h"

#include <algorithm>

#include "host/float_ops.h"

namespace merantok::maker {

namespace {

// The natural logarithm and exponential in the extended format, by fixed
// steps of + - * / only, so that every platform computes the same bits
// (a C library's logl and expl differ between platforms and long double
// formats). Each is within a few units of the last place.

constexpr Ext kLn2 = ExtConstant(false, 0x3FFE, 0xB172'17F7'D1CF'79AC);
// ln 2 in two parts: the upper one with 8 zero bits at the end, so that its
// product with any exponent below 256 is exact.
constexpr Ext kLn2High = ExtConstant(false, 0x3FFE, 0xB172'17F7'D1CF'7900);
constexpr Ext kLn2Low = ExtConstant(false, 0x3FC6, 0xABC9'E3B3'9803'F2F7);
constexpr Ext kSqrt2 = ExtConstant(false, 0x3FFF, 0xB504'F333'F9DE'6484);

// x rounded to the nearest integer, halves away from zero; |x| < 2^62.
std::int64_t Nearest(Ext x) {
  const ExtParts p = PartsOf(x);
  const int exponent = p.exponent - 16383;
  std::uint64_t magnitude = 0;
  if (exponent >= 0) {
    const int fraction_bits = 63 - exponent;
    magnitude = p.significand >> fraction_bits;
    if (fraction_bits > 0 && ((p.significand >> (fraction_bits - 1)) & 1) != 0) ++magnitude;
  } else if (exponent == -1) {
    magnitude = 1;
  }
  const auto value = static_cast<std::int64_t>(magnitude);
  return p.negative ? -value : value;
}

// ln x for a whole number x >= 1: x = m * 2^k with m within a factor sqrt 2
// of 1, and ln m = 2 atanh((m - 1) / (m + 1)) by its series.
Ext Log(std::int64_t x) {
  ExtParts p = PartsOf(Ext(x));
  int k = p.exponent - 16383;
  p.exponent = 16383;
  Ext m = FromParts(p);
  if (m > kSqrt2) {
    m = m / 2;
    ++k;
  }
  const Ext s = (m - 1) / (m + 1);
  const Ext s2 = s * s;
  // |s| <= 0.172: s^28 / 29 is below 2^-70 of the sum.
  Ext sum = 0;
  for (int n = 27; n >= 1; n -= 2) sum = Ext(1) / n + s2 * sum;
  return Ext(k) * kLn2 + 2 * s * sum;
}

// e^t for |t| < 100: t = k ln 2 + r with |r| <= ln 2 / 2, and e^r by its
// Taylor series.
Ext Exp(Ext t) {
  const std::int64_t k = Nearest(t / kLn2);
  const Ext r = (t - Ext(k) * kLn2High) - Ext(k) * kLn2Low;
  // 0.35^23 / 23! is below 2^-100.
  Ext sum = 1;
  for (int n = 23; n >= 1; --n) sum = 1 + r * sum / n;
  return sum * Pow2(static_cast<int>(k));
}

}  // namespace

std::vector<std::int32_t> LogValues(std::int64_t count, std::int64_t from, std::int64_t to) {
  std::vector<std::int64_t> spread(static_cast<std::size_t>(count));
  const Ext low = Log(from);
  const Ext span = Log(to) - low;
  const Ext steps = Ext(count - 1);
  for (std::size_t i = 0; i < spread.size(); ++i) {
    spread[i] = Nearest(Exp(low + span * (Ext(static_cast<std::int64_t>(i)) / steps)));
  }
  // Near the low end the ideal values lie closer than 1 ohm: push them apart
  // upwards, then pull back whatever that pushed past the high end.
  spread.front() = from;
  for (std::size_t i = 1; i < spread.size(); ++i) {
    spread[i] = std::max(spread[i], spread[i - 1] + 1);
  }
  spread.back() = to;
  for (std::size_t i = spread.size() - 1; i-- > 0;) {
    spread[i] = std::min(spread[i], spread[i + 1] - 1);
  }
  std::vector<std::int32_t> values;
  values.reserve(spread.size());
  for (std::int64_t value : spread) values.push_back(static_cast<std::int32_t>(value));
  return values;
}

}  // namespace merantok::maker
