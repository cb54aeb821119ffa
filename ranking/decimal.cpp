/*
 * Exact decimal arithmetic on base 10^9 limbs, least significant first, with two quicker routes
 * for numbers still in text form. Text enters through Parse, which leaves a trimmed magnitude, a
 * count of decimals and a sign; sums, products and comparisons work on that form, and Text rounds
 * it back to digits. Operands with different scales are first raised to the finer one by ScaleTo,
 * so no digit is lost. Trim keeps the rule the comparisons depend on: no zero limbs on top, and a
 * zero that is not negative. Results that need more than kLimbs limbs throw EDecimalRange.
 */
#include "ranking/decimal.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

namespace merantok::report {

namespace {

[[noreturn]] void TooLong() { throw EDecimalRange(); }

// Indexed by a number of digits, 0 to 9; the last entry equals kBase, so one multiplication can
// shift a number by a whole limb.
constexpr std::uint32_t kPowers[] = {1,      10,      100,      1000,      10000,
                                     100000, 1000000, 10000000, 100000000, 1000000000};

}  // namespace

// Collects the digits as one integer and divides once by a power of ten: "4.85586" becomes 485586
// / 1e5. The characters are not checked, so the text must already be a report number.
bool EstimateNumber(std::string_view text, double& value) {
  // Powers of ten up to 1e22 are exact in a double, so only the conversion of the digits and the
  // division can round.
  static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const bool negative = !text.empty() && text[0] == '-';
  std::uint64_t digits = 0;
  int count = 0;
  // -1 means no point seen yet; from the point on it counts the decimals.
  int scale = -1;
  for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i) {
    if (text[i] == '.') {
      scale = 0;
      continue;
    }
    // Nineteen digits stay below 10^19 and so fit in 64 bits; a twentieth could overflow. The
    // limit also keeps scale inside kTens.
    if (++count > 19) return false;
    digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
    if (scale >= 0) ++scale;
  }
  value = static_cast<double>(digits) / kTens[scale < 0 ? 0 : scale];
  if (negative) value = -value;
  return true;
}

int CompareNumbers(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n == b.size() && n > 0 && (a[0] == '-') == (b[0] == '-')) {
    std::size_t i = 0;
    while (i < n && a[i] == b[i]) ++i;
    if (i == n) return 0;
    // Equal shapes (the point at the same place, the same sign): the first
    // differing digit orders the magnitudes.
    bool same_shape = a[i] != '.' && b[i] != '.';
    for (std::size_t j = i + 1; same_shape && j < n; ++j) {
      same_shape = (a[j] == '.') == (b[j] == '.');
    }
    const auto zero = [](std::string_view text) {
      return text.find_first_not_of("-0.") == std::string_view::npos;
    };
    if (same_shape) {
      // With the points aligned, character order is digit order: in "29.168118" against
      // "07.299752" the leading 2 against 0 decides.
      const int order = a[i] < b[i] ? -1 : 1;
      if (a[0] != '-') return order;
      // A negative zero is left to the exact comparison, for which -0 equals 0.
      if (!zero(a) && !zero(b)) return -order;
    }
  }
  return Compare(Tdecimal::Of(a), Tdecimal::Of(b));
}

// Builds the limbs from the last digit backwards, skipping the point: "4.85586" gives the single
// limb 485586 with scale 5. On failure value is left as zero, because size_ is set only after
// every digit has been accepted.
bool Tdecimal::Parse(std::string_view text, Tdecimal& value) {
  value = Tdecimal();
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  const std::size_t point = text.find('.');
  const std::string_view integer = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // A digit is required before the point, and after it when there is one, so "", "-", ".5" and
  // "1." fail here.
  if (integer.empty() || (point != std::string_view::npos && fraction.empty())) return false;
  if (integer.size() + fraction.size() > 9 * 8) return false;
  // Digits from the last one up, nine to a limb.
  std::uint32_t limb = 0;
  int in_limb = 0;
  int size = 0;
  auto take = [&](char c) {
    if (c < '0' || c > '9') return false;
    limb += static_cast<std::uint32_t>(c - '0') * kPowers[in_limb];
    if (++in_limb == 9) {
      assert(size < kLimbs && "at most 72 digits, eight limbs");
      value.limb_[size++] = limb;
      limb = 0;
      in_limb = 0;
    }
    return true;
  };
  for (std::size_t i = fraction.size(); i-- > 0;) {
    if (!take(fraction[i])) return false;
  }
  for (std::size_t i = integer.size(); i-- > 0;) {
    if (!take(integer[i])) return false;
  }
  // The top limb may hold fewer than nine digits; it can also be zero from leading zeros, which
  // Trim then removes.
  if (in_limb > 0) value.limb_[size++] = limb;
  value.size_ = size;
  value.scale_ = static_cast<int>(fraction.size());
  value.Trim();
  value.negative_ = negative && value.size_ > 0;
  return true;
}

Tdecimal Tdecimal::Of(std::string_view text) {
  Tdecimal value;
  if (!Parse(text, value)) throw std::invalid_argument("not a decimal number");
  return value;
}

void Tdecimal::Trim() {
  size_ = limbs::Trimmed(limb_, size_);
  if (size_ == 0) negative_ = false;
}

void Tdecimal::MultiplySmall(std::uint32_t factor) {
  // factor is at most the base: the carry out is one limb.
  const std::uint64_t carry = limbs::MultiplyAdd<kBase>(limb_, size_, factor, 0);
  if (carry != 0) {
    if (size_ == kLimbs) TooLong();
    limb_[size_++] = static_cast<std::uint32_t>(carry);
  }
}

// Divides in place and returns the remainder. The top limb can become zero, hence the Trim.
std::uint32_t Tdecimal::DivideSmall(std::uint32_t divisor) {
  const std::uint32_t rest = limbs::Divide<kBase>(limb_, size_, divisor);
  Trim();
  return rest;
}

// Multiplies by at most 10^9 at a time: 12 missing decimals take a factor of 10^9 and then 10^3.
// It can only add decimals; with a smaller scale the limbs would stay and the value would change,
// so callers pass at least scale_.
void Tdecimal::ScaleTo(int scale) {
  for (int missing = scale - scale_; missing > 0; missing -= 9) {
    MultiplySmall(kPowers[std::min(missing, 9)]);
  }
  scale_ = scale;
}

int Tdecimal::CompareMagnitudes(const Tdecimal& a, const Tdecimal& b) {
  return limbs::Compare(a.limb_, a.size_, b.limb_, b.size_);
}

int Compare(const Tdecimal& a, const Tdecimal& b) {
  // Different signs settle the order at once, which relies on zero not carrying a sign.
  if (a.negative_ != b.negative_) return a.negative_ ? -1 : 1;
  int order;
  if (a.scale_ == b.scale_) {
    order = Tdecimal::CompareMagnitudes(a, b);
  } else {
    Tdecimal x = a;
    Tdecimal y = b;
    // Aligning works on copies and can itself run out of limbs, so a comparison may throw
    // EDecimalRange.
    const int scale = std::max(a.scale_, b.scale_);
    x.ScaleTo(scale);
    y.ScaleTo(scale);
    order = Tdecimal::CompareMagnitudes(x, y);
  }
  return a.negative_ ? -order : order;
}

Tdecimal Tdecimal::Sum(const Tdecimal& a, const Tdecimal& b, bool negate_b) {
  // Both at the finer scale; copies only where a scale must change.
  const int scale = std::max(a.scale_, b.scale_);
  // At most one operand has the coarser scale, so one scratch copy is enough.
  Tdecimal scaled;
  const Tdecimal* x = &a;
  const Tdecimal* y = &b;
  if (a.scale_ < scale) {
    scaled = a;
    scaled.ScaleTo(scale);
    x = &scaled;
  } else if (b.scale_ < scale) {
    scaled = b;
    scaled.ScaleTo(scale);
    y = &scaled;
  }
  // Subtraction flips the sign of b, but not of a zero, which must stay non-negative.
  const bool y_negative = y->negative_ != (negate_b && y->size_ > 0);
  Tdecimal result;
  result.scale_ = scale;
  if (x->negative_ == y_negative) {
    const int size = std::max(x->size_, y->size_);
    const std::uint32_t carry =
        limbs::Add<kBase>(x->limb_, x->size_, y->limb_, y->size_, result.limb_);
    result.size_ = size;
    // 999999999.999999999 + 0.000000001 fills both limbs and carries into a third.
    if (carry != 0) {
      if (size == kLimbs) TooLong();
      result.limb_[result.size_++] = carry;
    }
    result.negative_ = y_negative;
    result.Trim();
    return result;
  }
  // Opposite signs: the smaller magnitude from the larger, with the larger's sign.
  const bool x_larger = CompareMagnitudes(*x, *y) >= 0;
  const Tdecimal& big = x_larger ? *x : *y;
  const Tdecimal& small = x_larger ? *y : *x;
  limbs::Subtract<kBase>(big.limb_, big.size_, small.limb_, small.size_, result.limb_);
  result.size_ = big.size_;
  result.negative_ = x_larger ? x->negative_ : y_negative;
  result.Trim();
  return result;
}

Tdecimal operator+(const Tdecimal& a, const Tdecimal& b) { return Tdecimal::Sum(a, b, false); }
Tdecimal operator-(const Tdecimal& a, const Tdecimal& b) { return Tdecimal::Sum(a, b, true); }

Tdecimal operator*(const Tdecimal& a, const Tdecimal& b) {
  Tdecimal product;
  if (a.size_ == 0 || b.size_ == 0) return product;
  // Checked by limb counts before multiplying, because the product is written straight into a
  // fixed array of kLimbs.
  if (a.size_ + b.size_ > Tdecimal::kLimbs) TooLong();
  limbs::Multiply<Tdecimal::kBase>(a.limb_, a.size_, b.limb_, b.size_, product.limb_);
  product.size_ = a.size_ + b.size_;
  product.scale_ = a.scale_ + b.scale_;
  product.negative_ = a.negative_ != b.negative_;
  product.Trim();
  return product;
}

Tdecimal Tdecimal::Abs() const {
  Tdecimal magnitude = *this;
  magnitude.negative_ = false;
  return magnitude;
}

// Only the scale moves; the limbs stay as they are, so nothing is rounded and no room is used.
Tdecimal Tdecimal::Divided(int places) const {
  Tdecimal quotient = *this;
  quotient.scale_ += places;
  return quotient;
}

std::string Tdecimal::Text(int places) const {
  Tdecimal rounded = *this;
  if (rounded.scale_ <= places) {
    rounded.ScaleTo(places);
  } else {
    // Halves away from zero: only the first dropped digit decides.
    std::uint32_t dropped = 0;
    // Digits leave from the right, so dropped ends up as the first digit after the kept ones:
    // 0.124999 at 2 places drops 9, 9, 9, 4 and rounds down.
    while (rounded.scale_ > places) {
      dropped = rounded.DivideSmall(10);
      --rounded.scale_;
    }
    if (dropped >= 5) {
      Tdecimal one;
      one.size_ = 1;
      one.limb_[0] = 1;
      one.scale_ = places;
      // Both signs are set from the original number so that the addition grows the magnitude.
      // DivideSmall may have cleared the sign on reaching zero: -0.5 at 0 places becomes 0, then
      // -1.
      one.negative_ = rounded.negative_ = negative_;
      rounded = rounded + one;
    }
    rounded.negative_ = negative_ && rounded.size_ > 0;
  }
  char text[kLimbs * limbs::kDecimalDigits];
  const char* const end =
      limbs::WriteDecimalDigits(rounded.limb_, limbs::Trimmed(rounded.limb_, rounded.size_), text);
  // At least one digit before the point: zeros in front up to places + 1.
  const std::size_t count = static_cast<std::size_t>(end - text);
  const std::size_t least = static_cast<std::size_t>(places) + 1;
  // A magnitude of 5 at 2 places has one digit and needs three: "005", which becomes "0.05" once
  // the point is inserted.
  std::string digits(count < least ? least - count : 0, '0');
  digits.append(text, count);
  if (places > 0) digits.insert(digits.end() - places, '.');
  return rounded.negative_ ? "-" + digits : digits;
}

double Tdecimal::Approximate() const {
  double value = 0;
  for (int i = size_; i-- > 0;) value = value * kBase + limb_[i];
  for (int i = 0; i < scale_; ++i) value /= 10;
  return negative_ ? -value : value;
}

}  // namespace merantok::report
