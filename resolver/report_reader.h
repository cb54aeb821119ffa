// Reading the report back: what kind of line a report line is, and the text
// of each field it carries. Pure text work, no I/O, so that every reader of
// "rcon.txt" (tools, pages, fuzzers) agrees with the writer on the format.
#pragma once

#include <cstddef>
#include <string_view>

namespace merantok {

enum class TlineKind {
  kTitle,         // "MERANTOK RESOLVER ..."
  kVoltages,      // "input voltage:12.00 output voltage:5.00"
  kBaseline,      // "baseline set from rset.in"
  kLoad,          // "LOAD:100000.00 Ohms"
  kRemark,        // ">" and a catalogue remark
  kConfig,        // one accepted divider
  kCount,         // "SUCCESSFUL CONFIGURATIONS:" and the count
  kParallelHint,  // "TRY TO ENABLE PARALLELs."
  kOther,         // no line the program writes
};

// A configuration line's fields as printed: the element names and the
// numbers without their labels.
struct TconfigFields {
  std::string_view upper;
  std::string_view lower;
  std::string_view Vo;
  std::string_view Voload;
  std::string_view Id;  // milliamperes
  std::string_view Ri;
  std::string_view SpreadUp;    // without its "+"
  std::string_view SpreadDown;  // with its own "-"
};

struct TreportLine {
  TlineKind kind = TlineKind::kOther;
  TconfigFields config;    // kConfig
  std::string_view Vin;    // kVoltages
  std::string_view Vout;   // kVoltages
  std::string_view Rload;  // kLoad
  std::string_view count;  // kCount
  std::string_view text;   // kRemark: the remark after ">"; kTitle: the whole line
};

// The longest number the writer produces for a stored float, its rendering
// room; longer digit strings are no report numbers.
inline constexpr std::size_t kMaxNumberText = 64;

// Classifies one line given without its line end; a trailing CR is taken as
// part of the line end. The views point into `line`.
TreportLine ReadReportLine(std::string_view line);

// A number as the report renders it: optional blanks of the field width, an
// optional "-", digits, and optionally "." and more digits. Returns the text
// without the blanks, or an empty view when `text` is no such number.
std::string_view ReportNumber(std::string_view text);

}  // namespace merantok
