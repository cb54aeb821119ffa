#include "resolver/number_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cstring>

#include "host/limbs.h"
#include "host/untraced.h"

namespace merantok {

namespace {

constexpr int kMaxPrecision = 10;

constexpr auto kPow10 = [] {
  std::array<std::uint64_t, 20> powers{1};
  for (std::size_t k = 1; k < powers.size(); ++k) powers[k] = powers[k - 1] * 10;
  return powers;
}();

// Digits beyond this many from the leading one are written as 0.
constexpr int kSignificantDigits = 18;
constexpr std::uint64_t kSignificantLimit = kPow10[kSignificantDigits];

// 5^P: 10^P is 2^P * 5^P, so the factor 2^P folds into the binary exponent and
// the product with the significand stays within 88 bits.
constexpr std::uint32_t kPow5[kMaxPrecision + 1] = {1,     5,     25,     125,     625,    3125,
                                                    15625, 78125, 390625, 1953125, 9765625};

// Exponent of the extended format's bit 0 of the significand for a biased
// exponent of 1 (and for subnormals, whose biased exponent is 0).
constexpr int kExponentBias = 16383 + 63;

// |x| = significand * 2^exponent exactly.
struct Tbinary {
  std::uint64_t significand;
  int exponent;
  bool negative;
  bool finite;
};

constexpr int kSpecialExponent = 0x7FFF;

Tbinary Decompose(const ExtParts& parts) {
  const int biased = parts.exponent;
  return {parts.significand, (biased == 0 ? 1 : biased) - kExponentBias, parts.negative,
          biased != kSpecialExponent};
}

// Writes the finished text: blanks up to width, the sign, the digits of
// round(|x| * 10^precision) (digits[0..count), no leading zeros, "0" for
// zero) with the point put in front of the last `precision` of them.
char* Lay(char* out, bool negative, const char* digits, int count, int width, int precision) {
  const int whole = count > precision ? count - precision : 1;
  const int length = (negative ? 1 : 0) + whole + (precision > 0 ? precision + 1 : 0);
  for (int pad = length; pad < width; ++pad) *out++ = ' ';
  if (negative) *out++ = '-';
  if (count > precision) {
    std::memcpy(out, digits, whole);
    out += whole;
    digits += whole;
    count -= whole;
  } else {
    *out++ = '0';
  }
  if (precision > 0) {
    *out++ = '.';
    for (int zeros = precision - count; zeros > 0; --zeros) *out++ = '0';
    std::memcpy(out, digits, count);
    out += count;
  }
  return out;
}

// Number of decimal digits of v, 1 for 0.
int DecimalDigits(std::uint64_t v) {
  // 1233 / 4096 is just above log10(2): the guess is the count or one less.
  const int guess = (std::bit_width(v) * 1233) >> 12;
  return std::max(1, guess + (v >= kPow10[guess] ? 1 : 0));
}

// Lay for the fast path: the digits of `scaled` go straight into place,
// written from the end.
char* LayScaled(char* out, bool negative, std::uint64_t scaled, int width, int precision) {
  const int count = std::max(DecimalDigits(scaled), precision + 1);
  const int length = (negative ? 1 : 0) + count + (precision > 0 ? 1 : 0);
  for (int pad = length; pad < width; ++pad) *out++ = ' ';
  char* const end = out + length;
  char* p = end;
  for (int k = 0; k < precision; ++k, scaled /= 10) *--p = static_cast<char>('0' + scaled % 10);
  if (precision > 0) *--p = '.';
  do {
    *--p = static_cast<char>('0' + scaled % 10);
    scaled /= 10;
  } while (scaled != 0);
  if (negative) *--p = '-';
  return end;
}

// Exact decimal digits of floor(significand * 2^exponent * 10^scale), most
// significant first, into digits (room for kMaxDigits); returns their count
// ("0" for zero). A bigint in base 10^9 is plenty for every finite extended
// value and runs only for the rare magnitudes the fast path leaves.
constexpr int kMaxLimbs = 560;  // 4933 digits before the point and 11 after
constexpr int kMaxDigits = kMaxLimbs * 9;

int ScaledDigits(std::uint64_t significand, int exponent, int scale, char* digits) {
  constexpr std::uint64_t kBase = limbs::kDecimalBase;
  constexpr int kStep = 29;  // 2^29 times a limb, plus a carry, stays below 2^64
  std::uint32_t number[kMaxLimbs];
  int count = 0;
  for (; significand != 0; significand /= kBase) number[count++] = significand % kBase;
  // Factors below the base: the carry out is one limb. For the largest values
  // this runs some 300,000 times, left out of fuzz coverage.
  auto multiply = [&](std::uint32_t factor) MERANTOK_UNTRACED {
    const std::uint64_t carry = limbs::MultiplyAdd<kBase>(number, count, factor, 0);
    assert((carry == 0 || count < kMaxLimbs) && "kMaxLimbs holds every finite value");
    if (carry != 0) number[count++] = static_cast<std::uint32_t>(carry);
  };
  for (; scale > 0; --scale) multiply(10);
  for (int bits = exponent; bits > 0; bits -= kStep) {
    multiply(std::uint32_t{1} << std::min(bits, kStep));
  }
  for (int bits = -exponent; bits > 0 && count > 0; bits -= kStep) {
    limbs::ShiftRight<kBase>(number, count, std::min(bits, kStep));
    count = limbs::Trimmed(number, count);
  }
  return static_cast<int>(limbs::WriteDecimalDigits(number, count, digits) - digits);
}

// The exact path for magnitudes from 2^64 up, and wherever more than 18 digits
// lie between the leading one and the last decimal. Kept out of line so the
// fast path's frame stays small.
[[gnu::noinline]] char* RenderExact(char* out, const Tbinary& value, int width, int precision) {
  // One extra decimal decides the rounding: the rest below the rounding digit
  // is at least half exactly when the next digit is 5 or more.
  char buffer[kMaxDigits + 1];
  char* const digits = buffer + 1;  // room for a carry out of the top digit
  const int count = ScaledDigits(value.significand, value.exponent, precision + 1, digits);
  const int kept = count - 1 > kSignificantDigits ? kSignificantDigits : count - 1;
  const int zeros = count - 1 - kept;
  char* first = digits;
  int length = kept + zeros;
  if (digits[kept] >= '5') {
    int k = kept - 1;
    for (; k >= 0 && digits[k] == '9'; --k) digits[k] = '0';
    if (k >= 0) {
      ++digits[k];
    } else {
      *--first = '1';
      ++length;
    }
  }
  std::memset(digits + kept, '0', zeros);
  if (length == 0) {
    *first = '0';
    length = 1;
  }
  return Lay(out, value.negative, first, length, width, precision);
}

// Only the integer bit alone makes an infinity; the x87 takes every other
// significand with the top exponent (pseudo-infinities too) for a NaN.
char* RenderSpecial(char* out, const ExtParts& parts, int width) {
  const bool nan = parts.significand != std::uint64_t{1} << 63;
  const char* text = nan ? "nan" : parts.negative ? "-inf" : "inf";
  const int length = static_cast<int>(std::strlen(text));
  for (int pad = length; pad < width; ++pad) *out++ = ' ';
  std::memcpy(out, text, length);
  return out + length;
}

}  // namespace

char* RenderFixed(char* out, Ext x, int width, int precision) {
  precision = precision < 0 ? 0 : precision > kMaxPrecision ? kMaxPrecision : precision;
  const ExtParts parts = PartsOf(x);
  const Tbinary value = Decompose(parts);
  if (!value.finite) return RenderSpecial(out, parts, width);

  // The fast path: |x| * 10^P = significand * 5^P / 2^shift, with the 88-bit
  // product in high:low; rounding half away adds bit shift-1 of it to the
  // floor. Plain 64-bit arithmetic, so 32-bit builds take the same path.
  const int shift = -value.exponent - precision;
  if (shift < 0) return RenderExact(out, value, width, precision);
  const std::uint64_t factor = kPow5[precision];
  const std::uint64_t upper = (value.significand >> 32) * factor;
  const std::uint64_t lower = (value.significand & 0xFFFF'FFFF) * factor;
  const std::uint64_t low = lower + (upper << 32);
  const std::uint64_t high = (upper >> 32) + (low < lower ? 1 : 0);
  std::uint64_t whole = 0;
  std::uint64_t half = 0;
  if (shift == 0) {
    if (high != 0) return RenderExact(out, value, width, precision);
    whole = low;
  } else if (shift < 64) {
    if ((high >> shift) != 0) return RenderExact(out, value, width, precision);
    whole = (high << (64 - shift)) | (low >> shift);
    half = (low >> (shift - 1)) & 1;
  } else if (shift == 64) {
    whole = high;
    half = low >> 63;
  } else if (shift < 128) {
    whole = high >> (shift - 64);
    half = (high >> (shift - 65)) & 1;
  }
  if (whole >= kSignificantLimit) return RenderExact(out, value, width, precision);

  return LayScaled(out, value.negative, whole + half, width, precision);
}

char* RenderProgress(char* out, std::int64_t i, std::int64_t n) {
  // Tenths of a percent: floor(1000 i / n + 1/2), in integers.
  const std::int64_t tenths = (i * 2000 + n) / (2 * n);
  out = RenderInteger(out, tenths / 10);
  *out++ = '.';
  *out++ = static_cast<char>('0' + tenths % 10);
  return out;
}

char* RenderInteger(char* out, std::int64_t v) { return std::to_chars(out, out + 20, v).ptr; }

}  // namespace merantok
