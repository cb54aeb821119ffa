// The W:P renderer against the slow exact reference the unit tests and the
// sweep use: the value's whole decimal expansion, rounded by hand. The text is written into a
// buffer of exactly the expected length, so a renderer that writes more is caught by the sanitizer.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "resolver/number_format.h"
#include "resolver/number_format_reference.h"

namespace {

using namespace merantok;

constexpr int kMaxPrecision = 10;

// The renderer clamps the precision; the reference takes it as given.
std::string Reference(Ext x, int width, int precision) {
  return ReferenceFixed(x, width, std::clamp(precision, 0, kMaxPrecision));
}

using fuzz::Take;

// Binary exponents from 2^-96 to 2^160 hold every path of the renderer; far
// above, the exact path and the reference take a millisecond a value. So an
// extended value keeps its whole range only when the kind's top three bits
// are set, and has a normal exponent folded into that span otherwise.
std::uint16_t Folded(std::uint16_t exponent) {
  constexpr int kBias = 16383;
  constexpr int kLowest = kBias - 96;
  constexpr int kSpan = 256;
  if (exponent == 0 || exponent == 0x7FFF) return exponent;
  return static_cast<std::uint16_t>(kLowest + (exponent - kLowest + 0x8000) % kSpan);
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
      if ((kind & 0xE0) != 0xE0) parts.exponent = Folded(parts.exponent);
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
  char value[96];
  std::snprintf(value, sizeof value, "value %s%04X:%016llX (%.21Lg) rendered %d:%d",
                parts.negative ? "-" : "+", parts.exponent,
                static_cast<unsigned long long>(parts.significand), LongDoubleOf(x), width,
                precision);
  fuzz::Fail(std::string(value) + "\n  expected \"" + expected + "\"\n  got      \"" + got + "\"");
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
