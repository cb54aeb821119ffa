/*
 * Checks the ranking options from the single values up to whole settings: key names and counts are
 * read alone, then TakeRankingOption is run on names and values and the criteria it filled are
 * inspected. Two dialects that differ only in ri_filters show when the Ri names are taken and when
 * they are left to the tool. Most tests walk a table of cases and stream the failing input into
 * the message, since one loop covers many inputs. The refusals are matched by a part of their
 * text.
 */
#include "ranking/ranking_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace merantok::report {
namespace {

// Names must match whole and in case: "err" is no abbreviation of error, and neither a trailing
// space nor a capital is forgiven.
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

// The two upper refusals come from different places in TopCount. "1001" is only 100 before its
// last digit, so it gets through the loop and fails the range check at the end; the longest case
// fails inside the loop at its fifth digit, when the value is already 1844. That number is 2^64 +
// 5, which a 64-bit count would wrap to 5.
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

// The wording is made up for these tests, so a message that contains it can only have come through
// the dialect's function pointers.
std::string TestNotAKey(std::string_view name) { return "no key " + std::string(name); }
std::string TestNotACount(std::string_view text) { return "no count " + std::string(text); }

constexpr TrankingDialect kWithRi = {TestNotAKey, TestNotACount, true};
constexpr TrankingDialect kWithoutRi = {TestNotAKey, TestNotACount, false};

TEST(RankingOptions, EachOptionSetsItsPartOfTheCriteria) {
  // One criteria object takes all the options in turn, so the checks below also show that a later
  // option leaves the earlier settings alone. The key and the count given differ from their
  // defaults, error and 10, so an option that did nothing would be noticed.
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
  // Stops the test if a limit is missing, because the lines below dereference each of them.
  ASSERT_TRUE(f.max_spread && f.max_current && f.ri_min && f.ri_max);
  EXPECT_EQ(f.max_spread->Text(1), "1.2");
  EXPECT_EQ(f.max_current->Text(1), "0.5");
  EXPECT_EQ(f.ri_min->Text(0), "100");
  EXPECT_EQ(f.ri_max->Text(0), "2000");

  // The tool's own options, and Ri's where they are not the filters, are
  // left to the tool untouched.
  Tcriteria untouched;
  std::size_t kept = kDefaultTop;
  // The first two names are in the shared table but this dialect turns them down; the others are
  // not in the table at all.
  for (const char* name : {"--ri-min", "--ri-max", "--vout", "--ri", "--table", "--help"}) {
    EXPECT_FALSE(TakeRankingOption(name, "7", kWithoutRi, untouched, kept)) << name;
  }
  EXPECT_FALSE(untouched.filters.ri_min || untouched.filters.ri_max);
  EXPECT_EQ(kept, kDefaultTop);
}

// Each filter's limit in its unit: a bare number is in the unit the report
// prints (percent, milliamperes, ohms), and a written unit is converted.
TEST(RankingOptions, FilterLimitsTakeTheirUnits) {
  // The pointer to member names the filter each option should fill, so one loop can check all of
  // them. The limits are counted in the filter's own unit: 0.002A is 2 and 500uA is 0.5, both in
  // milliamperes. The bytes \xCE\xA9 are the ohm sign, a capital omega, in UTF-8.
  const struct {
    const char* name;
    const char* value;
    std::optional<Tdecimal> Tfilters::*limit;
    const char* exactly;
  } cases[] = {
      {"--max-spread", "1.5%", &Tfilters::max_spread, "1.5"},
      {"--max-spread", "1.5", &Tfilters::max_spread, "1.5"},
      {"--max-current", "1mA", &Tfilters::max_current, "1"},
      {"--max-current", "500uA", &Tfilters::max_current, "0.5"},
      {"--max-current", "0.002A", &Tfilters::max_current, "2"},
      {"--max-current", "2.5", &Tfilters::max_current, "2.5"},
      {"--max-current", "1e-1", &Tfilters::max_current, "0.1"},
      {"--ri-min", "1k", &Tfilters::ri_min, "1000"},
      {"--ri-min", "4k7", &Tfilters::ri_min, "4700"},
      {"--ri-max", "2.2k\xCE\xA9", &Tfilters::ri_max, "2200"},
      {"--ri-max", "0", &Tfilters::ri_max, "0"},
  };
  for (const auto& c : cases) {
    Tcriteria criteria;
    std::size_t top = kDefaultTop;
    ASSERT_TRUE(TakeRankingOption(c.name, c.value, kWithRi, criteria, top)) << c.name;
    const std::optional<Tdecimal>& limit = criteria.filters.*c.limit;
    // A limit of 0 is still a limit: for "--ri-max 0" the optional must hold a value, not be
    // empty.
    ASSERT_TRUE(limit) << c.name << " " << c.value;
    // Compared as exact decimals, so a conversion that was off in a late digit would fail.
    EXPECT_EQ(*limit, Tdecimal::Of(c.exactly)) << c.name << " " << c.value;
  }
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
      {"--max-spread", "bad", "--max-spread 'bad': not a percentage"},
      {"--max-current", "5 V", "--max-current '5 V': not a current"},
      {"--max-current", "-1", "--max-current '-1': can't be negative"},
      {"--ri-max", "bad", "--ri-max 'bad': not a resistance"},
      {"--ri-min", "1m", "m is milli"},
      {"--ri-min", "1e70", "more digits than an exact decimal of the report holds"},
  };
  for (const auto& c : cases) {
    Tcriteria criteria;
    std::size_t top = kDefaultTop;
    try {
      TakeRankingOption(c.name, c.value, kWithRi, criteria, top);
      // Reached only when nothing was thrown; without it an accepted bad value would pass
      // unnoticed.
      ADD_FAILURE() << c.name << " " << c.value << ": accepted";
    } catch (const cli::EUsage& error) {
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
    }
  }
  // The window is checked apart from the options, since each end is valid alone and only the pair
  // can be wrong.
  Tfilters crossed;
  crossed.ri_min = Tdecimal::Of("2000");
  crossed.ri_max = Tdecimal::Of("1000");
  EXPECT_THROW(CheckRiFilters(crossed), cli::EUsage);
  // Both ends excluded: equal ends leave nothing between them.
  crossed.ri_max = Tdecimal::Of("2000");
  EXPECT_THROW(CheckRiFilters(crossed), cli::EUsage);
  // A thousandth of an ohm above the lower end is enough, as the ends are compared exactly.
  crossed.ri_max = Tdecimal::Of("2000.001");
  EXPECT_NO_THROW(CheckRiFilters(crossed));
}

TEST(RankingOptions, TheTablesEntriesCarryTheToolsWordsAndTheSharedRest) {
  // Being constexpr, this also makes the compiler prove that an entry can be built at compile
  // time, as a tool's constant table needs.
  constexpr cli::Toption top = RankingOption(TrankingOption::kTop, "how many");
  EXPECT_EQ(top.name, "--top");
  EXPECT_EQ(top.value, "N");
  EXPECT_EQ(top.meaning, "how many");
  // The table spells the default as text, so it is held against the number itself.
  EXPECT_EQ(top.fallback, std::to_string(kDefaultTop));
  EXPECT_EQ(RankingOption(TrankingOption::kBy, "").fallback, "error");
  EXPECT_EQ(RankingOption(TrankingOption::kSingles, "").value, "");
}

}  // namespace
}  // namespace merantok::report
