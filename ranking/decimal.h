// Exact decimal numbers for ranking report lines: the numbers exactly as
// printed, so that no binary rounding decides which line comes first. Plain
// 32-bit limbs and 64-bit products, the same on every target.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/limbs.h"

namespace merantok::report {

// Compares two report numbers (-1, 0, 1) by their values; numbers printed in
// the same shape (sign, digits before and after the point) by their text.
int CompareNumbers(std::string_view a, std::string_view b);

// A double near a report number, off by a few roundings of 2^-53 at most,
// so well within kEstimateError of it relative to its magnitude; false for
// numbers of more than 19 digits. Estimates only ever pass over work: they
// never decide an order.
inline constexpr double kEstimateError = 1e-12;
bool EstimateNumber(std::string_view text, double& value);

// A result beyond a Tdecimal's room: only hand-made report lines carry
// numbers long enough for it. The tool's own signal, so that no other error
// of the library is taken for it.
class EDecimalRange : public std::runtime_error {
 public:
  EDecimalRange() : std::runtime_error("decimal number out of range") {}
};

// Throws EDecimalRange where a result does not fit kLimbs.
class Tdecimal {
 public:
  // Base-10^9 limbs: the room holds the product of two report numbers
  // (at most 64 digits each, 8 limbs) with both scales aligned, and more.
  static constexpr int kLimbs = 24;
  static constexpr std::uint64_t kBase = limbs::kDecimalBase;

  Tdecimal() = default;
  // Only the limbs in use are copied: most numbers take one or two.
  Tdecimal(const Tdecimal& other) { *this = other; }
  Tdecimal& operator=(const Tdecimal& other) {
    negative_ = other.negative_;
    scale_ = other.scale_;
    size_ = other.size_;
    for (int i = 0; i < size_; ++i) limb_[i] = other.limb_[i];
    return *this;
  }

  // A report number ("-", digits, "." digits; see ReportNumber); false for
  // anything else.
  static bool Parse(std::string_view text, Tdecimal& value);
  // Parse for text known to be a report number; throws std::invalid_argument otherwise.
  static Tdecimal Of(std::string_view text);

  friend Tdecimal operator+(const Tdecimal& a, const Tdecimal& b);
  friend Tdecimal operator-(const Tdecimal& a, const Tdecimal& b);
  friend Tdecimal operator*(const Tdecimal& a, const Tdecimal& b);
  // -1, 0 or 1; -0 equals 0.
  friend int Compare(const Tdecimal& a, const Tdecimal& b);
  friend bool operator<(const Tdecimal& a, const Tdecimal& b) { return Compare(a, b) < 0; }
  friend bool operator==(const Tdecimal& a, const Tdecimal& b) { return Compare(a, b) == 0; }

  Tdecimal Abs() const;
  void DropSign() { negative_ = false; }
  // This value divided by 10^places, exactly.
  Tdecimal Divided(int places) const;
  bool IsNegative() const { return negative_; }
  // Rounded to `places` decimals, halves away from zero, "-" only when the
  // rounded value is not 0.
  std::string Text(int places) const;
  // Nearest double, for figures that are only shown.
  double Approximate() const;

 private:
  // The value is (negative_ ? -1 : 1) * limbs / 10^scale_, of which only
  // the first size_ limbs are set; zero has no limbs and is never negative.
  bool negative_ = false;
  int scale_ = 0;
  int size_ = 0;
  std::uint32_t limb_[kLimbs];

  void MultiplySmall(std::uint32_t factor);
  std::uint32_t DivideSmall(std::uint32_t divisor);
  void ScaleTo(int scale);
  void Trim();
  static int CompareMagnitudes(const Tdecimal& a, const Tdecimal& b);
  static Tdecimal Sum(const Tdecimal& a, const Tdecimal& b, bool negate_b);
};

}  // namespace merantok::report
