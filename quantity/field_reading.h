// A quantity typed into a form's field, in the one grammar of the command
// lines: a bare number counts in the unit the field's label shows (100 in a
// kilohm field is 100 kΩ), a number with a prefix or unit as it says. The
// value comes back as a plain decimal in the field's unit, or the refusal
// with its kind, for the form to word in its own terms.
#pragma once

#include <string>
#include <string_view>

#include "quantity/quantity.h"

namespace merantok::quantity {

// A unit a field's label shows: its name, the quantity the field holds and
// the power of ten of that quantity's unit it counts in (3: kilohms), and
// the prefix and unit that spell a number in it for every tool ("k").
struct TfieldUnit {
  std::string_view name;
  const Tkind* kind;
  int power;
  std::string_view spelling;
};

// volts, percent, ohms, kilohms, milliwatts, milliamps; none for any other name.
const TfieldUnit* FieldUnitNamed(std::string_view name);

enum class Trefusal {
  kNone,
  kNotThisKind,    // no quantity of the field's kind: "abc", "5,5", "4k7k", "3 A" for volts
  kTooManyDigits,  // more digits than any tool keeps
  kNegative,       // a sign the field does not take
  kZero,
};

struct TfieldReading {
  Trefusal refusal = Trefusal::kNone;
  bool infinite = false;  // "none" or "inf", where the field takes no quantity at all
  std::string value;      // the plain decimal in the field's unit: "4.7", "0.100", "-2"
  // The value with its unit, which every tool reads back exactly: "4.7k",
  // or with an exponent where the plain digits would be more than a tool
  // keeps ("1e45V").
  std::string spelled;
  std::string message;  // the scanner's own words for a refusal
};

// `text` read as `unit`'s quantity with `sign`; "none" and "inf" only where
// `infinite`.
TfieldReading ReadField(std::string_view text, const TfieldUnit& unit, Tsign sign, bool infinite);

// The reading as one JSON object: {"value":"4.7","spelled":"4.7k"},
// {"infinite":true} or
// {"refusal":"negative","message":"..."}; the refusals are named
// not-this-kind, too-many-digits, negative and zero.
std::string FieldReadingJson(const TfieldReading& reading);

}  // namespace merantok::quantity
