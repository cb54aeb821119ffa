// The report "rcon.txt": remark echoes, the design values, one line per
// accepted divider, and the count of dividers. Its text is written only here;
// the pieces of its lines are in report_line/report_format.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "catalogue/design.h"
#include "catalogue/element_table.h"
#include "host/out_stream.h"
#include "resolver/number_format.h"

namespace merantok {

// A catalogue remark line, its "#" included.
void WriteRemarkLine(OutStream& report, std::string_view remark);

void WriteReportHeader(OutStream& report, const Tdesign& design);

// What WriteConfigLine asks its stream for beyond the two names: the labels
// and six numbers of at most kFixedRoom each. Whoever models the report's
// flushes (the fast search) counts with the same figure.
inline constexpr std::size_t kConfigLineFixedRoom = 6 * kFixedRoom + 96;

inline std::size_t ConfigLineRoom(const Tcell& upper, const Tcell& lower) {
  return upper.name.size() + lower.name.size() + kConfigLineFixedRoom;
}

// Asks the stream for ConfigLineRoom(upper, lower) bytes at once.
void WriteConfigLine(OutStream& report, const Tcell& upper, const Tcell& lower,
                     const Tdivider& divider);

// "SUCCESSFUL CONFIGURATIONS:" with the count, and the paralleling hint when
// nothing was found; the same text goes to the report and the console.
void WriteSummary(OutStream& out, std::int64_t Found);

}  // namespace merantok
