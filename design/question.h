// The design question as the command line asks it: voltages, percentages,
// resistances and power in the one quantity grammar (quantity/quantity.h),
// each turned into exactly the float the program's dialogue or catalogue
// stores for the same question, so that the tool and the program agree
// wherever the user asks the same thing.
#pragma once

#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

namespace merantok::design {

// A bad command line or catalogue; the message says what is wrong and how to
// put it right.
class EDesignInput : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A plain decimal number with an optional unit after it: its digits and the
// power of ten its last digit stands for.
struct Tquantity {
  std::string digits;  // without leading zeros, "0" for zero
  int exponent = 0;    // the value is digits * 10^exponent
};

// "12", "12.5", "12V", "2.048 V", "250mV", "1.2e1". The stored Vin or Vout;
// `plain` gets the number in volts as written, for ranking against it.
float Voltage(std::string_view option, std::string_view text, std::string& plain);

// "1", "0.1", "0.1%": the stored Accuracy, the percent divided by 100; 100 %
// or more is refused, as every loaded output from 0 V up would pass.
float Deviation(std::string_view option, std::string_view text);

// "100k", "4k7", "1M", "220", "220R", "2R2", "2.2kΩ", "10 kohm", "1e3": the
// float the dialogue stores when the same resistance is answered in
// kilo-ohms (the number read as a console number, stored, times 1000,
// stored). A bare number is ohms. `plain` gets the resistance in ohms as a
// plain decimal.
float Resistance(std::string_view option, std::string_view text, std::string& plain);
float Resistance(std::string_view option, std::string_view text);

// Rload for "none" or "inf": the largest float. Its reciprocal vanishes
// beside every element's, so the program's formulas give each loaded output
// exactly as the unloaded one, and the screening, the estimates and the
// report's LOAD line stay finite where an infinite load would make them NaN.
inline constexpr float kNoLoad = std::numeric_limits<float>::max();

// A resistance as Resistance reads it, or "none" or "inf" for no load at
// all (kNoLoad).
float Load(std::string_view option, std::string_view text);

// "250mW", "0.25W", "1.5 W", "250": Pmax as the catalogue's "P" line in
// milliwatts sets it. A bare number is milliwatts, as on the P line; below
// 1 it is refused as probably meant in watts.
float Power(std::string_view option, std::string_view text);

// "1", "0.5%": TolPercent as the catalogue's "T" line sets it.
float Tolerance(std::string_view option, std::string_view text);

// The number as plain decimal text: "4700", "2.048", "0.5".
std::string PlainDecimal(const Tquantity& q);

// The number before the unit, and the unit (blanks between them removed),
// by the quantity grammar's number. EDesignInput when there is no plain
// decimal number.
Tquantity SplitQuantity(std::string_view option, std::string_view text, std::string& unit);

}  // namespace merantok::design
