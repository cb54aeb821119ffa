// The report "rcon.txt": remark echoes, the design values, one line per
// accepted divider, and the count of dividers.
#pragma once

#include <cstdint>

#include "catalogue/element_table.h"
#include "host/out_stream.h"

namespace merantok {

// The six design values, stored as the dialogue converted them: volts, a
// fraction, ohms.
struct Tdesign {
  float Vin = 0;
  float Vout = 0;
  float Accuracy = 0;
  float Rload = 0;
  float RiMax = 0;
  float RiMin = 0;
};

void WriteReportHeader(OutStream& report, const Tdesign& design);

void WriteConfigLine(OutStream& report, const Tcell& upper, const Tcell& lower, float Vo,
                     float Voload, float Id, float Ri, float SpreadUp, float SpreadDown);

// "SUCCESSFUL CONFIGURATIONS:" with the count, and the paralleling hint when
// nothing was found; the same text goes to the report and the console.
void WriteSummary(OutStream& out, std::int64_t Found);

}  // namespace merantok
