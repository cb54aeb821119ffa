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
  for (const Tties ties : {Tties::kExact, Tties::kPrinted}) {
    for (Tkey key : {Tkey::kError, Tkey::kWorst, Tkey::kCurrent, Tkey::kRi, Tkey::kParts}) {
      Tcriteria criteria;
      criteria.key = key;
      criteria.ties = ties;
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

// Significant digits at the edges where a carry adds a digit, halves, the
// directed roundings, exponents and zero.
TEST(Ranking, RoundedSignificantKeepsExactlyTheDigitsAsked) {
  const struct {
    const char* number;
    int digits;
    Trounding rounding;
    const char* rounded;
  } cases[] = {
      {"18.761635", 4, Trounding::kNearest, "18.76"},
      {"18.765000", 4, Trounding::kNearest, "18.77"},
      {"18.764999", 4, Trounding::kNearest, "18.76"},
      {"1.5", 4, Trounding::kNearest, "1.500"},
      {"999.5", 4, Trounding::kNearest, "999.5"},
      {"999.95", 4, Trounding::kNearest, "1000"},
      {"999999", 4, Trounding::kNearest, "1000000"},
      {"357000", 4, Trounding::kNearest, "357000"},
      {"0.0069925", 4, Trounding::kNearest, "0.006993"},
      {"0.000000", 4, Trounding::kNearest, "0"},
      {"00012.0", 2, Trounding::kNearest, "12"},
      {"-0.0155", 2, Trounding::kNearest, "-0.016"},
      {"1.0575e-02", 3, Trounding::kUp, "0.0106"},
      {"1.0500e-02", 3, Trounding::kUp, "0.0105"},
      {"1.0500000001e-02", 3, Trounding::kUp, "0.0106"},
      {"9.991e+05", 3, Trounding::kUp, "1000000"},
      {"583.333", 3, Trounding::kDown, "583"},
      {"583.999", 3, Trounding::kDown, "583"},
      {"1.25E+3", 2, Trounding::kNearest, "1300"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundedSignificant(std::string_view(c.number), c.digits, c.rounding), c.rounded)
        << c.number << " to " << c.digits;
  }
  EXPECT_EQ(RoundedSignificant(0.1, 1), "0.1");
  EXPECT_EQ(RoundedSignificant(2.0 / 3, 9), "0.666666667");
  EXPECT_EQ(TrimmedDecimal("0.2500"), "0.25");
  EXPECT_EQ(TrimmedDecimal("1.000"), "1");
  EXPECT_EQ(TrimmedDecimal("1000"), "1000");
}

// The error as the table prints it, exactly: halves away from zero where a
// double would round either way, and no sign on a zero.
TEST(Ranking, ErrorPercentIsRoundedExactly) {
  const struct {
    const char* Voload;
    const char* Vout;
    const char* error;
  } cases[] = {
      {"5.00014", "5", "+0.003"},   // 0.0028 %
      {"4.99998", "5", "+0.000"},   // -0.0004 %
      {"4.99997", "5", "-0.001"},   // -0.0006 %
      {"5.00002", "4", "+25.001"},  // 25.0005 %: the half goes up
      {"3.99998", "4", "-0.001"},   // -0.0005 %: and away from zero below
      {"4.85586", "5", "-2.883"},   // -2.8828 %
      {"2.04861", "2.048", "+0.030"}, {"0.00001", "0.000001", "+900.000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorPercent(Tdecimal::Of(c.Voload), Tdecimal::Of(c.Vout)), c.error)
        << c.Voload << " against " << c.Vout;
  }
  EXPECT_EQ(RangeEnd(Tdecimal::Of("4.85586"), Tdecimal::Of("-1.173")), "4.79890");
  EXPECT_EQ(RangeEnd(Tdecimal::Of("4.85586"), Tdecimal::Of("1.177")), "4.91301");
}

// With the design's ties, keys equal as printed go to the fewer resistors,
// then to the earlier line; the exact ties of the report tool keep report
// order alone, and differences the table does not print still decide there.
TEST(Ranking, PrintedTiesGoToFewerPartsThenReportOrder) {
  const auto line = [](const char* upper, const char* Voload, const char* Id, const char* Ri,
                       const char* up, const char* down) {
    return std::string("UpperR") + upper + " LowerR30 Vo=5.00000V  Voload=" + Voload +
           "V  Id=" + Id + " Ri:" + Ri + " VoutTollerance +" + up + "%," + down + "%";
  };
  const struct {
    Tkey key;
    // Printed alike for the key, the first exactly nearer, the second with
    // fewer resistors.
    std::string nearer, fewer;
  } cases[] = {
      {Tkey::kError, line("(10||20)", "5.00001", "1.000000", "500.000", "1.000", "-1.000"),
       line("10", "5.00002", "1.000000", "500.000", "1.000", "-1.000")},
      {Tkey::kParts, line("(10||20)", "4.99999", "1.000000", "500.000", "1.000", "-1.000"),
       line("(10||20)", "5.00002", "1.000000", "500.000", "1.000", "-1.000")},
      {Tkey::kWorst, line("(10||20)", "5.00000", "1.000000", "500.000", "1.000", "-1.000"),
       line("10", "5.00000", "1.000000", "500.000", "1.00004", "-1.00004")},
      {Tkey::kCurrent, line("(10||20)", "5.00000", "1.500100", "500.000", "1.000", "-1.000"),
       line("10", "5.00000", "1.500400", "500.000", "1.000", "-1.000")},
      {Tkey::kRi, line("(10||20)", "5.00000", "1.000000", "1000.100", "1.000", "-1.000"),
       line("10", "5.00000", "1.000000", "1000.400", "1.000", "-1.000")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    Tcriteria criteria;
    criteria.key = c.key;
    criteria.Vout = Tdecimal::Of("5");
    criteria.Ri = Tdecimal::Of("1000");
    const TconfigFields nearer = ReadReportLine(c.nearer).config;
    const TconfigFields fewer = ReadReportLine(c.fewer).config;
    // For parts both have the same resistors: the earlier line wins.
    const int expected = c.key == Tkey::kParts ? 0 : 1;
    EXPECT_EQ(Compare(KeyOf(criteria, nearer), KeyOf(criteria, fewer)), -1) << "exact";
    criteria.ties = Tties::kPrinted;
    EXPECT_EQ(Compare(KeyOf(criteria, nearer), KeyOf(criteria, fewer)), expected) << "printed";
    // A search may bound exact keys by a printed one with its room.
    const TrankKey printed = KeyOf(criteria, nearer);
    Tcriteria exact = criteria;
    exact.ties = Tties::kExact;
    for (const TconfigFields* fields : {&nearer, &fewer}) {
      EXPECT_LE(KeyOf(exact, *fields).value.Approximate(),
                printed.value.Approximate() +
                    PrintedRoom(criteria, printed.value.Approximate()) * (1 + 1e-12));
    }
  }
}

}  // namespace
}  // namespace merantok::report
