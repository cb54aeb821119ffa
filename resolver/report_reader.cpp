#include "resolver/report_reader.h"

namespace merantok {

namespace {

// The report's literal pieces, in the order they appear on their lines.
constexpr std::string_view kTitle = "MERANTOK RESOLVER";
constexpr std::string_view kInputVoltage = "input voltage:";
constexpr std::string_view kOutputVoltage = " output voltage:";
constexpr std::string_view kBaseline = "baseline set from rset.in";
constexpr std::string_view kLoad = "LOAD:";
constexpr std::string_view kOhms = " Ohms";
constexpr std::string_view kRemark = ">";
constexpr std::string_view kUpper = "UpperR";
constexpr std::string_view kLower = " LowerR";
constexpr std::string_view kVo = " Vo=";
constexpr std::string_view kVoload = "V  Voload=";
constexpr std::string_view kId = "V  Id=";
constexpr std::string_view kRi = " Ri:";
constexpr std::string_view kSpreadUp = " VoutTollerance +";
constexpr std::string_view kSpreadDown = "%,";
constexpr std::string_view kPercent = "%";
constexpr std::string_view kCount = "SUCCESSFUL CONFIGURATIONS:";
constexpr std::string_view kParallelHint = "TRY TO ENABLE PARALLELs.";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads from the front of `rest`: Literal takes a fixed text, Name an element
// name (everything up to the next blank), Number a report number up to the
// next character that cannot belong to one.
struct Tcursor {
  std::string_view rest;
  bool ok = true;

  void Literal(std::string_view text) {
    if (ok && rest.substr(0, text.size()) == text) {
      rest.remove_prefix(text.size());
    } else {
      ok = false;
    }
  }
  std::string_view Name() {
    const std::size_t end = rest.find(' ');
    return Take(end == std::string_view::npos ? rest.size() : end);
  }
  std::string_view Number() {
    std::size_t end = 0;
    while (end < rest.size() && rest[end] == ' ') ++end;
    if (end < rest.size() && rest[end] == '-') ++end;
    while (end < rest.size() && (IsDigit(rest[end]) || rest[end] == '.')) ++end;
    const std::string_view number = ReportNumber(Take(end));
    if (number.empty()) ok = false;
    return number;
  }
  bool AtEnd() const { return ok && rest.empty(); }

 private:
  std::string_view Take(std::size_t size) {
    const std::string_view taken = rest.substr(0, size);
    rest.remove_prefix(size);
    if (taken.empty()) ok = false;
    return taken;
  }
};

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

TreportLine ReadConfig(std::string_view line) {
  Tcursor in{line};
  TreportLine read;
  TconfigFields& f = read.config;
  in.Literal(kUpper);
  f.upper = in.Name();
  in.Literal(kLower);
  f.lower = in.Name();
  in.Literal(kVo);
  f.Vo = in.Number();
  in.Literal(kVoload);
  f.Voload = in.Number();
  in.Literal(kId);
  f.Id = in.Number();
  in.Literal(kRi);
  f.Ri = in.Number();
  in.Literal(kSpreadUp);
  f.SpreadUp = in.Number();
  in.Literal(kSpreadDown);
  f.SpreadDown = in.Number();
  in.Literal(kPercent);
  if (in.AtEnd()) read.kind = TlineKind::kConfig;
  return read;
}

TreportLine ReadVoltages(std::string_view line) {
  Tcursor in{line};
  TreportLine read;
  in.Literal(kInputVoltage);
  read.Vin = in.Number();
  in.Literal(kOutputVoltage);
  read.Vout = in.Number();
  if (in.AtEnd()) read.kind = TlineKind::kVoltages;
  return read;
}

TreportLine ReadLoad(std::string_view line) {
  Tcursor in{line};
  TreportLine read;
  in.Literal(kLoad);
  read.Rload = in.Number();
  in.Literal(kOhms);
  if (in.AtEnd()) read.kind = TlineKind::kLoad;
  return read;
}

TreportLine ReadCount(std::string_view line) {
  TreportLine read;
  const std::string_view count = line.substr(kCount.size());
  std::size_t digits = count.substr(0, 1) == "-" ? 1 : 0;
  const std::size_t first = digits;
  while (digits < count.size() && IsDigit(count[digits])) ++digits;
  if (digits == count.size() && digits > first && digits <= 20) {
    read.kind = TlineKind::kCount;
    read.count = count;
  }
  return read;
}

TreportLine Kind(TlineKind kind, std::string_view text = {}) {
  TreportLine read;
  read.kind = kind;
  read.text = text;
  return read;
}

}  // namespace

std::string_view ReportNumber(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  const std::string_view number = text.substr(start);
  std::size_t i = number.substr(0, 1) == "-" ? 1 : 0;
  const std::size_t integer = i;
  while (i < number.size() && IsDigit(number[i])) ++i;
  if (i == integer) return {};
  if (i < number.size() && number[i] == '.') {
    const std::size_t fraction = ++i;
    while (i < number.size() && IsDigit(number[i])) ++i;
    if (i == fraction) return {};
  }
  if (i != number.size() || number.size() > kMaxNumberText) return {};
  return number;
}

TreportLine ReadReportLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // The configuration lines come first: they are nearly all of a report.
  if (StartsWith(line, kUpper)) return ReadConfig(line);
  if (StartsWith(line, kRemark)) return Kind(TlineKind::kRemark, line.substr(kRemark.size()));
  if (StartsWith(line, kCount)) return ReadCount(line);
  if (line == kParallelHint) return Kind(TlineKind::kParallelHint);
  if (StartsWith(line, kTitle)) return Kind(TlineKind::kTitle, line);
  if (StartsWith(line, kInputVoltage)) return ReadVoltages(line);
  if (line == kBaseline) return Kind(TlineKind::kBaseline);
  if (StartsWith(line, kLoad)) return ReadLoad(line);
  return {};
}

}  // namespace merantok
