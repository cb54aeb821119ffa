/*
 * Compares every printed form of an answer with its exact expected text: table, configuration
 * lines, CSV, JSON and diagnosis, and the engineering notation by itself. The answers are filled
 * in by hand and no design is computed, so the figures need not agree with one another. Answer
 * gives the common question; a test then either puts Passing and Wide into `ranked` or takes
 * NothingPasses, which leaves `ranked` empty and fills the diagnosis instead. Because whole
 * strings are compared, a change of a blank, a column width or a member's order in the output
 * shows up here.
 */
#include "design/output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "host/version.h"

namespace merantok::design {
namespace {

// An answer as the library gives one; the forms only place its texts, so
// any texts serve.
TdesignAnswer Answer() {
  TdesignAnswer answer;
  answer.key = report::Tkey::kWorst;
  answer.top = 2;
  answer.elements = 4;
  answer.combinations = 16;
  // The texts go in by position: input 12, output 5, deviation 5, load 100000, then the maximum of
  // Ri before its minimum, the power and the tolerance. Output and deviation are both 5 here, so a
  // mix-up of the two would not show in the table; the JSON test gives them different values for
  // that.
  answer.question = {"12", "5", "5", "100000", "10000", "100", "0.25", "1", "0"};
  return answer;
}

// A plain row: single resistors, a known error, and `wide_spread` left at its default, which the
// JSON test expects to be false. The error carries its '+' as the table prints it; the JSON form
// has to drop it, since a JSON number may not begin with one.
TrankedRow Passing() {
  return {.rank = 1,
          .upper = "4700",
          .lower = "3300",
          .Vo = "4.95000",
          .Voload = "4.85586",
          .Id = "1.500000",
          .Ri = "1938.750",
          .SpreadUp = "1.177",
          .SpreadDown = "-1.173",
          .error_percent = "+0.125",
          .range_low = "4.79890",
          .range_high = "4.91301",
          .Pupper = "0.010575",
          .Plower = "0.007425",
          .Pupper_shown = "0.01058",
          .Plower_shown = "0.007425",
          .parts = 2,
          .line = "UpperR4700 LowerR3300 the line",
          .new_values = {}};
}

// A pair above, no error known, a spread wider than the deviation.
TrankedRow Wide() {
  // `Plower` and `Plower_shown` differ on purpose, 0.050000 against 0.0000004999, so that the
  // expected texts tell which one a form reads: the table shows 499.9 nW from the second, the JSON
  // document 0.050000 from the first. The missing error becomes "-" in the table and null in the
  // document.
  return {.rank = 2,
          .upper = "(2200||1000)",
          .lower = "680",
          .Vo = "4.90000",
          .Voload = "4.80000",
          .Id = "10.000000",
          .Ri = "400.000",
          .SpreadUp = "6.000",
          .SpreadDown = "-5.900",
          .error_percent = std::nullopt,
          .range_low = "4.51680",
          .range_high = "5.08800",
          .Pupper = "0.070000",
          .Plower = "0.050000",
          .Pupper_shown = "0.07000",
          .Plower_shown = "0.0000004999",
          .parts = 3,
          .wide_spread = true,
          .line = "UpperR(2200||1000) LowerR680 x",
          .new_values = {}};
}

// `accepted` is the number of combinations that pass every limit. It selects the heading of the
// diagnosis: with 0 nothing passes, with 2 nothing passes the filters. The row list stays empty in
// both cases, as the diagnosis is printed only then.
TdesignAnswer NothingPasses(std::uint64_t accepted) {
  TdesignAnswer answer = Answer();
  TdiagnosisRows diagnosis;
  // One count for each limit, in the order the diagnosis lists them: above the window, below it,
  // lower power, upper power, Ri minimum, Ri maximum. The counts that are not zero differ, so a
  // swapped label would show. They add up to 15, not to the 16 combinations, which does not
  // matter, as the forms print the counts as given.
  const std::uint64_t rejected[kLimits] = {10, 4, 0, 1, 0, 0};
  // A built-in array cannot be assigned, hence the copy element by element.
  std::copy(std::begin(rejected), std::end(rejected), diagnosis.rejected);
  diagnosis.accepted = accepted;
  TnearMissRow power;
  power.upper = "4700";
  power.lower = "3300";
  // The limit, the value reached, the edge it is held against, and the excess in percent of that
  // edge: 0.000001 over 0.25 is 0.0004 %.
  power.fails = {{Tlimit::kUpperPower, "0.250001", "0.25", "0.0004"}};
  // The setting to change, its new value, its present one and the signed change in percent: from
  // 0.25 to 0.251 is +0.4 %. The words keep the sign, the JSON document drops it.
  power.passes_with = {{Tsetting::kPower, "0.251", "0.25", "+0.4"}};
  power.Vo = "4.95000";
  power.Voload = "4.85586";
  power.Id = "1.500000";
  power.Ri = "1938.750";
  // Two limits, the load the cause of one, and the changes for both.
  TnearMissRow two;
  two.upper = "1000";
  two.lower = "(470||470)";
  // The first entry also fills the near miss's own "limit", "value" and "threshold" in the JSON
  // document, so the order matters. Its excess is 0.05 V below 4.75 V, about 1.05 %. The second
  // sits exactly on its edge and still fails, with an excess of 0, because Ri has to stay below
  // its maximum.
  two.fails = {{Tlimit::kBelowLoaded, "4.70000", "4.75000", "1.05"},
               {Tlimit::kRiAtMax, "10000.000", "10000", "0"}};
  // Adds "pulled down by the load" after the output's figures in words, and sets "load_is_cause"
  // in the document.
  two.load_is_cause = true;
  // Both changes are needed together, so the words join them with "and". The new maximum of Ri is
  // told as a whole window, 100..10.1k, whose lower end comes from the question, while the
  // document gives the bare 10100.
  two.passes_with = {{Tsetting::kLoad, "150000", "100000", "+50"},
                     {Tsetting::kRiMax, "10100", "10000", "+1"}};
  two.Vo = "4.90000";
  two.Voload = "4.70000";
  two.Id = "9.130435";
  two.Ri = "10000.000";
  diagnosis.near_misses = {power, two};
  answer.diagnosis = diagnosis;
  return answer;
}

// The key above; names in engineering notation on the left, numbers on the
// right with their units, a star and its note for the wide spread, "-"
// where no error is known, P and the tolerance used under it.
TEST(DesignOutput, TheTablePlacesEveryRecord) {
  TdesignAnswer answer = Answer();
  answer.ranked = {Passing(), Wide()};
  // The upper column takes the width of "(2.2k||1k)", its longest name. Ri of 1938.750 is shown to
  // four digits as 1.939k, and 400.000 as 400.0. The output without load and the two spreads are
  // in the rows but have no column; the CSV form below prints them.
  EXPECT_EQ(TableText(answer),
            "ranked by worst: the worst-case range nearest 5 V, then the fewest resistors\n"
            "rank  upper       lower  Voload/V  error/%  worst-case range/V        Id  Ri/ohm    "
            "Pupper    Plower  parts\n"
            "1     4.7k        3.3k    4.85586   +0.125  4.79890 .. 4.91301  1.500 mA  1.939k  "
            "10.58 mW  7.425 mW      2\n"
            "2*    (2.2k||1k)  680     4.80000        -  4.51680 .. 5.08800  10.00 mA   400.0  "
            "70.00 mW  499.9 nW      3\n"
            "P = 250 mW per resistor, tolerance 1 %\n"
            "* the worst-case spread of the resistors' tolerance is wider than the deviation of "
            "5 % asked\n");
  answer.ranked = {Passing()};
  const std::string narrow = TableText(answer);
  // Taking the text from the last "P = " to its end proves that the note on wide spreads is gone
  // once no row has one, and that nothing else follows.
  EXPECT_EQ(narrow.substr(narrow.rfind("P = ")), "P = 250 mW per resistor, tolerance 1 %\n");
  EXPECT_EQ(LinesText(answer), "UpperR4700 LowerR3300 the line\n");
  EXPECT_EQ(CsvText(answer),
            "upper,lower,vo_v,voload_v,id_ma,ri_ohm,spread_up_pct,spread_down_pct\n"
            "4700,3300,4.95000,4.85586,1.500000,1938.750,1.177,-1.173\n");
  // A row that passes silences the diagnosis altogether.
  EXPECT_EQ(DiagnosisText(answer), "");
  // Each key says what it ranks by, and the ties it breaks by parts.
  const struct {
    report::Tkey key;
    const char* line;
  } keys[] = {
      {report::Tkey::kParts,
       "ranked by parts: the fewest resistors, then the smallest error against 5 V\n"},
      {report::Tkey::kError,
       "ranked by error: the smallest error against 5 V, then the fewest resistors\n"},
      {report::Tkey::kCurrent, "ranked by current: the lowest Id, then the fewest resistors\n"},
      {report::Tkey::kRi, "ranked by ri: Ri nearest 2.2k, then the fewest resistors\n"},
  };
  // Only the line for the ri key reads this, as "Ri nearest 2.2k"; the 5 V in the other lines is
  // the output asked.
  answer.question.Ri_wanted = "2200";
  for (const auto& k : keys) {
    answer.key = k.key;
    // The line feed is part of the compared length, so the heading has to end there and not merely
    // begin alike.
    EXPECT_EQ(TableText(answer).substr(0, std::string(k.line).size()), k.line);
  }
}

// The document's members in their order, the question as written, the
// error without its '+' or null, and the diagnosis null while something
// passes.
TEST(DesignOutput, TheJsonDocumentHoldsTheQuestionAndEveryRecord) {
  TdesignAnswer answer = Answer();
  // Output and deviation now differ from each other, and both have to appear digit for digit as
  // written.
  answer.question.deviation_percent = "0.001";
  answer.question.Vout = "1.818";
  answer.ranked = {Passing(), Wide()};
  // The raw strings need their delimiter j, because a pair's name ends in a parenthesis followed
  // by a quote, which would close a plain raw string early. The version is joined in from
  // kVersion, so a new one does not break the comparison. Numbers stand unquoted and keep their
  // final zeros, as in 1.500000.
  EXPECT_EQ(JsonText(answer),
            std::string(R"j({"tool":"merantok-design","version":")j") + kVersion +
                R"j(","key":"worst","top":2,"elements":4,"combinations":16,)j"
                R"j("design":{"vin_v":12,"vout_v":1.818,"deviation_pct":0.001,"load_ohm":100000,)j"
                R"j("ri_max_ohm":10000,"ri_min_ohm":100,"pmax_w":0.25,"tolerance_pct":1},)j"
                R"j("results":[{"rank":1,"upper":"4700","lower":"3300","vo_v":4.95000,)j"
                R"j("voload_v":4.85586,"id_ma":1.500000,"ri_ohm":1938.750,"spread_up_pct":1.177,)j"
                R"j("spread_down_pct":-1.173,"error_pct":0.125,"range_low_v":4.79890,)j"
                R"j("range_high_v":4.91301,"p_upper_w":0.010575,"p_lower_w":0.007425,"parts":2,)j"
                R"j("spread_exceeds_deviation":false,"line":"UpperR4700 LowerR3300 the line"},)j"
                R"j({"rank":2,"upper":"(2200||1000)","lower":"680","vo_v":4.90000,)j"
                R"j("voload_v":4.80000,"id_ma":10.000000,"ri_ohm":400.000,"spread_up_pct":6.000,)j"
                R"j("spread_down_pct":-5.900,"error_pct":null,"range_low_v":4.51680,)j"
                R"j("range_high_v":5.08800,"p_upper_w":0.070000,"p_lower_w":0.050000,"parts":3,)j"
                R"j("spread_exceeds_deviation":true,"line":"UpperR(2200||1000) LowerR680 x"}],)j"
                R"j("diagnosis":null})j"
                "\n");
}

// The counts by the first limit failed, and each near miss with the limits
// it fails, its values against their edges, the load named where it is the
// cause, and the changes that make it pass; the table is the diagnosis
// then, and the document holds it as data.
TEST(DesignOutput, NothingPassingIsSaidInWordsAndInTheDocument) {
  // Shared by both answers below, since the near misses read the same whether or not filters
  // removed some combinations.
  const std::string misses =
      "nearest, failing one or two limits, with the least change that makes each pass:\n"
      "  upper 4.7k, lower 3.3k: upper element's dissipation at or above P, 0.250001 W against "
      "0.25 W; passes with P at least 0.251 W (+0.4 %)\n"
      "  upper 1k, lower (470||470): output under load below the window, 4.70000 V against "
      "4.75000 V, pulled down by the load, and Ri at or above its maximum, 10000.000 ohm against "
      "10000 ohm; passes with load at least 150k (+50 %) and the Ri window to 100..10.1k (+1 %)\n";
  // Begins after the first row's count: the 10 is joined on by each expectation, right behind its
  // own heading. Counts are set right to the width of the widest, so 4 has a blank before it.
  const std::string counts =
      "       output without load above the window\n"
      " 4         output under load below the window\n"
      " 0  lower element's dissipation at or above P\n"
      " 1  upper element's dissipation at or above P\n"
      " 0                 Ri at or below its minimum\n"
      " 0                 Ri at or above its maximum\n";
  const TdesignAnswer none = NothingPasses(0);
  EXPECT_EQ(DiagnosisText(none),
            "nothing passes: of 16 combinations, rejected first by\n10" + counts + misses);
  // The table form has no header or rows to show here, so it gives exactly the diagnosis, while
  // the configuration lines stay empty.
  EXPECT_EQ(TableText(none), DiagnosisText(none));
  EXPECT_EQ(LinesText(none), "");
  const TdesignAnswer filtered = NothingPasses(2);
  EXPECT_EQ(DiagnosisText(filtered),
            "nothing passes the filters: of 16 combinations, 2 pass every limit, the others "
            "rejected first by\n10" +
                counts + misses);
  const std::string json = JsonText(filtered);
  // Only the part from "results" on is compared; the members before it are covered by the test
  // above. If "results" were absent, substr would throw and the test would fail.
  EXPECT_EQ(
      json.substr(json.find(R"j("results")j")),
      R"j("results":[],"diagnosis":{"accepted":2,"rejected":{"above_unloaded":10,)j"
      R"j("below_loaded":4,"lower_power":0,"upper_power":1,"ri_at_or_below_min":0,)j"
      R"j("ri_at_or_above_max":0},"near_misses":[{"upper":"4700","lower":"3300",)j"
      R"j("limit":"upper_power","value":0.250001,"threshold":0.25,"unit":"W","excess_pct":0.0004,)j"
      R"j("fails":[{"limit":"upper_power","value":0.250001,"threshold":0.25,"unit":"W",)j"
      R"j("excess_pct":0.0004}],"load_is_cause":false,"passes_with":[{"name":"power",)j"
      R"j("value":0.251,"unit":"W","from":0.25,"change_pct":0.4}],"vo_v":4.95000,)j"
      R"j("voload_v":4.85586,"id_ma":1.500000,"ri_ohm":1938.750},{"upper":"1000",)j"
      R"j("lower":"(470||470)","limit":"below_loaded","value":4.70000,"threshold":4.75000,)j"
      R"j("unit":"V","excess_pct":1.05,"fails":[{"limit":"below_loaded","value":4.70000,)j"
      R"j("threshold":4.75000,"unit":"V","excess_pct":1.05},{"limit":"ri_at_or_above_max",)j"
      R"j("value":10000.000,"threshold":10000,"unit":"ohm","excess_pct":0}],)j"
      R"j("load_is_cause":true,"passes_with":[{"name":"load","value":150000,"unit":"ohm",)j"
      R"j("from":100000,"change_pct":50},{"name":"ri_max","value":10100,"unit":"ohm",)j"
      R"j("from":10000,"change_pct":1}],"vo_v":4.90000,"voload_v":4.70000,"id_ma":9.130435,)j"
      R"j("ri_ohm":10000.000}]}})j"
      "\n");
}

// The notation at the edges of its decades and prefixes: a carry that moves
// a value into the next prefix, the exact names against the readings of four
// digits, the micro and milli boundaries of currents and powers.
TEST(DesignOutput, EngineeringNotationAtDecadeAndPrefixEdges) {
  // The micro sign in UTF-8. It is kept apart from the unit because a hexadecimal escape takes in
  // every hexadecimal digit after it, so an A written directly behind it would become part of the
  // escape.
  const char* const micro = "\xC2\xB5";
  // Many values come twice, with `significant` 0 for the exact name and 4 for a reading: 999999 is
  // 999.999k exactly, but rounds to 1.000M.
  const struct {
    const char* plain;
    int power, significant;
    const char* unit;
    std::string shown;
  } cases[] = {
      {"999.5", 0, 4, "", "999.5"},
      {"999.5", 0, 0, "", "999.5"},
      {"999.95", 0, 4, "", "1.000k"},
      {"1000", 0, 0, "", "1k"},
      {"1000", 0, 4, "", "1.000k"},
      {"999999", 0, 0, "", "999.999k"},
      {"999999", 0, 4, "", "1.000M"},
      {"1000000", 0, 0, "", "1M"},
      {"1000000000", 0, 0, "", "1G"},
      {"1000000000", 0, 4, "", "1.000G"},
      {"357000", 0, 0, "", "357k"},
      {"357000", 0, 4, "", "357.0k"},
      {"4700", 0, 0, "", "4.7k"},
      {"220", 0, 0, "", "220"},
      {"1938.750", 0, 4, "", "1.939k"},
      {"0.5", 0, 4, "", "500.0m"},
      {"5000000000000000", 0, 0, "", "5000T"},
      // Currents in milliamperes, as the report prints them.
      {"18.761635", -3, 4, "A", "18.76 mA"},
      {"1.500000", -3, 4, "A", "1.500 mA"},
      {"0.999950", -3, 4, "A", "1.000 mA"},
      {"0.999949", -3, 4, "A", std::string("999.9 ") + micro + "A"},
      {"0.006992", -3, 4, "A", std::string("6.992 ") + micro + "A"},
      {"0.001000", -3, 4, "A", std::string("1.000 ") + micro + "A"},
      {"0.000999", -3, 4, "A", "999.0 nA"},
      {"999.999500", -3, 4, "A", "1.000 A"},
      {"0.000000", -3, 4, "A", "0 A"},
      // Powers in watts.
      {"0.00099995", 0, 4, "W", "1.000 mW"},
      {"0.00099994", 0, 4, "W", std::string("999.9 ") + micro + "W"},
      {"0.0000004999", 0, 4, "W", "499.9 nW"},
      {"0.25", 0, 0, "W", "250 mW"},
      {"1.2", 0, 0, "W", "1.2 W"},
  };
  // The prefix has to be settled after rounding. 0.999949 mA is 999.949 microamperes and rounds to
  // 999.9, while 0.999950 mA rounds up to 1000.0 and has to move on to 1.000 mA. Zero takes
  // neither prefix nor decimals, and above T no prefix is left, so four digits stand before the
  // point in 5000T.
  for (const auto& c : cases) {
    EXPECT_EQ(Engineering(c.plain, c.power, c.significant, c.unit), c.shown)
        << c.plain << " 10^" << c.power << " to " << c.significant;
  }
  // Each number inside a name is converted by itself, and the parentheses and joining signs stay
  // as they are.
  EXPECT_EQ(EngineeringName("(1800||470)"), "(1.8k||470)");
  EXPECT_EQ(EngineeringName("(680+120)"), "(680+120)");
  EXPECT_EQ(EngineeringName("(1000000||2200)"), "(1M||2.2k)");
  // A leading zero is dropped, so the shown name can differ from the written one even without a
  // prefix.
  EXPECT_EQ(EngineeringName("0470"), "470");
}

}  // namespace
}  // namespace merantok::design
