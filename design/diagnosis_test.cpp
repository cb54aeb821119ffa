#include "design/diagnosis.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "design/question.h"
#include "design/test_support.h"
#include "ranking/ranking.h"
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
    EXPECT_EQ(a.near_misses[k].failed, b.near_misses[k].failed);
    ASSERT_EQ(a.near_misses[k].changes.size(), b.near_misses[k].changes.size());
    for (std::size_t c = 0; c < a.near_misses[k].changes.size(); ++c) {
      EXPECT_EQ(a.near_misses[k].changes[c].value, b.near_misses[k].changes[c].value);
    }
  }
}

// The search with a change as the command line would give it: the option's
// own reading of the value.
Tsearch Given(Tsearch search, Tsetting setting, const std::string& value) {
  switch (setting) {
    case Tsetting::kPower:
      search.limits.Pmax = Power("--power", value + "W");
      break;
    case Tsetting::kLoad:
      search.design.Rload = Resistance("--load", value);
      break;
    case Tsetting::kRiMin:
      search.design.RiMin = Resistance("--ri-min", value);
      break;
    case Tsetting::kRiMax:
      search.design.RiMax = Resistance("--ri-max", value);
      break;
    case Tsetting::kDeviation:
      search.design.Accuracy = Deviation("--deviation", value);
      break;
  }
  return search;
}

bool Accepted(const Tlegs& legs, const TnearMiss& miss, const Tsearch& search) {
  Tdivider divider;
  return EvaluateDivider(legs.table.cells[miss.upper], legs.table.cells[miss.lower], search,
                         divider);
}

// Every near miss passes the program's own evaluation with all its changes
// read back as the options read them, and fails with any one of them a
// step of its third digit less.
void ExpectPassesWithNoLess(const Tlegs& legs, const Tsearch& search, const Tdiagnosis& d) {
  for (const TnearMiss& miss : d.near_misses) {
    const std::string name = std::string(legs.table.cells[miss.upper].name) + " over " +
                             std::string(legs.table.cells[miss.lower].name);
    SCOPED_TRACE(name);
    ASSERT_FALSE(miss.changes.empty());
    EXPECT_FALSE(Accepted(legs, miss, search));
    Tsearch changed = search;
    for (const TsettingChange& change : miss.changes) {
      changed = Given(changed, change.setting, change.value);
    }
    EXPECT_TRUE(Accepted(legs, miss, changed));
    for (const TsettingChange& change : miss.changes) {
      // The next value of three digits toward the one asked.
      const double value = std::stod(change.value);
      const bool lowers = change.setting == Tsetting::kRiMin;
      const std::string less = report::TrimmedDecimal(
          report::RoundedSignificant(value * (lowers ? 1 + 1e-9 : 1 - 1e-9), 3,
                                     lowers ? report::Trounding::kUp : report::Trounding::kDown));
      EXPECT_FALSE(Accepted(legs, miss, Given(changed, change.setting, less)))
          << SettingName(change.setting) << " " << less << " instead of " << change.value;
    }
  }
  for (std::size_t k = 1; k < d.near_misses.size(); ++k) {
    EXPECT_LE(d.near_misses[k - 1].size, d.near_misses[k].size);
  }
}

// The window's counts and near misses against every combination measured,
// on designs that each fail for another reason.
TEST(Diagnosis, CountsAndNearMissesEqualEveryCombinationMeasured) {
  const auto singles = Singles({100, 220, 470, 1000, 2200, 4700, 10000, 22000, 47000});
  const struct {
    Tdesign design;
    float Pmax;
    const char* label;
  } cases[] = {
      // A wide window, but everything dissipates too much.
      {test_support::Typed(25, 10, 50, 1000, 1000, 0.001f), 0.001f, "too much power"},
      // Ri wanted far above every divider's.
      {test_support::Typed(12, 5, 5, 1000, 1000, 100), 0.25f, "Ri too low"},
      // Ri wanted far below.
      {test_support::Typed(12, 5, 5, 1000, 0.01f, 0.001f), 0.25f, "Ri too high"},
      // A tight window no ratio meets.
      {test_support::Typed(12, 5.1234f, 0.01f, 1000, 1000, 0.001f), 0.25f, "a tight window"},
  };
  for (const bool parallel : {false, true}) {
    const Tlegs legs = BuildLegs(*singles, parallel, !parallel);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.label);
      const Tsearch search{c.design, {c.Pmax, 1}};
      const Tdiagnosis fast = Diagnose(legs, search);
      const Tdiagnosis plain = DiagnosePlain(legs, search);
      ExpectSame(fast, plain);
      const auto n = static_cast<std::uint64_t>(legs.Count());
      EXPECT_EQ(std::accumulate(std::begin(fast.rejected), std::end(fast.rejected), fast.accepted),
                n * n);
      ASSERT_FALSE(fast.near_misses.empty());
      ExpectPassesWithNoLess(legs, search, fast);
    }
  }
}

// One binding limit each, and two at once: the nearest miss fails what the
// design is made to fail, says what would make it pass, and passes with
// exactly that.
TEST(Diagnosis, TheNearestMissPassesWithTheLeastChange) {
  using L = Tlimit;
  using S = Tsetting;
  const auto bit = [](Tlimit limit) { return 1u << static_cast<int>(limit); };
  const struct {
    const char* label;
    std::vector<int> values;
    Tdesign design;
    float Pmax;
    unsigned failed;
    std::vector<Tsetting> settings;
    bool load_is_cause;
  } cases[] = {
      // 1350 over 1000 gives 5.106 V, 2.1 % above 5 V.
      {"voltage high",
       {1000, 1350},
       test_support::Typed(12, 5, 2, 1000, 100, 0.01f),
       1,
       bit(L::kAboveUnloaded),
       {S::kDeviation},
       false},
      // 1450 over 1000 gives 4.898 V, 2.04 % below, with the load or without.
      {"voltage low",
       {1000, 1450},
       test_support::Typed(12, 5, 2, 1000, 100, 0.01f),
       1,
       bit(L::kBelowLoaded),
       {S::kDeviation},
       false},
      // 1400 over 1000 gives 5 V at 5 mA: 35 mW above, 25 mW below.
      {"upper power",
       {1000, 1400},
       test_support::Typed(12, 5, 5, 1000, 100, 0.001f),
       0.03f,
       bit(L::kUpperPower),
       {S::kPower},
       false},
      // 1000 over 1400 gives 7 V: 25 mW above, 35 mW below.
      {"lower power",
       {1000, 1400},
       test_support::Typed(12, 7, 5, 1000, 100, 0.001f),
       0.03f,
       bit(L::kLowerPower),
       {S::kPower},
       false},
      // Ri of 1400 over 1000 is 583.3 ohms.
      {"Ri low",
       {1000, 1400},
       test_support::Typed(12, 5, 5, 1000, 100, 0.6f),
       1,
       bit(L::kRiAtMin),
       {S::kRiMin},
       false},
      {"Ri high",
       {1000, 1400},
       test_support::Typed(12, 5, 5, 1000, 0.5f, 0.001f),
       1,
       bit(L::kRiAtMax),
       {S::kRiMax},
       false},
      // 1000 over 1020 gives 5.0495 V without load, in the 1 % window, and
      // 4.81 V with 10k across it: a 25k load would do.
      {"load as cause",
       {1000, 1020},
       test_support::Typed(10, 5, 1, 10, 100, 0.01f),
       1,
       bit(L::kBelowLoaded),
       {S::kLoad},
       true},
      // 47 over 33 gives 4.95 V at 150 mA: 1.06 W above, 0.74 W below.
      {"both powers",
       {33, 47},
       test_support::Typed(12, 5, 10, 1000, 100, 0.001f),
       0.25f,
       bit(L::kLowerPower) | bit(L::kUpperPower),
       {S::kPower},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto singles = Singles(c.values);
    const Tlegs legs = BuildLegs(*singles, false, false);
    const Tsearch search{c.design, {c.Pmax, 1}};
    const Tdiagnosis d = Diagnose(legs, search);
    EXPECT_EQ(d.accepted, 0u);
    ASSERT_FALSE(d.near_misses.empty());
    const TnearMiss& nearest = d.near_misses.front();
    EXPECT_EQ(nearest.failed, c.failed);
    EXPECT_EQ(nearest.load_is_cause, c.load_is_cause);
    std::vector<Tsetting> settings;
    for (const TsettingChange& change : nearest.changes) settings.push_back(change.setting);
    EXPECT_EQ(settings, c.settings);
    ExpectPassesWithNoLess(legs, search, d);
  }
}

TEST(Diagnosis, ANearMissSaysWhatItTakesInDigitsToType) {
  // 4700 over 3300 dissipates 0.010575 W above and 0.007425 W below: with P
  // just under 10.575 mW only the upper power fails, and 10.6 mW is the
  // least of three digits that passes.
  const auto singles = Singles({1000, 3300, 4700});
  const Tlegs legs = BuildLegs(*singles, false, false);
  const Tsearch search{test_support::Typed(12, 5, 5, 100, 10, 0.1f), {0.0105f, 1}};
  const Tdiagnosis d = Diagnose(legs, search);
  ASSERT_FALSE(d.near_misses.empty());
  const TnearMiss& miss = d.near_misses.front();
  EXPECT_EQ(miss.failed, 1u << static_cast<int>(Tlimit::kUpperPower));
  EXPECT_EQ(legs.table.cells[miss.upper].name, "4700");
  EXPECT_EQ(legs.table.cells[miss.lower].name, "3300");
  ASSERT_EQ(miss.changes.size(), 1u);
  EXPECT_EQ(miss.changes[0].value, "0.0106");
  EXPECT_EQ(miss.changes[0].stored, 0.0106f);
  EXPECT_NEAR(miss.changes[0].relative, 0.0106 / 0.0105 - 1, 1e-6);
  EXPECT_EQ(d.rejected[static_cast<int>(Tlimit::kUpperPower)], 1u);
}

}  // namespace
}  // namespace merantok::design
