#include "design/question.h"

#include <cstddef>

#include "host/decimal_text.h"
#include "host/errors.h"
#include "host/float_ops.h"
#include "quantity/quantity.h"

namespace merantok::design {

namespace {

using quantity::Tscanned;
using quantity::Tsign;

// Beyond these the value is past every float or rounds to 0 whatever its
// digits; the console text stays short.
constexpr int kAboveEveryFloat = 45;
constexpr int kBelowEveryFloat = -60;

[[noreturn]] void RefuseDesign(const Tscanned& q, std::string_view why) {
  throw EDesignInput(q.option + " '" + q.text + "': " + std::string(why));
}

// The scanner's refusals in the design's own exception.
template <typename Read>
auto Designed(Read read) {
  try {
    return read();
  } catch (const quantity::EQuantity& error) {
    throw EDesignInput(error.what());
  }
}

Tscanned Scanned(std::string_view option, std::string_view text, const quantity::Tkind& kind,
                 Tsign sign, bool infinite = false) {
  return Designed([&] { return quantity::Read(option, text, kind, sign, infinite); });
}

// The extended value nearest to digits x 10^exponent, as the console and the
// catalogue reader convert decimal text.
Ext Nearest(const std::string& digits, int exponent) {
  const int lead = static_cast<int>(digits.size()) + exponent;
  if (lead > kAboveEveryFloat) exponent = kAboveEveryFloat - static_cast<int>(digits.size());
  if (lead < kBelowEveryFloat) return 0;
  Ext value = 0;
  ParseConsoleNumber(digits + "e" + std::to_string(exponent), value);
  return value;
}

// A store that would be the program's fatal overflow is a value too large.
float StoreChecked(const Tscanned& q, Ext value) {
  try {
    return Store(value);
  } catch (const EFatal&) {
    RefuseDesign(q, "too large");
  }
}

float Positive(const Tscanned& q, float value) {
  if (!(value > 0)) RefuseDesign(q, "must be above 0 (after rounding to a float)");
  return value;
}

float Ohms(const Tscanned& q, std::string& plain) {
  const int exponent = quantity::ExponentIn(q, 0, 0);
  // The dialogue asks in kilo-ohms: the same number scaled by 10^-3 is what
  // would be typed, and the stored answer is then multiplied by 1000.
  const float typed = StoreChecked(q, Nearest(q.digits, exponent - 3));
  const float ohms = Positive(q, StoreChecked(q, Quot(X(typed) * 1000, 1)));
  plain = quantity::PlainDecimal(q.digits, exponent);
  return ohms;
}

}  // namespace

std::string PlainDecimal(const Tquantity& q) {
  return quantity::PlainDecimal(q.digits, q.exponent);
}

Tquantity SplitQuantity(std::string_view option, std::string_view text, std::string& unit) {
  std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) start = text.size();
  const std::string_view t = text.substr(start);
  Tscanned number;
  number.option = option;
  number.text = text;
  std::size_t end = 0;
  if (!quantity::ScanNumber(t, number, end)) RefuseDesign(number, "not a number");
  if (number.negative) RefuseDesign(number, "must be above 0");
  Tquantity q{number.digits, number.exponent};
  const std::size_t nonzero = q.digits.find_first_not_of('0');
  q.digits = nonzero == std::string::npos ? "0" : q.digits.substr(nonzero);
  if (q.digits == "0") q.exponent = 0;
  if (q.digits.size() > quantity::kMaxDigits) RefuseDesign(number, "too many digits");
  std::string_view rest = t.substr(end);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
  unit = std::string(rest);
  return q;
}

float Voltage(std::string_view option, std::string_view text, std::string& plain) {
  const Tscanned q = Scanned(option, text, quantity::kVoltage, Tsign::kAbove0);
  const int exponent = quantity::ExponentIn(q, 0, 0);
  const float volts = Positive(q, StoreChecked(q, Nearest(q.digits, exponent)));
  plain = quantity::PlainDecimal(q.digits, exponent);
  return volts;
}

float Deviation(std::string_view option, std::string_view text) {
  const Tscanned q = Scanned(option, text, quantity::kPercentage, Tsign::kAbove0);
  const float typed = StoreChecked(q, Nearest(q.digits, q.exponent));
  const float accuracy = Positive(q, Store(Quot(X(typed), 100)));
  // The loaded output may lie below --vout by the deviation: at 100 % it
  // may be 0 V, and every combination passes that test.
  if (!(accuracy < 1)) {
    RefuseDesign(q, "must be below 100 %: at 100 % or more every loaded output from 0 V up passes");
  }
  return accuracy;
}

float Resistance(std::string_view option, std::string_view text, std::string& plain) {
  return Ohms(Scanned(option, text, quantity::kResistance, Tsign::kAbove0), plain);
}

float Resistance(std::string_view option, std::string_view text) {
  std::string plain;
  return Resistance(option, text, plain);
}

float Load(std::string_view option, std::string_view text) {
  const Tscanned q = Scanned(option, text, quantity::kResistance, Tsign::kAbove0, true);
  if (q.infinite) return kNoLoad;
  std::string plain;
  return Ohms(q, plain);
}

float Power(std::string_view option, std::string_view text) {
  const Tscanned q = Scanned(option, text, quantity::kPower, Tsign::kAbove0);
  const int milliwatts = Designed([&] { return quantity::MilliwattExponent(q); });
  // The catalogue's "P" line is read in milliwatts and divided by 1000.
  return Positive(q, StoreChecked(q, Quot(Nearest(q.digits, milliwatts), 1000)));
}

float Tolerance(std::string_view option, std::string_view text) {
  const Tscanned q = Scanned(option, text, quantity::kPercentage, Tsign::kNotNegative);
  return StoreChecked(q, Nearest(q.digits, q.exponent));
}

}  // namespace merantok::design
