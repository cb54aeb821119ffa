/*
 * Pins down the catalogue check and fix, first by tables of bytes with the messages and text
 * expected of them, then by properties that must hold for whole files. The tables run through
 * CheckCatalogue and FixCatalogue, while Streamed drives a TcatalogueStream directly, to vary the
 * piece size and the stream's options. Later tests hand the same bytes to ReadResistorSet and
 * compare its outcome with what the check said. MessyLines serves both the line table and
 * MessyCatalogue, so a new row there can also change the numbers expected in
 * TheProgramReadsTheFixedCatalogue.
 */
#include "catalogue/catalogue_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "catalogue/element_table.h"
#include "catalogue/resistor_set.h"
#include "host/console.h"
#include "host/errors.h"
#include "host/in_stream.h"
#include "host/out_stream.h"
#include "tests/support/process.h"

namespace merantok::maker {
namespace {

// Put ahead of a line under test, as a catalogue without a power limit gets a finding of its own.
constexpr std::string_view kPowerLine = "P250\r\n";

// One row of the line table. The same line can appear with either separator: 'T0.5' reads as meant
// with '.' and is a finding with ','.
struct Tmessy {
  std::string line;
  char separator;
  std::string finding;  // part of the one finding on the line; empty when it reads as meant
  // Also true in rows without a finding, since the test takes false to mean one entry in unfixed.
  bool fixable;
  // Stands here without its line end, which the test adds. A limit with a fraction is respelled
  // without any separator, 'P62,5' as 'P625e-1', so that it reads alike with '.' and ','.
  std::string fixed;  // the line as --fix writes it
};

// Built once and returned by reference. The order of the rows matters to MessyCatalogue: 'P62,5'
// is the last row that leaves a P line after the fix, as 'P-5' and 'Power: 250 mW' turn into
// comments. In the row with 4294967396 the number is 2^32 + 100, hence the message that its low 32
// bits read as 100.
const std::vector<Tmessy>& MessyLines() {
  static const std::vector<Tmessy> cases = {
      // Lines that read as meant.
      {"4700", '.', "", true, "4700"},
      {" 4700", '.', "", true, " 4700"},
      {"+04700", '.', "", true, "+04700"},
      {"$125C", '.', "", true, "$125C"},
      {"; 4k7 and 10 kOhm", '.', "", true, "; 4k7 and 10 kOhm"},
      {"#\tremark with a tab ", '.', "", true, "#\tremark with a tab "},
      {"", '.', "", true, ""},
      {"T1", '.', "", true, "T1"},
      {"P250 ", '.', "", true, "P250 "},
      {"T5e-1", ',', "", true, "T5e-1"},
      // Units, multipliers, points, blanks and tabs.
      {"4k7", '.', "'4k7' has a unit or multiplier: merantok stops here", true, "4700"},
      {"47k", '.', "unit or multiplier", true, "47000"},
      {"1M", '.', "unit or multiplier", true, "1000000"},
      {"100R", '.', "unit or multiplier", true, "100"},
      {"1.5k", '.', "has a unit or multiplier and a decimal point", true, "1500"},
      {"10 kOhm", '.', "unit or multiplier", true, "10000"},
      {"4700.0", '.', "'4700.0' has a decimal point", true, "4700"},
      {"4.7e3", '.', "'4.7e3' has a decimal point and an exponent", true, "4700"},
      {"4700 ", '.',
       "has a trailing blank: merantok stops here (not a valid integer value); "
       "write 4700",
       true, "4700"},
      {"4700\t", '.', "'4700' has a tab", true, "4700"},
      {"\t4700", '.', "a tab", true, "4700"},
      {std::string(250, '0').append("4700"), '.', "has more than 200 characters", true, "4700"},
      {"   ", '.', "a line of only blanks or tabs", true, ""},
      {" ; comment", '.', "a blank before ';'", true, "; comment"},
      // Values that are not whole ohms, or mean nothing.
      {"4R7", '.', "'4R7' is 4.7 ohms, not a whole number of ohms", false,
       "; not fixed, not a whole number of ohms: 4R7"},
      {"4.7", '.', "is 4.7 ohms", false, "; not fixed, not a whole number of ohms: 4.7"},
      {"1,000", '.', "a decimal separator or a thousands separator?", false,
       "; not fixed, not clear: 1,000"},
      {"4k7 pull-up", '.', "is not a resistor value", false,
       "; not fixed, not a resistor value: 4k7 pull-up"},
      {"0", '.', "value 0: the pair derivation or the search divides by it", false,
       "; not fixed, value 0: 0"},
      {"0k", '.', "value 0", false, "; not fixed, value 0: 0k"},
      {"-4700", '.', "'-4700' is a negative resistance", false,
       "; not fixed, negative value: -4700"},
      {"4294967396", '.',
       "beyond the range of values (at most 2147483647 ohms): merantok keeps "
       "its low 32 bits and reads 100",
       false, "; not fixed, beyond the range of values: 4294967396"},
      {"99999999999999999999", '.', "beyond the largest value a catalogue holds", false,
       "; not fixed, beyond the range of values: 99999999999999999999"},
      // P and T lines.
      {"p250", '.',
       "'p250' has a lower-case p: merantok reads it as a resistor value and stops; "
       "write P250",
       true, "P250"},
      {"t1", '.', "lower-case t", true, "T1"},
      {" P250", '.', "a blank before the letter", true, "P250"},
      {"P 250", '.', "a blank after the letter: merantok stops here", true, "P250"},
      {"T5%", '.', "'T5%' has a unit", true, "T5"},
      {"P0.25W", '.', "a unit", true, "P250"},
      {"P250\t", '.', "a tab", true, "P250"},
      {"T0,5", '.', "',' as the decimal separator where this system uses '.'", true, "T5e-1"},
      {"T0.5", ',', "'.' as the decimal separator where this system uses ','", true, "T5e-1"},
      {"T0.5", '.', "", true, "T5e-1"},
      {"P62,5", ',', "", true, "P625e-1"},
      {"P-5", '.', "a negative power limit", false, "; not fixed, negative power limit: P-5"},
      {"Power: 250 mW", '.', "is not a power limit merantok can read", false,
       "; not fixed, not a P line: Power: 250 mW"},
      {"T1e39", '.', "beyond the range of numbers", false,
       "; not fixed, beyond the range of numbers: T1e39"},
      {std::string("#").append(250, 'x'), '.', "a remark of 251 characters", false,
       std::string("; not fixed, remark over 200 characters: #").append(250, 'x')},
  };
  return cases;
}

// Renders each finding as 'line: text' with a line feed, so that a whole list compares as one
// string. Stage and fixable don't show in it; a test that cares about them has to look at the
// findings themselves.
std::string Messages(const std::vector<Tfinding>& findings) {
  std::string text;
  for (const Tfinding& finding : findings) {
    text += std::to_string(finding.line) + ": " + finding.text + "\n";
  }
  return text;
}

TEST(CatalogueCheck, MessyLinesTable) {
  for (const Tmessy& c : MessyLines()) {
    SCOPED_TRACE(c.line);
    const std::string file = std::string(kPowerLine) + c.line + "\r\n";
    const std::vector<Tfinding> findings = CheckCatalogue(file, c.separator);
    if (c.finding.empty()) {
      EXPECT_EQ(Messages(findings), "");
    } else {
      // ASSERT, as the lines below need findings[0] to exist. Exactly one also means that a line
      // with two oddities, such as '1.5k' with its multiplier and its point, is reported once.
      ASSERT_EQ(findings.size(), 1u) << Messages(findings);
      EXPECT_EQ(findings[0].line, 2);
      EXPECT_NE(findings[0].text.find(c.finding), std::string::npos) << findings[0].text;
      EXPECT_EQ(findings[0].fixable, c.fixable);
    }
    const Tfixed fixed = FixCatalogue(file, c.separator);
    // Compares the whole output: the P line must come through unchanged, and the line under test
    // must give exactly one line even where it turns into a comment.
    EXPECT_EQ(fixed.text, std::string(kPowerLine) + c.fixed + "\r\n");
    EXPECT_EQ(fixed.unfixed.size(), c.fixable ? 0u : 1u);
  }
}

// A whole file, with a '.' locale.
struct Tfile {
  std::string file;
  std::string findings;  // all of them; only the first ones when not ended with a line end
  std::string fixed;
};

void ExpectFiles(const std::vector<Tfile>& cases) {
  for (const Tfile& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string messages = Messages(CheckCatalogue(c.file, '.'));
    // The test for empty comes first, as back() needs at least one character. An empty expectation
    // demands that there are no findings at all.
    if (c.findings.empty() || c.findings.back() == '\n') {
      EXPECT_EQ(messages, c.findings);
    } else {
      EXPECT_TRUE(messages.starts_with(c.findings)) << messages;
    }
    EXPECT_EQ(FixCatalogue(c.file, '.').text, c.fixed);
  }
}

// A lone CR ends a line for the program and a lone LF does not, so '1000\n2200\nP250\n' is one
// line to it, though the finding counts three. The fix ends a line at either and writes CR LF:
// '1000\r\r\nP250' holds a CR and then a CR LF, which gives an empty line between the two. An
// end-of-file mark with nothing but a line end after it is no finding and is dropped; with text
// after it the mark goes and the text stays.
TEST(CatalogueCheck, LineEndsAsTheProgramReadsThem) {
  // Literals are broken after \x1A because a hex escape takes in every hex digit that follows it,
  // so the digits of 2200 would become part of the escape.
  const std::vector<Tfile> cases = {
      {"1000\n2200\nP250\n",
       "1: lines 1 to 3 are one line for merantok, as it ends a line at CR only and not at LF "
       "alone: it stops: '1000\\x0A2200\\x0AP250\\x0A' is not a valid integer value; save the "
       "file with CR LF line ends\n",
       "1000\r\n2200\r\nP250\r\n"},
      {"; drawer\n1000\nP250",
       "1: lines 1 to 3 are one line for merantok, as it ends a line at CR only and not at LF "
       "alone: it ignores it as a comment; save the file with CR LF line ends\n",
       "; drawer\r\n1000\r\nP250\r\n"},
      {"1000\r\n2200\n3300\r\nP250\r\n", "2: lines 2 to 3 are one line",
       "1000\r\n2200\r\n3300\r\nP250\r\n"},
      {"1000\r2200\rP250\r", "", "1000\r\n2200\r\nP250\r\n"},
      {"P250\r\n\n",
       "2: line 2 ends with LF alone, which merantok keeps in it, as it ends a line at CR only "
       "and not at LF alone: it stops: '\\x0A' is not a valid integer value; save the file with "
       "CR LF line ends\n",
       "P250\r\n\r\n"},
      {"1000\r\r\nP250", "", "1000\r\n\r\nP250\r\n"},
      {"\xEF\xBB\xBF; drawer\r\nP250\r\n",
       "1: the file starts with a byte-order mark (EF BB BF): merantok reads it as part of line 1 "
       "and stops: '\xEF\xBB\xBF; drawer' is not a valid integer value; save the file without "
       "it\n",
       "; drawer\r\nP250\r\n"},
      {"P250\r\n1000\r\n\x1A"
       "2200\r\n3300\r\n",
       "3: an end-of-file mark (0x1A): merantok reads nothing after it, so the rest of the line "
       "and line 4 are ignored; remove it\n",
       "P250\r\n1000\r\n2200\r\n3300\r\n"},
      {"P250\r\n1000\r\n\x1A", "", "P250\r\n1000\r\n"},
      {"P250\r\n1000\r\n\x1A\r\n", "", "P250\r\n1000\r\n"},
  };
  ExpectFiles(cases);
}

TEST(CatalogueCheck, ProblemsOfTheWholeCatalogue) {
  const std::vector<Tfile> cases = {
      {"P250\r\n1000\r\n4k7\r\n4700\r\n$3E8\r\n",
       "3: '4k7' has a unit or multiplier: merantok stops here (not a valid integer value); "
       "write 4700\n"
       "4: 4700 is on line 3 already: merantok searches it twice and reports each of its "
       "combinations twice; remove one\n"
       "5: 1000 is on line 2 already: merantok searches it twice and reports each of its "
       "combinations twice; remove one\n",
       "P250\r\n1000\r\n4700\r\n; duplicate of line 3: 4700\r\n; duplicate of line 2: $3E8\r\n"},
      {"; drawer\r\n1000\r\nT1\r\n",
       "1: no P line: without a power limit merantok stops after reading; add one in "
       "milliwatts, e.g. P250\n",
       "; drawer\r\n1000\r\nT1\r\n"},
      {"P250\r\nP0\r\n1000\r\n",
       "2: the power limit is 0 (the last P line counts): merantok stops after reading; write the "
       "power in milliwatts, e.g. P250\n",
       "P250\r\nP0\r\n1000\r\n"},
      {"P0\r\nP250\r\n", "", "P0\r\nP250\r\n"},
      {"P1e-50\r\n", "1: the power limit is 0", "P1e-50\r\n"},
      {"", "1: no P line", ""},
  };
  ExpectFiles(cases);
}

TEST(CatalogueCheck, TooManyValuesForPairsOrTooManyLines) {
  std::string file(kPowerLine);
  for (int value = 1; value <= 989; ++value) file += std::to_string(value) + "\r\n";
  EXPECT_EQ(Messages(CheckCatalogue(file, '.')), "");
  file += "4k7\r\n";
  EXPECT_EQ(Messages(CheckCatalogue(file, '.')),
            "991: '4k7' has a unit or multiplier: merantok stops here (not a valid integer "
            "value); write 4700\n"
            "991: 990 values: with paralleling merantok holds the pairs of at most 989 and ends "
            "with 'too much elements/cells'; answer n to paralleling, or split the catalogue\n");
  // The '4k7' is put right; the count of 990 values stays, so one finding is left.
  EXPECT_EQ(FixCatalogue(file, '.').unfixed.size(), 1u);

  std::string lines(kPowerLine);
  // Starts at 1 because the P line is the first: the file then has exactly kMaxResistorSetLines
  // lines, the most that pass. Bare comments count as lines but hold no value, which keeps
  // findings about duplicates and pairs out of the result.
  for (int i = 1; i < kMaxResistorSetLines; ++i) lines += ";\r\n";
  EXPECT_EQ(Messages(CheckCatalogue(lines, '.')), "");
  lines += "1000\r\n";
  EXPECT_EQ(Messages(CheckCatalogue(lines, '.')),
            "490701: merantok reads at most 490700 lines and this file has more: it ignores "
            "this line and all after it; split the catalogue, or remove comments and empty "
            "lines\n");
}

// The bounds themselves pass: P1, T0.01 and T20 are no finding, while P0.999 and T20.5 are. The
// proposals convert the unit: 0.25 W is 250 mW, and a fraction of 0.005 is 0.5 %, written T5e-1.
TEST(CatalogueCheck, LimitsProbablyWrittenInOtherUnits) {
  struct Tcase {
    std::string line;
    std::string finding;  // empty: none
    std::string fixed;
  };
  const std::vector<Tcase> cases = {
      {"P0.25",
       "1: the power limit 0.25 mW is below 1 mW (P is in milliwatts): probably meant "
       "in watts; if so write P250\n",
       "P25e-2"},
      {"P5e-1", "write P500\n", "P5e-1"},
      {"P0.999", "write P999\n", "P999e-3"},
      {"P1", "", "P1"},
      {"P0.25 W", "'P0.25 W' has a unit", "P250"},
      {"T0.005",
       "1: the tolerance 0.005 % is below 0.01 % (T is in percent): probably meant as a "
       "fraction; if so write T5e-1\n",
       "T5e-3"},
      {"T0.01", "", "T1e-2"},
      {"T20", "", "T20"},
      {"T20.5", "1: the tolerance 20.5 % is above 20 %", "T205e-1"},
      {"T250", "if it is the power limit, write P250, and for 5 % write T5\n", "T250"},
      // What the E3 series is designated for.
      {"T40", "", "T40"},
  };
  for (const Tcase& c : cases) {
    SCOPED_TRACE(c.line);
    // The line in question comes first and P250 after it, so the file has a usable power limit
    // whatever that line says. It also shows that a doubtful P line is questioned although a later
    // one overrules it.
    const std::string file = c.line + "\r\nP250\r\n1000\r\n";
    const std::string messages = Messages(CheckCatalogue(file, '.'));
    if (c.finding.empty()) {
      EXPECT_EQ(messages, "");
    } else {
      EXPECT_NE(messages.find(c.finding), std::string::npos) << messages;
    }
    // --fix leaves the number as it is and says so.
    const Tfixed fixed = FixCatalogue(file, '.');
    EXPECT_EQ(fixed.text, c.fixed + "\r\nP250\r\n1000\r\n");
    // 'P0.25 W' names its unit, so the fix can convert it to P250 and nothing stays open. For a
    // bare P0.25 watts are a guess: the fix respells it as P25e-2, the same value, and the hint
    // stays in unfixed.
    const bool hinted = !c.finding.empty() && c.line != "P0.25 W";
    EXPECT_EQ(fixed.unfixed.size(), hinted ? 1u : 0u);
  }
  // A lower-case letter is put right, and the units are still questioned.
  const Tfixed lower = FixCatalogue("p0.25\r\n1000\r\n", '.');
  EXPECT_EQ(lower.text, "P25e-2\r\n1000\r\n");
  ASSERT_EQ(lower.unfixed.size(), 1u);
  EXPECT_NE(lower.unfixed[0].text.find("probably meant in watts; if so write P250"),
            std::string::npos);
}

// Everything a stream hands on.
class Tcollected : public TcheckSink {
 public:
  void Finding(const Tfinding& finding) override { findings.push_back(finding); }
  void Text(std::string_view piece) override { text += piece; }
  // In the order the stream reported them, not by line; a comparison with the result of
  // CheckCatalogue has to sort them first.
  std::vector<Tfinding> findings;
  std::string text;
};

// Fed in pieces of `size` bytes.
Tcollected Streamed(std::string_view bytes, std::size_t size, bool spot_foreign, bool keep_rest) {
  Tcollected collected;
  TcatalogueStream stream('.', collected, {.spot_foreign = spot_foreign, .keep_rest = keep_rest});
  // The size must be above 0, or the loop would not move on. The last piece is cut to what is
  // left, and empty input goes straight to Finish.
  for (std::size_t at = 0; at < bytes.size(); at += size) {
    if (!stream.Feed(bytes.substr(at, size))) break;
  }
  // Called even after Feed ended the loop early, as findings on the file as a whole, such as a
  // missing P line, can't be told before the input has ended.
  stream.Finish();
  return collected;
}

TEST(CatalogueStream, NoCatalogueIsSaidOnceAndWritesNothing) {
  std::string report;
  // Exactly kForeignLines lines with no readable value, just enough for the verdict on the first
  // 20 lines. The two comments that the first case puts in front don't count towards them.
  for (int k = 0; k < kForeignLines; ++k) {
    report +=
        "UpperR4700 LowerR3300 Vo=4.95000V  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
        "VoutTollerance +1.177%,-1.173%\r\n";
  }
  // The length is 6 for the P line with its CR LF, 1 for \x7F, 3 for ELF and 3 for the bytes after
  // it, 13 in all; it must follow any change to the literal. The break after \x7F keeps the E out
  // of the hex escape.
  const std::string binary = std::string(
                                 "P250\r\n\x7F"
                                 "ELF\x02\x01\x01",
                                 13) +
                             std::string(1, '\0') + "\r\n4700\r\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"># drawer\r\n; comment\r\n" + report,
       "1: this is no catalogue: none of its first 20 lines that are no comment reads as a "
       "resistor value or a limit (is it a report, or another file?); name the resistor "
       "catalogue merantok reads (rset.in)\n"},
      {binary.substr(6),
       "1: this is no catalogue: line 1 holds a NUL byte, as binary files do "
       "and no text does; name the resistor catalogue merantok reads "
       "(rset.in)\n"},
      {"P250\r\n" + std::string(kLongestLine + 1, '1'),
       "2: this is no catalogue: line 2 is longer than 1048576 characters; name the resistor "
       "catalogue merantok reads (rset.in)\n"},
  };
  for (const auto& [file, message] : cases) {
    SCOPED_TRACE(message);
    for (const std::size_t size : {std::size_t{1}, std::size_t{7}, file.size()}) {
      const Tcollected collected = Streamed(file, size, true, true);
      EXPECT_EQ(Messages(collected.findings), message);
      if (message.starts_with("1:")) {
        EXPECT_EQ(collected.text, "");
      }
    }
  }
  // A short report says it at its end; two such lines are listed, as is
  // every line of a catalogue that has a value among them.
  const std::string short_report = report.substr(report.find('\n') + 1);
  // One report line was dropped, which leaves 19, one short of kForeignLines, so the verdict can't
  // fall before Finish.
  EXPECT_EQ(Messages(Streamed(short_report, 64, true, false).findings),
            "1: this is no catalogue: none of its 19 lines that are no comment reads as a "
            "resistor value or a limit (is it a report, or another file?); name the resistor "
            "catalogue merantok reads (rset.in)\n");
  const std::string two_lines = report.substr(0, 2 * (report.find('\n') + 1));
  EXPECT_EQ(Streamed(two_lines, 64, true, false).findings.size(), 3u);  // and "no P line"
  const Tcollected mixed = Streamed("P250\r\n" + report, 64, true, false);
  // The P line in front makes this a catalogue, so each of the 20 report lines gets its own
  // finding, and none is added for a missing power limit.
  EXPECT_EQ(mixed.findings.size(), static_cast<std::size_t>(kForeignLines));
  // A NUL in a catalogue is a problem of its line, not the end.
  const std::vector<Tfinding> in_catalogue = Streamed(binary, 5, true, false).findings;
  ASSERT_EQ(in_catalogue.size(), 1u);
  EXPECT_TRUE(in_catalogue[0].text.starts_with("'\\x7FELF")) << in_catalogue[0].text;
}

// These files hold the places where half the bytes are not enough to decide: a CR whose LF comes
// in the next piece, a byte-order mark cut within its three bytes, a lone LF, and an end-of-file
// mark with or without text after it. Pieces of one byte cut at each of these.
TEST(CatalogueStream, PiecesReadAsTheWholeFile) {
  const std::vector<std::string> files = {"1000\r\n2200\n3300\r\nP250\r",
                                          "\xEF\xBB\xBF; drawer\n1000\r\n4k7\r\nP250\r\n",
                                          "P250\r\n1000\r\n\x1A"
                                          "2200\r\n3300\r\n",
                                          "P250\r\n1000\r\r\n4R7\n\n",
                                          "\x1A\r\n",
                                          "P0.25\r\np0.25\r\n1000\r\n1000\r\n\x1A"};
  for (const std::string& file : files) {
    SCOPED_TRACE(::testing::PrintToString(file));
    const std::vector<Tfinding> whole = CheckCatalogue(file, '.');
    const Tfixed fixed = FixCatalogue(file, '.');
    for (const std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
      Tcollected collected = Streamed(file, size, false, true);
      // Has to be the order that Sorted in catalogue_check.cpp uses, by line and then by stage; a
      // change there belongs here too, or equal findings would compare as different.
      std::stable_sort(collected.findings.begin(), collected.findings.end(),
                       [](const Tfinding& a, const Tfinding& b) {
                         return a.line != b.line ? a.line < b.line : a.stage < b.stage;
                       });
      EXPECT_EQ(Messages(collected.findings), Messages(whole));
      EXPECT_EQ(collected.text, fixed.text);
    }
  }
}

TEST(CatalogueStream, PastTheLinesTheProgramReadsItStopsOrKeepsTheRest) {
  std::string lines(kPowerLine);
  // With the P line these fill the readable lines exactly, so the '4k7' of the rest is the first
  // line past the limit.
  for (int i = 1; i < kMaxResistorSetLines; ++i) lines += "1\r\n";
  const std::string rest = "4k7\r\nwhatever\n\x1A";
  const std::string file = lines + rest;
  const std::string limit =
      "490701: merantok reads at most 490700 lines and this file has more: it ignores this line "
      "and all after it; split the catalogue, or remove comments and empty lines\n";
  const Tcollected checked = Streamed(file, 1 << 16, true, false);
  // The repeats of 1, then the limit, and nothing of the lines after it.
  ASSERT_FALSE(checked.findings.empty());
  EXPECT_EQ(Messages({checked.findings.back()}), limit);
  EXPECT_EQ(checked.findings.size(), static_cast<std::size_t>(kMaxResistorSetLines) - 1);
  const Tcollected fixed = Streamed(file, 1 << 16, true, true);
  // With keep_rest the lines past the limit go out byte for byte: '4k7' is not rewritten, and the
  // lone LF and the 0x1A stay as they are.
  EXPECT_TRUE(fixed.text.ends_with("; duplicate of line 2: 1\r\n" + rest));
}

// Every messy line in one file, with the line-end troubles of a file typed
// on another system.
std::string MessyCatalogue() {
  // The lone LF joins the first row of the table to this comment. At the end of the file '1k'
  // repeats the 1000 before it, and 2200 stands behind an end-of-file mark, so it becomes a value
  // only once the fix has removed the mark.
  std::string file = "\xEF\xBB\xBF; drawer\n";
  for (const Tmessy& c : MessyLines()) file += c.line + "\r\n";
  return file +
         "1000\n1k\r\n\x1A"
         "2200\r\n";
}

// Each finding of `inner` is one of `outer`.
void ExpectAmong(const std::vector<Tfinding>& inner, const std::vector<Tfinding>& outer) {
  // Compares number and text together, so a fix that moved a line or changed the wording of what
  // is left would fail. The outer list may hold more: '4R7' is in unfixed, but once it is a
  // comment the next check no longer finds it.
  const std::string all = Messages(outer);
  for (const Tfinding& finding : inner) {
    EXPECT_NE(all.find(Messages({finding})), std::string::npos) << Messages({finding});
  }
}

TEST(CatalogueFix, FixedChecksCleanButForWhatItCouldNotFixAndFixAgainChangesNothing) {
  const std::vector<std::string> files = {
      MessyCatalogue(),
      "; no power limit\n4k7\n4R7\n",
      "P0\r\n" + std::string(1000, '\n'),
  };
  for (const std::string& messy : files) {
    for (char separator : {'.', ','}) {
      SCOPED_TRACE(messy.substr(0, 20) + separator);
      const Tfixed fixed = FixCatalogue(messy, separator);
      // Each file has something beyond repair: rows such as '4R7' in the first, '4R7' and the
      // missing P line in the second, the power limit of 0 in the third.
      EXPECT_FALSE(fixed.unfixed.empty());
      for (const Tfinding& finding : fixed.unfixed) EXPECT_FALSE(finding.fixable);
      ExpectAmong(CheckCatalogue(fixed.text, separator), fixed.unfixed);
      // This run meets the comments the first one wrote, such as '; not fixed, ...' and ';
      // duplicate of ...', and must pass them on without quoting them again.
      const Tfixed again = FixCatalogue(fixed.text, separator);
      EXPECT_EQ(again.text, fixed.text);
      ExpectAmong(again.unfixed, fixed.unfixed);
    }
  }
}

// What the program makes of the bytes: empty when it reads them to the end
// and has a power limit, otherwise what stopped it.
std::string ProgramOutcome(Txset& MainTable, const std::string& bytes, char separator,
                           Tlimits& limits) {
  // The callers make one table and use it for run after run, so the count and names of the last
  // run are cleared first.
  MainTable.count = 0;
  MainTable.names = Tnames();
  InStream rset(bytes);
  InStream keyboard("");
  OutStream screen;
  Console console(keyboard, screen);
  // Reset as well, so that a power limit from an earlier run can't stand in for one that this
  // catalogue lacks.
  limits = Tlimits();
  try {
    ReadResistorSet(rset, MainTable, limits, separator, console, [](std::string_view) {});
  } catch (const EFatal& error) {
    return error.Message();
  }
  // Reading to the end is not enough: the check reports a missing or zero power limit, so the
  // outcome has to count it as a failure too.
  return limits.Pmax > 0 ? "" : "no power limit";
}

std::string ProgramOutcome(Txset& MainTable, const std::string& bytes, char separator) {
  Tlimits limits;
  return ProgramOutcome(MainTable, bytes, separator, limits);
}

TEST(CatalogueFix, TheProgramReadsTheFixedCatalogue) {
  const std::unique_ptr<Txset> MainTable = CreateTable();
  for (char separator : {'.', ','}) {
    SCOPED_TRACE(separator);
    Tlimits limits;
    // Eight distinct values come out of it: 100, 1500, 4700, 10000, 47000 and 1000000 from the
    // table, 1000 and 2200 from the lines added at the end. $125C is 4700 once more.
    const Tfixed fixed = FixCatalogue(MessyCatalogue(), separator);
    EXPECT_EQ(ProgramOutcome(*MainTable, fixed.text, separator, limits), "");
    // The distinct whole values of the table, and its last P line.
    EXPECT_EQ(MainTable->count, 8);
    // From 'P62,5', the last P line left: 62.5 mW, held in Pmax as 0.0625 and thus in watts.
    EXPECT_FLOAT_EQ(limits.Pmax, 0.0625f);
  }
}

// Generated catalogues of messy pieces: a catalogue that checks clean is one
// the program reads, fixing twice changes nothing, and what the fixed one
// still has is what the fix said it could not put right.
TEST(CatalogueCheck, AgreesWithTheProgramOnGeneratedCatalogues) {
  const std::unique_ptr<Txset> MainTable = CreateTable();
  const std::string bytes = "P0123456789kKMGRr.,eE+-$x ;#PTpt\t\r\n\x1A\xEF\xBB\xBFohmW%";
  const std::vector<std::string> pieces = {"4k7",
                                           "1e3",
                                           "P250",
                                           "T0,5",
                                           "\r\n",
                                           "\n",
                                           "\r",
                                           "1,000",
                                           "0",
                                           "4R7",
                                           "\x1A",
                                           "\xEF\xBB\xBF",
                                           " ",
                                           "\t",
                                           "$FFFFFFFFFFFFFFFFF",
                                           "1e999999999",
                                           std::string(210, '1')};
  // A fixed seed, and remainders rather than distributions: the standard settles the numbers
  // mt19937 gives but not what a distribution makes of them, so this way the same files come up
  // with every library.
  std::mt19937 random(15);
  for (int round = 0; round < 10000; ++round) {
    std::string file = random() % 2 == 0 ? "P250\r\n" : "";
    for (unsigned n = random() % 60; n > 0; --n) {
      // About one draw in three adds a whole piece, as single bytes would hardly ever line up to a
      // byte-order mark or a number of 210 digits.
      file += random() % 3 == 0 ? pieces[random() % pieces.size()]
                                : std::string(1, bytes[random() % bytes.size()]);
    }
    for (char separator : {'.', ','}) {
      SCOPED_TRACE(::testing::PrintToString(file) + " with " + separator);
      // Holds in one direction only. A catalogue with findings may still be read to its end, as
      // one with a duplicate is, so nothing is asked of the program then.
      if (CheckCatalogue(file, separator).empty()) {
        ASSERT_EQ(ProgramOutcome(*MainTable, file, separator), "");
      }
      const Tfixed fixed = FixCatalogue(file, separator);
      const std::vector<Tfinding> left = CheckCatalogue(fixed.text, separator);
      if (left.empty()) {
        ASSERT_EQ(ProgramOutcome(*MainTable, fixed.text, separator), "");
      }
      // The fix may leave problems, but only those it has owned up to in unfixed; a new one would
      // mean that the fix itself brought it in.
      ExpectAmong(left, fixed.unfixed);
      ASSERT_EQ(FixCatalogue(fixed.text, separator).text, fixed.text);
    }
  }
}

TEST(CatalogueCheck, ShippedCataloguesAreCleanAndFixToThemselves) {
  std::vector<std::filesystem::path> files = {std::filesystem::path(MERANTOK_EXAMPLES_DIR) /
                                              "rset.in"};
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(MERANTOK_EXAMPLES_DIR) / "catalogues")) {
    if (entry.path().extension() == ".in") files.push_back(entry.path());
  }
  // At least rset.in and three more, so that an empty catalogues directory can't let the test pass
  // with next to nothing checked.
  ASSERT_GE(files.size(), 4u);
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    const std::string text = process::ReadFile(path.string());
    // Shipped files have to read alike whichever separator the system uses, so both are tried.
    for (char separator : {'.', ','}) {
      EXPECT_EQ(Messages(CheckCatalogue(text, separator)), "");
      // Equal byte for byte, so each line must already end with CR LF, and a limit written with a
      // decimal point would fail here, as the fix respells it.
      EXPECT_EQ(FixCatalogue(text, separator).text, text);
    }
  }
}

}  // namespace
}  // namespace merantok::maker
