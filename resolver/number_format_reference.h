// The W:P rendering done the slow, obvious way, as the yardstick for the fast
// renderer in its tests and in the exhaustive sweep: the C library's decimal
// expansion of the binary value with as many decimals as the value has
// fraction bits (so nothing is rounded), then the rounding and the
// 18-digit rule applied to that digit string.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "host/float_ops.h"

namespace merantok {

// Where long double is the x87 format, it holds every extended value and its
// arithmetic builds the test values; elsewhere those tests are skipped.
inline constexpr bool kLongDoubleIsExtended =
    std::numeric_limits<long double>::digits == 64 &&
    std::numeric_limits<long double>::max_exponent == 16384;

// Between long double and the program's extended type by value, through the
// fields: exact wherever long double holds the value.
inline Ext ExtOf(long double x) {
  ExtParts parts;
  parts.negative = std::signbit(x);
  if (std::isnan(x)) {
    parts.exponent = 0x7FFF;
    parts.significand = 0xC000'0000'0000'0000;
  } else if (std::isinf(x)) {
    parts.exponent = 0x7FFF;
    parts.significand = 0x8000'0000'0000'0000;
  } else if (x != 0) {
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(x), &exponent);
    // |x| = fraction * 2^exponent, fraction in [1/2, 1); normal from 2^-16382 up.
    const int biased = exponent - 1 + 16383;
    if (biased >= 1) {
      parts.exponent = static_cast<std::uint16_t>(biased);
      parts.significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    } else {
      parts.significand = static_cast<std::uint64_t>(std::ldexp(std::fabs(x), 16445));
    }
  }
  return FromParts(parts);
}

inline long double LongDoubleOf(Ext x) {
  const ExtParts parts = PartsOf(x);
  long double magnitude = 0;
  if (parts.exponent == 0x7FFF) {
    magnitude = parts.significand == 0x8000'0000'0000'0000
                    ? std::numeric_limits<long double>::infinity()
                    : std::numeric_limits<long double>::quiet_NaN();
  } else {
    // Bit 0 of the significand stands for 2^(biased - 16383 - 63), 2^-16445 below the normals.
    magnitude = std::ldexp(static_cast<long double>(parts.significand),
                           (parts.exponent == 0 ? 1 : parts.exponent) - 16383 - 63);
  }
  return parts.negative ? -magnitude : magnitude;
}

inline std::string ReferenceFixed(Ext value, int width, int precision) {
  const long double x = LongDoubleOf(value);
  std::string text;
  if (std::isnan(x)) {
    text.append("nan");
  } else if (std::isinf(x)) {
    text.append(x < 0 ? "-inf" : "inf");
  } else if (std::fabs(x) < 0x1p-64L && precision <= 18) {
    // Below 2^-64 even the digit after the last decimal is 0, so the value
    // rounds to zero; a subnormal's expansion would run to 16445 digits.
    if (std::signbit(x)) text.push_back('-');
    text.push_back('0');
    if (precision > 0) {
      text.push_back('.');
      text.append(static_cast<std::size_t>(precision), '0');
    }
  } else {
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(x), &exponent);
    // |x| = significand * 2^(exponent - 64): as many decimals as it has
    // fraction bits make the expansion exact.
    const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    const int bits = significand == 0 ? 0 : 64 - exponent - std::countr_zero(significand);
    const int decimals = std::max(precision + 1, bits);
    // Up to 4933 digits before the point.
    thread_local std::vector<char> expansion;
    expansion.resize(4940 + decimals);
    std::snprintf(expansion.data(), expansion.size(), "%.*Lf", decimals, std::fabs(x));

    // All digits in one string, the point after `point` of them.
    std::string digits(expansion.data());
    std::size_t point = digits.find('.');
    digits.erase(point, 1);
    // Index of the last decimal written (of the units digit when there are none).
    const std::size_t units = point + precision - 1;
    const std::size_t lead = digits.find_first_not_of('0');
    std::size_t cut = units;
    if (lead != std::string::npos && lead <= units && units - lead + 1 > 18) cut = lead + 17;
    // The rest below the cut is at least half exactly when its first digit is 5 or more.
    const bool up = digits[cut + 1] >= '5';
    for (std::size_t k = cut + 1; k < digits.size(); ++k) digits[k] = '0';
    if (up) {
      std::size_t k = cut + 1;
      while (k > 0 && digits[k - 1] == '9') digits[--k] = '0';
      if (k == 0) {
        digits.insert(digits.begin(), '1');
        ++point;
      } else {
        ++digits[k - 1];
      }
    }
    std::string whole = digits.substr(0, point);
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    if (std::signbit(x)) text.push_back('-');
    text.append(whole);
    if (precision > 0) {
      text += '.';
      text.append(digits, point, precision);
    }
  }
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace merantok
