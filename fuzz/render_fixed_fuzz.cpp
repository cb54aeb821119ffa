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
#include "resolver/number_format_reference.h"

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

std::string Reference(Ext value, int width, int precision) {
  const long double x = LongDoubleOf(value);
  precision = std::clamp(precision, 0, kMaxPrecision);
  if (std::isnan(x)) return Pad("nan", width);
  if (std::isinf(x)) return Pad(std::signbit(x) ? "-inf" : "inf", width);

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
Ext TakeValue(std::uint8_t kind, const std::uint8_t*& data, std::size_t& size) {
  switch (kind % 3) {
    case 0:
      return X(Take<float>(data, size));
    case 1:
      return X(Take<float>(data, size)) * 1000;
    default: {
      // Sign and exponent, then the significand with its explicit leading
      // bit set exactly when the value is normal, as arithmetic leaves it.
      const auto sign_exponent = Take<std::uint16_t>(data, size);
      ExtParts parts;
      parts.negative = (sign_exponent & 0x8000) != 0;
      parts.exponent = sign_exponent & 0x7FFF;
      parts.significand = Take<std::uint64_t>(data, size);
      const std::uint64_t leading = std::uint64_t{1} << 63;
      parts.significand =
          parts.exponent != 0 ? parts.significand | leading : parts.significand & ~leading;
      return FromParts(parts);
    }
  }
}

[[noreturn]] void Fail(Ext x, int width, int precision, const std::string& expected,
                       const std::string& got) {
  const ExtParts parts = PartsOf(x);
  std::fprintf(stderr,
               "render_fixed_fuzz: value %s%04X:%016llX (%.21Lg) rendered %d:%d\n"
               "  expected \"%s\"\n  got      \"%s\"\n",
               parts.negative ? "-" : "+", parts.exponent,
               static_cast<unsigned long long>(parts.significand), LongDoubleOf(x), width,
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
  const Ext x = TakeValue(kind, data, size);

  const std::string expected = Reference(x, width, precision);
  // The promised room for the report's quantities.
  if (std::fabs(LongDoubleOf(x)) < 0x1p140L && width <= 64 && expected.size() > kFixedRoom) {
    Fail(x, width, precision, expected, "(longer than kFixedRoom)");
  }
  const std::unique_ptr<char[]> out(new char[expected.size()]);
  const char* end = RenderFixed(out.get(), x, width, precision);
  const std::string got(out.get(), static_cast<std::size_t>(end - out.get()));
  if (got != expected) Fail(x, width, precision, expected, got);
  return 0;
}
