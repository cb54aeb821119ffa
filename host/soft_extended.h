// The 80-bit extended format in software, bit for bit as the x87 unit computes
// it with its default control word: a sign, a 15-bit exponent and a 64-bit
// significand with an explicit integer bit; gradual underflow; every result of
// +, -, *, / and the rounding to float rounded once, to nearest even.
//
// Where long double is not that format this is the program's Ext; it is built
// everywhere so that the hardware can hold it to account.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <limits>
#include <utility>

#include "host/ext_parts.h"
#include "host/wide_arithmetic.h"

namespace merantok {

class SoftExt {
 public:
  static constexpr int kBias = 16383;
  static constexpr int kMaxField = 0x7FFF;  // infinities and NaNs
  static constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
  // The x87's default NaN ("indefinite"): negative, quiet, no payload.
  static constexpr std::uint64_t kIndefinite = kTop | (kTop >> 1);

  constexpr SoftExt() = default;

  // Exact widenings.
  template <std::integral I>
  requires(!std::same_as<I, bool>) constexpr SoftExt(I value) {
    const bool negative = value < 0;
    const auto magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                    : static_cast<std::uint64_t>(value);
    if (magnitude == 0) return;
    const int zeros = std::countl_zero(magnitude);
    *this = Make(negative, kBias + 63 - zeros, magnitude << zeros);
  }
  constexpr SoftExt(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    *this = Widen(bits >> 31 != 0, (bits >> 23) & 0xFF, bits & 0x7F'FFFF, 23, 0xFF, 127);
  }
  constexpr SoftExt(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    *this = Widen(bits >> 63 != 0, static_cast<int>((bits >> 52) & 0x7FF),
                  bits & 0xF'FFFF'FFFF'FFFF, 52, 0x7FF, 1023);
  }
  // An L literal is a different number on each platform; say the value in
  // float, double, an integer or exact bits instead.
  SoftExt(long double) = delete;

  // A pseudo-denormal (exponent field 0 with the integer bit set) is taken
  // as the normal number of the same value, as the x87 takes it.
  static constexpr SoftExt FromParts(ExtParts parts) {
    int field = parts.exponent & kMaxField;
    if (field == 0 && (parts.significand & kTop) != 0) field = 1;
    return Make(parts.negative, field, parts.significand);
  }
  constexpr ExtParts Parts() const {
    return {Negative(), static_cast<std::uint16_t>(Field()), significand_};
  }

  // Rounded to nearest even; beyond the float range an infinity, below it a
  // subnormal or a signed zero.
  explicit operator float() const;

  constexpr bool IsNaN() const { return Field() == kMaxField && (significand_ << 1) != 0; }
  constexpr bool IsInf() const { return Field() == kMaxField && (significand_ << 1) == 0; }
  constexpr bool SignBit() const { return Negative(); }

  friend SoftExt operator+(SoftExt a, SoftExt b) { return Add(a, b, b.Negative()); }
  friend SoftExt operator-(SoftExt a, SoftExt b) { return Add(a, b, !b.Negative()); }
  friend SoftExt operator*(SoftExt a, SoftExt b);
  friend SoftExt operator/(SoftExt a, SoftExt b);
  constexpr SoftExt operator-() const {
    SoftExt negated = *this;
    negated.sign_exponent_ ^= 0x8000;
    return negated;
  }
  constexpr SoftExt operator+() const { return *this; }
  SoftExt& operator+=(SoftExt b) { return *this = *this + b; }
  SoftExt& operator-=(SoftExt b) { return *this = *this - b; }
  SoftExt& operator*=(SoftExt b) { return *this = *this * b; }
  SoftExt& operator/=(SoftExt b) { return *this = *this / b; }

  // NaNs are unordered; the two zeros are equal.
  friend constexpr bool operator==(SoftExt a, SoftExt b) { return Compare(a, b) == kEqual; }
  friend constexpr bool operator<(SoftExt a, SoftExt b) { return Compare(a, b) == kLess; }
  friend constexpr bool operator>(SoftExt a, SoftExt b) { return Compare(a, b) == kGreater; }
  friend constexpr bool operator<=(SoftExt a, SoftExt b) {
    const int order = Compare(a, b);
    return order == kLess || order == kEqual;
  }
  friend constexpr bool operator>=(SoftExt a, SoftExt b) {
    const int order = Compare(a, b);
    return order == kGreater || order == kEqual;
  }

  static constexpr SoftExt Infinity(bool negative) { return Make(negative, kMaxField, kTop); }
  static constexpr SoftExt Indefinite() { return Make(true, kMaxField, kIndefinite); }

 private:
  enum { kLess, kEqual, kGreater, kUnordered };

  constexpr bool Negative() const { return (sign_exponent_ & 0x8000) != 0; }
  constexpr int Field() const { return sign_exponent_ & kMaxField; }
  // Subnormals share the exponent of biased field 1.
  constexpr int EffectiveField() const { return Field() == 0 ? 1 : Field(); }
  constexpr bool IsZero() const { return significand_ == 0 && Field() != kMaxField; }

  static constexpr SoftExt Make(bool negative, int field, std::uint64_t significand) {
    SoftExt x;
    x.significand_ = significand;
    x.sign_exponent_ = static_cast<std::uint16_t>(field | (negative ? 0x8000 : 0));
    return x;
  }

  // An IEEE value of `fraction_bits` stored fraction bits, exactly.
  static constexpr SoftExt Widen(bool negative, int field, std::uint64_t fraction,
                                 int fraction_bits, int max_field, int bias) {
    if (field == max_field) {
      // NaNs come out quiet, as the x87 loads them.
      return fraction == 0
                 ? Infinity(negative)
                 : Make(negative, kMaxField, kIndefinite | (fraction << (63 - fraction_bits)));
    }
    if (field == 0) {
      if (fraction == 0) return Make(negative, 0, 0);
      const int zeros = std::countl_zero(fraction);
      return Make(negative, kBias - bias + 1 - (zeros - (63 - fraction_bits)), fraction << zeros);
    }
    return Make(negative, field - bias + kBias, kTop | (fraction << (63 - fraction_bits)));
  }

  static constexpr int Compare(SoftExt a, SoftExt b) {
    if (a.IsNaN() || b.IsNaN()) return kUnordered;
    if (a.IsZero() && b.IsZero()) return kEqual;
    const bool na = a.Negative(), nb = b.Negative();
    if (na != nb) return na ? kLess : kGreater;
    const int fa = a.EffectiveField(), fb = b.EffectiveField();
    int magnitude = kEqual;
    if (fa != fb) {
      magnitude = fa < fb ? kLess : kGreater;
    } else if (a.significand_ != b.significand_) {
      magnitude = a.significand_ < b.significand_ ? kLess : kGreater;
    }
    if (!na || magnitude == kEqual) return magnitude;
    return magnitude == kLess ? kGreater : kLess;
  }

  // The one rounding step: hi has its top bit set, and the value is
  // (hi + lo / 2^64) * 2^(field - kBias - 63), lo holding the bits below the
  // last place exactly or at least with a nonzero bit where anything was
  // discarded (so that an exact half is never faked).
  static SoftExt Round(bool negative, int field, std::uint64_t hi, std::uint64_t lo) {
    if (field >= 1 && field < kMaxField) [[likely]] {
      if (lo > kTop || (lo == kTop && (hi & 1) != 0)) {
        if (++hi == 0) {
          hi = kTop;
          if (++field == kMaxField) return Infinity(negative);
        }
      }
      return Make(negative, field, hi);
    }
    return RoundOutside(negative, field, hi, lo);
  }
  static SoftExt RoundOutside(bool negative, int field, std::uint64_t hi, std::uint64_t lo);

  // a + b with b's sign replaced by b_negative.
  static SoftExt Add(SoftExt a, SoftExt b, bool b_negative);
  static SoftExt AddSpecial(SoftExt a, SoftExt b, bool b_negative);
  static SoftExt MulSpecial(SoftExt a, SoftExt b);
  static SoftExt DivSpecial(SoftExt a, SoftExt b);
  static SoftExt PropagateNaN(SoftExt a, SoftExt b);

  // A finite nonzero operand as significand * 2^(field - kBias - 63) with the
  // top bit of the significand set (fields below 1 for subnormals).
  static void Normalise(SoftExt x, std::uint64_t& significand, int& field) {
    significand = x.significand_;
    field = x.EffectiveField();
    if ((significand & kTop) == 0) [[unlikely]] {
      const int zeros = std::countl_zero(significand);
      significand <<= zeros;
      field -= zeros;
    }
  }

  std::uint64_t significand_ = 0;
  std::uint16_t sign_exponent_ = 0;
};

inline ExtParts PartsOf(SoftExt x) { return x.Parts(); }

inline SoftExt SoftExt::Add(SoftExt a, SoftExt b, bool b_negative) {
  const int fa = a.Field(), fb = b.Field();
  if (fa == kMaxField || fb == kMaxField || a.significand_ == 0 || b.significand_ == 0)
      [[unlikely]] {
    return AddSpecial(a, b, b_negative);
  }
  int ea = a.EffectiveField(), eb = b.EffectiveField();
  std::uint64_t sa = a.significand_, sb = b.significand_;
  bool negative = a.Negative();
  bool same_sign = negative == b_negative;
  if (eb > ea || (eb == ea && sb > sa)) {
    std::swap(ea, eb);
    std::swap(sa, sb);
    negative = b_negative;
  }
  // b aligned to a: bh:bl, with a sticky bit for anything shifted out.
  const int shift = ea - eb;
  std::uint64_t bh = 0, bl = 0;
  if (shift == 0) {
    bh = sb;
  } else if (shift < 64) {
    bh = sb >> shift;
    bl = sb << (64 - shift);
  } else if (shift == 64) {
    bl = sb;
  } else if (shift < 128) {
    bl = (sb >> (shift - 64)) | ((sb << (128 - shift)) != 0 ? 1 : 0);
  } else {
    bl = 1;
  }
  std::uint64_t hi, lo;
  if (same_sign) {
    hi = sa + bh;
    lo = bl;
    if (hi < sa) {
      lo = (lo >> 1) | (hi << 63) | (lo & 1);
      hi = (hi >> 1) | kTop;
      ++ea;
    } else if ((hi & kTop) == 0) {
      // Two subnormals (so no bits below): a subnormal or the smallest normal.
      const int zeros = std::countl_zero(hi);
      hi <<= zeros;
      ea -= zeros;
    }
  } else {
    lo = std::uint64_t{0} - bl;
    hi = sa - bh - (bl != 0 ? 1 : 0);
    if (hi == 0 && lo == 0) return SoftExt();  // x - x is +0
    if ((hi & kTop) == 0) {
      if (hi == 0) {
        hi = lo;
        lo = 0;
        ea -= 64;
      }
      const int zeros = std::countl_zero(hi);
      if (zeros != 0) {
        hi = (hi << zeros) | (lo >> (64 - zeros));
        lo <<= zeros;
        ea -= zeros;
      }
    }
  }
  return Round(negative, ea, hi, lo);
}

inline SoftExt operator*(SoftExt a, SoftExt b) {
  const int fa = a.Field(), fb = b.Field();
  if (fa == SoftExt::kMaxField || fb == SoftExt::kMaxField || a.significand_ == 0 ||
      b.significand_ == 0) [[unlikely]] {
    return SoftExt::MulSpecial(a, b);
  }
  std::uint64_t sa, sb;
  int ea, eb;
  SoftExt::Normalise(a, sa, ea);
  SoftExt::Normalise(b, sb, eb);
  std::uint64_t hi, lo;
  wide::Mul(sa, sb, hi, lo);
  int field = ea + eb - SoftExt::kBias;
  if ((hi & SoftExt::kTop) != 0) {
    ++field;
  } else {
    hi = (hi << 1) | (lo >> 63);
    lo <<= 1;
  }
  return SoftExt::Round(a.Negative() != b.Negative(), field, hi, lo);
}

inline SoftExt operator/(SoftExt a, SoftExt b) {
  const int fa = a.Field(), fb = b.Field();
  if (fa == SoftExt::kMaxField || fb == SoftExt::kMaxField || a.significand_ == 0 ||
      b.significand_ == 0) [[unlikely]] {
    return SoftExt::DivSpecial(a, b);
  }
  std::uint64_t sa, sb;
  int ea, eb;
  SoftExt::Normalise(a, sa, ea);
  SoftExt::Normalise(b, sb, eb);
  // A 64-bit quotient with its top bit set: the dividend sa * 2^64 or, when
  // sa >= sb, sa * 2^63.
  std::uint64_t q, r;
  int field = ea - eb + SoftExt::kBias;
  if (sa < sb) {
    q = wide::Div(sa, 0, sb, r);
    --field;
  } else {
    q = wide::Div(sa >> 1, sa << 63, sb, r);
  }
  // The remainder against half the divisor says all rounding needs.
  std::uint64_t lo = 0;
  if (r != 0) {
    const std::uint64_t other = sb - r;
    lo = r == other ? SoftExt::kTop : r > other ? SoftExt::kTop | 1 : 1;
  }
  return SoftExt::Round(a.Negative() != b.Negative(), field, q, lo);
}

inline SoftExt::operator float() const {
  const bool negative = Negative();
  const std::uint32_t sign = negative ? 0x8000'0000u : 0;
  const int f = Field();
  if (f == kMaxField) {
    if (IsInf()) return std::bit_cast<float>(sign | 0x7F80'0000u);
    return std::bit_cast<float>(sign | 0x7FC0'0000u |
                                static_cast<std::uint32_t>((significand_ >> 40) & 0x7F'FFFF));
  }
  if (significand_ == 0) return std::bit_cast<float>(sign);
  std::uint64_t s;
  int field;
  Normalise(*this, s, field);
  int biased = field - kBias + 127;
  if (biased >= 0xFF) return std::bit_cast<float>(sign | 0x7F80'0000u);
  std::uint32_t m;
  std::uint64_t rest;
  if (biased >= 1) {
    m = static_cast<std::uint32_t>(s >> 40);
    rest = s << 24;
  } else {
    // A float subnormal: 1 - biased more places go.
    const int shift = 40 + 1 - biased;
    if (shift < 64) {
      m = static_cast<std::uint32_t>(s >> shift);
      rest = s << (64 - shift);
    } else {
      m = 0;
      rest = shift == 64 ? s : shift < 128 ? (s >> (shift - 64)) | 1 : 1;
    }
    biased = 0;
  }
  if (rest > kTop || (rest == kTop && (m & 1) != 0)) ++m;
  // A carry out of the significand moves the exponent on by itself (and a
  // subnormal rounding up becomes the smallest normal).
  const std::uint32_t bits =
      (static_cast<std::uint32_t>(biased) << 23) + m - (biased ? 0x80'0000u : 0);
  if (bits >= 0x7F80'0000u) return std::bit_cast<float>(sign | 0x7F80'0000u);
  return std::bit_cast<float>(sign | bits);
}

}  // namespace merantok

template <>
class std::numeric_limits<merantok::SoftExt> {
  using T = merantok::SoftExt;
  static constexpr T Bits(int field, std::uint64_t significand) {
    return T::FromParts({false, static_cast<std::uint16_t>(field), significand});
  }

 public:
  static constexpr bool is_specialized = true;
  static constexpr bool is_signed = true;
  static constexpr bool is_integer = false;
  static constexpr bool is_exact = false;
  static constexpr bool has_infinity = true;
  static constexpr bool has_quiet_NaN = true;
  static constexpr bool has_signaling_NaN = false;
  static constexpr float_round_style round_style = round_to_nearest;
  static constexpr bool is_iec559 = false;
  static constexpr bool is_bounded = true;
  static constexpr bool is_modulo = false;
  static constexpr int digits = 64;
  static constexpr int digits10 = 18;
  static constexpr int max_digits10 = 21;
  static constexpr int radix = 2;
  static constexpr int min_exponent = -16381;
  static constexpr int max_exponent = 16384;
  static constexpr int min_exponent10 = -4931;
  static constexpr int max_exponent10 = 4932;
  static constexpr T min() { return Bits(1, T::kTop); }
  static constexpr T max() { return Bits(0x7FFE, ~std::uint64_t{0}); }
  static constexpr T lowest() { return -max(); }
  static constexpr T epsilon() { return Bits(T::kBias - 63, T::kTop); }
  static constexpr T round_error() { return Bits(T::kBias - 1, T::kTop); }
  static constexpr T infinity() { return T::Infinity(false); }
  static constexpr T quiet_NaN() { return Bits(T::kMaxField, T::kIndefinite); }
  static constexpr T denorm_min() { return Bits(0, 1); }
};
