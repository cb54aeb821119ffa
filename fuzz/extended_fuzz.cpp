// The software extended type and the decimal reader held to the x87, bit for
// bit, on values taken from the input. The first byte picks the check:
//   0  two operands from their fields: + - * /, the six comparisons, and the
//      rounding to float of both operands and of every result;
//   1  the same with the second operand lined up at or below the first's last
//      place, where sums are exact ties or one unit beside one;
//   2  a decimal number assembled from the input (digit runs, long runs of
//      zeros, any exponent), read by the reader and by strtold;
//   3  the exact decimal expansion of an extended value or of the midpoint
//      above it, cut short, lengthened or lowered by digits from the input;
//   4  the rest of the input as a console token, when it is a number.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "fuzz/fuzz_input.h"
#include "host/decimal_text.h"
#include "host/exact_decimal.h"
#include "host/float_ops.h"
#include "host/soft_extended.h"

namespace {

using namespace merantok;

static_assert(std::is_same_v<Ext, long double>,
              "extended_fuzz holds the software type against the x87's long double");

using fuzz::Fail;
using fuzz::Take;

std::string Hex(const ExtParts& p) {
  char text[32];
  std::snprintf(text, sizeof text, "%c%04X:%016llX", p.negative ? '-' : '+', p.exponent,
                static_cast<unsigned long long>(p.significand));
  return text;
}

bool SameBits(const ExtParts& p, const ExtParts& q) {
  return p.negative == q.negative && p.exponent == q.exponent && p.significand == q.significand;
}

// Fields as arithmetic leaves them: the integer bit set exactly when the
// exponent is not 0.
ExtParts Canonical(ExtParts p) {
  constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
  p.significand = p.exponent != 0 ? p.significand | kTop : p.significand & ~kTop;
  return p;
}

ExtParts TakeParts(const std::uint8_t*& data, std::size_t& size) {
  const auto sign_exponent = Take<std::uint16_t>(data, size);
  ExtParts p;
  p.negative = (sign_exponent & 0x8000) != 0;
  p.exponent = sign_exponent & 0x7FFF;
  p.significand = Take<std::uint64_t>(data, size);
  return Canonical(p);
}

std::uint32_t FloatBits(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

void CheckFloat(const ExtParts& p) {
  const float hardware = static_cast<float>(FromParts(p));
  const float software = static_cast<float>(SoftExt::FromParts(p));
  if (FloatBits(hardware) != FloatBits(software)) {
    char text[64];
    std::snprintf(text, sizeof text, ": x87 %08X, software %08X", FloatBits(hardware),
                  FloatBits(software));
    Fail("float(" + Hex(p) + ")" + text);
  }
}

void CheckOperations(const ExtParts& pa, const ExtParts& pb) {
  const long double x = FromParts(pa), y = FromParts(pb);
  const SoftExt a = SoftExt::FromParts(pa), b = SoftExt::FromParts(pb);
  const struct {
    const char* name;
    long double hardware;
    SoftExt software;
  } results[] = {
      {"+", x + y, a + b}, {"-", x - y, a - b}, {"*", x * y, a * b}, {"/", x / y, a / b}};
  for (const auto& r : results) {
    const ExtParts hardware = PartsOf(r.hardware), software = PartsOf(r.software);
    if (!SameBits(hardware, software)) {
      Fail(Hex(pa) + " " + r.name + " " + Hex(pb) + ": x87 " + Hex(hardware) + ", software " +
           Hex(software));
    }
    CheckFloat(hardware);
  }
  const bool hardware[] = {x == y, x != y, x<y, x <= y, x> y, x >= y};
  const bool software[] = {a == b, a != b, a<b, a <= b, a> b, a >= b};
  const char* names[] = {"==", "!=", "<", "<=", ">", ">="};
  for (int k = 0; k < 6; ++k) {
    if (hardware[k] != software[k]) {
      Fail(Hex(pa) + " " + names[k] + " " + Hex(pb) + ": x87 " + (hardware[k] ? "true" : "false"));
    }
  }
  CheckFloat(pa);
  CheckFloat(pb);
}

void CheckDecimal(const std::string& token) {
  Ext value = 0;
  if (!ParseConsoleNumber(token, value)) return;
  // strtold reads no number without a digit before the exponent.
  const std::size_t mantissa_end = token.find_first_of("eE");
  if (token.substr(0, mantissa_end).find_first_of("0123456789") == std::string::npos) return;
  const ExtParts expected = PartsOf(std::strtold(token.c_str(), nullptr));
  const ExtParts actual = PartsOf(value);
  if (!SameBits(expected, actual)) {
    Fail("\"" + (token.size() > 400 ? token.substr(0, 400) + "..." : token) + "\" (" +
         std::to_string(token.size()) + " characters): read " + Hex(actual) + ", strtold " +
         Hex(expected));
  }
}

std::string TakeDigits(const std::uint8_t*& data, std::size_t& size, std::size_t count) {
  std::string digits;
  for (std::size_t k = 0; k < count; ++k) {
    digits += static_cast<char>('0' + Take<std::uint8_t>(data, size) % 10);
  }
  return digits;
}

std::string AssembledNumber(const std::uint8_t*& data, std::size_t& size) {
  const auto flags = Take<std::uint8_t>(data, size);
  std::string token = (flags & 1) != 0 ? "-" : "";
  token += TakeDigits(data, size, Take<std::uint8_t>(data, size) % 40);
  if ((flags & 2) != 0) token.append(Take<std::uint8_t>(data, size) * std::size_t{50}, '0');
  if ((flags & 4) != 0) {
    token += '.';
    if ((flags & 8) != 0) token.append(Take<std::uint8_t>(data, size) * std::size_t{20}, '0');
    token += TakeDigits(data, size, Take<std::uint8_t>(data, size) % 40);
  }
  if ((flags & 16) != 0) {
    token += (flags & 32) != 0 ? "e-" : "e";
    if ((flags & 64) != 0) {
      token += std::to_string(Take<std::uint32_t>(data, size));
    } else {
      // Exponents near the range's ends cost the exact reader thousands of
      // digits' work: most inputs stay within 10^400 of 1, one in 8 goes to
      // +-9999.
      const auto exponent = Take<std::uint16_t>(data, size);
      token += std::to_string((exponent & 7) == 7 ? exponent % 10000u : exponent % 400u);
    }
  }
  return token;
}

std::string ExpansionNumber(const std::uint8_t*& data, std::size_t& size) {
  ExtParts p = TakeParts(data, size);
  if (p.exponent == 0x7FFF) p.exponent = 0x7FFE;
  const auto how = Take<std::uint8_t>(data, size);
  if ((how & 0xE0) != 0xE0) {
    // Near 1 but in one input of 8: far exponents and denormals cost
    // thousands of digits.
    p.exponent = static_cast<std::uint16_t>(0x3FFF - 100 + p.exponent % 200);
  }
  // Bit 0 of the significand stands for 2^(exponent - 16383 - 63), 2^-16445 for denormals.
  const int unit = (p.exponent == 0 ? 1 : p.exponent) - 16383 - 63;
  DecimalExpansion x = (how & 1) != 0 ? ExactDecimal(p.significand, true, unit - 1)
                                      : ExactDecimal(p.significand >> 1, p.significand & 1, unit);
  switch ((how >> 1) % 4) {
    case 1: {  // more digits
      const std::string more = TakeDigits(data, size, 1 + Take<std::uint8_t>(data, size) % 8);
      x.digits += more;
      x.exponent -= static_cast<int>(more.size());
      break;
    }
    case 2: {  // fewer digits
      const std::size_t cut =
          std::min<std::size_t>(x.digits.size() - 1, 1 + Take<std::uint16_t>(data, size) % 64);
      x.digits.resize(x.digits.size() - cut);
      x.exponent += static_cast<int>(cut);
      break;
    }
    case 3:  // a unit of a further digit below
      if (x.digits != "0") {
        x.digits = Decremented(x.digits + "0");
        --x.exponent;
      }
      break;
    default:
      break;
  }
  std::string token = p.negative ? "-" : "";
  token += x.digits;
  token += 'e';
  token += std::to_string(x.exponent);
  return token;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t kind = data[0];
  ++data;
  --size;
  switch (kind % 5) {
    case 0: {
      const ExtParts a = TakeParts(data, size);
      CheckOperations(a, TakeParts(data, size));
      break;
    }
    case 1: {
      const ExtParts a = TakeParts(data, size);
      const auto shape = Take<std::uint8_t>(data, size);
      const int below = (shape & 0x7F) % 70;
      ExtParts b;
      b.negative = (shape & 0x80) != 0;
      b.exponent = static_cast<std::uint16_t>(std::max(0, a.exponent - below));
      b.significand = Take<std::uint64_t>(data, size);
      b = Canonical(b);
      CheckOperations(a, b);
      CheckOperations(b, a);
      break;
    }
    case 2:
      CheckDecimal(AssembledNumber(data, size));
      break;
    case 3:
      CheckDecimal(ExpansionNumber(data, size));
      break;
    default:
      CheckDecimal(std::string(reinterpret_cast<const char*>(data), size));
      break;
  }
  return 0;
}
