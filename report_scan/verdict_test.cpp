/*
 * Checks, case by case, the messages and exit status Verdict gives for a scan's outcome, and the
 * output voltage ChooseVout settles on. The outcomes and headers are built by hand, so no report
 * is read. Each verdict case alters a whole outcome, so that it states just what differs. The
 * second test runs the two in the order they are meant for: ChooseVout's choice goes into Verdict,
 * which turns its rounded voltage into a note.
 */
#include "report_scan/verdict.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace merantok::report {
namespace {

// A whole report of six configurations, changed by each case.
TscanOutcome Whole() {
  TscanOutcome outcome;
  outcome.lines = 12;
  outcome.configs = 6;
  outcome.complete = true;
  // The count is text, as the summary prints it; it has to name the same number as `configs`, or
  // the outcome is no longer whole.
  outcome.count = "6";
  return outcome;
}

// Both fields change together: zero configurations with the count left at "6" would be a
// disagreement, with a warning and kReportUnfinished, instead of a note and kReportDone. It has a
// name because two cases share it.
void NoConfigurations(TscanOutcome& outcome) {
  outcome.configs = 0;
  outcome.count = "0";
}

// The messages are compared as a whole vector, so each case fixes their order and shows that
// nothing else is said.
TEST(Verdict, EachStateOfTheReportHasItsMessagesAndStatus) {
  const std::string empty_note =
      "note: r.txt holds no configurations (SUCCESSFUL CONFIGURATIONS:0)";
  // The 6 is the `configs` of Whole(), which neither case using this text changes.
  const std::string no_summary =
      "warning: r.txt has no closing summary (the run did not finish); read 6 configuration lines";
  const struct {
    const char* what;
    // A plain function pointer is enough: the lambdas capture nothing, so they convert to it just
    // as NoConfigurations does.
    void (*change)(TscanOutcome&);
    bool says_count;
    std::vector<std::string> messages;
    int status;
  } cases[] = {
      {"whole", [](TscanOutcome&) {}, false, {}, kReportDone},
      {"a bad line, whatever else holds",
       [](TscanOutcome& o) {
         // The other two changes would each earn a warning alone; the bad line silences both and
         // sets the status.
         o.bad = TbadLine{7, "not a report line"};
         o.blank_after_summary = 2;
         o.complete = false;
       },
       false,
       {"r.txt: line 7: not a report line"},
       kNotAReport},
      {"no lines at all",
       [](TscanOutcome& o) { o = TscanOutcome{}; },
       false,
       {"r.txt is empty: no header and no configuration lines, no report"},
       kNotAReport},
      {"nothing but a cut line",
       [](TscanOutcome& o) {
         // A default outcome with nothing else set is the empty report of the case before. The cut
         // line makes the difference: the report now counts as unfinished, with two warnings,
         // instead of as no report.
         o = TscanOutcome{};
         o.cut_line = 1;
       },
       false,
       {"warning: r.txt: line 1 is cut short and was not read",
        "warning: r.txt has no closing summary (the run did not finish); read 0 configuration "
        "lines"},
       kReportUnfinished},
      {"no configurations", NoConfigurations, false, {empty_note}, kReportDone},
      {"no configurations, counted by the output itself", NoConfigurations, true, {}, kReportDone},
      {"blank lines after the summary",
       [](TscanOutcome& o) { o.blank_after_summary = 2; },
       false,
       {"warning: r.txt ends with 2 blank line(s) after its closing summary; they were passed "
        "over"},
       kReportDone},
      {"no closing summary",
       [](TscanOutcome& o) { o.complete = false; },
       false,
       {no_summary},
       kReportUnfinished},
      {"a cut last line",
       [](TscanOutcome& o) {
         // The cut line is told before the missing summary, and one status covers both.
         o.complete = false;
         o.cut_line = 13;
       },
       false,
       {"warning: r.txt: line 13 is cut short and was not read", no_summary},
       kReportUnfinished},
      {"a count that disagrees",
       [](TscanOutcome& o) { o.count = "7"; },
       false,
       {"warning: r.txt counts 7 configurations but holds 6"},
       kReportUnfinished},
      {"the count disagrees, and blanks follow",
       [](TscanOutcome& o) {
         // Blank lines alone leave the status at kReportDone, as an earlier case shows, so
         // kReportUnfinished comes from the count here.
         o.count = "7";
         o.blank_after_summary = 1;
       },
       false,
       {"warning: r.txt ends with 1 blank line(s) after its closing summary; they were passed "
        "over",
        "warning: r.txt counts 7 configurations but holds 6"},
       kReportUnfinished},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, so that no change carries over to the next.
    TscanOutcome outcome = Whole();
    c.change(outcome);
    // The default TvoutChoice has an empty `rounded`, which keeps the note on the voltage out of
    // these messages.
    const TreportVerdict verdict = Verdict("r.txt", outcome, TvoutChoice{}, c.says_count);
    EXPECT_EQ(verdict.messages, c.messages);
    EXPECT_EQ(verdict.status, c.status);
  }
}

// The note leads the other messages, takes its wording from `ranked`, and is dropped when a bad
// line makes the file no report.
TEST(Verdict, TheNoteOnTheHeadersVoltageComesFirstUnlessTheReportIsNone) {
  Theader header;
  header.Vout = "2.05";
  // The key kWorst ranks against the header's 2.05. In the next line kCurrent needs no voltage,
  // but the table does, so the two choices differ in `ranked` and lead to different notes.
  const TvoutChoice ranked = ChooseVout(std::nullopt, Tkey::kWorst, false, "r.txt", header, true);
  const TvoutChoice tabled = ChooseVout(std::nullopt, Tkey::kCurrent, true, "r.txt", header, true);
  TscanOutcome unfinished = Whole();
  unfinished.complete = false;
  const TreportVerdict first = Verdict("r.txt", unfinished, ranked, false);
  // An ASSERT, since the next check indexes the vector and must not run on an empty one.
  ASSERT_EQ(first.messages.size(), 2u);
  EXPECT_EQ(first.messages[0],
            "note: ranked against 2.05 V, the output voltage as the report's header keeps it, to "
            "two decimals; give --vout V for the exact one");
  EXPECT_EQ(first.status, kReportUnfinished);
  EXPECT_EQ(Verdict("r.txt", Whole(), tabled, false).messages,
            std::vector<std::string>{
                "note: the table's error is against 2.05 V, the output voltage as the report's "
                "header keeps it, to two decimals; give --vout V for the exact one"});
  TscanOutcome bad = Whole();
  bad.bad = TbadLine{3, "a line after the summary"};
  EXPECT_EQ(Verdict("r.txt", bad, ranked, false).messages,
            std::vector<std::string>{"r.txt: line 3: a line after the summary"});
}

// Covers the order of precedence, --vout and then the header, and the refusal, which takes three
// things at once: no voltage, a key that needs one, and configuration lines ahead.
TEST(ChooseVout, GivenOrTheHeadersRoundedOneOrNone) {
  const struct {
    const char* what;
    const char* given;  // --vout, nullptr for none
    std::string header_Vout;
    Tkey key;
    bool table;
    bool configs_ahead;
    // Three decimals fill up what was given: "2.05" reads "2.050" here while `rounded` keeps the
    // header's own digits, and no voltage reads "0.000".
    std::string Vout;  // as Text(3)
    std::string rounded;
    bool ranked;
    bool refused;
  } cases[] = {
      {"--vout over the header", "5.09", "5.00", Tkey::kError, true, true, "5.090", "", false,
       false},
      {"the header's, by error", nullptr, "2.05", Tkey::kError, false, true, "2.050", "2.05", true,
       false},
      {"the header's, by worst", nullptr, "2.05", Tkey::kWorst, false, true, "2.050", "2.05", true,
       false},
      {"the header's, by parts", nullptr, "2.05", Tkey::kParts, false, true, "2.050", "2.05", true,
       false},
      {"by current, for the table", nullptr, "2.05", Tkey::kCurrent, true, true, "2.050", "2.05",
       false, false},
      {"by Ri, no table: unused", nullptr, "2.05", Tkey::kRi, false, true, "2.050", "", false,
       false},
      {"no header, by error", nullptr, "", Tkey::kError, false, true, "0.000", "", false, true},
      {"no header, by parts", nullptr, "", Tkey::kParts, true, true, "0.000", "", false, true},
      {"no header, by current", nullptr, "", Tkey::kCurrent, true, true, "0.000", "", false, false},
      {"no header and no lines: the verdict's to tell", nullptr, "", Tkey::kError, false, false,
       "0.000", "", false, false},
      {"no header, --vout", "5", "", Tkey::kError, false, true, "5.000", "", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Theader header;
    header.Vout = c.header_Vout;
    std::optional<Tdecimal> given;
    // Left empty for nullptr, which stands for a command line without --vout.
    if (c.given != nullptr) given = Tdecimal::Of(c.given);
    const TvoutChoice choice =
        ChooseVout(given, c.key, c.table, "bare.txt", header, c.configs_ahead);
    EXPECT_EQ(choice.Vout.Text(3), c.Vout);
    EXPECT_EQ(choice.rounded, c.rounded);
    EXPECT_EQ(choice.ranked, c.ranked);
    // Stops the test on a mismatch, because the checks below look inside the refusal.
    ASSERT_EQ(choice.refusal.has_value(), c.refused);
    if (c.refused) {
      EXPECT_EQ(choice.refusal->messages,
                std::vector<std::string>{"bare.txt has no header, so no output voltage to rank "
                                         "against: give --vout V"});
      EXPECT_EQ(choice.refusal->status, kNoVoltage);
    }
  }
}

}  // namespace
}  // namespace merantok::report
