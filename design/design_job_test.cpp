#include "design/design_job.h"

#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "design/diagnosis.h"
#include "design/question.h"
#include "ranking/decimal.h"
#include "report_line/report_reader.h"
#include "resolver/test_support.h"

namespace merantok::design {
namespace {

// Of these only 4700 over 3300 passes the question below: Id 1.5 mA, the
// upper element dissipating 10.575 mW and the lower 7.425 mW.
const std::string kFive = "P250\r\nT1\r\n1000\r\n2200\r\n3300\r\n4700\r\n10000\r\n";

// 12 V to 5 V within 5 %, a 100 k load, Ri from 100 to 10 k, ranked by the error.
TdesignRequest Request(const std::string& catalogue) {
  TdesignRequest request;
  request.catalogue_name = "parts.in";
  request.catalogue = catalogue;
  request.design = test_support::Typed(12, 5, 5, 100, 10, 0.1f);
  request.criteria.Vout = report::Tdecimal::Of("5");
  return request;
}

// Every field of a record, named, so that a mismatch says which.
std::vector<std::string> Fields(const TrankedRow& row) {
  return {"rank " + std::to_string(row.rank),
          "upper " + row.upper,
          "lower " + row.lower,
          "Vo " + row.Vo,
          "Voload " + row.Voload,
          "Id " + row.Id,
          "Ri " + row.Ri,
          "spreads " + row.SpreadUp + " " + row.SpreadDown,
          "error " + row.error_percent.value_or("none"),
          "range " + row.range_low + " " + row.range_high,
          "P " + row.Pupper + " " + row.Plower,
          "P shown " + row.Pupper_shown + " " + row.Plower_shown,
          "parts " + std::to_string(row.parts),
          std::string("wide ") + (row.wide_spread ? "yes" : "no"),
          "line " + row.line};
}

// The one passing configuration as each form shows it; the tolerance moves
// the spreads and the range past the deviation asked, and an error is only
// known against a Vout other than 0.
TEST(DesignJob, ARecordHoldsWhatTheFormsShowOfItsConfiguration) {
  const struct {
    const char* label;
    std::optional<float> TolPercent;
    const char* Vout;
    const char *up, *down, *error, *low, *high;
    bool wide;
  } cases[] = {
      {"as the catalogue says", std::nullopt, "5", "1.177", "-1.173", "-2.883", "4.79890",
       "4.91301", false},
      {"a 5 % tolerance", 5.0f, "5", "5.927", "-5.824", "-2.883", "4.57305", "5.14367", true},
      {"ranked against 0 V", std::nullopt, "0", "1.177", "-1.173", "none", "4.79890", "4.91301",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TdesignRequest request = Request(kFive);
    request.TolPercent = c.TolPercent;
    request.criteria.Vout = report::Tdecimal::Of(c.Vout);
    const TdesignAnswer answer = AnswerDesign(request);
    ASSERT_EQ(answer.ranked.size(), 1u);
    const std::string up = c.up, down = c.down;
    const std::vector<std::string> expected = {
        "rank 1",
        "upper 4700",
        "lower 3300",
        "Vo 4.95000",
        "Voload 4.85586",
        "Id 1.500000",
        "Ri 1938.750",
        "spreads " + up + " " + down,
        std::string("error ") + c.error,
        std::string("range ") + c.low + " " + c.high,
        "P 0.010575 0.007425",
        "P shown 0.01058 0.007425",
        "parts 2",
        std::string("wide ") + (c.wide ? "yes" : "no"),
        "line UpperR4700 LowerR3300 Vo=4.95000V  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
        "VoutTollerance +" +
            up + "%," + down + "%"};
    EXPECT_EQ(Fields(answer.ranked[0]), expected);
    EXPECT_FALSE(answer.diagnosis);
    EXPECT_EQ(answer.elements, 5);
    EXPECT_EQ(answer.combinations, 25);
    EXPECT_EQ(answer.searched.accepted, 1u);
    EXPECT_EQ(answer.question.TolPercent, c.TolPercent ? "5" : "1");
    EXPECT_EQ(answer.question.Pmax, "0.25");
  }
}

// With parallel and series pairs on both sides, the records are the search's
// best in its order, each number the one its line prints, and the parts
// those of the legs the names belong to.
TEST(DesignJob, RecordsAreTheSearchsBestWithTheirLinesNumbersAndLegsParts) {
  const std::string catalogue = "P250\r\nT1\r\n470\r\n1000\r\n2200\r\n3300\r\n4700\r\n10000\r\n";
  TdesignRequest request = Request(catalogue);
  request.parallel = true;
  request.series = true;
  request.top = 1000;
  const TdesignJob job = PrepareDesign(request);
  const TdesignAnswer answer = AnswerDesign(job);
  const std::vector<Tfound> best = SearchBest(job.legs, job.search, job.criteria, job.top);
  ASSERT_EQ(answer.ranked.size(), best.size());
  std::set<int> groups_seen;
  for (std::size_t k = 0; k < best.size(); ++k) {
    const TrankedRow& row = answer.ranked[k];
    SCOPED_TRACE(row.line);
    EXPECT_EQ(row.rank, static_cast<int>(k) + 1);
    EXPECT_EQ(row.line, best[k].line);
    const std::string names = "UpperR" + row.upper + " LowerR" + row.lower + " ";
    ASSERT_EQ(row.line.substr(0, names.size()), names);
    // The reader knows the program's names only: the numbers behind plain ones.
    const std::string plain = "UpperR1 LowerR1 " + row.line.substr(names.size());
    const TconfigFields read = ReadReportLine(plain).config;
    EXPECT_EQ(row.Vo, read.Vo);
    EXPECT_EQ(row.Voload, read.Voload);
    EXPECT_EQ(row.Id, read.Id);
    EXPECT_EQ(row.Ri, read.Ri);
    EXPECT_EQ(row.SpreadUp, read.SpreadUp);
    EXPECT_EQ(row.SpreadDown, read.SpreadDown);
    int parts = 0;
    for (std::int32_t cell = 0; cell < job.legs.Count(); ++cell) {
      const std::string_view name = job.legs.table.cells[cell].name;
      const Tgroup group = job.legs.GroupOf(cell);
      if (name == row.upper) parts += Tlegs::Resistors(group);
      if (name == row.lower) parts += Tlegs::Resistors(group);
      if (name == row.upper || name == row.lower) groups_seen.insert(static_cast<int>(group));
    }
    EXPECT_EQ(row.parts, parts);
  }
  EXPECT_EQ(groups_seen.size(), static_cast<std::size_t>(kGroups)) << "every kind of leg ranked";
}

// Nothing passes: the answer is the diagnosis, counts and near misses, with
// the elements' names and the numbers as the forms show them.
TEST(DesignJob, NothingPassingAnswersWithTheDiagnosis) {
  // P just under the upper element's 10.575 mW: only the power fails.
  TdesignRequest request = Request(kFive);
  request.Pmax = 0.0105f;
  const TdesignAnswer answer = AnswerDesign(request);
  EXPECT_TRUE(answer.ranked.empty());
  ASSERT_TRUE(answer.diagnosis);
  const TdiagnosisRows& d = *answer.diagnosis;
  EXPECT_EQ(std::vector<std::uint64_t>(std::begin(d.rejected), std::end(d.rejected)),
            (std::vector<std::uint64_t>{15, 9, 0, 1, 0, 0}));
  EXPECT_EQ(d.accepted, 0u);
  ASSERT_FALSE(d.near_misses.empty());
  const TnearMissRow& miss = d.near_misses.front();
  EXPECT_EQ(miss.upper, "4700");
  EXPECT_EQ(miss.lower, "3300");
  ASSERT_EQ(miss.fails.size(), 1u);
  EXPECT_EQ(miss.fails[0].limit, Tlimit::kUpperPower);
  EXPECT_EQ(miss.fails[0].value, "0.010575");
  EXPECT_EQ(miss.fails[0].threshold, "0.0105");
  EXPECT_EQ(miss.fails[0].excess_percent, "0.714");
  EXPECT_FALSE(miss.load_is_cause);
  ASSERT_EQ(miss.passes_with.size(), 1u);
  EXPECT_EQ(miss.passes_with[0].setting, Tsetting::kPower);
  EXPECT_EQ(miss.passes_with[0].value, "0.0106");
  EXPECT_EQ(miss.passes_with[0].from, "0.0105");
  EXPECT_EQ(miss.passes_with[0].change_percent, "+0.952");
  EXPECT_EQ(miss.Vo, "4.95000");
  EXPECT_EQ(miss.Voload, "4.85586");
  EXPECT_EQ(miss.Id, "1.500000");
  EXPECT_EQ(miss.Ri, "1938.750");
  EXPECT_EQ(answer.question.Pmax, "0.0105");
  // A voltage miss: the window's edges from the values as written.
  const TnearMissRow& voltage = d.near_misses.back();
  ASSERT_FALSE(voltage.fails.empty());
  for (const TlimitMissRow& fail : voltage.fails) {
    const bool above = fail.limit == Tlimit::kAboveUnloaded;
    if (above || fail.limit == Tlimit::kBelowLoaded) {
      EXPECT_EQ(fail.threshold, above ? "5.25000" : "4.75000");
    }
  }

  // Every limit met, the filter not: the diagnosis counts what passed.
  request = Request(kFive);
  request.criteria.filters.max_current = report::Tdecimal::Of("1");
  const TdesignAnswer filtered = AnswerDesign(request);
  EXPECT_TRUE(filtered.ranked.empty());
  ASSERT_TRUE(filtered.diagnosis);
  EXPECT_EQ(filtered.diagnosis->accepted, 1u);
  EXPECT_EQ(std::accumulate(std::begin(filtered.diagnosis->rejected),
                            std::end(filtered.diagnosis->rejected), filtered.diagnosis->accepted),
            25u);
}

// The question's values come back as the user wrote them, whatever float
// each became: the shortest decimal the options read back as it.
TEST(DesignJob, TheQuestionIsShownAsWritten) {
  TdesignRequest request = Request(kFive);
  std::string plain;
  request.design.Vin = Voltage("--vin", "12.6", plain);
  request.design.Vout = Voltage("--vout", "1.818", plain);
  request.criteria.Vout = report::Tdecimal::Of(plain);
  request.design.Accuracy = Deviation("--deviation", "0.001");
  request.design.Rload = Resistance("--load", "4k7");
  request.design.RiMax = Resistance("--ri-max", "2.2M");
  request.design.RiMin = Resistance("--ri-min", "33.3");
  request.Pmax = Power("--power", "100mW");
  request.TolPercent = Tolerance("--tolerance", "0.1%");
  const TquestionShown q = AnswerDesign(request).question;
  EXPECT_EQ(std::vector<std::string>({q.Vin, q.Vout, q.deviation_percent, q.Rload, q.RiMax, q.RiMin,
                                      q.Pmax, q.TolPercent}),
            std::vector<std::string>(
                {"12.6", "1.818", "0.001", "4700", "2200000", "33.3", "0.1", "0.1"}));
  // The floats themselves are not those numbers.
  EXPECT_NE(static_cast<double>(request.design.Vout), 1.818);
  EXPECT_NE(100 * static_cast<double>(request.design.Accuracy), 0.001);
}

// A request the search cannot answer is refused with what to give instead;
// the overrides stand in for what the catalogue lacks.
TEST(DesignJob, BadRequestsSayWhatToGive) {
  const std::string no_power = "1000\r\n2200\r\n";
  const std::string no_values = "P250\r\nT1\r\n#nothing yet\r\n";
  const std::string bad_line = "P250\r\n1000\r\n2k2\r\n";
  const struct {
    const char* label;
    const std::string* catalogue;
    const char* eseries;
    std::optional<float> Pmax, TolPercent;
    const char* says;  // empty: accepted
  } cases[] = {
      {"no P line", &no_power, "", std::nullopt, std::nullopt,
       "parts.in gives no power limit: add a line such as P250"},
      {"no P line, --power", &no_power, "", 0.25f, std::nullopt, ""},
      {"a zero power", &kFive, "", 0.0f, std::nullopt, "parts.in gives no power limit"},
      {"a series without power", &kFive, "E6", std::nullopt, std::nullopt,
       "--eseries needs --power, such as --power 250mW"},
      {"a series with power", &kFive, "E6", 0.25f, std::nullopt, ""},
      {"a negative tolerance", &kFive, "", std::nullopt, -1.0f,
       "a negative tolerance means nothing: give --tolerance 1"},
      {"no values", &no_values, "", std::nullopt, std::nullopt, "parts.in holds no values"},
      {"a line the program stops on", &bad_line, "", std::nullopt, std::nullopt, "parts.in:3: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TdesignRequest request = Request(*c.catalogue);
    request.eseries = c.eseries;
    request.from = "1k";
    request.to = "10k";
    request.Pmax = c.Pmax;
    request.TolPercent = c.TolPercent;
    std::string said;
    try {
      const TdesignJob job = PrepareDesign(request);
      if (c.Pmax) {
        EXPECT_EQ(job.search.limits.Pmax, *c.Pmax);
      }
    } catch (const EDesignInput& error) {
      said = error.what();
    }
    if (*c.says == '\0') {
      EXPECT_EQ(said, "");
    } else {
      EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
  }
}

}  // namespace
}  // namespace merantok::design
