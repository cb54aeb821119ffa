#include "catalogue/catalogue_check.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <unordered_map>

#include "catalogue/catalogue_build.h"
#include "catalogue/intended_value.h"
#include "catalogue/quantities.h"
#include "catalogue/resistor_set.h"
#include "host/errors.h"
#include "host/float_ops.h"
#include "host/in_stream.h"

namespace merantok::maker {

namespace {

constexpr char kEndMark = static_cast<char>(InStream::kEndMark);
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A quoted line longer than this is shortened in a message.
constexpr std::size_t kShownChars = 60;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimStart(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view Trim(std::string_view text) {
  text = TrimStart(text);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A line quoted in a message: control characters made visible, a long line
// shortened.
std::string Shown(std::string_view text) {
  std::string shown = "'";
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == kShownChars) {
      shown += "...";
      break;
    }
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\t') {
      shown += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      shown += hex;
    } else {
      shown += text[i];
    }
  }
  return shown + "'";
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
    text += parts[i];
  }
  return text;
}

// What merantok does with a line as it reads it (cut to its LineBuffer).
std::string ProgramReads(std::string_view bytes, char decimal_separator) {
  std::string line(bytes.substr(0, kLineBufferSize));
  switch (KindOfLine(line)) {
    case TlineKind::kBlank:
    case TlineKind::kComment:
      return "ignores it as a comment";
    case TlineKind::kRemark:
      return "copies it to the report as one remark";
    case TlineKind::kPower:
    case TlineKind::kTolerance: {
      line[0] = '0';
      Ext ignored = 0;
      if (ParseCatalogueDecimal(line, decimal_separator, ignored)) return "reads it as a limit";
      return "stops: " + Shown(line) + " is not a valid floating point value";
    }
    case TlineKind::kValue: {
      std::int64_t value = 0;
      if (ParseResistorInteger(line, value)) {
        return "reads it as the value " +
               std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
      }
      return "stops: " + Shown(line) + " is not a valid integer value";
    }
  }
  return "";
}

// One line of the catalogue as its author meant it.
struct Tverdict {
  std::vector<Tfinding> findings;
  bool foreign = false;               // nothing like a value or a limit
  std::string fixed;                  // the line as --fix writes it
  std::optional<std::int32_t> value;  // a resistor value it adds, once fixed
  std::optional<float> Pmax;          // a power limit it sets, once fixed
};

Tverdict Clean(std::string_view line) {
  Tverdict verdict;
  verdict.fixed = line;
  return verdict;
}

Tverdict Fixed(std::string text, std::string fixed) {
  Tverdict verdict;
  verdict.findings.push_back({0, std::move(text), true});
  verdict.fixed = std::move(fixed);
  return verdict;
}

// A line kept as a comment that quotes it, so nothing is lost.
Tverdict NotFixed(std::string text, std::string_view reason, std::string_view line) {
  Tverdict verdict;
  verdict.findings.push_back({0, std::move(text), false});
  verdict.fixed = "; not fixed, " + std::string(reason) + ": " + std::string(line);
  return verdict;
}

Tverdict Value(std::string_view line, std::int64_t value, std::string fixed) {
  if (value == 0) {
    return NotFixed(
        "value 0: the pair derivation or the search divides by it and the run ends; "
        "remove the line",
        "value 0", line);
  }
  if (value < 0) {
    return NotFixed(Shown(Trim(line)) +
                        " is a negative resistance: it means nothing electrically and divides "
                        "by zero next to its positive twin; remove the line or the '-'",
                    "negative value", line);
  }
  Tverdict verdict = Clean(line);
  verdict.fixed = std::move(fixed);
  verdict.value = static_cast<std::int32_t>(value);
  return verdict;
}

// A number in the catalogue maker's form ("25e-2", "250") as digits
// without leading or trailing zeros and a power of ten.
struct Tscaled {
  std::string digits;
  std::int64_t exponent = 0;
};

Tscaled ScaledOf(std::string_view number) {
  Tscaled scaled;
  const std::size_t e = number.find('e');
  scaled.digits = std::string(number.substr(0, e));
  if (e != std::string_view::npos) {
    const std::string_view power = number.substr(e + 1);
    const bool negative = power.starts_with('-');
    std::int64_t value = 0;
    for (char c : power.substr(negative || power.starts_with('+') ? 1 : 0)) {
      if (c < '0' || c > '9' || value > 1000000) return {};
      value = value * 10 + (c - '0');
    }
    scaled.exponent = negative ? -value : value;
  }
  for (char c : scaled.digits) {
    if (c < '0' || c > '9') return {};
  }
  scaled.digits.erase(0, std::min(scaled.digits.find_first_not_of('0'), scaled.digits.size()));
  if (scaled.digits.empty()) return {"0", 0};
  while (scaled.digits.back() == '0') {
    scaled.digits.pop_back();
    ++scaled.exponent;
  }
  return scaled;
}

// Above 20, for a number of `order` digits before its point.
bool AboveTwenty(const Tscaled& scaled, std::int64_t order) {
  if (order != 2) return order > 2;
  const int first_two =
      (scaled.digits[0] - '0') * 10 + (scaled.digits.size() > 1 ? scaled.digits[1] - '0' : 0);
  return first_two > 20 || (first_two == 20 && scaled.digits.size() > 2);
}

// "0.25", "250", "62.5"; far from 1 it keeps the exponent.
std::string PlainDecimal(const Tscaled& scaled) {
  const std::int64_t order = static_cast<std::int64_t>(scaled.digits.size()) + scaled.exponent;
  if (order < -6 || order > 12) return scaled.digits + "e" + std::to_string(scaled.exponent);
  if (scaled.exponent >= 0)
    return scaled.digits + std::string(static_cast<std::size_t>(scaled.exponent), '0');
  if (order <= 0) return "0." + std::string(static_cast<std::size_t>(-order), '0') + scaled.digits;
  return scaled.digits.substr(0, static_cast<std::size_t>(order)) + "." +
         scaled.digits.substr(static_cast<std::size_t>(order));
}

class TlineChecker {
 public:
  explicit TlineChecker(char decimal_separator) : separator_(decimal_separator) {}

  Tverdict Check(std::string_view line) const {
    switch (KindOfLine(line)) {
      case TlineKind::kBlank:
      case TlineKind::kComment:
        return Clean(line);
      case TlineKind::kRemark:
        if (line.size() <= kLineBufferSize) return Clean(line);
        return NotFixed("a remark of " + std::to_string(line.size()) +
                            " characters: merantok keeps only its first " +
                            std::to_string(kLineBufferSize) +
                            "; shorten it or split it over several # lines",
                        "remark over " + std::to_string(kLineBufferSize) + " characters", line);
      case TlineKind::kPower:
      case TlineKind::kTolerance:
        return Limit(line, line);
      case TlineKind::kValue:
        break;
    }
    std::int64_t value = 0;
    if (line.size() <= kLineBufferSize && ParseResistorInteger(line, value)) {
      if (value > std::numeric_limits<std::int32_t>::max() ||
          value < std::numeric_limits<std::int32_t>::min()) {
        return NotFixed(
            Shown(Trim(line)) + " is beyond the range of values (at most " +
                std::to_string(kMaxOhms) + " ohms): merantok keeps its low 32 bits and reads " +
                std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(value))) +
                "; write the value you mean",
            "beyond the range of values", line);
      }
      return Value(line, value, std::string(line));
    }
    const std::string_view text = Trim(line);
    if (text.empty()) {
      return Fixed(
          "a line of only blanks or tabs: merantok reads it as a value and stops; "
          "leave it empty",
          "");
    }
    if (text[0] == ';' || text[0] == '#') {
      Tverdict verdict = Check(TrimStart(line));
      verdict.findings.insert(
          verdict.findings.begin(),
          {0,
           std::string("a blank before '") + text[0] +
               "': merantok reads the line as a value and stops; remove the blanks before it",
           true});
      return verdict;
    }
    if (Upper(text[0]) == 'P' || Upper(text[0]) == 'T') {
      std::optional<Tverdict> verdict = MeantLimit(line, text);
      if (verdict) return *verdict;
    }
    return Ohms(line, text);
  }

 private:
  // The power limit in watts or the tolerance in percent that merantok
  // stores for the number; none when it is beyond the float range.
  std::optional<float> Stored(char letter, std::string_view number) const {
    Ext value = 0;
    if (!ParseCatalogueDecimal(number, separator_, value)) return std::nullopt;
    try {
      return letter == 'P' ? Store(Quot(value, 1000)) : Store(value);
    } catch (const EOverflow&) {
      return std::nullopt;
    }
  }

  static Tverdict TooLargeLimit(std::string_view line) {
    return NotFixed(Shown(Trim(line)) +
                        " is beyond the range of numbers (about 3.4e38): merantok ends with a "
                        "floating point overflow; write a realistic value",
                    "beyond the range of numbers", line);
  }

  // A P or T line that merantok reads.
  Tverdict Limit(std::string_view line, std::string_view text) const {
    const char letter = line[0];
    std::string zeroed(line.substr(0, kLineBufferSize));
    zeroed[0] = '0';
    Ext ignored = 0;
    if (line.size() > kLineBufferSize || !ParseCatalogueDecimal(zeroed, separator_, ignored)) {
      return *MeantLimit(line, text);
    }
    const std::optional<float> stored = Stored(letter, zeroed);
    if (!stored) return TooLargeLimit(line);
    Tverdict verdict = Clean(line);
    if (letter == 'P') verdict.Pmax = stored;
    const TlimitText portable = maker::IntendedLimit(letter, Trim(zeroed), separator_);
    // Written without a separator, the line reads alike in every locale.
    if (zeroed.find(separator_) != std::string::npos) {
      const bool fits = portable.number.size() < kLineBufferSize;
      if (portable.meaning == Tmeaning::kNumber && fits) verdict.fixed = letter + portable.number;
    }
    if (portable.meaning == Tmeaning::kNumber && *stored != 0) {
      AddUnitsHint(letter, portable.number, verdict);
    }
    return verdict;
  }

  // A line meant as a P or T line that merantok cannot read; none when it
  // holds no number at all and was not written with the letter in capitals.
  std::optional<Tverdict> MeantLimit(std::string_view line, std::string_view text) const {
    const char letter = Upper(text[0]);
    const bool lower = text[0] != letter;
    const bool leading_blank = IsBlank(line[0]);
    const std::string_view rest = Trim(text.substr(1));
    const TlimitText limit = maker::IntendedLimit(letter, rest, 0);
    const std::string name = letter == 'P' ? "power limit" : "tolerance";
    switch (limit.meaning) {
      case Tmeaning::kNotANumber: {
        if (lower || leading_blank) return std::nullopt;
        Tverdict verdict = NotFixed(
            Shown(text) + " is not a " + name + " merantok can read: it stops here; write " +
                (letter == 'P' ? "P and the power in milliwatts, e.g. P250"
                               : "T and the tolerance in percent, e.g. T5") +
                ", or start the line with ';' to keep it as a comment",
            std::string("not a ") + letter + " line", line);
        verdict.foreign = true;
        return verdict;
      }
      case Tmeaning::kAmbiguous:
        return NotFixed(Shown(text) +
                            ": a decimal separator or a thousands separator? merantok stops "
                            "here; write the number without thousands separators",
                        "not clear", line);
      case Tmeaning::kNegative:
        return NotFixed(Shown(text) + " is a negative " + name +
                            ", which means nothing: merantok stops here; write the " + name +
                            " you mean",
                        "negative " + name, line);
      case Tmeaning::kNotWhole:
      case Tmeaning::kTooLarge:
      case Tmeaning::kNumber:
        break;
    }
    const std::optional<float> stored = Stored(letter, limit.number);
    if (!stored) return TooLargeLimit(line);
    if (limit.number.size() >= kLineBufferSize) {
      return NotFixed(Shown(text) + " has more digits than merantok reads in a line of " +
                          std::to_string(kLineBufferSize) +
                          " characters: it stops here; write the number shorter",
                      "too many digits", line);
    }

    std::vector<std::string> reasons;
    if (lower) reasons.push_back(std::string("a lower-case ") + text[0]);
    if (leading_blank) reasons.push_back("a blank before the letter");
    if (text.size() > 1 && IsBlank(text[1])) reasons.push_back("a blank after the letter");
    if (limit.sign) reasons.push_back("a sign");
    if (limit.unit) reasons.push_back("a unit");
    const std::size_t separator_at = rest.find_first_of(".,");
    if (limit.separator && rest[separator_at] != separator_) {
      reasons.push_back(std::string("'") + rest[separator_at] +
                        "' as the decimal separator where this system uses '" + separator_ + "'");
    }
    if (text.find('\t') != std::string_view::npos) reasons.push_back("a tab");
    if (line.size() > kLineBufferSize) {
      reasons.push_back("more than " + std::to_string(kLineBufferSize) + " characters");
    }
    if (reasons.empty()) reasons.push_back("a form merantok cannot read");
    const std::string fixed = letter + limit.number;
    Tverdict verdict = Fixed(
        Shown(text) + " has " + Joined(reasons) + ": merantok " +
            (lower || leading_blank ? "reads it as a resistor value and stops" : "stops here") +
            "; write " + fixed,
        fixed);
    if (letter == 'P') verdict.Pmax = stored;
    if (*stored != 0) AddUnitsHint(letter, limit.number, verdict);
    return verdict;
  }

  // A limit that is probably written in other units: below 1 mW for P (watts
  // meant), below 0.01 % for T (a fraction meant) or above 20 % for T (a
  // power meant). E3's 40 % is what that series is made to. Left as it
  // stands, for the author to decide.
  static void AddUnitsHint(char letter, std::string_view number, Tverdict& verdict) {
    const Tscaled scaled = ScaledOf(number);
    if (scaled.digits == "0" || scaled.digits.empty()) return;
    const std::int64_t order = static_cast<std::int64_t>(scaled.digits.size()) + scaled.exponent;
    const std::string shown = PlainDecimal(scaled);
    std::string text;
    if (letter == 'P' && order <= 0) {
      text = "the power limit " + shown +
             " mW is below 1 mW (P is in milliwatts): probably meant in watts; if so write P" +
             LimitLineNumber(scaled.digits, scaled.exponent + 3);
    } else if (letter == 'T' && order <= -2) {
      text = "the tolerance " + shown +
             " % is below 0.01 % (T is in percent): probably meant as a fraction; if so write T" +
             LimitLineNumber(scaled.digits, scaled.exponent + 2);
    } else if (letter == 'T' && AboveTwenty(scaled, order) &&
               !(scaled.digits == "4" && scaled.exponent == 1)) {
      text = "the tolerance " + shown +
             " % is above 20 % (T is in percent), more than resistors are made to: if it is the "
             "power limit, write P" +
             LimitLineNumber(scaled.digits, scaled.exponent) + ", and for 5 % write T5";
    } else {
      return;
    }
    verdict.findings.push_back({0, std::move(text), false});
  }

  // A value line that merantok cannot read.
  static Tverdict Ohms(std::string_view line, std::string_view text) {
    const Tohms ohms = IntendedOhms(text);
    switch (ohms.meaning) {
      case Tmeaning::kNotANumber:
      case Tmeaning::kNegative: {
        Tverdict verdict =
            NotFixed(Shown(text) +
                         " is not a resistor value: merantok stops here; write the value in "
                         "whole ohms (4700), or start the line with ';' to keep it as a "
                         "comment",
                     "not a resistor value", line);
        verdict.foreign = true;
        return verdict;
      }
      case Tmeaning::kAmbiguous:
        return NotFixed(Shown(text) +
                            ": a decimal separator or a thousands separator? merantok stops "
                            "here; write the value in whole ohms",
                        "not clear", line);
      case Tmeaning::kNotWhole:
        return NotFixed(Shown(text) + " is " + ohms.exact +
                            " ohms, not a whole number of ohms: merantok stops here, and a "
                            "catalogue holds whole ohms only; remove the line or write a whole "
                            "value",
                        "not a whole number of ohms", line);
      case Tmeaning::kTooLarge:
        return NotFixed(Shown(text) + " is beyond the largest value a catalogue holds, " +
                            std::to_string(kMaxOhms) +
                            " ohms: merantok stops here; write the value you mean",
                        "beyond the range of values", line);
      case Tmeaning::kNumber:
        break;
    }
    if (ohms.ohms <= 0) return Value(line, ohms.ohms, "");
    std::vector<std::string> reasons;
    if (ohms.suffix) reasons.push_back("a unit or multiplier");
    if (ohms.point) reasons.push_back("a decimal point");
    if (ohms.exponent) reasons.push_back("an exponent");
    if (!line.empty() && line.back() == ' ') reasons.push_back("a trailing blank");
    if (line.find('\t') != std::string_view::npos) reasons.push_back("a tab");
    if (line.size() > kLineBufferSize) {
      reasons.push_back("more than " + std::to_string(kLineBufferSize) + " characters");
    }
    if (reasons.empty()) reasons.push_back("a form merantok cannot read");
    const std::string fixed = std::to_string(ohms.ohms);
    Tverdict verdict =
        Fixed(Shown(text) + " has " + Joined(reasons) +
                  ": merantok stops here (not a valid integer value); write " + fixed,
              fixed);
    verdict.value = static_cast<std::int32_t>(ohms.ohms);
    return verdict;
  }

  char separator_;
};

// Indexes from 0, shown as an editor counts.
std::string LineRange(std::int64_t first, std::int64_t last) {
  if (first == last) return "line " + std::to_string(first + 1);
  return "lines " + std::to_string(first + 1) + " to " + std::to_string(last + 1);
}

// Each value's first line, for repeats: open addressing on the value, grown
// as values come, so that a catalogue of the most lines merantok reads takes
// a few megabytes.
class TvalueLines {
 public:
  // The line the value was first on, after noting it on `line` if new.
  std::int64_t FirstLine(std::int32_t value, std::int64_t line) {
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    Tslot& slot = Find(slots_, value);
    if (!slot.used) {
      slot = {value, static_cast<std::int32_t>(line), true};
      ++used_;
    }
    return slot.line;
  }

 private:
  struct Tslot {
    std::int32_t value = 0;
    std::int32_t line = 0;
    bool used = false;
  };

  static Tslot& Find(std::vector<Tslot>& slots, std::int32_t value) {
    const std::size_t mask = slots.size() - 1;
    std::size_t at = (static_cast<std::uint32_t>(value) * std::size_t{2654435761u}) & mask;
    while (slots[at].used && slots[at].value != value) at = (at + 1) & mask;
    return slots[at];
  }

  void Grow() {
    std::vector<Tslot> grown(std::max<std::size_t>(slots_.size() * 2, 1024));
    for (const Tslot& slot : slots_) {
      if (slot.used) Find(grown, slot.value) = slot;
    }
    slots_.swap(grown);
  }

  std::vector<Tslot> slots_;
  std::size_t used_ = 0;
};

// Findings held while a run of lines joined by LF alone is open, at most.
constexpr std::size_t kHeldInRun = std::size_t{1} << 16;
// A file that ends before kForeignLines is no catalogue with this many.
constexpr int kFewForeignLines = 3;
// Lines held while it is open whether the file is a catalogue at all.
constexpr std::int64_t kUndecidedLines = 1000;
// How much of a run of lines joined by LF alone is kept to quote.
constexpr std::size_t kKeptRun = kLineBufferSize + 1;

}  // namespace

struct TcatalogueStream::TstreamState {
  TstreamState(char decimal_separator, TcheckSink& to, bool spot, bool keep)
      : separator(decimal_separator),
        sink(to),
        checker(decimal_separator),
        keep_rest(keep),
        decided(!spot) {}

  char separator;
  TcheckSink& sink;
  TlineChecker checker;
  bool keep_rest;

  // The line being read, without its line end, and whether a CR ended it
  // with its LF perhaps still to come.
  std::string line;
  bool after_cr = false;
  bool begun_before_mark = true;
  std::int64_t index = 0;  // of the line being read, from 0

  // merantok's reading: it ends lines at CR only and reads nothing after the
  // first end-of-file mark.
  bool mark_seen = false;
  std::int64_t mark_line = 0;
  bool text_after_mark = false;
  bool run_open = false;
  std::int64_t run_first = 0;
  std::int64_t run_last = 0;
  std::string run_text;  // its first bytes as merantok reads them, LFs included
  bool run_has_lf = false;
  // A line of end-of-file marks alone, checked once a line follows it: as
  // the last line it is no catalogue line.
  std::optional<std::int64_t> marks_line;

  TvalueLines values;
  std::int64_t value_count = 0;
  std::int64_t first_unpaired = 0;
  std::optional<std::int64_t> power_line;
  float Pmax = 0;

  // Until it is clear that the file is a catalogue, what would be written.
  bool decided;
  int foreign = 0;
  std::vector<Tfinding> held_findings;
  std::string held_text;
  bool no_catalogue = false;
  bool past_limit = false;
  bool stopped = false;

  // Held while the file may be no catalogue, and while a run of lines
  // joined by LF alone is open, so that its finding comes first; a very long
  // run lets them go in the order found.
  void Emit(Tfinding finding) {
    held_findings.push_back(std::move(finding));
    if (decided && (!run_open || held_findings.size() > kHeldInRun)) Release();
  }
  void EmitText(std::string_view text) {
    if (decided) {
      sink.Text(text);
    } else {
      held_text += text;
    }
  }
  void Release() {
    for (const Tfinding& finding : held_findings) sink.Finding(finding);
    held_findings.clear();
  }
  // A finding about how the bytes of a line are read, before the line's own.
  void EmitFirst(Tfinding finding) {
    auto at = held_findings.begin();
    while (at != held_findings.end() &&
           (at->line < finding.line || (at->line == finding.line && at->stage == 0))) {
      ++at;
    }
    held_findings.insert(at, std::move(finding));
    if (decided && !run_open) Release();
  }
  void Decide() {
    if (decided) return;
    decided = true;
    sink.Text(held_text);
    held_text.clear();
    if (!run_open) Release();
  }
  // Says once that the file is no catalogue, and stops.
  void NotACatalogue(std::int64_t at, std::string why) {
    held_findings.clear();
    held_text.clear();
    no_catalogue = true;
    stopped = true;
    sink.Finding({at + 1,
                  "this is no catalogue: " + std::move(why) +
                      "; name the resistor catalogue merantok reads (rset.in)",
                  false, 0});
  }

  void Byte(char c);
  // `end` is '\n', '\r' or 0 at the end of the file.
  void EndLine(char end);
  void CloseRun();
  void CheckLine(std::string_view text, std::int64_t at);
  void Finish();
};

void TcatalogueStream::TstreamState::Byte(char c) {
  if (after_cr) {
    after_cr = false;
    if (c == '\n') return;  // CR LF: the line ended at its CR
  }
  if (c == '\r') {
    EndLine(c);
    after_cr = true;
    return;
  }
  if (c == '\n') {
    EndLine(c);
    return;
  }
  if (c == '\0' && !decided) {
    NotACatalogue(index, "line " + std::to_string(index + 1) +
                             " holds a NUL byte, as binary files do and no text does");
    return;
  }
  if (mark_seen) {
    if (c != kEndMark) text_after_mark = true;
  } else if (c == kEndMark) {
    mark_seen = true;
    mark_line = index;
  } else if (run_text.size() < kKeptRun) {
    run_text += c;
  }
  if (line.size() == kLongestLine) {
    NotACatalogue(index, "line " + std::to_string(index + 1) + " is longer than " +
                             std::to_string(kLongestLine) + " characters");
    return;
  }
  line += c;
}

// A line ends at a CR, an LF or the end of the file.
void TcatalogueStream::TstreamState::EndLine(char end) {
  if (begun_before_mark) {
    if (!run_open) {
      run_open = true;
      run_first = index;
    }
    run_last = index;
    if (end == '\n' && !mark_seen) {
      run_has_lf = true;
      if (run_text.size() < kKeptRun) run_text += '\n';
    } else {
      CloseRun();
    }
  }
  if (marks_line) {
    const std::int64_t at = *marks_line;
    marks_line.reset();
    CheckLine("", at);
    if (stopped) return;
  }
  const std::string raw = std::move(line);
  line.clear();
  if (index == kMaxResistorSetLines) {
    Decide();
    Emit({index + 1,
          "merantok reads at most " + std::to_string(kMaxResistorSetLines) +
              " lines and this file has more: it ignores this line and all after it; split the "
              "catalogue, or remove comments and empty lines",
          false, 2});
    past_limit = true;
    stopped = !keep_rest;
    // Kept as it stands, from this line on.
    sink.Text(raw);
    if (end != 0) sink.Text(std::string_view(&end, 1));
    return;
  }
  std::string text(raw);
  if (index == 0 && text.starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
  std::erase(text, kEndMark);
  if (text.empty() && !raw.empty()) {
    marks_line = index;
  } else {
    CheckLine(text, index);
    if (stopped) return;
  }
  ++index;
  begun_before_mark = !mark_seen;
  if (run_open && !begun_before_mark) CloseRun();
}

// A run of lines that merantok reads as one has ended.
void TcatalogueStream::TstreamState::CloseRun() {
  run_open = false;
  if (run_first == 0 && run_text.starts_with(kByteOrderMark)) {
    const std::size_t end = std::min(run_text.find('\r'), run_text.size());
    EmitFirst(
        {1,
         "the file starts with a byte-order mark (EF BB BF): merantok reads it as part of line "
         "1 and " +
             ProgramReads(std::string_view(run_text).substr(0, end), separator) +
             "; save the file without it",
         true, 0});
  }
  if (run_has_lf) {
    const std::string what =
        run_last > run_first
            ? LineRange(run_first, run_last) + " are one line for merantok"
            : LineRange(run_first, run_last) + " ends with LF alone, which merantok keeps in it";
    EmitFirst({run_first + 1,
               what + ", as it ends a line at CR only and not at LF alone: it " +
                   ProgramReads(run_text, separator) + "; save the file with CR LF line ends",
               true, 0});
  }
  run_text.clear();
  run_has_lf = false;
  if (decided) Release();
}

void TcatalogueStream::TstreamState::CheckLine(std::string_view text, std::int64_t at) {
  Tverdict verdict = checker.Check(text);
  for (Tfinding& finding : verdict.findings) {
    finding.line = at + 1;
    Emit(std::move(finding));
  }
  if (verdict.Pmax) {
    power_line = at;
    Pmax = *verdict.Pmax;
  }
  if (verdict.value) {
    const std::int64_t first = values.FirstLine(*verdict.value, at);
    if (first != at) {
      const std::string shown = std::to_string(first + 1);
      Emit({at + 1,
            std::to_string(*verdict.value) + " is on line " + shown +
                " already: merantok searches it twice and reports each of its combinations "
                "twice; remove one",
            true, 2});
      verdict.fixed = "; duplicate of line " + shown + ": " + verdict.fixed;
    } else if (++value_count == static_cast<std::int64_t>(MaxPairedSingles()) + 1) {
      first_unpaired = at;
    }
  }
  verdict.fixed += "\r\n";
  EmitText(verdict.fixed);
  if (decided) return;
  const TlineKind kind = KindOfLine(text);
  const bool neutral =
      kind == TlineKind::kBlank || kind == TlineKind::kComment || kind == TlineKind::kRemark;
  if (verdict.foreign && ++foreign == kForeignLines) {
    NotACatalogue(0, "none of its first " + std::to_string(kForeignLines) +
                         " lines that are no comment reads as a resistor value or a limit "
                         "(is it a report, or another file?)");
  } else if ((!neutral && !verdict.foreign) || at + 1 >= kUndecidedLines) {
    Decide();
  }
}

void TcatalogueStream::TstreamState::Finish() {
  if (no_catalogue) return;
  if (!past_limit) {
    if (!line.empty()) {
      EndLine(0);
    } else if (run_open) {
      CloseRun();
    }
    if (no_catalogue) return;
  }
  // A short file of nothing but lines that are no value and no limit.
  if (!decided && foreign >= kFewForeignLines) {
    NotACatalogue(0, "none of its " + std::to_string(foreign) +
                         " lines that are no comment reads as a resistor value or a limit (is "
                         "it a report, or another file?)");
    return;
  }
  if (mark_seen && text_after_mark && !past_limit) {
    std::string ignored = "the rest of the line";
    if (mark_line + 1 < index) ignored += " and " + LineRange(mark_line + 1, index - 1);
    Emit({mark_line + 1,
          "an end-of-file mark (0x1A): merantok reads nothing after it, so " + ignored +
              " are ignored; remove it",
          true, 0});
  }
  if (value_count > static_cast<std::int64_t>(MaxPairedSingles())) {
    Emit({first_unpaired + 1,
          std::to_string(value_count) +
              " values: with paralleling merantok holds the pairs of at most " +
              std::to_string(MaxPairedSingles()) +
              " and ends with 'too much elements/cells'; answer n to paralleling, or split the "
              "catalogue",
          false, 2});
  }
  if (!power_line) {
    Emit({1,
          "no P line: without a power limit merantok stops after reading; add one in "
          "milliwatts, e.g. P250",
          false, 2});
  } else if (Pmax == 0) {
    Emit({*power_line + 1,
          "the power limit is 0 (the last P line counts): merantok stops after reading; write "
          "the power in milliwatts, e.g. P250",
          false, 2});
  }
  Decide();
}

TcatalogueStream::TcatalogueStream(char decimal_separator, TcheckSink& sink, bool spot_foreign,
                                   bool keep_rest)
    : state_(new TstreamState(decimal_separator, sink, spot_foreign, keep_rest)) {}

TcatalogueStream::~TcatalogueStream() = default;

bool TcatalogueStream::Feed(std::string_view bytes) {
  TstreamState& s = *state_;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (s.stopped) return false;
    if (s.past_limit) {
      s.sink.Text(bytes.substr(i));
      return true;
    }
    s.Byte(bytes[i]);
  }
  return !s.stopped;
}

void TcatalogueStream::Finish() { state_->Finish(); }

bool TcatalogueStream::NoCatalogue() const { return state_->no_catalogue; }

namespace {

// Everything in memory, in line order.
class TcollectSink : public TcheckSink {
 public:
  void Finding(const Tfinding& finding) override { findings.push_back(finding); }
  void Text(std::string_view piece) override { text += piece; }

  std::vector<Tfinding> Sorted() {
    std::stable_sort(findings.begin(), findings.end(), [](const Tfinding& a, const Tfinding& b) {
      return a.line != b.line ? a.line < b.line : a.stage < b.stage;
    });
    return std::move(findings);
  }

  std::vector<Tfinding> findings;
  std::string text;
};

}  // namespace

std::vector<Tfinding> CheckCatalogue(std::string_view bytes, char decimal_separator) {
  TcollectSink sink;
  TcatalogueStream stream(decimal_separator, sink, false, false);
  stream.Feed(bytes);
  stream.Finish();
  return sink.Sorted();
}

Tfixed FixCatalogue(std::string_view bytes, char decimal_separator) {
  TcollectSink sink;
  TcatalogueStream stream(decimal_separator, sink, false, true);
  stream.Feed(bytes);
  stream.Finish();
  Tfixed fixed;
  fixed.text = std::move(sink.text);
  for (Tfinding& finding : sink.Sorted()) {
    if (!finding.fixable) fixed.unfixed.push_back(std::move(finding));
  }
  return fixed;
}

}  // namespace merantok::maker
