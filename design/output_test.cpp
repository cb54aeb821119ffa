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
  answer.question = {12, 5, 5.00000007, 100000, 10000, 100, 0.25, 1, "0.250000"};
  return answer;
}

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
          .parts = 2,
          .line = "UpperR4700 LowerR3300 the line"};
}

// A pair above, no error known, a spread wider than the deviation.
TrankedRow Wide() {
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
          .parts = 3,
          .wide_spread = true,
          .line = "UpperR(2200||1000) LowerR680 x"};
}

TdesignAnswer NothingPasses(std::uint64_t accepted) {
  TdesignAnswer answer = Answer();
  TdiagnosisRows diagnosis;
  const std::uint64_t rejected[kLimits] = {10, 4, 0, 1, 0, 0};
  std::copy(std::begin(rejected), std::end(rejected), diagnosis.rejected);
  diagnosis.accepted = accepted;
  diagnosis.near_misses = {
      {"4700", "3300", Tlimit::kUpperPower, 0.25, 0.25, 0, "4.95000", "4.85586", 1.5, "1938.750"},
      {"1000", "(470||470)", Tlimit::kAboveUnloaded, 5.2173913, 5, 4.347826, "5.21739", "5.20000",
       9.1304348, "189.655"}};
  answer.diagnosis = diagnosis;
  return answer;
}

// Numbers on the right, names on the left, a star and its note for the wide
// spread, "-" where no error is known, P from the limits used.
TEST(DesignOutput, TheTablePlacesEveryRecord) {
  TdesignAnswer answer = Answer();
  answer.ranked = {Passing(), Wide()};
  EXPECT_EQ(TableText(answer),
            "rank  upper         lower  Voload/V  error/%  worst-case range/V      Id/mA    "
            "Ri/ohm  Pupper/W  Plower/W  parts\n"
            "1     4700          3300    4.85586   +0.125  4.79890 .. 4.91301   1.500000  "
            "1938.750  0.010575  0.007425      2\n"
            "2*    (2200||1000)  680     4.80000        -  4.51680 .. 5.08800  10.000000   "
            "400.000  0.070000  0.050000      3\n"
            "P = 0.250000 W per resistor\n"
            "* the worst-case spread of the resistors' tolerance is wider than the deviation of "
            "5 % asked\n");
  answer.ranked = {Passing()};
  const std::string narrow = TableText(answer);
  EXPECT_EQ(narrow.substr(narrow.rfind("P = ")), "P = 0.250000 W per resistor\n");
  EXPECT_EQ(LinesText(answer), "UpperR4700 LowerR3300 the line\n");
  EXPECT_EQ(CsvText(answer),
            "upper,lower,vo_v,voload_v,id_ma,ri_ohm,spread_up_pct,spread_down_pct\n"
            "4700,3300,4.95000,4.85586,1.500000,1938.750,1.177,-1.173\n");
  EXPECT_EQ(DiagnosisText(answer), "");
}

// The document's members in their order, the error without its '+' or
// null, and the diagnosis null while something passes.
TEST(DesignOutput, TheJsonDocumentHoldsTheQuestionAndEveryRecord) {
  TdesignAnswer answer = Answer();
  answer.ranked = {Passing(), Wide()};
  EXPECT_EQ(JsonText(answer),
            std::string(R"j({"tool":"merantok-design","version":")j") + kVersion +
                R"j(","key":"worst","top":2,"elements":4,"combinations":16,)j"
                R"j("design":{"vin_v":12,"vout_v":5,"deviation_pct":5.00000007,"load_ohm":100000,)j"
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

// The counts by the first limit failed, and each near miss with its value,
// its threshold and how far beyond, or on the limit; the table is the
// diagnosis then, and the document holds it as data.
TEST(DesignOutput, NothingPassingIsSaidInWordsAndInTheDocument) {
  const std::string misses =
      "nearest failing one limit only:\n"
      "  UpperR4700 LowerR3300: upper element's dissipation at or above P, 0.25 W against 0.25 W "
      "(on the limit)\n"
      "  UpperR1000 LowerR(470||470): output without load above the window, 5.2173913 V against "
      "5 V (4.35 % beyond)\n";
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
  EXPECT_EQ(TableText(none), DiagnosisText(none));
  EXPECT_EQ(LinesText(none), "");
  const TdesignAnswer filtered = NothingPasses(2);
  EXPECT_EQ(DiagnosisText(filtered),
            "nothing passes the filters: of 16 combinations, 2 pass every limit, the others "
            "rejected first by\n10" +
                counts + misses);
  const std::string json = JsonText(filtered);
  EXPECT_EQ(json.substr(json.find(R"j("results")j")),
            R"j("results":[],"diagnosis":{"accepted":2,"rejected":{"above_unloaded":10,)j"
            R"j("below_loaded":4,"lower_power":0,"upper_power":1,"ri_at_or_below_min":0,)j"
            R"j("ri_at_or_above_max":0},"near_misses":[{"upper":"4700","lower":"3300",)j"
            R"j("limit":"upper_power","value":0.25,"threshold":0.25,"unit":"W","excess_pct":0,)j"
            R"j("vo_v":4.95000,"voload_v":4.85586,"id_ma":1.5,"ri_ohm":1938.750},)j"
            R"j({"upper":"1000","lower":"(470||470)","limit":"above_unloaded","value":5.2173913,)j"
            R"j("threshold":5,"unit":"V","excess_pct":4.347826,"vo_v":5.21739,"voload_v":5.20000,)j"
            R"j("id_ma":9.1304348,"ri_ohm":189.655}]}})j"
            "\n");
}

}  // namespace
}  // namespace merantok::design
