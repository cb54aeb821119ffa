/*
 * Sorts report lines into kinds and cuts out their fields without converting them. ReadReportLine
 * picks a reader by the line's opening text; for configuration, voltage and load lines that reader
 * walks a Tcursor through labels and fields in the writer's order and sets the kind only if every
 * piece matched and nothing is left over. ReportNumber applies the cursor's number rules to a
 * whole piece of text. The returned views point into the caller's text, which must outlive them.
 */
#include "resolver/report_reader.h"

#include "resolver/report_format.h"

namespace merantok {

namespace {

using namespace report_format;

// The title's rest after these words is a credit that may change.
constexpr std::string_view kTitle = kTitleLine.substr(0, kTitleLine.find(" ("));

// A single's name is a 32-bit whole number of ohms.
constexpr std::size_t kMaxNameDigits = 10;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads from the front of `rest`: Literal takes a fixed text, Name an element
// name, Number a report number; each clears `ok` when the text is not there.
struct Tcursor {
  std::string_view rest;
  // Once false it stays false, so a reader can run all its steps and test only at the end.
  bool ok = true;

  void Literal(std::string_view text) {
    if (ok && rest.substr(0, text.size()) == text) {
      rest.remove_prefix(text.size());
    } else {
      ok = false;
    }
  }
  // An element name: a single's whole ohms, or a pair "(a||b)" of them.
  std::string_view Name() {
    std::size_t i = 0;
    const auto integer = [&] {
      if (i < rest.size() && rest[i] == '-') ++i;
      const std::size_t first = i;
      while (i < rest.size() && IsDigit(rest[i])) ++i;
      // The sign is not counted, so -2147483648 with its ten digits passes.
      return i > first && i - first <= kMaxNameDigits;
    };
    bool good;
    if (rest.substr(0, 1) == "(") {
      i = 1;
      good = integer() && rest.substr(i, 2) == "||";
      // This can step past the end only when good is already false; the && below then skips
      // integer() and substr, which would throw for a position out of range.
      i += 2;
      good = good && integer() && rest.substr(i, 1) == ")";
      ++i;
    } else {
      good = integer();
    }
    if (!good) {
      ok = false;
      return {};
    }
    return Take(i);
  }
  // One pass: the blanks of the field width, "-", digits, "." and digits.
  std::string_view Number() {
    std::size_t i = 0;
    while (i < rest.size() && rest[i] == ' ') ++i;
    const std::size_t start = i;
    if (i < rest.size() && rest[i] == '-') ++i;
    const std::size_t integer = i;
    while (i < rest.size() && IsDigit(rest[i])) ++i;
    bool good = i > integer;
    if (good && i < rest.size() && rest[i] == '.') {
      const std::size_t fraction = ++i;
      while (i < rest.size() && IsDigit(rest[i])) ++i;
      good = i > fraction;
    }
    // The limit counts the sign and the point but not the leading blanks.
    good = good && i - start <= kMaxNumberText;
    const std::string_view number = rest.substr(start, i - start);
    // Consumed even on failure: i never passes the end, and the cleared ok keeps the line from
    // being accepted.
    rest.remove_prefix(i);
    if (!good) ok = false;
    return good ? number : std::string_view();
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
  in.Literal(kConfigEnd);
  // Fields read before a mismatch may stay filled, so a caller must check kind before using them.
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
  in.Literal(kLoadUnit);
  if (in.AtEnd()) read.kind = TlineKind::kLoad;
  return read;
}

TreportLine ReadCount(std::string_view line) {
  TreportLine read;
  const std::string_view count = line.substr(kFound.size());
  std::size_t digits = count.substr(0, 1) == "-" ? 1 : 0;
  const std::size_t first = digits;
  while (digits < count.size() && IsDigit(count[digits])) ++digits;
  // Twenty characters, sign included, cover the signed 64-bit range. For "-3" the scan starts at 1
  // and ends at 2, the whole length.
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

// Blanks are skipped in front only. For "  -0.000" start is 2, the scan ends at 6, the length of
// the remainder, and "-0.000" is returned; a trailing character leaves i short of the end and
// gives an empty view.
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
  // One closing CR is dropped, so a line split at LF reads the same with either line end.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // The configuration lines come first: they are nearly all of a report.
  if (StartsWith(line, kUpper)) return ReadConfig(line);
  if (StartsWith(line, kRemark)) return Kind(TlineKind::kRemark, line.substr(kRemark.size()));
  if (StartsWith(line, kFound)) return ReadCount(line);
  if (line == kNoneFoundHint) return Kind(TlineKind::kParallelHint);
  // A matching start is enough here, while the hint and baseline lines must match whole.
  if (StartsWith(line, kTitle)) return Kind(TlineKind::kTitle, line);
  if (StartsWith(line, kInputVoltage)) return ReadVoltages(line);
  if (line == kBaselineLine) return Kind(TlineKind::kBaseline);
  if (StartsWith(line, kLoad)) return ReadLoad(line);
  return {};
}

}  // namespace merantok
