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
#include <string>
#include <vector>

namespace merantok {

inline std::string ReferenceFixed(long double x, int width, int precision) {
  std::string text;
  if (std::isnan(x)) {
    text.append("nan");
  } else if (std::isinf(x)) {
    text.append(x < 0 ? "-inf" : "inf");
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
