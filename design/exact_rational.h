// Exact rational numbers for the design jobs' tests: every float is an exact
// binary fraction, so a formula evaluated here from the question's floats is
// the value the library's extended arithmetic and float stores approximate.
// Numerator and denominator are base-2^32 limbs (host/limbs.h), never
// reduced but for common powers of two: the tests' formulas are short.
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "host/limbs.h"

namespace merantok::design {

// Holds a sign and two limb vectors, least significant limb first, and adds, multiplies, divides
// and compares them without rounding. Arithmetic results pass through Reduce, which strips shared
// factors of two and gives zero a single form: no sign, an empty numerator and denominator one.
// Comparison cross-multiplies, so 2/6 equals 1/3 although the factor of three stays. The helpers
// trim high zero limbs after an operation, and an empty vector stands for zero. Only Approximate
// rounds.
class Trational {
 public:
  Trational() = default;
  // Implicit, so formulas can mix whole numbers with rationals. Zero leaves the numerator empty,
  // and the denominator keeps its default of one.
  Trational(std::int64_t whole) : negative_(whole < 0), numerator_(Limbs(Magnitude(whole))) {}

  static Trational Of(double value) {
    assert(std::isfinite(value) && "a finite binary fraction");
    Trational r;
    if (value == 0) return r;
    int exponent = 0;
    // The fraction lies from 1/2 to below 1 and has at most 53 significant bits, so scaling it by
    // 2^53 gives a whole number exactly. 0.125 is 0.5 times 2^-2: significand 2^52 over 2^55,
    // which Reduce brings to 1/8.
    const double fraction = std::frexp(std::fabs(value), &exponent);
    // 53 bits of significand as a whole number times 2^(exponent - 53).
    const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    r.negative_ = value < 0;
    r.numerator_ = Limbs(significand);
    r.denominator_ = Limbs(1);
    if (exponent - 53 >= 0) {
      r.numerator_ = Shifted(r.numerator_, exponent - 53);
    } else {
      r.denominator_ = Shifted(r.denominator_, 53 - exponent);
    }
    r.Reduce();
    return r;
  }

  friend Trational operator-(Trational a) {
    // Zero must stay unsigned, because Compare decides on the signs first and would put a negative
    // zero below zero.
    a.negative_ = !a.negative_ && !a.numerator_.empty();
    return a;
  }
  friend Trational operator+(const Trational& a, const Trational& b) {
    const Tmagnitude left = Product(a.numerator_, b.denominator_);
    const Tmagnitude right = Product(b.numerator_, a.denominator_);
    Trational r;
    r.denominator_ = Product(a.denominator_, b.denominator_);
    if (a.negative_ == b.negative_) {
      r.numerator_ = Sum(left, right);
      r.negative_ = a.negative_;
    } else {
      // With opposite signs the smaller magnitude is taken from the larger, as Difference
      // requires, and the larger one's sign wins. Equal magnitudes leave an empty numerator, whose
      // sign Reduce clears.
      const int order = CompareLimbs(left, right);
      r.numerator_ = order >= 0 ? Difference(left, right) : Difference(right, left);
      r.negative_ = order >= 0 ? a.negative_ : b.negative_;
    }
    r.Reduce();
    return r;
  }
  friend Trational operator-(const Trational& a, const Trational& b) { return a + -b; }
  friend Trational operator*(const Trational& a, const Trational& b) {
    return Fraction(Product(a.numerator_, b.numerator_), Product(a.denominator_, b.denominator_),
                    a.negative_ != b.negative_);
  }
  friend Trational operator/(const Trational& a, const Trational& b) {
    // A zero divisor would become an empty denominator, in which LowBit finds no set bit to stop
    // at.
    assert(!b.numerator_.empty() && "no division by zero");
    return Fraction(Product(a.numerator_, b.denominator_), Product(a.denominator_, b.numerator_),
                    a.negative_ != b.negative_);
  }

  // -1, 0 or 1.
  friend int Compare(const Trational& a, const Trational& b) {
    // Denominators are positive, so differing signs settle the order. For two negatives the order
    // of magnitudes is turned round: -2 against -1 compares 2 with 1, giving 1, and returns -1.
    if (a.negative_ != b.negative_) return a.negative_ ? -1 : 1;
    const int order =
        CompareLimbs(Product(a.numerator_, b.denominator_), Product(b.numerator_, a.denominator_));
    return a.negative_ ? -order : order;
  }
  friend bool operator<(const Trational& a, const Trational& b) { return Compare(a, b) < 0; }
  friend bool operator>(const Trational& a, const Trational& b) { return Compare(a, b) > 0; }
  friend bool operator<=(const Trational& a, const Trational& b) { return Compare(a, b) <= 0; }
  friend bool operator>=(const Trational& a, const Trational& b) { return Compare(a, b) >= 0; }
  friend bool operator==(const Trational& a, const Trational& b) { return Compare(a, b) == 0; }

  Trational Abs() const {
    Trational r = *this;
    r.negative_ = false;
    return r;
  }
  // 2^k exactly.
  static Trational Power2(int k) {
    Trational r;
    // Shifted takes only counts from zero up, so a negative power goes into the denominator.
    r.numerator_ = k >= 0 ? Shifted(Limbs(1), k) : Limbs(1);
    r.denominator_ = k >= 0 ? Limbs(1) : Shifted(Limbs(1), -k);
    return r;
  }

  // Near the value, for messages.
  double Approximate() const {
    // Dividing the leading fractions and restoring the exponent last lets either part exceed a
    // double's range. For 1/3 the bit lengths are 1 and 2, so shift is 1, and 0.5 / 0.75 times
    // 2^-1 is a third.
    const std::int64_t shift = limbs::BitLength(denominator_.data(), Count(denominator_)) -
                               limbs::BitLength(numerator_.data(), Count(numerator_));
    return (negative_ ? -1 : 1) * std::ldexp(Top(numerator_) / Top(denominator_), -int(shift));
  }

 private:
  using Tmagnitude = std::vector<std::uint32_t>;
  static constexpr std::uint64_t kBase = limbs::kBinaryBase;

  static std::uint64_t Magnitude(std::int64_t v) {
    // Negating as unsigned also works for the least int64, whose magnitude has no signed
    // counterpart.
    return v < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  }
  static int Count(const Tmagnitude& x) { return static_cast<int>(x.size()); }
  static Tmagnitude Limbs(std::uint64_t v) {
    Tmagnitude x;
    for (; v != 0; v >>= 32) x.push_back(static_cast<std::uint32_t>(v));
    return x;
  }
  static void Trim(Tmagnitude& x) {
    x.resize(static_cast<std::size_t>(limbs::Trimmed(x.data(), Count(x))));
  }
  static Tmagnitude Product(const Tmagnitude& a, const Tmagnitude& b) {
    if (a.empty() || b.empty()) return {};
    Tmagnitude p(a.size() + b.size());
    limbs::Multiply<kBase>(a.data(), Count(a), b.data(), Count(b), p.data());
    Trim(p);
    return p;
  }
  static Tmagnitude Sum(const Tmagnitude& a, const Tmagnitude& b) {
    // One limb more than the longer operand takes the carry; Trim drops it when it is zero.
    Tmagnitude s(std::max(a.size(), b.size()) + 1);
    s.back() = limbs::Add<kBase>(a.data(), Count(a), b.data(), Count(b), s.data());
    Trim(s);
    return s;
  }
  // a - b for a at least b.
  static Tmagnitude Difference(const Tmagnitude& a, const Tmagnitude& b) {
    Tmagnitude d(a.size());
    limbs::Subtract<kBase>(a.data(), Count(a), b.data(), Count(b), d.data());
    Trim(d);
    return d;
  }
  static int CompareLimbs(const Tmagnitude& a, const Tmagnitude& b) {
    return limbs::Compare(a.data(), Count(a), b.data(), Count(b));
  }
  static Tmagnitude Shifted(Tmagnitude x, int bits) {
    // Whole limbs enter as zeros at the low end, and the extra top limb catches bits moved out of
    // the highest one. A shift by 40 inserts one limb and moves 8 bits.
    x.insert(x.begin(), static_cast<std::size_t>(bits / 32), 0);
    x.push_back(0);
    const int count = Count(x);
    limbs::ShiftLeft(x.data(), count, bits % 32, x.data());
    Trim(x);
    return x;
  }
  static Trational Fraction(Tmagnitude numerator, Tmagnitude denominator, bool negative) {
    Trational r;
    r.numerator_ = std::move(numerator);
    r.denominator_ = std::move(denominator);
    r.negative_ = negative;
    r.Reduce();
    return r;
  }
  // Drops the powers of two both share.
  void Reduce() {
    if (numerator_.empty()) {
      negative_ = false;
      denominator_ = Limbs(1);
      return;
    }
    // The smaller count of trailing zero bits divides both exactly: 12/8 has 2 and 3, so both move
    // by 2 to give 3/2.
    const int bits = std::min(LowBit(numerator_), LowBit(denominator_));
    if (bits == 0) return;
    numerator_ = ShiftedRight(numerator_, bits);
    denominator_ = ShiftedRight(denominator_, bits);
  }
  // The value must not be zero, or the scan has no limb to stop at.
  static int LowBit(const Tmagnitude& x) {
    int k = 0;
    while (x[k] == 0) ++k;
    return 32 * k + std::countr_zero(x[k]);
  }
  static Tmagnitude ShiftedRight(Tmagnitude x, int bits) {
    x.erase(x.begin(), x.begin() + bits / 32);
    if (bits % 32 != 0) limbs::ShiftRight<kBase>(x.data(), Count(x), bits % 32);
    Trim(x);
    return x;
  }
  // The top 53 bits as a fraction from 1/2 to below 1.
  static double Top(const Tmagnitude& x) {
    double v = 0;
    // Three limbs with a nonzero top one hold at least 65 bits, more than a double keeps, so lower
    // limbs can be left out.
    for (int k = Count(x) - 1, taken = 0; k >= 0 && taken < 3; --k, ++taken) {
      v = v * 4294967296.0 + x[k];
    }
    const int taken = std::min(Count(x), 3);
    const std::int64_t bits = limbs::BitLength(x.data(), Count(x));
    // Restores the weight of the limbs left out, then divides by 2^bits: 3 has two bits and
    // becomes 0.75.
    return std::ldexp(v, int(32 * (Count(x) - taken) - bits));
  }

  bool negative_ = false;
  Tmagnitude numerator_;
  Tmagnitude denominator_ = Limbs(1);
};

}  // namespace merantok::design
