// The W:P renderer against a slow exact reference: the value's whole decimal
// expansion, rounded by hand. The text is written into a buffer of exactly the
// expected length, so a renderer that writes more is caught by the sanitizer.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "resolver/number_format.h"

namespace {

using namespace merantok;

constexpr int kMaxPrecision = 10;
constexpr std::size_t kSignificantDigits = 18;

// Adds one unit at digits[last], carrying to the left; a carry out of the
// top digit becomes a new leading "1".
void RoundUpAt(std::string& digits, std::size_t last) {
  for (std::size_t k = last + 1; k-- > 0;) {
    if (digits[k] != '9') {
      ++digits[k];
      return;
    }
    digits[k] = '0';
  }
  digits.insert(digits.begin(), '1');
}

std::string Pad(std::string text, int width) {
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string Reference(long double x, int width, int precision) {
  precision = std::clamp(precision, 0, kMaxPrecision);
  if (std::isnan(x)) return Pad("nan", width);
  if (std::isinf(x)) return Pad(std::signbit(x) ? "-inf" : "inf", width);
  // Below 2^-64 even the digit after the tenth decimal is 0: the value rounds
  // to zero, and its expansion of up to 16445 digits need not be printed.
  if (std::fabs(x) < 0x1p-64L) {
    const std::string zeros = precision > 0 ? "0." + std::string(precision, '0') : "0";
    return Pad((std::signbit(x) ? "-" : "") + zeros, width);
  }

  // |x| is a multiple of 2^(exponent - 64), so that many fraction digits give
  // its exact expansion and printf has nothing left to round.
  int exponent = 0;
  std::frexp(std::fabs(x), &exponent);
  const int fraction_digits = std::max(0, 64 - exponent);
  std::vector<char> text(static_cast<std::size_t>(fraction_digits) + 5000);
  std::snprintf(text.data(), text.size(), "%.*Lf", fraction_digits, std::fabs(x));
  const std::string expansion(text.data());
  const std::size_t point = expansion.find('.');
  const std::string whole = expansion.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : expansion.substr(point + 1);
  fraction.resize(std::max(fraction.size(), static_cast<std::size_t>(precision) + 1), '0');

  // The digits of |x| * 10^P, and the first digit below them.
  std::string digits = whole + fraction.substr(0, precision);
  const char next = fraction[precision];
  const std::size_t lead = digits.find_first_not_of('0');
  const std::size_t significant = lead == std::string::npos ? 0 : digits.size() - lead;
  if (significant > kSignificantDigits) {
    const std::size_t cut = lead + kSignificantDigits;
    const char dropped = digits[cut];
    std::fill(digits.begin() + cut, digits.end(), '0');
    if (dropped >= '5') RoundUpAt(digits, cut - 1);
  } else if (next >= '5') {
    RoundUpAt(digits, digits.size() - 1);
  }

  std::string integer = digits.substr(0, digits.size() - precision);
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));
  std::string result = std::signbit(x) ? "-" : "";
  result += integer;
  if (precision > 0) result += "." + digits.substr(digits.size() - precision);
  return Pad(result, width);
}

template <typename T>
T Take(const std::uint8_t*& data, std::size_t& size) {
  T value{};
  const std::size_t n = std::min(size, sizeof value);
  std::memcpy(&value, data, n);
  data += n;
  size -= n;
  return value;
}

// The value as the program meets it: a stored float, a float times 1000 in
// extended precision (the report's milliamperes), or any extended value.
long double TakeValue(std::uint8_t kind, const std::uint8_t*& data, std::size_t& size) {
  switch (kind % 3) {
    case 0:
      return Take<float>(data, size);
    case 1:
      return static_cast<long double>(Take<float>(data, size)) * 1000;
    default: {
      // Sign and exponent, then the significand with its explicit leading
      // bit set exactly when the value is normal, as arithmetic leaves it.
      const auto sign_exponent = Take<std::uint16_t>(data, size);
      auto significand = Take<std::uint64_t>(data, size);
      const std::uint64_t leading = std::uint64_t{1} << 63;
      significand = (sign_exponent & 0x7FFF) != 0 ? significand | leading : significand & ~leading;
      long double x = 0;
      unsigned char bytes[sizeof x] = {};
      std::memcpy(bytes, &significand, sizeof significand);
      std::memcpy(bytes + sizeof significand, &sign_exponent, sizeof sign_exponent);
      std::memcpy(&x, bytes, sizeof x);
      return x;
    }
  }
}

// Binary exponents from 2^-96 to 2^160 hold every path of the renderer; far
// above, the exact path and the reference take a millisecond a value, so an
// extended value keeps its whole range only when the kind's top three bits
// are set, and has its exponent folded into that span otherwise.
long double Folded(long double x) {
  constexpr int kLowest = -96;
  constexpr int kSpan = 256;
  if (!std::isfinite(x) || x == 0) return x;
  int exponent = 0;
  const long double fraction = std::frexp(x, &exponent);
  const int folded = kLowest + ((exponent - kLowest) % kSpan + kSpan) % kSpan;
  return std::ldexp(fraction, folded);
}

[[noreturn]] void Fail(long double x, int width, int precision, const std::string& expected,
                       const std::string& got) {
  unsigned char bytes[sizeof x] = {};
  std::memcpy(bytes, &x, sizeof x);
  std::fprintf(stderr, "render_fixed_fuzz: value bytes");
  for (int k = 9; k >= 0; --k) std::fprintf(stderr, " %02X", bytes[k]);
  std::fprintf(stderr, " (%.21Lg) rendered %d:%d\n  expected \"%s\"\n  got      \"%s\"\n", x, width,
               precision, expected.c_str(), got.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t kind = data[0];
  const int width = static_cast<std::int8_t>(data[1]);
  const int precision = static_cast<std::int8_t>(data[2]);
  data += 3;
  size -= 3;
  long double x = TakeValue(kind, data, size);
  if (kind % 3 == 2 && (kind & 0xE0) != 0xE0) x = Folded(x);

  const std::string expected = Reference(x, width, precision);
  // The promised room for the report's quantities.
  if (std::fabs(x) < 0x1p140L && width <= 64 && expected.size() > kFixedRoom) {
    Fail(x, width, precision, expected, "(longer than kFixedRoom)");
  }
  const std::unique_ptr<char[]> out(new char[expected.size()]);
  const char* end = RenderFixed(out.get(), x, width, precision);
  const std::string got(out.get(), static_cast<std::size_t>(end - out.get()));
  if (got != expected) Fail(x, width, precision, expected, got);
  return 0;
}
