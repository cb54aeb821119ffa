// The catalogue tool's quantities, read in the one quantity grammar
// (quantity/quantity.h): resistances in whole ohms, and milliwatts or percent
// with up to three decimals.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/tool_cli.h"

namespace merantok::maker {

// A bad command line; the message says what is wrong and how to put it right.
using EUsage = cli::EUsage;

// The program stores each value as a 32-bit signed integer.
inline constexpr std::int64_t kMaxOhms = 2147483647;

// "470", "4.7k", "4k7", "1M", "2G2", "220R", "10 kohm", "1e3": a whole number
// of ohms from 1 to kMaxOhms. `option` names the flag in the error message.
std::int64_t ParseOhms(std::string_view option, std::string_view text);

// "250", "62.5mW", "0.25W": thousandths of a milliwatt, at most three
// decimals of a milliwatt. A bare number is milliwatts, as on the P line;
// below 1 it is refused as probably meant in watts.
std::int64_t ParsePowerMilli(std::string_view option, std::string_view text);

// "5", "0.5%": thousandths of a percent, at most three decimals.
std::int64_t ParsePercentMilli(std::string_view option, std::string_view text);

// 4700 as "4.7k", 1000000 as "1M", 470 as "470".
std::string FormatOhms(std::int64_t ohms);

// 62500 as "62.5", 5000 as "5".
std::string FormatMilli(std::int64_t milli);

// A limit line's number in a form every decimal separator reads alike:
// 62500 as "625e-1", 500 as "5e-1", 250000 as "250".
std::string LimitLineNumber(std::int64_t milli);

// The same form for the number `digits` times 10^exponent: whole numbers
// written out, anything else as significant digits and a negative exponent.
std::string LimitLineNumber(std::string_view digits, std::int64_t exponent);

}  // namespace merantok::maker
