// What a user meant by a catalogue line that merantok cannot read as it
// stands: a value with a unit or a multiplier, a limit with a unit or the
// other decimal separator.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace merantok::maker {

enum class Tmeaning {
  kNumber,      // read; see the fields
  kNotANumber,  // nothing a user would call a number
  kAmbiguous,   // "1,000": a decimal or a thousands separator
  kNotWhole,    // a value, but not a whole number of ohms
  kTooLarge,    // a value beyond what a catalogue holds
  kNegative,    // a limit below zero
};

struct Tohms {
  Tmeaning meaning = Tmeaning::kNotANumber;
  std::int64_t ohms = 0;     // kNumber, with its sign
  std::string exact;         // kNotWhole: the value in ohms, "4.7"
  bool suffix = false;       // a multiplier or a unit: k, M, G, R, ohm
  bool point = false;        // a decimal point or comma
  bool exponent = false;     // "1e3"
  bool inner_blank = false;  // a blank or tab between number and suffix
};

// A value line's text without its leading and trailing blanks and tabs:
// "4k7", "47k", "1M", "100R", "4R7", "R47", "1.5k", "10 kOhm", "4700.0",
// "4,7k", "2M2 Ω", "1e3". Whole ohms from -kMaxOhms to kMaxOhms.
Tohms IntendedOhms(std::string_view text);

struct TlimitText {
  Tmeaning meaning = Tmeaning::kNotANumber;
  std::string number;        // kNumber: in the form the catalogue maker writes
  bool unit = false;         // "mW", "W" (converted to milliwatts) or "%"
  bool separator = false;    // a decimal point or comma
  bool sign = false;         // a "+"
  bool inner_blank = false;  // a blank or tab before the unit
};

// What follows the letter of a "P" (milliwatts) or "T" (percent) line, its
// blanks and tabs removed at both ends: "250", "62,5", "0.25 W", "5 %",
// "2.5e2". With `separator` 0 either "." or "," is taken, and three digits
// after it without an exponent are ambiguous ("1,000"); otherwise only that
// separator is.
TlimitText IntendedLimit(char letter, std::string_view text, char separator);

}  // namespace merantok::maker
