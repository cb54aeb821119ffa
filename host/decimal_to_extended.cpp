// Decimal text to the nearest extended value, rounded once, to nearest with
// ties to even, with gradual underflow; the same on every platform, in plain
// 32- and 64-bit integer arithmetic.
//
// The digits become one exact integer D and a decimal scale, D * 10^scale. A
// scale from 0 up multiplies D by 5^scale (the 2^scale goes to the binary
// exponent); a negative one shifts D far enough left that dividing by 5^-scale
// leaves at least 66 quotient bits, and every remainder feeds the sticky bit.
// The top 128 bits of the result and the sticky bit then decide the rounding.
#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>

#include "host/decimal_text.h"
#include "host/limbs.h"
#include "host/untraced.h"

namespace merantok {

namespace {

// Only the first this many significant digits are read exactly; later ones
// only say whether the value lies above the number the first ones make. That
// is exact because every midpoint between neighbouring extended values,
// m * 2^q with m below 2^65 and q at least -16446, has at most
// log10(2^65 * 5^16446) < 11,516 significant digits.
constexpr std::int64_t kKeptDigits = 11600;

// With the value in [10^(p-1), 10^p): from p = 4934 on it is at least 10^4933,
// above the largest finite value (about 1.19e4932), so infinite; up to
// p = -4951 it is below 10^-4951, less than half the smallest denormal
// (2^-16446, about 1.82e-4951), so zero.
constexpr std::int64_t kMaxMagnitude = 4933;
constexpr std::int64_t kMinMagnitude = -4950;

// Exponents are read up to this size: far beyond both limits above, yet no sum
// with a digit count can overflow.
constexpr std::int64_t kExponentLimit = 1'000'000'000'000;

constexpr int kBias = 16383;
constexpr int kMaxBiased = 0x7FFF;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

// 5^k for k up to 13, the largest power of 5 below 2^31: a limb times it plus
// a carry, and a remainder before a limb, fit in 64 bits.
constexpr int kPow5Step = 13;
constexpr std::uint32_t kPow5[kPow5Step + 1] = {1,       5,        25,        125,       625,
                                                3125,    15625,    78125,     390625,    1953125,
                                                9765625, 48828125, 244140625, 1220703125};
constexpr int kChunkDigits = 9;
constexpr std::uint32_t kPow10[kChunkDigits + 1] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// 2378 / 1024 is just above log2(5), so this bounds the bit length of 5^k.
constexpr std::int64_t Pow5BitsBound(std::int64_t k) { return ((k * 2378) >> 10) + 1; }
// Bits of the integers below, with the bound: the kept digits (below
// 10^11600 < 2^38535), the scaled product (below 10^4933 < 2^16388) and the
// division's numerator (2^(bound + 66) at most, the digits being fewer then).
constexpr std::int64_t kMaxBits =
    std::max({kKeptDigits * 3322 / 1000 + 1, kMaxMagnitude * 3322 / 1000 + 1,
              Pow5BitsBound(kKeptDigits - kMinMagnitude) + 66});
static_assert(kKeptDigits * 3322 / 1000 + 1 >= 38535, "bits of 10^kKeptDigits");
constexpr int kLimbs = static_cast<int>(kMaxBits / 32 + 1);
constexpr std::uint64_t kBase = limbs::kBinaryBase;

// A nonnegative integer in base 2^32, least significant limb first.
class Magnitude {
 public:
  // *this = *this * factor + addend.
  MERANTOK_UNTRACED void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
    const std::uint64_t carry = limbs::MultiplyAdd<kBase>(limbs_, count_, factor, addend);
    assert((carry == 0 || count_ < kLimbs) && "kLimbs holds the largest kept value");
    if (carry != 0) limbs_[count_++] = static_cast<std::uint32_t>(carry);
  }

  // *this = *this / divisor; returns the remainder. divisor below 2^32.
  std::uint32_t Divide(std::uint32_t divisor) {
    const std::uint32_t remainder = limbs::Divide<kBase>(limbs_, count_, divisor);
    Trim();
    return remainder;
  }

  // *this = *this * other.
  MERANTOK_UNTRACED void Multiply(const Magnitude& other) {
    std::uint32_t product[kLimbs];
    const int count = count_ + other.count_;
    assert(count <= kLimbs && "kLimbs holds the largest product of a kept value and a power");
    limbs::Multiply<kBase>(limbs_, count_, other.limbs_, other.count_, product);
    std::copy(product, product + count, limbs_);
    count_ = count;
    Trim();
  }

  // *this = *this / divisor, divisor not 0; returns whether a remainder was
  // left.
  bool Divide(const Magnitude& divisor) {
    const int n = divisor.count_;
    if (n == 1) return Divide(divisor.limbs_[0]) != 0;
    if (count_ < n) {
      const bool remainder = count_ != 0;
      count_ = 0;
      return remainder;
    }
    // Normalised so that the divisor's top digit has its top bit set.
    const int shift = std::countl_zero(divisor.limbs_[n - 1]);
    std::uint32_t v[kLimbs];
    std::uint32_t u[kLimbs + 1];
    limbs::ShiftLeft(divisor.limbs_, n, shift, v);
    u[count_] = limbs::ShiftLeft(limbs_, count_, shift, u);
    limbs::DivideNormalised(u, count_, v, n, limbs_);
    count_ = count_ - n + 1;
    Trim();
    return std::any_of(u, u + n, [](std::uint32_t digit) { return digit != 0; });
  }

  void ShiftLeft(std::int64_t bits) {
    if (count_ == 0 || bits == 0) return;
    assert(count_ + bits / 32 + 1 <= kLimbs && "kLimbs holds the shifted value");
    const int whole = static_cast<int>(bits / 32);
    const std::uint32_t carry =
        limbs::ShiftLeft(limbs_, count_, static_cast<int>(bits % 32), limbs_);
    if (carry != 0) limbs_[count_++] = carry;
    if (whole > 0) {
      std::copy_backward(limbs_, limbs_ + count_, limbs_ + count_ + whole);
      std::fill(limbs_, limbs_ + whole, 0);
      count_ += whole;
    }
  }

  std::int64_t BitLength() const { return limbs::BitLength(limbs_, count_); }

  // Bits low .. low + 63; bits below 0 read as 0. low is at least -128.
  std::uint64_t Window(std::int64_t low) const {
    assert(low >= -128 && "the floor below rounds toward zero from there");
    const std::int64_t base = (low + 128) / 32 - 4;  // floor(low / 32)
    const int offset = static_cast<int>(low - base * 32);
    const std::uint64_t bottom = Limb(base) | std::uint64_t{Limb(base + 1)} << 32;
    if (offset == 0) return bottom;
    return (bottom >> offset) | (std::uint64_t{Limb(base + 2)} << (64 - offset));
  }

  // Whether any bit below `bit` is set.
  bool AnyBelow(std::int64_t bit) const {
    if (bit <= 0) return false;
    const std::int64_t full = std::min<std::int64_t>(bit / 32, count_);
    for (std::int64_t k = 0; k < full; ++k) {
      if (limbs_[k] != 0) return true;
    }
    const int rest = static_cast<int>(bit % 32);
    return full < count_ && rest != 0 && (limbs_[full] & ((std::uint32_t{1} << rest) - 1)) != 0;
  }

 private:
  std::uint32_t Limb(std::int64_t k) const { return k >= 0 && k < count_ ? limbs_[k] : 0; }

  void Trim() { count_ = limbs::Trimmed(limbs_, count_); }

  std::uint32_t limbs_[kLimbs];
  int count_ = 0;
};

// Scales up to this many powers of 5 go by small factors; larger ones build
// 5^k from the squares below and use one big multiplication or division.
constexpr std::int64_t kSmallScale = 3 * kPow5Step;

// 5^(2^i): enough squares for any scale, which is below
// kKeptDigits - kMinMagnitude < 2^15.
constexpr int kPow5Squares = 15;
static_assert(kKeptDigits - kMinMagnitude < std::int64_t{1} << kPow5Squares);

const Magnitude& Pow5Square(int i) {
  static const auto* const squares = [] {
    auto* table = new Magnitude[kPow5Squares];
    table[0].MultiplyAdd(1, 5);
    for (int k = 1; k < kPow5Squares; ++k) {
      table[k] = table[k - 1];
      table[k].Multiply(table[k - 1]);
    }
    return table;
  }();
  return squares[i];
}

// power = 5^k.
void Pow5(std::int64_t k, Magnitude& power) {
  power.MultiplyAdd(1, 1);
  for (int i = 0; k != 0; ++i, k >>= 1) {
    if ((k & 1) != 0) power.Multiply(Pow5Square(i));
  }
}

// Shifts hi:lo right by `bits`, folding what falls out into sticky.
void ShiftRightSticky(std::uint64_t& hi, std::uint64_t& lo, bool& sticky, std::int64_t bits) {
  if (bits >= 128) {
    sticky = sticky || hi != 0 || lo != 0;
    hi = lo = 0;
    return;
  }
  if (bits >= 64) {
    sticky = sticky || lo != 0;
    lo = hi;
    hi = 0;
    bits -= 64;
    if (bits == 0) return;
    sticky = sticky || (lo << (64 - bits)) != 0;
    lo >>= bits;
    return;
  }
  sticky = sticky || (lo << (64 - bits)) != 0;
  lo = (lo >> bits) | (hi << (64 - bits));
  hi >>= bits;
}

// The extended value nearest to (hi + lo / 2^64 + a little when sticky) *
// 2^exponent, hi with its top bit set.
ExtParts Round(bool negative, std::uint64_t hi, std::uint64_t lo, bool sticky,
               std::int64_t exponent) {
  std::int64_t biased = exponent + 63 + kBias;
  if (biased < 1) {
    // Below the normal range bit 0 of the significand stands for 2^-16445.
    ShiftRightSticky(hi, lo, sticky, 1 - biased);
    biased = 0;
  }
  const bool half = (lo >> 63) != 0;
  const bool above_half = (lo << 1) != 0 || sticky;
  if (half && (above_half || (hi & 1) != 0)) {
    ++hi;
    if (hi == 0) {
      hi = kIntegerBit;
      ++biased;
    } else if (biased == 0 && (hi & kIntegerBit) != 0) {
      biased = 1;  // the largest denormal rounded up to the smallest normal value
    }
  }
  if (biased >= kMaxBiased) return {negative, kMaxBiased, kIntegerBit};
  return {negative, static_cast<std::uint16_t>(biased), hi};
}

ExtParts NearestParts(const TdecimalParts& number) {
  const std::string_view whole = number.integer_digits;
  const std::string_view fraction = number.fraction_digits;
  const std::size_t total = whole.size() + fraction.size();
  auto digit = [&](std::size_t k) {
    return static_cast<std::uint32_t>((k < whole.size() ? whole[k] : fraction[k - whole.size()]) -
                                      '0');
  };
  const ExtParts zero{number.negative, 0, 0};
  std::size_t first = 0;
  while (first < total && digit(first) == 0) ++first;
  if (first == total) return zero;
  std::size_t last = total - 1;
  while (digit(last) == 0) --last;

  std::int64_t exponent = 0;
  for (const char c : number.exponent_digits) {
    exponent = std::min(exponent * 10 + (c - '0'), kExponentLimit);
  }
  if (number.exponent_negative) exponent = -exponent;
  // The value lies in [10^(magnitude-1), 10^magnitude).
  const std::int64_t magnitude =
      static_cast<std::int64_t>(whole.size()) - static_cast<std::int64_t>(first) + exponent;
  if (magnitude > kMaxMagnitude) return {number.negative, kMaxBiased, kIntegerBit};
  if (magnitude < kMinMagnitude) return zero;

  const auto significant = static_cast<std::int64_t>(last - first + 1);
  const std::int64_t kept = std::min(significant, kKeptDigits);
  // The last significant digit is not 0: if it is not kept, the value is
  // above the kept digits' number.
  bool sticky = kept < significant;
  // value = D * 10^scale, D the kept digits.
  const std::int64_t scale = magnitude - kept;

  Magnitude d;
  std::size_t k = first;
  const std::size_t end = first + static_cast<std::size_t>(kept);
  while (k < end) {
    const int length = static_cast<int>(std::min<std::size_t>(kChunkDigits, end - k));
    std::uint32_t chunk = 0;
    for (int n = 0; n < length; ++n) chunk = chunk * 10 + digit(k++);
    d.MultiplyAdd(kPow10[length], chunk);
  }

  std::int64_t binary_exponent = 0;
  if (scale >= 0) {
    if (scale <= kSmallScale) {
      for (std::int64_t left = scale; left > 0; left -= kPow5Step) {
        d.MultiplyAdd(kPow5[std::min<std::int64_t>(left, kPow5Step)], 0);
      }
    } else {
      Magnitude power;
      Pow5(scale, power);
      d.Multiply(power);
    }
    binary_exponent = scale;
  } else {
    const std::int64_t fives = -scale;
    if (fives <= kSmallScale) {
      const std::int64_t shift =
          std::max<std::int64_t>(0, Pow5BitsBound(fives) + 66 - d.BitLength());
      d.ShiftLeft(shift);
      for (std::int64_t left = fives; left > 0; left -= kPow5Step) {
        sticky = d.Divide(kPow5[std::min<std::int64_t>(left, kPow5Step)]) != 0 || sticky;
      }
      binary_exponent = -shift - fives;
    } else {
      Magnitude power;
      Pow5(fives, power);
      const std::int64_t shift = std::max<std::int64_t>(0, power.BitLength() + 66 - d.BitLength());
      d.ShiftLeft(shift);
      sticky = d.Divide(power) || sticky;
      binary_exponent = -shift - fives;
    }
  }
  const std::int64_t bits = d.BitLength();
  sticky = sticky || d.AnyBelow(bits - 128);
  return Round(number.negative, d.Window(bits - 64), d.Window(bits - 128), sticky,
               binary_exponent + bits - 64);
}

}  // namespace

Ext ToExtended(const TdecimalParts& number) { return FromParts(NearestParts(number)); }

}  // namespace merantok
