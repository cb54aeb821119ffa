// The one grammar of quantities on every tool's command line: a number, an
// optional SI prefix and an optional unit ("12", "3.3 V", "250mW", "4k7",
// "2.2kΩ", "1.2e1"), "none" or "inf" for no quantity at all, and a range of
// two ("9..12.6"). The text is scanned once into one form (sign, digits,
// decimal exponent, prefix and unit), which each tool then converts by its
// own rule into what it stores: the dialogue's float, whole ohms, an exact
// decimal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "host/tool_cli.h"

namespace merantok::quantity {

// A quantity that cannot be read, or that its option does not take; the
// message names the option and the text and says how to write it.
class EQuantity : public cli::EUsage {
 public:
  using cli::EUsage::EUsage;
};

// A number of more digits than any tool keeps (kMaxDigits), told apart for a
// caller that words the refusal itself.
class EQuantityDigits : public EQuantity {
 public:
  using EQuantity::EQuantity;
};

// The unit written after the number.
enum class Tunit { kNone, kVolt, kAmpere, kOhm, kWatt, kPercent };

struct Tscanned {
  std::string option;        // the option it was given to, for messages
  std::string text;          // as given
  bool infinite = false;     // "none" or "inf": no finite quantity (no load)
  bool negative = false;     // never for zero
  std::string digits = "0";  // without leading zeros, "0" for zero
  int exponent = 0;          // the number is digits x 10^exponent, the prefix included
  std::string prefix;        // the SI prefix as written ("k", "µ"), empty for none
  int prefix_power = 0;      // the power of ten the prefix stands for
  Tunit unit = Tunit::kNone;
  bool point_letter = false;  // "4k7", "2R2": the prefix or R stood for the point

  // Written without prefix or unit: the option's own unit decides.
  bool Bare() const { return prefix.empty() && unit == Tunit::kNone; }
  bool Zero() const { return digits == "0"; }
  // Whether the magnitude is below 1 (in the unit the exponent counts).
  bool BelowOne() const { return !Zero() && static_cast<long>(digits.size()) + exponent <= 0; }
};

// What one option's quantity is: its unit, the SI prefixes it takes and how
// a message names it.
struct Tkind {
  Tunit unit;
  std::string_view what;       // "a resistance"
  std::string_view how;        // "write it as 4700, 4k7, 4.7k, 1M or 220R"
  std::string_view prefixes;   // the prefixes taken, by letter; "u" stands for µ too
  bool point_letters = false;  // "4k7", "2R2": R, k, M or G standing for the point
};

inline constexpr Tkind kResistance = {
    Tunit::kOhm, "a resistance", "write it as 4700, 4k7, 4.7k, 1M, 220R or 2.2kΩ", "kMG", true};
inline constexpr Tkind kVoltage = {Tunit::kVolt, "a voltage", "write volts: 12, 3.3V or 250mV",
                                   "pnum"};
inline constexpr Tkind kCurrent = {Tunit::kAmpere, "a current",
                                   "write it with its unit: 1mA, 50uA or 0.5A", "pnum"};
// A bare power is milliwatts, as the catalogue's P line has it.
inline constexpr Tkind kPower = {Tunit::kWatt, "a number of milliwatts",
                                 "the unit is mW or W: 250, 250mW or 0.25W", "pnum"};
inline constexpr Tkind kPercentage = {Tunit::kPercent, "a percentage",
                                      "write a number, or a number and %: 1, 0.5 or 0.5%", ""};

// Which signs an option takes: a quantity above 0, 0 or above, or any.
enum class Tsign { kAbove0, kNotNegative, kAny };

// The number at the front of `text` (sign, digits, point, digits, exponent),
// into `q`'s sign, digits and exponent, and where it ends; false where no
// number starts. Digits beyond any use leave `q.digits` longer than
// kMaxDigits, for the caller to refuse.
inline constexpr std::size_t kMaxDigits = 40;
bool ScanNumber(std::string_view text, Tscanned& q, std::size_t& end);

// `text` read for `option` as `kind` takes it, with `sign`; "none" and "inf"
// only where `infinite`. Throws EQuantity for anything else.
Tscanned Read(std::string_view option, std::string_view text, const Tkind& kind, Tsign sign,
              bool infinite = false);

// "MIN..MAX", each end read as Read reads a quantity; the first end may not
// be above the second.
struct Trange {
  Tscanned min, max;
};
Trange ReadRange(std::string_view option, std::string_view text, const Tkind& kind, Tsign sign);

// -1, 0 or 1 as a is below, equal to or above b, exactly (their prefixes
// included; neither infinite).
int Compare(const Tscanned& a, const Tscanned& b);

// The exponent of the number counted in units of 10^power of its unit; a
// bare number is taken as counted in units of 10^bare already: "1mA" in
// milliamperes (power -3) and a bare "1" meant as milliamperes (bare -3)
// are both 1 x 10^0.
int ExponentIn(const Tscanned& q, int power, int bare);

// A power's exponent in milliwatts, the unit of the catalogue's P line; a
// bare number is milliwatts. A bare number above 0 and below 1 is refused
// as probably meant in watts, with the options to write instead.
int MilliwattExponent(const Tscanned& q);

// digits x 10^exponent as a plain decimal: "4700", "0.050", "-1.5".
std::string PlainDecimal(std::string_view digits, int exponent, bool negative = false);

// The number of characters PlainDecimal writes, without the sign.
std::size_t PlainLength(std::string_view digits, int exponent);

// Throws EQuantity: "OPTION 'TEXT': why".
[[noreturn]] void Refuse(const Tscanned& q, std::string_view why);

}  // namespace merantok::quantity
