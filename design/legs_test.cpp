/*
 * Checks the leg table's layout, names and ratings, and the way back from a cell to its singles.
 * The tests build small tables with BuildLegs and compare cells by fixed position, so they pin the
 * order of the groups as well as the values. The last test rebuilds each pair's name from
 * MembersOf, which ties the index arithmetic to the order in which the pairs were written.
 */
#include "design/legs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/question.h"
#include "design/test_support.h"
#include "host/float_ops.h"

namespace merantok::design {
namespace {

TEST(Legs, SinglesThenParallelThenSeriesPairsInTheProgramsOrder) {
  const auto singles = Singles({100, 220, 330});
  const Tlegs legs = BuildLegs(*singles, true, true);
  ASSERT_EQ(legs.Count(), 3 + 6 + 6);
  std::vector<std::string> names;
  for (std::int32_t c = 0; c < legs.Count(); ++c) names.emplace_back(legs.table.cells[c].name);
  EXPECT_EQ(names, (std::vector<std::string>{"100", "220", "330", "(100||100)", "(220||100)",
                                             "(330||100)", "(220||220)", "(330||220)", "(330||330)",
                                             "(100+100)", "(220+100)", "(330+100)", "(220+220)",
                                             "(330+220)", "(330+330)"}));
  // With three singles begin is 0, 3, 9, 15, so cells 2, 3 and 9 are the last single, the first
  // parallel pair and the first series pair.
  EXPECT_EQ(legs.GroupOf(2), Tgroup::kSingles);
  EXPECT_EQ(legs.GroupOf(3), Tgroup::kParallel);
  EXPECT_EQ(legs.GroupOf(9), Tgroup::kSeries);
  const Tcell& parallel = legs.table.cells[4];
  // Cell 4 is 220 parallel to 100: 22000 / 320 = 68.75, which a float holds exactly. The rating
  // follows the smaller member, which takes more power at a shared voltage.
  EXPECT_EQ(parallel.value, 68.75f);
  EXPECT_EQ(parallel.powerR, 100.0f);
  EXPECT_EQ(parallel.single, 0);
  // A series pair carries the current of a single, on its larger member.
  const Tcell& series = legs.table.cells[13];
  EXPECT_EQ(series.value, 550.0f);
  EXPECT_EQ(series.powerR, 330.0f);
  EXPECT_EQ(series.single, 1);
}

TEST(Legs, SeriesSumsAreExtendedSumsStoredOnce) {
  // 16777217 is no float: the sum of the stored members is rounded once.
  const auto singles = Singles({16777216, 3});
  const Tlegs legs = BuildLegs(*singles, false, true);
  ASSERT_EQ(legs.Count(), 2 + 3);
  // Without parallel pairs the series group starts at cell 2 with the self-pair of 16777216, so
  // cell 3 is the mixed pair. Its exact sum, 16777219, lies halfway between two floats, which
  // makes the rounding visible.
  EXPECT_EQ(legs.table.cells[3].value, Store(X(3.0f) + X(16777216.0f)));
  EXPECT_EQ(std::string(legs.table.cells[3].name), "(3+16777216)");
  EXPECT_EQ(legs.table.cells[3].powerR, 16777216.0f);
}

TEST(Legs, OnlyTheSinglesWithoutPairs) {
  const auto singles = Singles({1000, 2200});
  const Tlegs legs = BuildLegs(*singles, false, false);
  EXPECT_EQ(legs.Count(), 2);
  // Equal bounds mean that both pair groups are empty.
  EXPECT_EQ(legs.begin[1], legs.begin[3]);
}

TEST(Legs, PairsOfTooManySinglesAreRefused) {
  std::vector<int> values;
  // One value more than the limit, 991 in all. The limit applies to pairs of either kind, while
  // the same singles alone are still accepted.
  for (int v = 1; v <= kMaxPairedSingles + 1; ++v) values.push_back(v);
  const auto singles = Singles(values);
  EXPECT_THROW(BuildLegs(*singles, true, false), EDesignInput);
  EXPECT_THROW(BuildLegs(*singles, false, true), EDesignInput);
  EXPECT_EQ(BuildLegs(*singles, false, false).Count(), kMaxPairedSingles + 1);
}

TEST(Legs, MembersOfEveryCellAreTheSinglesItsNameJoins) {
  // Odd and even counts, so that every row length of the pairs' triangle
  // comes up.
  for (const std::vector<int>& values : {std::vector<int>{100}, std::vector<int>{100, 220, 330},
                                         std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}}) {
    const auto singles = Singles(values);
    const Tlegs legs = BuildLegs(*singles, true, true);
    for (std::int32_t c = 0; c < legs.Count(); ++c) {
      // Eight values give 8 + 36 + 36 = 80 cells, so both pair groups are walked from their first
      // row, eight cells long, to their last, a lone self-pair.
      const Tmembers m = MembersOf(legs, c);
      const std::string name(legs.table.cells[c].name);
      if (legs.GroupOf(c) == Tgroup::kSingles) {
        EXPECT_EQ(m.count, 1);
        EXPECT_EQ(m.single[0], c);
        continue;
      }
      ASSERT_EQ(m.count, 2) << name;
      // The members are equal for a self-pair, hence less or equal.
      EXPECT_LE(m.single[0], m.single[1]) << name;
      std::string joined = "(";
      // The name gives the later member first, so the members are joined in reverse.
      joined += legs.table.cells[m.single[1]].name;
      joined += legs.GroupOf(c) == Tgroup::kParallel ? "||" : "+";
      joined += legs.table.cells[m.single[0]].name;
      joined += ")";
      EXPECT_EQ(name, joined);
    }
  }
}

}  // namespace
}  // namespace merantok::design
