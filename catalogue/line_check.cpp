#include "catalogue/line_check.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "catalogue/intended_value.h"
#include "catalogue/quantities.h"
#include "catalogue/resistor_set.h"
#include "host/errors.h"
#include "host/float_ops.h"

namespace merantok::maker {

namespace {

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

// A line like nothing merantok reads: enough of them make the file no
// catalogue.
Tverdict Foreign(std::string text, std::string_view reason, std::string_view line) {
  Tverdict verdict = NotFixed(std::move(text), reason, line);
  verdict.foreign = true;
  return verdict;
}

// "1,000" means a thousand or one.
Tverdict Ambiguous(std::string_view text, std::string_view write, std::string_view line) {
  return NotFixed(Shown(text) +
                      ": a decimal separator or a thousands separator? merantok stops here; "
                      "write " +
                      std::string(write),
                  "not clear", line);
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
        return Foreign(Shown(text) + " is not a " + name +
                           " merantok can read: it stops here; write " +
                           (letter == 'P' ? "P and the power in milliwatts, e.g. P250"
                                          : "T and the tolerance in percent, e.g. T5") +
                           ", or start the line with ';' to keep it as a comment",
                       std::string("not a ") + letter + " line", line);
      }
      case Tmeaning::kAmbiguous:
        return Ambiguous(text, "the number without thousands separators", line);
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
      case Tmeaning::kNegative:
        return Foreign(Shown(text) +
                           " is not a resistor value: merantok stops here; write the value in "
                           "whole ohms (4700), or start the line with ';' to keep it as a "
                           "comment",
                       "not a resistor value", line);
      case Tmeaning::kAmbiguous:
        return Ambiguous(text, "the value in whole ohms", line);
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

}  // namespace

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

Tverdict CheckLine(std::string_view line, char decimal_separator) {
  return TlineChecker(decimal_separator).Check(line);
}

std::int64_t TvalueLines::FirstLine(std::int32_t value, std::int64_t line) {
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  Tslot& slot = Find(slots_, value);
  if (!slot.used) {
    slot = {value, static_cast<std::int32_t>(line), true};
    ++used_;
  }
  return slot.line;
}

TvalueLines::Tslot& TvalueLines::Find(std::vector<Tslot>& slots, std::int32_t value) {
  const std::size_t mask = slots.size() - 1;
  std::size_t at = (static_cast<std::uint32_t>(value) * std::size_t{2654435761u}) & mask;
  while (slots[at].used && slots[at].value != value) at = (at + 1) & mask;
  return slots[at];
}

void TvalueLines::Grow() {
  std::vector<Tslot> grown(std::max<std::size_t>(slots_.size() * 2, 1024));
  for (const Tslot& slot : slots_) {
    if (slot.used) Find(grown, slot.value) = slot;
  }
  slots_.swap(grown);
}

void TcatalogueTally::Note(Tverdict& verdict, std::int64_t at) {
  if (verdict.Pmax) {
    power_line_ = at;
    Pmax_ = *verdict.Pmax;
  }
  if (!verdict.value) return;
  const std::int64_t first = values_.FirstLine(*verdict.value, at);
  if (first != at) {
    const std::string shown = std::to_string(first + 1);
    verdict.findings.push_back({at + 1,
                                std::to_string(*verdict.value) + " is on line " + shown +
                                    " already: merantok searches it twice and reports each of "
                                    "its combinations twice; remove one",
                                true, Tstage::kWholeFile});
    verdict.fixed = "; duplicate of line " + shown + ": " + verdict.fixed;
  } else if (++value_count_ == static_cast<std::int64_t>(MaxPairedSingles()) + 1) {
    first_unpaired_ = at;
  }
}

std::vector<Tfinding> TcatalogueTally::WholeFile() const {
  std::vector<Tfinding> findings;
  if (value_count_ > static_cast<std::int64_t>(MaxPairedSingles())) {
    findings.push_back({first_unpaired_ + 1,
                        std::to_string(value_count_) +
                            " values: with paralleling merantok holds the pairs of at most " +
                            std::to_string(MaxPairedSingles()) +
                            " and ends with 'too much elements/cells'; answer n to paralleling, "
                            "or split the catalogue",
                        false, Tstage::kWholeFile});
  }
  if (!power_line_) {
    findings.push_back({1,
                        "no P line: without a power limit merantok stops after reading; add one "
                        "in milliwatts, e.g. P250",
                        false, Tstage::kWholeFile});
  } else if (Pmax_ == 0) {
    findings.push_back({*power_line_ + 1,
                        "the power limit is 0 (the last P line counts): merantok stops after "
                        "reading; write the power in milliwatts, e.g. P250",
                        false, Tstage::kWholeFile});
  }
  return findings;
}

}  // namespace merantok::maker
