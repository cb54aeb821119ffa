#include "resolver/report.h"

#include <cstring>
#include <string_view>

#include "host/float_ops.h"
#include "resolver/number_format.h"

namespace merantok {

namespace {

char* Put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

void WriteReportHeader(OutStream& report, const Tdesign& design) {
  char* const start = report.Room(4 * kFixedRoom + 200);
  char* p = start;
  p = Put(p, "MERANTOK RESOLVER (divider resistor picker)\r\n");
  p = Put(p, "input voltage:");
  p = RenderFixed(p, design.Vin, 3, 2);
  p = Put(p, " output voltage:");
  p = RenderFixed(p, design.Vout, 3, 2);
  p = Put(p, "\r\nbaseline set from rset.in\r\nLOAD:");
  p = RenderFixed(p, design.Rload, 3, 2);
  p = Put(p, " Ohms\r\n");
  report.Commit(p);
}

void WriteConfigLine(OutStream& report, const Tcell& upper, const Tcell& lower, float Vo,
                     float Voload, float Id, float Ri, float SpreadUp, float SpreadDown) {
  char* p = report.Room(upper.name.size() + lower.name.size() + 6 * kFixedRoom + 96);
  p = Put(p, "UpperR");
  p = Put(p, upper.name);
  p = Put(p, " LowerR");
  p = Put(p, lower.name);
  p = Put(p, " Vo=");
  p = RenderFixed(p, Vo, 2, 5);
  p = Put(p, "V  Voload=");
  p = RenderFixed(p, Voload, 2, 5);
  p = Put(p, "V  Id=");
  // Milliamperes: the extended product is rendered without being stored.
  p = RenderFixed(p, X(Id) * 1000, 4, 6);
  p = Put(p, " Ri:");
  p = RenderFixed(p, Ri, 2, 3);
  p = Put(p, " VoutTollerance +");
  p = RenderFixed(p, SpreadUp, 2, 3);
  p = Put(p, "%,");
  p = RenderFixed(p, SpreadDown, 2, 3);
  p = Put(p, "%\r\n");
  report.Commit(p);
}

void WriteSummary(OutStream& out, std::int64_t Found) {
  char count[24];
  out.Write("SUCCESSFUL CONFIGURATIONS:");
  out.Write(std::string_view(count, RenderInteger(count, Found) - count));
  out.Write("\r\n");
  if (Found == 0) out.Write("TRY TO ENABLE PARALLELs.\r\n");
}

}  // namespace merantok
