// The pieces of the report's lines, in the order they appear: what the
// writer puts between the numbers, and what a reader of a report looks for.
#pragma once

#include <string_view>

namespace merantok::report_format {

inline constexpr std::string_view kLineEnd = "\r\n";

// The header: a title line, the voltages, the catalogue, the load.
inline constexpr std::string_view kTitleLine = "MERANTOK RESOLVER (divider resistor picker)";
inline constexpr std::string_view kInputVoltage = "input voltage:";
inline constexpr std::string_view kOutputVoltage = " output voltage:";
inline constexpr std::string_view kBaselineLine = "baseline set from rset.in";
inline constexpr std::string_view kLoad = "LOAD:";
inline constexpr std::string_view kLoadUnit = " Ohms";

// A catalogue remark line, its "#" included, behind this.
inline constexpr std::string_view kRemark = ">";

// A configuration line: the two names, then six numbers, each behind its
// label, then kLineEnd.
inline constexpr std::string_view kUpper = "UpperR";
inline constexpr std::string_view kLower = " LowerR";
inline constexpr std::string_view kVo = " Vo=";
inline constexpr std::string_view kVoload = "V  Voload=";
inline constexpr std::string_view kId = "V  Id=";
inline constexpr std::string_view kRi = " Ri:";
inline constexpr std::string_view kSpreadUp = " VoutTollerance +";
inline constexpr std::string_view kSpreadDown = "%,";
inline constexpr std::string_view kConfigEnd = "%";

// The number formats (width, decimals) of a configuration line's numbers.
struct TfixedFormat {
  int width, precision;
};
inline constexpr TfixedFormat kVoFormat{2, 5};
inline constexpr TfixedFormat kVoloadFormat{2, 5};
inline constexpr TfixedFormat kIdFormat{4, 6};  // milliamperes
inline constexpr TfixedFormat kRiFormat{2, 3};
inline constexpr TfixedFormat kSpreadFormat{2, 3};
inline constexpr TfixedFormat kHeaderFormat{3, 2};

// The summary, in the report and on the console.
inline constexpr std::string_view kFound = "SUCCESSFUL CONFIGURATIONS:";
inline constexpr std::string_view kNoneFoundHint = "TRY TO ENABLE PARALLELs.";

}  // namespace merantok::report_format
