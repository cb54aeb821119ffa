/*
 * Judges a catalogue's bytes in two ways: as merantok splits and reads them, and line by line as
 * an editor shows them. Analyse drives both: CheckReading reports where the two views differ,
 * TlineChecker gives every line a verdict, and CheckWhole then looks across the verdicts for
 * duplicates, limits on size and the power limit. A verdict carries its findings together with the
 * line as it should be written, so checking and rewriting share one pass. CheckWhole changes
 * verdicts, so it must run before their lines are collected. CheckCatalogue returns the findings,
 * and FixCatalogue the rewritten text with the findings that text doesn't settle.
 */
#include "catalogue_maker/catalogue_check.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <unordered_map>

#include "catalogue/resistor_set.h"
#include "catalogue_maker/catalogue_build.h"
#include "catalogue_maker/intended_value.h"
#include "catalogue_maker/quantities.h"
#include "host/errors.h"
#include "host/float_ops.h"
#include "host/in_stream.h"

namespace merantok::maker {

namespace {

// Held as a char so that it can be searched for and erased in the text directly.
constexpr char kEndMark = static_cast<char>(InStream::kEndMark);
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A quoted line longer than this is shortened in a message.
constexpr std::size_t kShownChars = 60;

// kNone belongs to a last line that the file ends without closing.
enum class TlineEnd { kCRLF, kLF, kCR, kNone };

// A line as an editor shows it: its text from begin to end, then its line end.
struct TeditorLine {
  // Offsets into the whole file; end is one past the text and leaves out the line end.
  std::size_t begin = 0;
  std::size_t end = 0;
  TlineEnd line_end = TlineEnd::kNone;
};

std::vector<TeditorLine> EditorLines(std::string_view bytes) {
  std::vector<TeditorLine> lines;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    TeditorLine line{begin, i, TlineEnd::kLF};
    if (bytes[i] == '\r') {
      line.line_end = TlineEnd::kCR;
      // The LF is skipped together with its CR. Otherwise it would count as an empty line of its
      // own and shift the numbers of all the lines after it.
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
        line.line_end = TlineEnd::kCRLF;
        ++i;
      }
    }
    lines.push_back(line);
    begin = i + 1;
  }
  // Text after the last line end is a line too, but a file that ends with a line end doesn't get
  // an extra empty one.
  if (begin < bytes.size()) lines.push_back({begin, bytes.size(), TlineEnd::kNone});
  return lines;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimStart(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

// The result is a view into the caller's text, so it is valid only as long as that text is.
std::string_view Trim(std::string_view text) {
  text = TrimStart(text);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Changes only a to z, so the result doesn't depend on the locale.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A line quoted in a message: control characters made visible, a long line
// shortened.
std::string Shown(std::string_view text) {
  std::string shown = "'";
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Counts characters of the input, not of the output, so an escape such as \x1A takes one of
    // the 60 places although it prints as four.
    if (i == kShownChars) {
      shown += "...";
      break;
    }
    // Bytes from 0x80 up would be negative where char is signed and would pass for control
    // characters. As unsigned they are copied unchanged.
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

// Three parts give "a, b and c", two give "a and b", and one stands alone.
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
  // The cut comes first because merantok judges only what its buffer holds: a long line can be
  // valid up to the cut.
  std::string line(bytes.substr(0, kLineBufferSize));
  switch (KindOfLine(line)) {
    case TlineKind::kBlank:
    case TlineKind::kComment:
      return "ignores it as a comment";
    case TlineKind::kRemark:
      return "copies it to the report as one remark";
    case TlineKind::kPower:
    case TlineKind::kTolerance: {
      // The letter becomes a 0, so "P250" is parsed as "0250". The parser then needs to know
      // nothing of the letter.
      line[0] = '0';
      Ext ignored = 0;
      if (ParseCatalogueDecimal(line, decimal_separator, ignored)) return "reads it as a limit";
      return "stops: " + Shown(line) + " is not a valid floating point value";
    }
    case TlineKind::kValue: {
      std::int64_t value = 0;
      if (ParseResistorInteger(line, value)) {
        // Only the low 32 bits are kept, as merantok does: 4294967297 is reported as 1.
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
  std::string fixed;                  // the line as --fix writes it
  std::optional<std::int32_t> value;  // a resistor value it adds, once fixed
  std::optional<float> Pmax;          // a power limit it sets, once fixed
};

// For a line that needs no change. The text is taken over as it is, so --fix leaves the author's
// spelling alone.
Tverdict Clean(std::string_view line) {
  Tverdict verdict;
  verdict.fixed = line;
  return verdict;
}

// Line number 0 is a placeholder: the checker doesn't know where its line stands, and Analyse
// fills the number in.
Tverdict Fixed(std::string text, std::string fixed) {
  Tverdict verdict;
  verdict.findings.push_back({0, std::move(text), true});
  verdict.fixed = std::move(fixed);
  return verdict;
}

// A line kept as a comment that quotes it, so nothing is lost.
Tverdict NotFixed(std::string text, std::string_view reason, std::string_view line) {
  // The leading ';' makes the line a comment in the rewritten file. Value and Pmax stay unset, so
  // CheckWhole doesn't count a line that will no longer take effect.
  Tverdict verdict;
  verdict.findings.push_back({0, std::move(text), false});
  verdict.fixed = "; not fixed, " + std::string(reason) + ": " + std::string(line);
  return verdict;
}

// Separates usable values from those that break the search. The narrowing at the end is reached
// only from Check, which has tested the 32-bit range. Ohms passes only values of 0 or less, and
// those return before it.
Tverdict Value(std::string_view line, std::int64_t value, std::string fixed) {
  if (value == 0) {
    return NotFixed(
        "value 0: the pair derivation or the search divides by it and the run ends; "
        "remove the line",
        "value 0", line);
  }
  // A pair takes the reciprocal of a sum of reciprocals: for 100 and -100 that sum is 1/100 -
  // 1/100 = 0, and the division fails.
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

// Gives one line its verdict. A line merantok can read goes to Limit or Value. One it can't read
// goes to MeantLimit or Ohms, which work out what was meant and propose a spelling that can be
// read. The caller must have removed line ends, the byte-order mark and end-of-file marks.
class TlineChecker {
 public:
  explicit TlineChecker(char decimal_separator) : separator_(decimal_separator) {}

  Tverdict Check(std::string_view line) const {
    switch (KindOfLine(line)) {
      case TlineKind::kBlank:
      case TlineKind::kComment:
        return Clean(line);
      case TlineKind::kRemark:
        // Exactly kLineBufferSize characters still fit; only a longer remark loses its end.
        if (line.size() <= kLineBufferSize) return Clean(line);
        return NotFixed("a remark of " + std::to_string(line.size()) +
                            " characters: merantok keeps only its first " +
                            std::to_string(kLineBufferSize) +
                            "; shorten it or split it over several # lines",
                        "remark over " + std::to_string(kLineBufferSize) + " characters", line);
      case TlineKind::kPower:
      case TlineKind::kTolerance:
        // The line serves as its own trimmed text: it starts with the letter, so there are no
        // blanks in front to remove.
        return Limit(line, line);
      case TlineKind::kValue:
        break;
    }
    std::int64_t value = 0;
    // The length is tested as well because merantok would read only the first part of a longer
    // line. Such a line goes on to the code below, even if all of it parses.
    if (line.size() <= kLineBufferSize && ParseResistorInteger(line, value)) {
      // The parser accepts 64-bit numbers, so a line can be readable and still not fit a value.
      // 4294967297 would silently become 1, which is reported instead of being passed on.
      if (value > std::numeric_limits<std::int32_t>::max() ||
          value < std::numeric_limits<std::int32_t>::min()) {
        return NotFixed(
            Shown(Trim(line)) + " is beyond the range of values (at most " +
                std::to_string(kMaxOhms) + " ohms): merantok keeps its low 32 bits and reads " +
                std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(value))) +
                "; write the value you mean",
            "beyond the range of values", line);
      }
      // The line is kept as written, so hex digits or a plus sign survive --fix.
      return Value(line, value, std::string(line));
    }
    const std::string_view text = Trim(line);
    // A line of blanks isn't an empty line for merantok: its first character sends it to the value
    // reader. The rewritten line is empty and so harmless.
    if (text.empty()) {
      return Fixed(
          "a line of only blanks or tabs: merantok reads it as a value and stops; "
          "leave it empty",
          "");
    }
    if (text[0] == ';' || text[0] == '#') {
      // Without its blanks the line starts with ';' or '#', so this second call judges it as a
      // comment or remark and goes no deeper. Its verdict may hold a finding of its own, such as a
      // remark that is too long, and the blank is reported ahead of that.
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
      // No verdict means that the line only happens to start with p or t, so it is judged as a
      // value line instead.
      std::optional<Tverdict> verdict = MeantLimit(line, text);
      if (verdict) return *verdict;
    }
    return Ohms(line, text);
  }

 private:
  // The power limit in watts or the tolerance in percent that merantok
  // stores for the number; none when it is beyond the float range.
  std::optional<float> Stored(char letter, std::string_view number) const {
    // None stands both for text that doesn't parse and for a number beyond the float range.
    Ext value = 0;
    if (!ParseCatalogueDecimal(number, separator_, value)) return std::nullopt;
    try {
      // A P line is in milliwatts but the limit is kept in watts: 250 is stored as 0.25. The
      // tolerance stays in percent.
      return letter == 'P' ? Store(Quot(value, 1000)) : Store(value);
    } catch (const EOverflow&) {
      return std::nullopt;
    }
  }

  // The verdict leaves Pmax unset, so if no other P line is usable, CheckWhole also reports that
  // there is no power limit.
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
    // Over-long lines count as unreadable here even when their first part parses, because the cut
    // could fall inside the number.
    if (line.size() > kLineBufferSize || !ParseCatalogueDecimal(zeroed, separator_, ignored)) {
      // The result can be used without a test: MeantLimit returns none only for a lower-case
      // letter or a blank in front, and this line starts with its capital letter.
      return *MeantLimit(line, text);
    }
    const std::optional<float> stored = Stored(letter, zeroed);
    if (!stored) return TooLargeLimit(line);
    Tverdict verdict = Clean(line);
    // Only the power limit is carried on, because CheckWhole asks for no tolerance.
    if (letter == 'P') verdict.Pmax = stored;
    // Written without a separator, the line reads alike in every locale.
    if (zeroed.find(separator_) != std::string::npos) {
      const Tlimit portable = maker::IntendedLimit(letter, Trim(zeroed), separator_);
      // The letter takes one place in the buffer, so the number must be at least one character
      // shorter than it.
      const bool fits = portable.number.size() < kLineBufferSize;
      // Changes the line without a finding: merantok reads it as it stands, and the new spelling
      // only makes it independent of the locale. If either condition fails, the line stays as
      // written.
      if (portable.meaning == Tmeaning::kNumber && fits) verdict.fixed = letter + portable.number;
    }
    return verdict;
  }

  // A line meant as a P or T line that merantok cannot read; none when it
  // holds no number at all and was not written with the letter in capitals.
  std::optional<Tverdict> MeantLimit(std::string_view line, std::string_view text) const {
    // Needs a text that isn't empty. The letter is compared in capitals, and the spelling found in
    // the file is remembered for the message.
    const char letter = Upper(text[0]);
    const bool lower = text[0] != letter;
    const bool leading_blank = IsBlank(line[0]);
    const std::string_view rest = Trim(text.substr(1));
    const Tlimit limit = maker::IntendedLimit(letter, rest, 0);
    const std::string name = letter == 'P' ? "power limit" : "tolerance";
    switch (limit.meaning) {
      case Tmeaning::kNotANumber:
        // Such a line is more likely a value or a stray word than a limit, so the choice is left
        // to the caller.
        if (lower || leading_blank) return std::nullopt;
        return NotFixed(Shown(text) + " is not a " + name +
                            " merantok can read: it stops here; write " +
                            (letter == 'P' ? "P and the power in milliwatts, e.g. P250"
                                           : "T and the tolerance in percent, e.g. T5") +
                            ", or start the line with ';' to keep it as a comment",
                        std::string("not a ") + letter + " line", line);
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
      // None of these settles the matter yet. A limit may have decimals, so kNotWhole is no fault
      // here, and whether a number is too large is decided by the float range below.
      case Tmeaning::kNotWhole:
      case Tmeaning::kTooLarge:
      case Tmeaning::kNumber:
        break;
    }
    const std::optional<float> stored = Stored(letter, limit.number);
    if (!stored) return TooLargeLimit(line);
    // A number of exactly kLineBufferSize characters is already too long, since the letter comes
    // before it.
    if (limit.number.size() >= kLineBufferSize) {
      return NotFixed(Shown(text) + " has more digits than merantok reads in a line of " +
                          std::to_string(kLineBufferSize) +
                          " characters: it stops here; write the number shorter",
                      "too many digits", line);
    }

    // All reasons are gathered before the message is built, so the author sees everything about
    // the line at once. "t 5" gives "a lower-case t and a blank after the letter".
    std::vector<std::string> reasons;
    if (lower) reasons.push_back(std::string("a lower-case ") + text[0]);
    if (leading_blank) reasons.push_back("a blank before the letter");
    if (text.size() > 1 && IsBlank(text[1])) reasons.push_back("a blank after the letter");
    if (limit.sign) reasons.push_back("a sign");
    if (limit.unit) reasons.push_back("a unit");
    const std::size_t separator_at = rest.find_first_of(".,");
    // The position is used only when the number had a separator, and that test stands first so
    // that the index isn't used when the search found nothing.
    if (limit.separator && rest[separator_at] != separator_) {
      reasons.push_back(std::string("'") + rest[separator_at] +
                        "' as the decimal separator where this system uses '" + separator_ + "'");
    }
    if (text.find('\t') != std::string_view::npos) reasons.push_back("a tab");
    // The number itself fits, as tested above, so the excess is blanks, a unit or digits that the
    // shorter spelling does without.
    if (line.size() > kLineBufferSize) {
      reasons.push_back("more than " + std::to_string(kLineBufferSize) + " characters");
    }
    // Keeps the message a full sentence when none of the known causes applies.
    if (reasons.empty()) reasons.push_back("a form merantok cannot read");
    const std::string fixed = letter + limit.number;
    Tverdict verdict = Fixed(
        Shown(text) + " has " + Joined(reasons) + ": merantok " +
            (lower || leading_blank ? "reads it as a resistor value and stops" : "stops here") +
            "; write " + fixed,
        fixed);
    // The limit counts as set, since the rewritten line will set it. CheckWhole then doesn't also
    // complain that there is no P line.
    if (letter == 'P') verdict.Pmax = stored;
    return verdict;
  }

  // A value line that merantok cannot read.
  static Tverdict Ohms(std::string_view line, std::string_view text) {
    // Handles what is left once the line is neither readable nor a limit, and either names the
    // value that was meant or says why there is none.
    const Tohms ohms = IntendedOhms(text);
    switch (ohms.meaning) {
      case Tmeaning::kNotANumber:
      case Tmeaning::kNegative:
        return NotFixed(Shown(text) +
                            " is not a resistor value: merantok stops here; write the value in "
                            "whole ohms (4700), or start the line with ';' to keep it as a "
                            "comment",
                        "not a resistor value", line);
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
    // Value turns 0 and negative numbers into a comment that quotes the line, so the empty
    // replacement passed here isn't used.
    if (ohms.ohms <= 0) return Value(line, ohms.ohms, "");
    std::vector<std::string> reasons;
    if (ohms.suffix) reasons.push_back("a unit or multiplier");
    if (ohms.point) reasons.push_back("a decimal point");
    if (ohms.exponent) reasons.push_back("an exponent");
    // Tested on the whole line, because the trimmed text has lost its trailing blanks.
    if (!line.empty() && line.back() == ' ') reasons.push_back("a trailing blank");
    if (line.find('\t') != std::string_view::npos) reasons.push_back("a tab");
    if (line.size() > kLineBufferSize) {
      reasons.push_back("more than " + std::to_string(kLineBufferSize) + " characters");
    }
    if (reasons.empty()) reasons.push_back("a form merantok cannot read");
    // Plain decimal digits are a form merantok reads everywhere, whatever unit, point or exponent
    // the author used.
    const std::string fixed = std::to_string(ohms.ohms);
    Tverdict verdict =
        Fixed(Shown(text) + " has " + Joined(reasons) +
                  ": merantok stops here (not a valid integer value); write " + fixed,
              fixed);
    // Values above kMaxOhms have already left as kTooLarge, so the narrowing keeps the number.
    verdict.value = static_cast<std::int32_t>(ohms.ohms);
    return verdict;
  }

  char separator_;
};

struct Tanalysis {
  std::vector<Tfinding> findings;
  std::vector<std::string> lines;  // as --fix writes them, without line ends
};

// Indexes from 0, shown as an editor counts.
std::string LineRange(std::size_t first, std::size_t last) {
  if (first == last) return "line " + std::to_string(first + 1);
  return "lines " + std::to_string(first + 1) + " to " + std::to_string(last + 1);
}

// How merantok reads the bytes where that differs from the editor's lines.
void CheckReading(std::string_view bytes, const std::vector<TeditorLine>& lines,
                  char decimal_separator, std::vector<Tfinding>& findings) {
  // Without an end-of-file mark this is the size of the file, so the code below can treat the end
  // of reading alike in both cases.
  const std::size_t mark = std::min(bytes.find(kEndMark), bytes.size());
  const std::string_view read = bytes.substr(0, mark);
  if (read.starts_with(kByteOrderMark)) {
    const std::size_t end = std::min(read.find('\r'), read.size());
    findings.push_back({1,
                        "the file starts with a byte-order mark (EF BB BF): merantok reads it as "
                        "part of line 1 and " +
                            ProgramReads(read.substr(0, end), decimal_separator) +
                            "; save the file without it",
                        true});
  }
  for (std::size_t first = 0; first < lines.size() && lines[first].begin < mark;) {
    std::size_t last = first;
    // Gathers the lines that an LF alone joins into one for merantok. With "10\n22\r\n47" the
    // first two form one group, and 47 is a group by itself.
    while (lines[last].line_end == TlineEnd::kLF && last + 1 < lines.size() &&
           lines[last + 1].begin < mark) {
      ++last;
    }
    const bool lf_after = lines[last].line_end == TlineEnd::kLF;
    // A last LF alone belongs to the text merantok reads, so it is included, but nothing from the
    // end-of-file mark on is.
    const std::size_t end = std::min(lines[last].end + (lf_after ? 1 : 0), mark);
    const std::string_view read_as_one = bytes.substr(lines[first].begin, end - lines[first].begin);
    // Lines ended with CR or CR LF hold no LF of their own here, so they raise no finding.
    if (read_as_one.find('\n') != std::string_view::npos) {
      const std::string what =
          last > first ? LineRange(first, last) + " are one line for merantok"
                       : LineRange(first, last) + " ends with LF alone, which merantok keeps in it";
      findings.push_back({static_cast<std::int64_t>(first + 1),
                          what + ", as it ends a line at CR only and not at LF alone: it " +
                              ProgramReads(read_as_one, decimal_separator) +
                              "; save the file with CR LF line ends",
                          true});
    }
    first = last + 1;
  }
  if (mark == bytes.size()) return;
  // Marks and line ends after the first mark lose nothing, so a file that merely ends with 0x1A
  // isn't reported.
  const bool text_follows =
      bytes.find_first_not_of(std::string_view("\r\n\x1A", 3), mark) != std::string_view::npos;
  if (!text_follows) return;
  // Finds the first line that begins after the mark, and the line before that one holds it. The
  // first line begins at 0, so there is one before it whenever a mark exists.
  const auto holding =
      std::upper_bound(lines.begin(), lines.end(), mark,
                       [](std::size_t at, const TeditorLine& line) { return at < line.begin; }) -
      lines.begin();
  const auto line = static_cast<std::size_t>(holding - 1);
  std::string ignored = "the rest of the line";
  if (line + 1 < lines.size()) ignored += " and " + LineRange(line + 1, lines.size() - 1);
  findings.push_back({static_cast<std::int64_t>(line + 1),
                      "an end-of-file mark (0x1A): merantok reads nothing after it, so " + ignored +
                          " are ignored; remove it",
                      true});
}

// Problems only the whole catalogue has: repeated values, too many values or
// lines, no power limit.
std::vector<Tfinding> CheckWhole(std::vector<Tverdict>& verdicts) {
  // Works on the verdicts as they will be once rewritten. Besides returning findings it changes
  // the verdicts: a repeated value is turned into a comment.
  std::vector<Tfinding> findings;
  std::unordered_map<std::int32_t, std::size_t> first_line;
  std::size_t values = 0;
  std::size_t first_unpaired = 0;
  std::optional<std::size_t> power_line;
  float Pmax = 0;
  for (std::size_t i = 0; i < verdicts.size(); ++i) {
    Tverdict& verdict = verdicts[i];
    // A later P line replaces an earlier one, so after the loop these hold the limit that counts.
    if (verdict.Pmax) {
      power_line = i;
      Pmax = *verdict.Pmax;
    }
    if (!verdict.value) continue;
    // Compares numbers, not spelling, so "0x10" repeats "16". The entry made first stays, and
    // later repeats all point to that line.
    const auto [seen, added] = first_line.try_emplace(*verdict.value, i);
    if (!added) {
      const std::string first = std::to_string(seen->second + 1);
      findings.push_back({static_cast<std::int64_t>(i + 1),
                          std::to_string(*verdict.value) + " is on line " + first +
                              " already: merantok searches it twice and reports each of its "
                              "combinations twice; remove one",
                          true});
      verdict.fixed = "; duplicate of line " + first + ": " + verdict.fixed;
      verdict.value.reset();
      continue;
    }
    // Notes the line that goes one past the limit, where a split of the catalogue would have to
    // come. Repeats were skipped above and don't count.
    if (++values == static_cast<std::size_t>(MaxPairedSingles()) + 1) first_unpaired = i;
  }
  if (values > static_cast<std::size_t>(MaxPairedSingles())) {
    findings.push_back({static_cast<std::int64_t>(first_unpaired + 1),
                        std::to_string(values) +
                            " values: with paralleling merantok holds the pairs of at most " +
                            std::to_string(MaxPairedSingles()) +
                            " and ends with 'too much elements/cells'; answer n to paralleling, "
                            "or split the catalogue",
                        false});
  }
  // Comments and empty lines count too, because the limit is on lines and not on values.
  if (verdicts.size() > static_cast<std::size_t>(kMaxResistorSetLines)) {
    findings.push_back(
        {kMaxResistorSetLines + 1,
         "merantok reads at most " + std::to_string(kMaxResistorSetLines) +
             " lines and this file has " + std::to_string(verdicts.size()) +
             ": it ignores this line and all after it; split the catalogue, or remove comments "
             "and empty lines",
         false});
  }
  if (!power_line) {
    findings.push_back({1,
                        "no P line: without a power limit merantok stops after reading; add one "
                        "in milliwatts, e.g. P250",
                        false});
  } else if (Pmax == 0) {
    // Points at the P line that counts, which may come after others with a usable limit.
    findings.push_back({static_cast<std::int64_t>(*power_line + 1),
                        "the power limit is 0 (the last P line counts): merantok stops after "
                        "reading; write the power in milliwatts, e.g. P250",
                        false});
  }
  return findings;
}

Tanalysis Analyse(std::string_view bytes, char decimal_separator) {
  Tanalysis analysis;
  const std::vector<TeditorLine> lines = EditorLines(bytes);
  // Run first so that its findings come before those of the checker for the same line, an order
  // the stable sort keeps.
  CheckReading(bytes, lines, decimal_separator, analysis.findings);

  const TlineChecker checker(decimal_separator);
  std::vector<Tverdict> verdicts;
  verdicts.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view raw = bytes.substr(lines[i].begin, lines[i].end - lines[i].begin);
    if (i == 0 && raw.starts_with(kByteOrderMark)) raw.remove_prefix(kByteOrderMark.size());
    std::string text(raw);
    // Removes the marks but keeps the text around them, so the lines after a mark are checked and
    // written out too.
    std::erase(text, kEndMark);
    // A last line of end-of-file marks alone is no line of the catalogue.
    if (i + 1 == lines.size() && text.empty() && !raw.empty()) break;
    verdicts.push_back(checker.Check(text));
    for (Tfinding& finding : verdicts.back().findings) {
      // Replaces the placeholder 0 with the line's number as an editor shows it.
      finding.line = static_cast<std::int64_t>(i + 1);
    }
  }
  // Must come before the loop below, which moves the lines out: the comments for repeated values
  // are written into them here.
  const std::vector<Tfinding> whole = CheckWhole(verdicts);
  for (Tverdict& verdict : verdicts) {
    analysis.findings.insert(analysis.findings.end(), verdict.findings.begin(),
                             verdict.findings.end());
    analysis.lines.push_back(std::move(verdict.fixed));
  }
  analysis.findings.insert(analysis.findings.end(), whole.begin(), whole.end());
  // Has to be stable: on one line, findings about reading stay first, then those of the line
  // itself, then those of the whole catalogue.
  std::stable_sort(analysis.findings.begin(), analysis.findings.end(),
                   [](const Tfinding& a, const Tfinding& b) { return a.line < b.line; });
  return analysis;
}

}  // namespace

// An empty file has no lines to judge, but still gives the finding that there is no P line.
std::vector<Tfinding> CheckCatalogue(std::string_view bytes, char decimal_separator) {
  return Analyse(bytes, decimal_separator).findings;
}

Tfixed FixCatalogue(std::string_view bytes, char decimal_separator) {
  Tanalysis analysis = Analyse(bytes, decimal_separator);
  Tfixed fixed;
  for (const std::string& line : analysis.lines) {
    fixed.text += line;
    // Every line gets CR LF, the last one too, whatever it had before. This is what settles the
    // findings about LF alone.
    fixed.text += "\r\n";
  }
  for (Tfinding& finding : analysis.findings) {
    // Findings that the new text already answers are dropped. The rest keep their order by line
    // and the numbers of the text passed in.
    if (!finding.fixable) fixed.unfixed.push_back(std::move(finding));
  }
  return fixed;
}

}  // namespace merantok::maker
