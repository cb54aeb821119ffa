// The one grammar as every tool's own parser takes it: each spelling becomes
// in every tool what its plain spelling becomes, where the tool takes that
// quantity, and is refused in the same words where it does not.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "design/question.h"
#include "tools/merantok-catalogue/catalogue_options.h"
#include "tools/merantok-design/design_options.h"
#include "tools/merantok-report/report_options.h"

namespace merantok::quantity {
namespace {

// Marks an outcome as a refusal. The values the columns return are numbers written as text, so
// none of them can begin with it.
constexpr std::string_view kRefused = "refused: ";

// One tool's option: what the tool makes of a text given to it, as text, or
// kRefused and the tool's message.
struct TtoolOption {
  // The program, one space, then the option: Check takes everything after the first space as the
  // option the message must name.
  const char* name;
  // Has to turn a refusal into text by way of Outcome, as Check catches nothing itself.
  std::function<std::string(const std::string& text)> read;
};

// Catches cli::EUsage, the base of EQuantity, so a refusal worded by the tool itself is reported
// in the same form as one from the grammar. Other exceptions pass through and fail the test. The
// value is also formatted inside the call, so `read` must do both parsing and formatting.
template <typename Read>
std::string Outcome(Read read) {
  try {
    return read();
  } catch (const cli::EUsage& error) {
    return std::string(kRefused) + error.what();
  }
}

// Nine significant digits are enough to tell any two different floats apart, so equal texts mean
// that two spellings gave the very same float.
std::string Float(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

// The views point into the strings of `words`, which must outlive them. The temporary vectors
// passed by Report last until the end of the full expression, and so until ParseArguments has
// returned.
std::vector<std::string_view> Views(const std::vector<std::string>& words) {
  return std::vector<std::string_view>(words.begin(), words.end());
}

// merantok-design with one option of the question given `text`.
design::TdesignOptions Design(const std::string& option, const std::string& text) {
  // Vout and RiMax low and high enough for every row's Vin and RiMin.
  std::vector<std::string> words = {"--vin",  "12",   "--vout",   "1",  "--deviation", "1",
                                    "--load", "100k", "--ri-max", "2G", "--ri-min",    "100"};
  bool replaced = false;
  // Names stand at even positions and values at odd ones, so stepping by two never mistakes a
  // value for an option. The bound on k + 1 keeps the value's index inside the vector.
  for (std::size_t k = 0; k + 1 < words.size(); k += 2) {
    if (words[k] == option) {
      // The value is replaced in place rather than given again at the end, so the option stands
      // once on the command line and only the text under test decides.
      words[k + 1] = text;
      replaced = true;
    }
  }
  // Options outside the basic question, such as "--power", are added after it.
  if (!replaced) words.insert(words.end(), {option, text});
  return design::ParseOptions(Views(words));
}

// Report options are read after the word "best", so each text is tried in that one form of the
// command only.
report::TreportOptions Report(const std::string& option, const std::string& text) {
  return report::ParseArguments(Views({"best", option, text}));
}

maker::TcatalogueOptions Catalogue(std::vector<std::string> words) {
  return maker::ParseArguments(Views(words));
}

struct TspellingRow {
  const char* text;
  // Read by the same tool for comparison, so a row needs no expected value of its own for each
  // tool.
  const char* plain;  // the same quantity spelled plainly; nullptr where no tool takes it
  // One entry for each column, in the same order. An entry that isn't null is a part of the
  // message that must appear in the refusal.
  std::vector<const char*> refusals;  // per column: nullptr where it is taken
};

// A taken text is judged by whether the tool makes the same of it as of the plain spelling. Each
// tool is compared with itself, so one may round to a float and another keep a decimal without the
// table having to know.
void Check(const std::vector<TtoolOption>& columns, const std::vector<TspellingRow>& rows) {
  for (const TspellingRow& row : rows) {
    // Guards the index into `refusals` below. A failed ASSERT returns from Check, so the rows
    // after it aren't tried.
    ASSERT_EQ(row.refusals.size(), columns.size()) << row.text;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      SCOPED_TRACE(std::string(columns[c].name) + " '" + row.text + "'");
      const std::string got = columns[c].read(row.text);
      if (row.refusals[c] == nullptr) {
        // A taken row needs its plain spelling, and making a string from a null pointer would be
        // undefined.
        ASSERT_NE(row.plain, nullptr);
        // Equality alone isn't enough: in the row "4700" the text is its own plain spelling, and
        // two identical refusals would compare equal.
        EXPECT_FALSE(got.starts_with(kRefused)) << got;
        EXPECT_EQ(got, columns[c].read(row.plain));
      } else {
        // Cuts "merantok-design --load" down to "--load".
        const std::string option =
            std::string(columns[c].name).substr(std::string(columns[c].name).find(' ') + 1);
        // The outcome must open with, for example, "refused: --load '1m': ", the text standing as
        // it was given, blanks included.
        EXPECT_EQ(got.rfind(std::string(kRefused) + option + " '" + row.text + "': ", 0), 0u)
            << got;
        EXPECT_NE(got.find(row.refusals[c]), std::string::npos) << got;
      }
    }
  }
}

// The columns agree on the spelling but not on the range. "2R2" and "0.5" are refused only by the
// catalogue, which wants whole ohms from 1 up, and "0" is taken only by the report. "none" is
// taken by --load alone, where it equals the largest float written out in full.
TEST(QuantityInEveryTool, Resistances) {
  const std::vector<TtoolOption> columns = {
      {"merantok-design --load",
       [](const std::string& t) {
         return Outcome([&] { return Float(Design("--load", t).design.Rload); });
       }},
      {"merantok-design --ri-min",
       [](const std::string& t) {
         return Outcome([&] { return Float(Design("--ri-min", t).design.RiMin); });
       }},
      {"merantok-catalogue --from",
       [](const std::string& t) {
         return Outcome([&] {
           // The upper end of 1G lies above every resistance this column takes, so the two ends
           // are in order in each accepted row.
           return std::to_string(*Catalogue({"--eseries", "E24", "--from", t, "--to", "1G"}).from);
         });
       }},
      {"merantok-report --ri-min",
       [](const std::string& t) {
         return Outcome([&] { return Report("--ri-min", t).criteria.filters.ri_min->Text(6); });
       }},
  };
  // A named null pointer, so that the rows below say which tools take the text.
  const char* const kTaken = nullptr;
  Check(columns,
        {
            {"4700", "4700", {kTaken, kTaken, kTaken, kTaken}},
            {"4k7", "4700", {kTaken, kTaken, kTaken, kTaken}},
            {"4K7", "4700", {kTaken, kTaken, kTaken, kTaken}},
            {"4.7k", "4700", {kTaken, kTaken, kTaken, kTaken}},
            {"4.7e3", "4700", {kTaken, kTaken, kTaken, kTaken}},
            {"100e3", "100000", {kTaken, kTaken, kTaken, kTaken}},
            {"1M", "1000000", {kTaken, kTaken, kTaken, kTaken}},
            {"1M5", "1500000", {kTaken, kTaken, kTaken, kTaken}},
            {"220R", "220", {kTaken, kTaken, kTaken, kTaken}},
            {"2.2k\xCE\xA9", "2200", {kTaken, kTaken, kTaken, kTaken}},
            {"10 kohm", "10000", {kTaken, kTaken, kTaken, kTaken}},
            {" 33 Ohms ", "33", {kTaken, kTaken, kTaken, kTaken}},
            {"2R2", "2.2", {kTaken, kTaken, "not a whole number of ohms", kTaken}},
            {"0.5", "0.5", {kTaken, kTaken, "below 1 ohm", kTaken}},
            {"0", "0", {"must be above 0", "must be above 0", "below 1 ohm", kTaken}},
            {"none",
             "340282350000000000000000000000000000000",
             {kTaken, "not a resistance", "not a resistance", "not a resistance"}},
            {"inf",
             "340282350000000000000000000000000000000",
             {kTaken, "not a resistance", "not a resistance", "not a resistance"}},
            {"1m", nullptr, {"m is milli", "m is milli", "m is milli", "m is milli"}},
            {"5V",
             nullptr,
             {"not a resistance", "not a resistance", "not a resistance", "not a resistance"}},
            {"-1k",
             nullptr,
             {"must be above 0", "must be above 0", "not a resistance", "can't be negative"}},
            {"4k7k",
             nullptr,
             {"not a resistance", "not a resistance", "not a resistance", "not a resistance"}},
        });
  // No load is the largest float, the answer the dialogue stores for
  // 3.4028235e35 kilo-ohms.
  EXPECT_EQ(Design("--load", "none").design.Rload, design::kNoLoad);
}

// Both options need a voltage above 0, so "0" is refused like "-5". The accepted rows stay above
// the 1 V output that Design puts in its basic question.
TEST(QuantityInEveryTool, Voltages) {
  const std::vector<TtoolOption> columns = {
      {"merantok-design --vin",
       [](const std::string& t) {
         return Outcome([&] { return Float(Design("--vin", t).design.Vin); });
       }},
      {"merantok-report --vout",
       [](const std::string& t) {
         return Outcome([&] { return Report("--vout", t).Vout->Text(6); });
       }},
  };
  const char* const kTaken = nullptr;
  Check(columns, {
                     {"12", "12", {kTaken, kTaken}},
                     {"12V", "12", {kTaken, kTaken}},
                     {"12 v", "12", {kTaken, kTaken}},
                     {"3.3 V", "3.3", {kTaken, kTaken}},
                     {"12000mV", "12", {kTaken, kTaken}},
                     {"1.2e1", "12", {kTaken, kTaken}},
                     {"+12", "12", {kTaken, kTaken}},
                     {"0", nullptr, {"must be above 0", "must be above 0"}},
                     {"-5", nullptr, {"must be above 0", "must be above 0"}},
                     {"12 A", nullptr, {"not a voltage", "not a voltage"}},
                     {"12kV", nullptr, {"not a voltage", "not a voltage"}},
                     {"none", nullptr, {"not a voltage", "not a voltage"}},
                 });
}

// The plain spelling of "500uW" is "0.5mW" and not "0.5", since a bare power between 0 and 1 is
// itself refused.
TEST(QuantityInEveryTool, PowersPercentagesAndCurrents) {
  const char* const kTaken = nullptr;
  // A bare power is milliwatts in both tools that take one.
  Check(
      {
          {"merantok-design --power",
           [](const std::string& t) {
             return Outcome([&] { return Float(*Design("--power", t).Pmax); });
           }},
          {"merantok-catalogue --power",
           [](const std::string& t) {
             return Outcome([&] {
               // The stored number is only compared with what "250" or "0.5mW" gives in the same
               // field, so its scale doesn't matter here. The series and decades complete the
               // command around the option under test.
               return std::to_string(
                   *Catalogue({"--eseries", "E24", "--decades", "1", "--power", t}).power_milli);
             });
           }},
      },
      {
          {"250mW", "250", {kTaken, kTaken}},
          {"0.25W", "250", {kTaken, kTaken}},
          {"250 mW", "250", {kTaken, kTaken}},
          {"500uW", "0.5mW", {kTaken, kTaken}},
          {"0.25",
           nullptr,
           {"write --power 250mW or --power 0.25W", "write --power 250mW or --power 0.25W"}},
          {"1kW", nullptr, {"the unit is mW or W", "the unit is mW or W"}},
          {"5%", nullptr, {"the unit is mW or W", "the unit is mW or W"}},
      });
  // Four options in two forms of storage take the same percentages: a written % changes nothing,
  // and "5e-1" is 0.5. A prefix is no part of a percentage, so "1k" is refused by the grammar,
  // while "-1" is refused for its sign.
  Check(
      {
          {"merantok-design --tolerance",
           [](const std::string& t) {
             return Outcome([&] { return Float(*Design("--tolerance", t).TolPercent); });
           }},
          {"merantok-catalogue --tolerance",
           [](const std::string& t) {
             return Outcome([&] {
               return std::to_string(
                   *Catalogue({"--eseries", "E24", "--decades", "1", "--tolerance", t})
                        .tolerance_milli);
             });
           }},
          {"merantok-design --max-spread",
           [](const std::string& t) {
             return Outcome(
                 [&] { return Design("--max-spread", t).criteria.filters.max_spread->Text(6); });
           }},
          {"merantok-report --max-spread",
           [](const std::string& t) {
             return Outcome(
                 [&] { return Report("--max-spread", t).criteria.filters.max_spread->Text(6); });
           }},
      },
      {
          {"1", "1", {kTaken, kTaken, kTaken, kTaken}},
          {"1%", "1", {kTaken, kTaken, kTaken, kTaken}},
          {"0.5 %", "0.5", {kTaken, kTaken, kTaken, kTaken}},
          {"5e-1", "0.5", {kTaken, kTaken, kTaken, kTaken}},
          {"1k",
           nullptr,
           {"not a percentage", "not a percentage", "not a percentage", "not a percentage"}},
          {"-1",
           nullptr,
           {"can't be negative", "can't be negative", "can't be negative", "can't be negative"}},
      });
  // A bare current filter is milliamperes, as the report prints Id.
  Check(
      {
          {"merantok-design --max-current",
           [](const std::string& t) {
             // The bare number and the one with a unit may be scanned into different digits:
             // "500uA" is 500 x 10^-3 mA and "0.5" is 5 x 10^-1. Text has to write both alike for
             // the row to pass.
             return Outcome(
                 [&] { return Design("--max-current", t).criteria.filters.max_current->Text(6); });
           }},
          {"merantok-report --max-current",
           [](const std::string& t) {
             return Outcome(
                 [&] { return Report("--max-current", t).criteria.filters.max_current->Text(6); });
           }},
      },
      {
          {"1mA", "1", {kTaken, kTaken}},
          {"500uA", "0.5", {kTaken, kTaken}},
          {"500\xC2\xB5"
           "A",
           "0.5",
           {kTaken, kTaken}},
          {"50nA", "0.00005", {kTaken, kTaken}},
          {"0.002A", "2", {kTaken, kTaken}},
          {"2", "2", {kTaken, kTaken}},
          {"5 V", nullptr, {"not a current", "not a current"}},
      });
}

// The deviation is the design's alone: below 100 %.
TEST(QuantityInEveryTool, TheDeviationIsBelowAHundredPercent) {
  for (const char* taken : {"1", "1%", "99.9", "0.01 %"}) {
    // Asks only for a result above 0, which "0.01 %" would miss if it were rounded away.
    EXPECT_GT(Design("--deviation", taken).design.Accuracy, 0) << taken;
  }
  // 100 itself is already out, while 99.9 above is in. "1e3" and "250 %" show that the limit
  // applies to the value, however it is spelled.
  for (const char* refused : {"100", "100%", "1e3", "250 %"}) {
    const std::string got =
        Outcome([&] { return Float(Design("--deviation", refused).design.Accuracy); });
    EXPECT_NE(got.find("must be below 100 %"), std::string::npos) << refused << ": " << got;
  }
}

}  // namespace
}  // namespace merantok::quantity
