/*
 * Builds the report's text, line by line, into an output stream. The header and the divider lines
 * are composed in place: one Room call reserves the worst case, Put moves a write pointer over
 * labels and rendered numbers, and Commit hands the final position back. Remarks and the summary
 * go through Write piece by piece. Put checks no bounds, so the room constants and their
 * static_asserts are what keep a longer label from overrunning the reservation.
 */
#include "resolver/report.h"

#include <cstring>

#include "host/float_ops.h"
#include "report_line/report_format.h"

namespace merantok {

namespace {

namespace text = report_format;

// Every label of the configuration line and its line end fit the room left
// besides the six numbers.
static_assert(text::kUpper.size() + text::kLower.size() + text::kVo.size() + text::kVoload.size() +
                  text::kId.size() + text::kRi.size() + text::kSpreadUp.size() +
                  text::kSpreadDown.size() + text::kConfigEnd.size() + text::kLineEnd.size() <=
              kConfigLineFixedRoom - 6 * kFixedRoom);

// The header's fixed text, the three numbers and the line ends.
constexpr std::size_t kHeaderRoom = 4 * kFixedRoom + 200;
// The fixed text has to fit the 200 bytes. Three numbers use three of the four kFixedRoom shares,
// which leaves 64 bytes spare. A label added to WriteReportHeader belongs in this sum too.
static_assert(text::kTitleLine.size() + text::kInputVoltage.size() + text::kOutputVoltage.size() +
                  text::kBaselineLine.size() + text::kLoad.size() + text::kLoadUnit.size() +
                  4 * text::kLineEnd.size() <=
              kHeaderRoom - 4 * kFixedRoom);

// Adds no terminator; the returned position is where the next Put must continue.
char* Put(char* out, std::string_view piece) {
  std::memcpy(out, piece.data(), piece.size());
  return out + piece.size();
}

char* Put(char* out, Ext x, text::TfixedFormat format) {
  return RenderFixed(out, x, format.width, format.precision);
}

}  // namespace

void WriteRemarkLine(OutStream& report, std::string_view remark) {
  report.Write(text::kRemark);
  report.Write(remark);
  report.Write(text::kLineEnd);
}

void WriteReportHeader(OutStream& report, const Tdesign& design) {
  char* p = report.Room(kHeaderRoom);
  p = Put(p, text::kTitleLine);
  p = Put(p, text::kLineEnd);
  p = Put(p, text::kInputVoltage);
  p = Put(p, X(design.Vin), text::kHeaderFormat);
  p = Put(p, text::kOutputVoltage);
  p = Put(p, X(design.Vout), text::kHeaderFormat);
  p = Put(p, text::kLineEnd);
  p = Put(p, text::kBaselineLine);
  p = Put(p, text::kLineEnd);
  p = Put(p, text::kLoad);
  p = Put(p, X(design.Rload), text::kHeaderFormat);
  p = Put(p, text::kLoadUnit);
  p = Put(p, text::kLineEnd);
  report.Commit(p);
}

void WriteConfigLine(OutStream& report, const Tcell& upper, const Tcell& lower,
                     const Tdivider& divider) {
  // Names differ in length, so the room is computed per line: "1000" and "(2200||1000)" give 4 +
  // 12 + 480 = 496 bytes.
  char* p = report.Room(ConfigLineRoom(upper, lower));
  p = Put(p, text::kUpper);
  p = Put(p, upper.name);
  p = Put(p, text::kLower);
  p = Put(p, lower.name);
  p = Put(p, text::kVo);
  p = Put(p, X(divider.Vo), text::kVoFormat);
  p = Put(p, text::kVoload);
  p = Put(p, X(divider.Voload), text::kVoloadFormat);
  p = Put(p, text::kId);
  // Milliamperes: the extended product is rendered without being stored.
  p = Put(p, X(divider.Id) * 1000, text::kIdFormat);
  p = Put(p, text::kRi);
  p = Put(p, X(divider.Ri), text::kRiFormat);
  // RenderFixed writes a minus but never a plus, so the plus belongs to this label, while the
  // minus of a negative SpreadDown comes from the number.
  p = Put(p, text::kSpreadUp);
  p = Put(p, X(divider.SpreadUp), text::kSpreadFormat);
  p = Put(p, text::kSpreadDown);
  p = Put(p, X(divider.SpreadDown), text::kSpreadFormat);
  p = Put(p, text::kConfigEnd);
  p = Put(p, text::kLineEnd);
  report.Commit(p);
}

void WriteSummary(OutStream& out, std::int64_t Found) {
  // At most 20 characters are rendered; the returned end minus the start gives the view its
  // length.
  char count[24];
  out.Write(text::kFound);
  out.Write(std::string_view(count, RenderInteger(count, Found) - count));
  out.Write(text::kLineEnd);
  if (Found == 0) {
    out.Write(text::kNoneFoundHint);
    out.Write(text::kLineEnd);
  }
}

}  // namespace merantok
