#include "ranking/ranking_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace merantok::report {
namespace {

TEST(RankingOptions, KeysByName) {
  const std::pair<const char*, std::optional<Tkey>> cases[] = {
      {"error", Tkey::kError}, {"worst", Tkey::kWorst}, {"current", Tkey::kCurrent},
      {"ri", Tkey::kRi},       {"parts", Tkey::kParts}, {"Error", std::nullopt},
      {"", std::nullopt},      {"err", std::nullopt},   {"parts ", std::nullopt},
  };
  for (const auto& [name, key] : cases) EXPECT_EQ(KeyNamed(name), key) << name;
  EXPECT_EQ(KeyNames(" or "), "error, worst, current, ri or parts");
  EXPECT_EQ(KeyNames(", "), "error, worst, current, ri, parts");
}

TEST(RankingOptions, TopCountsFromOneToTheMost) {
  const std::pair<const char*, std::optional<std::size_t>> cases[] = {
      {"1", 1},
      {"10", 10},
      {"0999", 999},
      {"1000", kMaxTop},
      {"0", std::nullopt},
      {"1001", std::nullopt},
      {"", std::nullopt},
      {"1e3", std::nullopt},
      {"+5", std::nullopt},
      {"-1", std::nullopt},
      {" 5", std::nullopt},
      // Far past any size_t: refused, not wrapped round to a small count.
      {"18446744073709551621", std::nullopt},
  };
  for (const auto& [text, count] : cases) EXPECT_EQ(TopCount(text), count) << text;
}

// What a tool would read: the limits as plain decimals, and each unit the
// piece asked them in.
std::vector<std::string> units_asked;

Tdecimal TestLimit(std::string_view option, std::string_view text, std::string_view unit) {
  units_asked.push_back(std::string(option) + " in " + std::string(unit));
  if (text == "bad") throw cli::EUsage(std::string(option) + ": the tool's words");
  return Tdecimal::Of(text);
}
std::string TestNotAKey(std::string_view name) { return "no key " + std::string(name); }
std::string TestNotACount(std::string_view text) { return "no count " + std::string(text); }

constexpr TrankingDialect kWithRi = {TestLimit, TestNotAKey, TestNotACount, true};
constexpr TrankingDialect kWithoutRi = {TestLimit, TestNotAKey, TestNotACount, false};

TEST(RankingOptions, EachOptionSetsItsPartOfTheCriteria) {
  units_asked.clear();
  Tcriteria criteria;
  std::size_t top = kDefaultTop;
  for (const auto& [name, value] :
       std::vector<std::pair<const char*, const char*>>{{"--by", "worst"},
                                                        {"--top", "3"},
                                                        {"--singles", ""},
                                                        {"--max-spread", "1.2"},
                                                        {"--max-current", "0.5"},
                                                        {"--ri-min", "100"},
                                                        {"--ri-max", "2000"}}) {
    EXPECT_TRUE(TakeRankingOption(name, value, kWithRi, criteria, top)) << name;
  }
  EXPECT_EQ(criteria.key, Tkey::kWorst);
  EXPECT_EQ(top, 3u);
  const Tfilters& f = criteria.filters;
  EXPECT_TRUE(f.singles);
  ASSERT_TRUE(f.max_spread && f.max_current && f.ri_min && f.ri_max);
  EXPECT_EQ(f.max_spread->Text(1), "1.2");
  EXPECT_EQ(f.max_current->Text(1), "0.5");
  EXPECT_EQ(f.ri_min->Text(0), "100");
  EXPECT_EQ(f.ri_max->Text(0), "2000");
  EXPECT_EQ(units_asked, (std::vector<std::string>{"--max-spread in %", "--max-current in mA",
                                                   "--ri-min in ohm", "--ri-max in ohm"}));

  // The tool's own options, and Ri's where they are not the filters, are
  // left to the tool untouched.
  Tcriteria untouched;
  std::size_t kept = kDefaultTop;
  for (const char* name : {"--ri-min", "--ri-max", "--vout", "--ri", "--table", "--help"}) {
    EXPECT_FALSE(TakeRankingOption(name, "7", kWithoutRi, untouched, kept)) << name;
  }
  EXPECT_FALSE(untouched.filters.ri_min || untouched.filters.ri_max);
  EXPECT_EQ(kept, kDefaultTop);
}

TEST(RankingOptions, BadValuesAreRefusedInTheToolsWords) {
  const struct {
    const char* name;
    const char* value;
    const char* says;
  } cases[] = {
      {"--by", "price", "no key price"},
      {"--top", "0", "no count 0"},
      {"--top", "", "no count "},
      {"--max-spread", "bad", "--max-spread: the tool's words"},
      {"--ri-max", "bad", "--ri-max: the tool's words"},
  };
  for (const auto& c : cases) {
    Tcriteria criteria;
    std::size_t top = kDefaultTop;
    try {
      TakeRankingOption(c.name, c.value, kWithRi, criteria, top);
      ADD_FAILURE() << c.name << " " << c.value << ": accepted";
    } catch (const cli::EUsage& error) {
      EXPECT_EQ(std::string(error.what()), c.says);
    }
  }
  Tfilters crossed;
  crossed.ri_min = Tdecimal::Of("2000");
  crossed.ri_max = Tdecimal::Of("1000");
  EXPECT_THROW(CheckRiFilters(crossed), cli::EUsage);
  crossed.ri_max = Tdecimal::Of("2000");
  EXPECT_NO_THROW(CheckRiFilters(crossed));
}

TEST(RankingOptions, TheTablesEntriesCarryTheToolsWordsAndTheSharedRest) {
  constexpr cli::Toption top = RankingOption(TrankingOption::kTop, "how many");
  EXPECT_EQ(top.name, "--top");
  EXPECT_EQ(top.value, "N");
  EXPECT_EQ(top.meaning, "how many");
  EXPECT_EQ(top.fallback, std::to_string(kDefaultTop));
  EXPECT_EQ(RankingOption(TrankingOption::kBy, "").fallback, "error");
  EXPECT_EQ(RankingOption(TrankingOption::kSingles, "").value, "");
}

}  // namespace
}  // namespace merantok::report
