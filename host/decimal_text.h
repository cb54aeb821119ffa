// Decimal numbers in text: the parts of a number that a syntax check found,
// and their conversion to the nearest extended value.
#pragma once

#include <string_view>

#include "host/float_ops.h"

namespace merantok {

struct TdecimalParts {
  bool negative = false;
  std::string_view integer_digits;
  std::string_view fraction_digits;
  bool exponent_negative = false;
  std::string_view exponent_digits;
};

// The run of decimal digits at pos, which moves past it.
std::string_view TakeDigits(std::string_view text, std::size_t& pos);

// The extended value nearest to the decimal number; beyond the extended range
// it is infinite, which the store to a float then reports as an overflow.
// Rounded once, to nearest with ties to even, with gradual underflow.
Ext ToExtended(const TdecimalParts& number);

// A number typed at the console: [+-] digits [. digits] [(E|e) [+-] digit+],
// with "." as the point whatever the locale. Both digit runs may be empty.
bool ParseConsoleNumber(std::string_view token, Ext& value);

}  // namespace merantok
