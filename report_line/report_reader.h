// Reading the report back: what kind of line a report line is, and the text
// of each field it carries. Pure text work, no I/O, so that every reader of
// "rcon.txt" (tools, pages, fuzzers) agrees with the writer on the format.
#pragma once

#include <string_view>

namespace merantok {

enum class TreportLineKind {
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
  TreportLineKind kind = TreportLineKind::kOther;
  TconfigFields config;    // kConfig
  std::string_view Vin;    // kVoltages
  std::string_view Vout;   // kVoltages
  std::string_view Rload;  // kLoad
  std::string_view count;  // kCount
  std::string_view text;   // kRemark: the remark after ">"; kTitle: the whole line
};

// Classifies one line given without its line end; a trailing CR is taken as
// part of the line end. The views point into `line`.
TreportLine ReadReportLine(std::string_view line);

}  // namespace merantok
