/*
 * Runs DeriveParallels on short lists of singles, where names, values and order can be worked out
 * by hand, and then on lists whose pairs just fit or just exceed a table. The source comes from
 * Singles, and a source of n cells gives n * (n + 1) / 2 pairs because each cell is also paired
 * with itself. Values are compared exactly, so an expected literal has to round to the very float
 * that is stored.
 */
#include "catalogue/parallel_pairs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/errors.h"

namespace merantok {
namespace {

// Cells follow the order of the list and repeats are kept. The order matters because a pair's name
// and its zero handling depend on which member comes first.
std::unique_ptr<Txset> Singles(const std::vector<int>& values) {
  auto table = CreateTable();
  for (int v : values) AddSingle(*table, v);
  return table;
}

TEST(ParallelPairs, InnerNameFirstSmallerMemberForPower) {
  auto source = Singles({100, 220});
  auto pairs = CreateTable();
  DeriveParallels(*source, *pairs);
  ASSERT_EQ(pairs->count, 3);
  struct Expected {
    std::string name;
    float value, powerR;
  };
  // The middle pair is 1 / (1/220 + 1/100) = 68.75. Its powerR is 100 because both members share
  // one voltage, so the smaller resistance takes the larger part of the power.
  const std::vector<Expected> expected = {
      {"(100||100)", 50, 100}, {"(220||100)", 68.75f, 100}, {"(220||220)", 110, 220}};
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(pairs->cells[c].name, expected[c].name);
    EXPECT_EQ(pairs->cells[c].value, expected[c].value);
    EXPECT_EQ(pairs->cells[c].powerR, expected[c].powerR);
    EXPECT_EQ(pairs->cells[c].single, 0);
  }
}

TEST(ParallelPairs, FiveSinglesGiveFifteenPairsInOrder) {
  auto source = Singles({1000, 2200, 3300, 4700, 10000});
  auto pairs = CreateTable();
  DeriveParallels(*source, *pairs);
  // The outer member moves slowest: five pairs with 1000, then four with 2200, three with 3300,
  // two with 4700 and one with 10000.
  const std::vector<std::pair<std::string, float>> expected = {
      {"(1000||1000)", 500},       {"(2200||1000)", 687.5f},      {"(3300||1000)", 767.44183f},
      {"(4700||1000)", 824.5614f}, {"(10000||1000)", 909.09088f}, {"(2200||2200)", 1100},
      {"(3300||2200)", 1320},      {"(4700||2200)", 1498.5508f},  {"(10000||2200)", 1803.2787f},
      {"(3300||3300)", 1650},      {"(4700||3300)", 1938.75f},    {"(10000||3300)", 2481.2031f},
      {"(4700||4700)", 2350},      {"(10000||4700)", 3197.2788f}, {"(10000||10000)", 5000}};
  ASSERT_EQ(pairs->count, 15);
  for (int c = 0; c < 15; ++c) {
    EXPECT_EQ(pairs->cells[c].name, expected[c].first);
    EXPECT_EQ(pairs->cells[c].value, expected[c].second) << expected[c].first;
  }
}

TEST(ParallelPairs, ZeroValues) {
  // Only the outer member is tested for a value above 0.
  auto pairs = CreateTable();
  // The 0 is the outer member of the first two pairs, which get 0 without any division. The source
  // table is a temporary that lives until the call has returned.
  DeriveParallels(*Singles({0, 100}), *pairs);
  ASSERT_EQ(pairs->count, 3);
  EXPECT_EQ(pairs->cells[0].value, 0);
  EXPECT_EQ(pairs->cells[1].name, "(100||0)");
  EXPECT_EQ(pairs->cells[1].value, 0);
  EXPECT_EQ(pairs->cells[2].value, 50);
  // With the order reversed, the 0 is the inner member under an outer 100, so 1 / 0 is reached.
  EXPECT_THROW(DeriveParallels(*Singles({100, 0}), *pairs), EZeroDivide);
  // Opposite values cancel in the reciprocal sum.
  EXPECT_THROW(DeriveParallels(*Singles({100, -100}), *pairs), EZeroDivide);
}

TEST(ParallelPairs, TargetIsEmptiedFirst) {
  auto pairs = CreateTable();
  DeriveParallels(*Singles({1, 2, 3}), *pairs);
  DeriveParallels(*Singles({}), *pairs);
  EXPECT_EQ(pairs->count, 0);
  // The first call left (1||1) with 0.5 here. Resetting the count alone would leave both in the
  // cell.
  EXPECT_EQ(pairs->cells[0].value, 0);
  EXPECT_EQ(pairs->cells[0].name, "");
}

TEST(ParallelPairs, CapacityEdges) {
  auto fits = Singles(std::vector<int>(989, 1000));
  auto pairs = CreateTable();
  DeriveParallels(*fits, *pairs);
  // 989 * 990 / 2 = 489555 pairs, and with the 989 singles 490544 cells, which is 156 below the
  // capacity of 490700.
  EXPECT_EQ(pairs->count, 489555);
  AppendCells(*fits, *pairs);
  EXPECT_EQ(fits->count, 490544);

  // 990 singles: the pairs fit, the table they join does not.
  auto near = Singles(std::vector<int>(990, 1000));
  DeriveParallels(*near, *pairs);
  // 990 * 991 / 2 = 490545 still fits by itself, but 990 singles more would make 491535.
  EXPECT_EQ(pairs->count, 490545);
  try {
    AppendCells(*near, *pairs);
    FAIL() << "no halt";
  } catch (const EHalt& halt) {
    EXPECT_EQ(halt.Line(), "too much elemnts/cells");
  }

  try {
    // 991 * 992 / 2 = 491536, so the halt now comes while the pairs are derived. Its text is
    // spelled differently from the one AppendCells gives, which tells the two apart.
    DeriveParallels(*Singles(std::vector<int>(991, 1000)), *pairs);
    FAIL() << "no halt";
  } catch (const EHalt& halt) {
    EXPECT_EQ(halt.Line(), "too much elements/cells");
  }
}

}  // namespace
}  // namespace merantok
