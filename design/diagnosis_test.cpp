#include "design/diagnosis.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "design/test_support.h"
#include "resolver/test_support.h"

namespace merantok::design {
namespace {

void ExpectSame(const Tdiagnosis& a, const Tdiagnosis& b) {
  for (int limit = 0; limit < kLimits; ++limit) {
    EXPECT_EQ(a.rejected[limit], b.rejected[limit]) << LimitName(static_cast<Tlimit>(limit));
  }
  EXPECT_EQ(a.accepted, b.accepted);
  ASSERT_EQ(a.near_misses.size(), b.near_misses.size());
  for (std::size_t k = 0; k < a.near_misses.size(); ++k) {
    EXPECT_EQ(a.near_misses[k].upper, b.near_misses[k].upper);
    EXPECT_EQ(a.near_misses[k].lower, b.near_misses[k].lower);
    EXPECT_EQ(a.near_misses[k].limit, b.near_misses[k].limit);
  }
}

// The window's counts against every combination measured, on designs that
// each fail for another reason.
TEST(Diagnosis, CountsEqualEveryCombinationMeasured) {
  const auto singles = Singles({100, 220, 470, 1000, 2200, 4700, 10000, 22000, 47000});
  const struct {
    Tdesign design;
    float Pmax;
    const char* nearest;  // in the name of the nearest miss's limit
  } cases[] = {
      // A wide window, but everything dissipates too much.
      {test_support::Typed(25, 10, 50, 1000, 1000, 0.001f), 0.001f, "power"},
      // Ri wanted far above every divider's.
      {test_support::Typed(12, 5, 5, 1000, 1000, 100), 0.25f, "ri_at_or_below_min"},
      // Ri wanted far below.
      {test_support::Typed(12, 5, 5, 1000, 0.01f, 0.001f), 0.25f, "ri_at_or_above_max"},
      // A tight window no ratio meets.
      {test_support::Typed(12, 5.1234f, 0.01f, 1000, 1000, 0.001f), 0.25f, "above_unloaded"},
  };
  for (const bool parallel : {false, true}) {
    const Tlegs legs = BuildLegs(*singles, parallel, !parallel);
    for (const auto& c : cases) {
      const Tsearch search{c.design, {c.Pmax, 1}};
      const Tdiagnosis fast = Diagnose(legs, search);
      const Tdiagnosis plain = DiagnosePlain(legs, search);
      ExpectSame(fast, plain);
      const auto n = static_cast<std::uint64_t>(legs.Count());
      EXPECT_EQ(std::accumulate(std::begin(fast.rejected), std::end(fast.rejected), fast.accepted),
                n * n);
      // A miss of both powers at once is no near miss.
      if (fast.near_misses.empty() && std::string(c.nearest) == "power") continue;
      ASSERT_FALSE(fast.near_misses.empty()) << c.nearest;
      EXPECT_NE(LimitName(fast.near_misses.front().limit).find(c.nearest), std::string::npos)
          << LimitName(fast.near_misses.front().limit);
      for (std::size_t k = 1; k < fast.near_misses.size(); ++k) {
        EXPECT_LE(fast.near_misses[k - 1].excess, fast.near_misses[k].excess);
      }
    }
  }
}

TEST(Diagnosis, ANearMissFailsItsLimitOnlyAndSaysByHowMuch) {
  // 4700 over 3300 dissipates 0.010575 W above and 0.007425 W below: with P
  // just under 10.575 mW only the upper power fails.
  const auto singles = Singles({1000, 3300, 4700});
  const Tlegs legs = BuildLegs(*singles, false, false);
  const Tsearch search{test_support::Typed(12, 5, 5, 100, 10, 0.1f), {0.0105f, 1}};
  const Tdiagnosis d = Diagnose(legs, search);
  ASSERT_FALSE(d.near_misses.empty());
  const TnearMiss& miss = d.near_misses.front();
  EXPECT_EQ(miss.limit, Tlimit::kUpperPower);
  EXPECT_EQ(legs.table.cells[miss.upper].name, "4700");
  EXPECT_EQ(legs.table.cells[miss.lower].name, "3300");
  EXPECT_NEAR(miss.value, 0.010575, 1e-8);
  EXPECT_NEAR(miss.threshold, 0.0105, 1e-8);
  EXPECT_NEAR(miss.excess, (0.010575 - 0.0105) / 0.0105, 1e-5);
  EXPECT_EQ(d.rejected[static_cast<int>(Tlimit::kUpperPower)], 1u);
}

}  // namespace
}  // namespace merantok::design
