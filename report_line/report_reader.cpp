/*
 * Sorts a report line by its opening words, then walks a cursor over the lines that carry labelled
 * numbers, piece by piece. The cursor's methods share the unread text and one flag that is never
 * set back to true, so a line reader can ask for all its pieces in order and check once at the
 * end. Such a line gets its kind only when every piece matched and nothing is left over; otherwise
 * it stays kOther. The fields are views, valid only as long as the line's characters.
 */
#include "report_line/report_reader.h"

#include "report_line/report_format.h"
#include "report_line/report_number.h"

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
      // The count starts behind the sign, so "-" alone fails and a sign doesn't use up one of the
      // ten digits.
      return i > first && i - first <= kMaxNameDigits;
    };
    bool good;
    if (rest.substr(0, 1) == "(") {
      i = 1;
      good = integer() && rest.substr(i, 2) == "||";
      i += 2;
      // After the += 2, i may lie past the end, where substr would throw; good is false then, and
      // && skips the call. For "(2200||1000)" i goes 1, 5, 7, 11, 12.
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
  std::string_view Number() {
    std::string_view number;
    std::size_t end = 0;
    if (!LeadingReportNumber(rest, number, end)) ok = false;
    // The scanned text is cut off on failure too; the cleared flag already rules the line out.
    rest.remove_prefix(end);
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
  in.Literal(kConfigEnd);
  // Fields read before a mismatch stay filled in, so a caller must look at the kind before using
  // them.
  if (in.AtEnd()) read.kind = TreportLineKind::kConfig;
  return read;
}

TreportLine ReadVoltages(std::string_view line) {
  Tcursor in{line};
  TreportLine read;
  in.Literal(kInputVoltage);
  read.Vin = in.Number();
  in.Literal(kOutputVoltage);
  read.Vout = in.Number();
  if (in.AtEnd()) read.kind = TreportLineKind::kVoltages;
  return read;
}

TreportLine ReadLoad(std::string_view line) {
  Tcursor in{line};
  TreportLine read;
  in.Literal(kLoad);
  read.Rload = in.Number();
  in.Literal(kLoadUnit);
  if (in.AtEnd()) read.kind = TreportLineKind::kLoad;
  return read;
}

TreportLine ReadCount(std::string_view line) {
  TreportLine read;
  const std::string_view count = line.substr(kFound.size());
  std::size_t digits = count.substr(0, 1) == "-" ? 1 : 0;
  const std::size_t first = digits;
  while (digits < count.size() && IsDigit(count[digits])) ++digits;
  // The index includes the sign, so a count has at most 20 digits, or 19 behind a "-".
  if (digits == count.size() && digits > first && digits <= 20) {
    read.kind = TreportLineKind::kCount;
    read.count = count;
  }
  return read;
}

TreportLine Kind(TreportLineKind kind, std::string_view text = {}) {
  TreportLine read;
  read.kind = kind;
  read.text = text;
  return read;
}

}  // namespace

TreportLine ReadReportLine(std::string_view line) {
  // Only one CR is removed; a line of nothing else becomes empty and falls through to kOther.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // The configuration lines come first: they are nearly all of a report.
  if (StartsWith(line, kUpper)) return ReadConfig(line);
  // No opening tested here is the start of another, so the order of the tests changes the speed
  // and not the result.
  if (StartsWith(line, kRemark)) return Kind(TreportLineKind::kRemark, line.substr(kRemark.size()));
  if (StartsWith(line, kFound)) return ReadCount(line);
  // A line without variable parts is compared whole, so even one blank behind it makes it kOther.
  if (line == kNoneFoundHint) return Kind(TreportLineKind::kParallelHint);
  if (StartsWith(line, kTitle)) return Kind(TreportLineKind::kTitle, line);
  if (StartsWith(line, kInputVoltage)) return ReadVoltages(line);
  if (line == kBaselineLine) return Kind(TreportLineKind::kBaseline);
  if (StartsWith(line, kLoad)) return ReadLoad(line);
  return {};
}

}  // namespace merantok
