// The quantities on the command line: resistances in whole ohms with k, M or
// G suffixes, and milliwatts or percent with up to three decimals.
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

// "470", "4.7k", "4k7", "1M", "2G2": a whole number of ohms from 1 to kMaxOhms.
// `option` names the flag in the error message.
std::int64_t ParseOhms(std::string_view option, std::string_view text);

// "250", "62.5", "0.125": in thousandths, at most three decimals.
std::int64_t ParseMilli(std::string_view option, std::string_view text);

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
