#include "design/question.h"

#include <cstddef>

#include "host/decimal_text.h"
#include "host/errors.h"
#include "host/float_ops.h"

namespace merantok::design {

namespace {

// A console number holds at most 64 characters; the digits and the exponent
// written for it stay well within that.
constexpr std::size_t kMaxDigits = 40;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

[[noreturn]] void Refuse(std::string_view option, std::string_view text, std::string_view why) {
  throw EDesignInput(std::string(option) + " '" + std::string(text) + "': " + std::string(why));
}

// Appends the digits at pos to q, counting those after a point.
std::size_t TakeDigits(std::string_view text, std::size_t pos, Tquantity& q, bool fraction) {
  for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
    q.digits += text[pos];
    if (fraction) --q.exponent;
  }
  return pos;
}

void Normalise(std::string_view option, std::string_view text, Tquantity& q) {
  const std::size_t nonzero = q.digits.find_first_not_of('0');
  q.digits = nonzero == std::string::npos ? "0" : q.digits.substr(nonzero);
  if (q.digits.size() > kMaxDigits) Refuse(option, text, "too many digits");
}

// The extended value nearest to the quantity, as the console and the
// catalogue reader convert decimal text.
Ext Nearest(const Tquantity& q) {
  Ext value = 0;
  ParseConsoleNumber(q.digits + "e" + std::to_string(q.exponent), value);
  return value;
}

// A store that would be the program's fatal overflow is a value too large.
float StoreChecked(std::string_view option, std::string_view text, Ext value) {
  try {
    return Store(value);
  } catch (const EFatal&) {
    Refuse(option, text, "too large");
  }
}

float Positive(std::string_view option, std::string_view text, float value) {
  if (!(value > 0)) Refuse(option, text, "must be above 0 (after rounding to a float)");
  return value;
}

bool UnitIs(std::string_view unit, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    if (unit == name) return true;
  }
  return false;
}

// The power of ten a resistance multiplier letter stands for, or -1.
int Multiplier(char c) {
  switch (c) {
    case 'R':
    case 'r':
      return 0;
    case 'k':
    case 'K':
      return 3;
    case 'M':
      return 6;
    case 'G':
      return 9;
    default:
      return -1;
  }
}

// The sign and the whole digits every answer starts with; returns where they end.
std::size_t TakeWhole(std::string_view option, std::string_view text, std::string_view t,
                      Tquantity& q) {
  std::size_t pos = 0;
  if (pos < t.size() && t[pos] == '+') ++pos;
  if (pos < t.size() && t[pos] == '-') Refuse(option, text, "must be above 0");
  return TakeDigits(t, pos, q, false);
}

}  // namespace

std::string PlainDecimal(const Tquantity& q) {
  if (q.exponent >= 0) return q.digits == "0" ? "0" : q.digits + std::string(q.exponent, '0');
  const std::size_t decimals = static_cast<std::size_t>(-q.exponent);
  std::string digits = q.digits;
  if (digits.size() <= decimals) digits.insert(0, decimals - digits.size() + 1, '0');
  digits.insert(digits.size() - decimals, ".");
  return digits;
}

Tquantity SplitQuantity(std::string_view option, std::string_view text, std::string& unit) {
  const std::string_view t = Trim(text);
  Tquantity q;
  std::size_t pos = TakeWhole(option, text, t, q);
  if (pos < t.size() && t[pos] == '.') pos = TakeDigits(t, pos + 1, q, true);
  if (q.digits.empty()) Refuse(option, text, "not a number");
  Normalise(option, text, q);
  unit = std::string(Trim(t.substr(pos)));
  return q;
}

float Voltage(std::string_view option, std::string_view text, std::string& plain) {
  std::string unit;
  const Tquantity q = SplitQuantity(option, text, unit);
  if (!UnitIs(unit, {"", "V", "v"})) Refuse(option, text, "volts: a number, or a number and V");
  plain = PlainDecimal(q);
  return Positive(option, text, StoreChecked(option, text, Nearest(q)));
}

float Deviation(std::string_view option, std::string_view text) {
  std::string unit;
  const Tquantity q = SplitQuantity(option, text, unit);
  if (!UnitIs(unit, {"", "%"})) Refuse(option, text, "a percentage: a number, or a number and %");
  const float typed = StoreChecked(option, text, Nearest(q));
  return Positive(option, text, Store(Quot(X(typed), 100)));
}

float Resistance(std::string_view option, std::string_view text, std::string& plain) {
  const std::string_view t = Trim(text);
  Tquantity q;
  std::size_t pos = TakeWhole(option, text, t, q);
  int power = 0;
  bool multiplied = false;
  if (pos < t.size() && t[pos] == '.') {
    pos = TakeDigits(t, pos + 1, q, true);
  } else if (!q.digits.empty() && pos < t.size() && Multiplier(t[pos]) >= 0 && pos + 1 < t.size() &&
             IsDigit(t[pos + 1])) {
    // "4k7": the letter stands for the point.
    power = Multiplier(t[pos]);
    multiplied = true;
    pos = TakeDigits(t, pos + 1, q, true);
  }
  if (q.digits.empty()) Refuse(option, text, "not a resistance; write it as 4700, 4k7 or 4.7k");
  Normalise(option, text, q);
  std::string_view unit = Trim(t.substr(pos));
  if (!multiplied && !unit.empty() && Multiplier(unit.front()) >= 0) {
    power = Multiplier(unit.front());
    unit = Trim(unit.substr(1));
    multiplied = true;
  }
  if (!UnitIs(unit, {"", "ohm", "ohms", "Ohm", "Ohms", "\xCE\xA9"})) {
    Refuse(option, text, "not a resistance; write it as 4700, 4k7, 4.7k, 1M or 220R");
  }
  q.exponent += power;
  plain = PlainDecimal(q);
  // The dialogue asks in kilo-ohms: the same number scaled by 10^-3 is what
  // would be typed, and the stored answer is then multiplied by 1000.
  Tquantity kilo = q;
  kilo.exponent -= 3;
  const float typed = StoreChecked(option, text, Nearest(kilo));
  return Positive(option, text, StoreChecked(option, text, Quot(X(typed) * 1000, 1)));
}

float Resistance(std::string_view option, std::string_view text) {
  std::string plain;
  return Resistance(option, text, plain);
}

float Power(std::string_view option, std::string_view text) {
  std::string unit;
  Tquantity q = SplitQuantity(option, text, unit);
  if (unit == "W") {
    q.exponent += 3;
  } else if (unit != "mW") {
    Refuse(option, text, unit.empty() ? "give a unit: 250mW or 0.25W" : "the unit is mW or W");
  }
  // The catalogue's "P" line is read in milliwatts and divided by 1000.
  return Positive(option, text, StoreChecked(option, text, Quot(Nearest(q), 1000)));
}

float Tolerance(std::string_view option, std::string_view text) {
  std::string unit;
  const Tquantity q = SplitQuantity(option, text, unit);
  if (!UnitIs(unit, {"", "%"})) Refuse(option, text, "a percentage: a number, or a number and %");
  return StoreChecked(option, text, Nearest(q));
}

}  // namespace merantok::design
