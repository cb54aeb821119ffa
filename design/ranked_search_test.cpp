#include "design/ranked_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "design/parts_on_hand.h"
#include "design/test_support.h"

#include "ranking/decimal.h"
#include "resolver/test_support.h"

namespace merantok::design {
namespace {

using report::Tdecimal;
using report::Tkey;

// Keeps the ranking order, so comparing two of these lists checks length, sequence and printed
// text at once; keys and order numbers are not compared.
std::vector<std::string> Lines(const std::vector<Tfound>& found) {
  std::vector<std::string> lines;
  for (const Tfound& f : found) lines.push_back(f.line);
  return lines;
}

// The targets come as decimal text because keys are exact decimals: a float 3.3 would not be
// exactly 3.3. Ri may stay "0" only where the key is not kRi.
report::Tcriteria Criteria(Tkey key, const char* Vout, const char* Ri = "0") {
  report::Tcriteria criteria;
  criteria.key = key;
  criteria.Vout = Tdecimal::Of(Vout);
  criteria.Ri = Tdecimal::Of(Ri);
  return criteria;
}

// A few catalogues and designs, every key, several list lengths and
// filters: the pruned search against every combination tried in order.
TEST(RankedSearch, EqualsThePlainEnumerationForEveryKeyAndLegs) {
  std::mt19937 random(22);
  const std::vector<std::vector<int>> catalogues = {
      {1000, 2200, 3300, 4700, 10000},
      {100, 150, 220, 330, 470, 680, 1000, 1500, 2200, 3300, 4700, 6800},
      {10, 47, 1000, 1000, 4700, 22000, 100000, 1000000},
  };
  struct Tcase {
    float Vin, Vout, accuracy, load_k, ri_max_k, ri_min_k;
    const char* Vout_text;
  };
  const Tcase designs[] = {
      {12, 5, 5, 100, 10, 0.1f, "5"},
      {5, 3.3f, 2, 1000, 100, 0.01f, "3.3"},
      {24, 2.048f, 1, 50, 5, 0.2f, "2.048"},
      {3.3f, 1.2f, 10, 10, 2, 0.01f, "1.2"},
  };
  const Tkey keys[] = {Tkey::kError, Tkey::kWorst, Tkey::kCurrent, Tkey::kRi, Tkey::kParts};
  int compared = 0;
  for (const auto& values : catalogues) {
    const auto singles = Singles(values);
    for (const bool parallel : {false, true}) {
      for (const bool series : {false, true}) {
        const Tlegs legs = BuildLegs(*singles, parallel, series);
        for (const Tcase& dc : designs) {
          const Tsearch search{test_support::Typed(dc.Vin, dc.Vout, dc.accuracy, dc.load_k,
                                                   dc.ri_max_k, dc.ri_min_k),
                               {0.25f, static_cast<float>(random() % 3)}};
          for (const Tkey key : keys) {
            for (const std::size_t top : {std::size_t{1}, std::size_t{4}, std::size_t{30}}) {
              report::Tcriteria criteria = Criteria(key, dc.Vout_text, "1000");
              // The design tool's ties as often as the report tool's.
              if (random() % 2 == 0) criteria.ties = report::Tties::kPrinted;
              if (random() % 4 == 0) criteria.filters.singles = true;
              if (random() % 4 == 0) criteria.filters.max_current = Tdecimal::Of("20");
              const auto plain = SearchBestPlain(legs, search, criteria, top);
              const auto pruned = SearchBest(legs, search, criteria, top);
              ASSERT_EQ(Lines(pruned), Lines(plain))
                  << "catalogue of " << values.size() << " parallel " << parallel << " series "
                  << series << " Vout " << dc.Vout_text << " key " << static_cast<int>(key)
                  << " top " << top << " ties " << static_cast<int>(criteria.ties);
              compared += !plain.empty();
            }
          }
        }
      }
    }
  }
  // The cases are worth something only where configurations pass.
  EXPECT_GT(compared, 200);
}

// The stock and the board against every combination tried: on catalogues
// with repeated values, with and without the stock, by every key and by new
// values first, the pruned search keeps the first `top` lines of the plain
// one that use no value more often than the catalogue lists it (counted
// from the names), with `by_new` stably sorted by their new values.
TEST(RankedSearch, PartsOnHandEqualTheFilteredEnumeration) {
  std::mt19937 random(31);
  const std::vector<std::vector<int>> catalogues = {
      {1000, 2200, 1000, 4700, 2200, 1000, 10000},
      {100, 150, 220, 330, 470, 680, 1000, 330, 1500, 2200, 3300, 4700, 6800, 470},
  };
  const Tkey keys[] = {Tkey::kError, Tkey::kWorst, Tkey::kCurrent, Tkey::kRi, Tkey::kParts};
  int compared = 0, held_back = 0, reordered = 0;
  for (const auto& values : catalogues) {
    std::map<std::string, int> listed;
    for (const int v : values) ++listed[std::to_string(v)];
    const auto singles = Singles(values);
    TstockedSingles stocked = MergeRepeated(*singles);
    for (const bool stock : {false, true}) {
      const Tlegs legs = BuildLegs(stock ? *stocked.singles : *singles, true, true);
      for (const float Vout : {5.0f, 3.0f, 8.0f}) {
        const Tsearch search{test_support::Typed(12, Vout, 4, 1000, 100, 0.01f), {0.25f, 1}};
        std::set<std::string> on_board;
        std::vector<TboardValue> board;
        for (const auto& [name, count] : listed) {
          if (random() % 3 != 0) continue;
          on_board.insert(name);
          board.push_back({name, static_cast<float>(std::stoi(name))});
        }
        const auto fresh = [&](const Tfound& f) {
          std::set<std::string> names;
          for (const std::int32_t cell : {f.upper, f.lower}) {
            for (const std::string& v : ValuesNamed(legs.table.cells[cell].name)) {
              if (!on_board.count(v)) names.insert(v);
            }
          }
          return names.size();
        };
        for (const Tkey key : keys) {
          for (const bool by_new : {false, true}) {
            if (by_new && key != Tkey::kParts) continue;
            report::Tcriteria criteria = Criteria(key, std::to_string(Vout).c_str(), "300");
            criteria.ties = report::Tties::kPrinted;
            const std::size_t all = static_cast<std::size_t>(legs.Count()) * legs.Count();
            std::vector<Tfound> expected;
            for (const Tfound& f : SearchBestPlain(legs, search, criteria, all)) {
              std::map<std::string, int> used;
              for (const std::int32_t cell : {f.upper, f.lower}) {
                for (const std::string& v : ValuesNamed(legs.table.cells[cell].name)) {
                  ++used[v];
                }
              }
              bool fits = true;
              for (const auto& [v, count] : used) fits = fits && (!stock || count <= listed[v]);
              held_back += !fits;
              if (fits) expected.push_back(f);
            }
            if (by_new) {
              const std::vector<Tfound> before = expected;
              std::stable_sort(
                  expected.begin(), expected.end(),
                  [&](const Tfound& a, const Tfound& b) { return fresh(a) < fresh(b); });
              reordered += Lines(before) != Lines(expected);
            }
            TpartsOnHand on_hand(legs, stock ? stocked.owned : std::vector<std::int32_t>{}, board,
                                 true);
            on_hand.by_new = by_new;
            for (const std::size_t top : {std::size_t{1}, std::size_t{4}, std::size_t{30}}) {
              const auto pruned =
                  SearchBest(legs, search, criteria, top, nullptr, nullptr, &on_hand);
              const std::vector<Tfound> first(expected.begin(),
                                              expected.begin() + std::min(top, expected.size()));
              ASSERT_EQ(Lines(pruned), Lines(first))
                  << "catalogue of " << values.size() << (stock ? " stock" : "") << " Vout " << Vout
                  << " key " << static_cast<int>(key) << (by_new ? " by new" : "") << " top "
                  << top;
              EXPECT_EQ(Lines(SearchBestPlain(legs, search, criteria, top, &on_hand)),
                        Lines(first));
              compared += !first.empty();
            }
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 60);
  EXPECT_GT(held_back, 100);
  EXPECT_GT(reordered, 2);
}

// A tolerance the catalogue allows but no part has (T1100, a negative T)
// turns the spreads' signs around: the worst-case ranking still equals every
// combination tried.
TEST(RankedSearch, WorstCaseKeyWithAnyTolerance) {
  const auto singles = Singles({1000, 2200, 3300, 4700, 10000, 22000});
  const Tlegs legs = BuildLegs(*singles, true, true);
  // Only 99 lies in the range from 0 to below 100 where the walk may stop at the bound; 100 is the
  // first value past it.
  for (const float tolerance : {1100.0f, 150.0f, 100.0f, 99.0f, -5.0f}) {
    // Without load, 12 V to 5 V needs k = 1.4. At T1100 SpreadUp's denominator is then 2.4 - 0.4 *
    // 11 = -2, which makes the up spread negative; at 10 V, k = 1 and the tolerance term vanishes.
    for (const float Vin : {10.0f, 12.0f}) {
      const Tsearch search{test_support::Typed(Vin, 5, 6, 200, 1e6f, 0.1f), {0.25f, tolerance}};
      for (const std::size_t top : {std::size_t{1}, std::size_t{2}, std::size_t{10}}) {
        const report::Tcriteria criteria = Criteria(Tkey::kWorst, "5");
        const auto plain = SearchBestPlain(legs, search, criteria, top);
        ASSERT_FALSE(plain.empty()) << "T" << tolerance << " Vin " << Vin;
        EXPECT_EQ(Lines(SearchBest(legs, search, criteria, top)), Lines(plain))
            << "T" << tolerance << " Vin " << Vin << " top " << top;
      }
    }
  }
}

// Many equal keys: the earlier line of the report wins every tie, however
// the search visits the combinations.
TEST(RankedSearch, TiesGoToTheEarlierLine) {
  // 2000 over 1000 divides 9 V to 3 V before load, and the repeats give that pairing 2 * 3 = 6
  // times with equal keys.
  const auto singles = Singles({1000, 1000, 1000, 2000, 2000, 500, 500});
  const Tlegs legs = BuildLegs(*singles, true, true);
  const Tsearch search{test_support::Typed(9, 3, 5, 1000, 100, 0.01f), {0.25f, 1}};
  for (const Tkey key : {Tkey::kError, Tkey::kWorst, Tkey::kParts, Tkey::kCurrent}) {
    const auto criteria = Criteria(key, "3");
    const auto plain = SearchBestPlain(legs, search, criteria, 5);
    ASSERT_EQ(plain.size(), 5u);
    EXPECT_EQ(Lines(SearchBest(legs, search, criteria, 5)), Lines(plain));
    for (std::size_t k = 1; k < plain.size(); ++k) {
      // Asks only that no entry ranks before its predecessor.
      EXPECT_FALSE(RanksBefore(plain[k], plain[k - 1]));
    }
  }
  // The catalogue repeats values, so equal keys are there to be ordered.
  const auto plain = SearchBestPlain(legs, search, Criteria(Tkey::kError, "3"), 5);
  ASSERT_EQ(plain.size(), 5u);
  EXPECT_EQ(Compare(plain[0].key.value, plain[1].key.value), 0);
  EXPECT_LT(plain[0].order, plain[1].order);
}

// The design's ties: lines printed alike for the key go to the fewer
// resistors, then to the earlier line, however the search visits them;
// the exact ties keep the earlier line whatever its resistors.
TEST(RankedSearch, PrintedTiesGoToTheFewerResistors) {
  // 3 V exactly from every element over its equal, single or pair; 199999
  // over 200000 misses it by less than 0.0005 %. The load is all but none.
  const auto singles = Singles({2000, 199999, 200000, 1000, 4000, 500});
  const Tlegs legs = BuildLegs(*singles, true, true);
  const Tsearch search{test_support::Typed(6, 3, 1, 1e30f, 1000, 0.01f), {0.25f, 1}};
  for (const Tkey key : {Tkey::kError, Tkey::kParts, Tkey::kWorst, Tkey::kCurrent, Tkey::kRi}) {
    SCOPED_TRACE(static_cast<int>(key));
    report::Tcriteria criteria = Criteria(key, "3", "500");
    criteria.ties = report::Tties::kPrinted;
    const auto plain = SearchBestPlain(legs, search, criteria, 40);
    ASSERT_GT(plain.size(), 20u);
    EXPECT_EQ(Lines(SearchBest(legs, search, criteria, 40)), Lines(plain));
    for (std::size_t k = 1; k < plain.size(); ++k) {
      const report::TrankKey& a = plain[k - 1].key;
      const report::TrankKey& b = plain[k].key;
      ASSERT_LE(report::Compare(a, b), 0) << plain[k].line;
      if (report::Compare(a, b) == 0) {
        EXPECT_LT(plain[k - 1].order, plain[k].order) << plain[k].line;
      }
    }
    // Printed alike, two resistors rank before more.
    if (key != Tkey::kCurrent) {
      EXPECT_EQ(plain.front().key.tie_parts, 2) << plain.front().line;
    }
  }
  // 199999 over 200000 prints +0.000 % like the exact ones and ranks among
  // the singles by report order; the exact ties put the pairs that meet 3 V
  // exactly before it.
  report::Tcriteria exact = Criteria(Tkey::kError, "3");
  report::Tcriteria printed = exact;
  printed.ties = report::Tties::kPrinted;
  const auto names = [&](const report::Tcriteria& criteria) {
    std::vector<std::string> first;
    for (const Tfound& f : SearchBestPlain(legs, search, criteria, 3)) {
      first.push_back(f.line.substr(0, f.line.find(" Vo=")));
    }
    return first;
  };
  EXPECT_EQ(names(printed),
            (std::vector<std::string>{"UpperR2000 LowerR2000", "UpperR199999 LowerR199999",
                                      "UpperR199999 LowerR200000"}));
  const std::vector<std::string> by_exact = names(exact);
  ASSERT_EQ(by_exact.size(), 3u);
  EXPECT_EQ(by_exact[0], "UpperR2000 LowerR2000");
  EXPECT_NE(by_exact[1].find("LowerR("), std::string::npos) << by_exact[1];
}

// The search skips most of a large catalogue's combinations, and what it
// returns is still the plain enumeration's answer.
TEST(RankedSearch, SkipsMostCombinations) {
  std::vector<int> values;
  // Steps of 12 % from 100 to about 80000, cut to whole numbers.
  for (int k = 0; k < 60; ++k) values.push_back(static_cast<int>(100 * std::pow(1.12, k)));
  const auto singles = Singles(values);
  const Tlegs legs = BuildLegs(*singles, true, true);
  const Tsearch search{test_support::Typed(12, 5, 1, 100, 10, 0.1f), {0.25f, 1}};
  for (const Tkey key : {Tkey::kError, Tkey::kWorst, Tkey::kCurrent, Tkey::kRi, Tkey::kParts}) {
    const auto criteria = Criteria(key, "5", "2200");
    TsearchCounts counts;
    const auto pruned = SearchBest(legs, search, criteria, 10, &counts);
    EXPECT_EQ(Lines(pruned), Lines(SearchBestPlain(legs, search, criteria, 10)));
    const auto n = static_cast<std::uint64_t>(legs.Count());
    // Fewer than one combination in a hundred may reach the exact evaluation; multiplying avoids
    // the rounding of an integer division.
    EXPECT_LT(counts.evaluated * 100, n * n) << static_cast<int>(key);
  }
}

}  // namespace
}  // namespace merantok::design
