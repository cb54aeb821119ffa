#include "ranking/ranking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace merantok::report {
namespace {

// Lines whose keys crowd together: many exact ties, neighbours one digit in
// the last place apart, and spreads of both signs.
std::vector<std::string> CrowdedLines(int count) {
  std::vector<std::string> lines;
  char line[200];
  for (int i = 0; i < count; ++i) {
    const int k = i * 7919 % 601;
    std::snprintf(line, sizeof line,
                  "UpperR%d LowerR%s Vo=5.00000V  Voload=%d.%05dV  Id=%d.%06d Ri:%d.%03d "
                  "VoutTollerance +%d.%03d%%,-%d.%03d%%",
                  i, k % 3 == 0 ? "(10||20)" : "30", k % 2 == 0 ? 4 : 5,
                  k % 2 == 0 ? 99700 + k % 300 : k % 300, k % 11, k % 17, 900 + k % 200, k % 9,
                  k % 2, k % 1000, k % 3, (k * 3) % 1000);
    lines.emplace_back(line);
  }
  return lines;
}

TEST(Ranking, TheBoundedListKeepsWhatAFullSortWouldPick) {
  const std::vector<std::string> lines = CrowdedLines(5000);
  for (Tkey key : {Tkey::kError, Tkey::kWorst, Tkey::kCurrent, Tkey::kRi, Tkey::kParts}) {
    Tcriteria criteria;
    criteria.key = key;
    criteria.Vout = Tdecimal::Of("5.00");
    criteria.Ri = Tdecimal::Of("1000.004");
    std::vector<Tranked> all;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const TconfigFields fields = ReadReportLine(lines[i]).config;
      all.push_back(Tranked{KeyOf(criteria, fields), i, lines[i]});
    }
    std::stable_sort(all.begin(), all.end(), RanksBefore);
    for (std::size_t top : {std::size_t{1}, std::size_t{7}, std::size_t{100}}) {
      for (bool estimate : {true, false}) {
        // Three parts, as three threads would read them.
        std::vector<TtopList> lists(3, TtopList(criteria, top));
        for (std::size_t i = 0; i < lines.size(); ++i) {
          TtopList& list = lists[i * 3 / lines.size()];
          if (!estimate) list.Exact();
          list.Config(ReadReportLine(lines[i]).config, lines[i], i);
        }
        const std::vector<Tranked> best = TtopList::Merge(lists, top);
        ASSERT_EQ(best.size(), top);
        for (std::size_t r = 0; r < top; ++r) {
          EXPECT_EQ(best[r].line, all[r].line)
              << "key " << static_cast<int>(key) << " top " << top << " rank " << r;
        }
      }
    }
  }
}

// The spread and current limits pass a line at them; the Ri window, as
// merantok's own, passes none at its ends.
TEST(Ranking, LimitsAreInclusiveAndTheRiWindowExcludesItsEnds) {
  const TconfigFields fields =
      ReadReportLine(
          "UpperR(10||20) LowerR30 Vo=5.00000V  Voload=4.99000V  Id=1.500000 Ri:500.000 "
          "VoutTollerance +1.000%,-1.200%")
          .config;
  struct Tcase {
    std::optional<Tdecimal> Tfilters::*limit;  // none: --singles
    const char* value;
    bool passes;
  };
  const Tcase cases[] = {
      {nullptr, nullptr, true},
      {nullptr, "singles", false},
      {&Tfilters::max_spread, "1.2", true},
      {&Tfilters::max_spread, "1.199", false},
      {&Tfilters::max_current, "1.5", true},
      {&Tfilters::max_current, "1.499999", false},
      {&Tfilters::ri_min, "499.999", true},
      {&Tfilters::ri_min, "500", false},
      {&Tfilters::ri_min, "500.001", false},
      {&Tfilters::ri_max, "500.001", true},
      {&Tfilters::ri_max, "500", false},
      {&Tfilters::ri_max, "499.999", false},
  };
  for (const Tcase& c : cases) {
    Tfilters filters;
    if (c.limit != nullptr) filters.*c.limit = Tdecimal::Of(c.value);
    if (c.limit == nullptr && c.value != nullptr) filters.singles = true;
    EXPECT_EQ(Passes(filters, fields), c.passes) << (c.value ? c.value : "none");
  }
}

}  // namespace
}  // namespace merantok::report
