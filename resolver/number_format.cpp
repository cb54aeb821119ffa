#include "resolver/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace merantok {

char* RenderFixed(char* out, long double x, int width, int precision) {
  char digits[128];
  const bool negative = std::signbit(x);
  std::snprintf(digits, sizeof digits, "%.*Lf", precision + 20, std::fabs(x));
  std::size_t len = std::strlen(digits);
  std::size_t point = std::strchr(digits, '.') - digits;
  std::size_t keep = precision > 0 ? point + 1 + precision : point;
  bool up = digits[point + 1 + precision] >= '5';
  len = keep;
  digits[len] = '\0';
  if (up) {
    std::size_t k = len;
    bool carry = true;
    while (carry && k > 0) {
      --k;
      if (digits[k] == '.') continue;
      if (digits[k] == '9') {
        digits[k] = '0';
      } else {
        ++digits[k];
        carry = false;
      }
    }
    if (carry) {
      std::memmove(digits + 1, digits, len + 1);
      digits[0] = '1';
      ++len;
    }
  }
  const int total = static_cast<int>(len) + (negative ? 1 : 0);
  for (int pad = total; pad < width; ++pad) *out++ = ' ';
  if (negative) *out++ = '-';
  std::memcpy(out, digits, len);
  return out + len;
}

char* RenderProgress(char* out, std::int64_t i, std::int64_t n) {
  const std::int64_t tenths = (i * 2000 + n) / (2 * n);
  out = RenderInteger(out, tenths / 10);
  *out++ = '.';
  *out++ = static_cast<char>('0' + tenths % 10);
  return out;
}

char* RenderInteger(char* out, std::int64_t v) {
  return std::to_chars(out, out + 24, v).ptr;
}

}  // namespace merantok
