/*
 * Checks that LogValues returns the asked number of strictly rising values with both ends exact,
 * first over a wide range where the spacing can be measured, then where whole ohms are scarce and
 * values have to be pushed apart.
 */
#include "catalogue_maker/log_spread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace merantok::maker {
namespace {

TEST(LogValues, DistinctEndsIncludedAndEvenOnALogScale) {
  const std::vector<std::int32_t> values = LogValues(1000, 10, 10000000);
  ASSERT_EQ(values.size(), 1000u);
  EXPECT_EQ(values.front(), 10);
  EXPECT_EQ(values.back(), 10000000);
  EXPECT_TRUE(std::adjacent_find(values.begin(), values.end(), [](std::int32_t a, std::int32_t b) {
                return a >= b;
              }) == values.end());
  // Six decades in 999 steps; from 10k up, rounding to whole ohms barely shows.
  const double step = std::pow(10.0, 6.0 / 999);
  for (std::size_t i = 1; i < values.size(); ++i) {
    // The step ratio is about 1.0139. At 10000, rounding both neighbours by up to half an ohm
    // shifts it by about 1e-4, inside the 2e-4 allowed; lower down it would shift more.
    if (values[i - 1] < 10000) continue;
    EXPECT_NEAR(static_cast<double>(values[i]) / values[i - 1], step, 2e-4) << i;
  }
}

TEST(LogValues, CrowdedLowEndStillGivesDistinctWholeOhms) {
  // The third ideal value is about 11.49 and rounds to 11, which is already taken, so it moves up
  // to 12.
  EXPECT_EQ(LogValues(11, 10, 20),
            (std::vector<std::int32_t>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
  EXPECT_EQ(LogValues(2, 1, 2147483647), (std::vector<std::int32_t>{1, 2147483647}));
  const std::vector<std::int32_t> dense = LogValues(50, 1, 100);
  EXPECT_EQ(dense.front(), 1);
  EXPECT_EQ(dense.back(), 100);
  EXPECT_TRUE(std::adjacent_find(dense.begin(), dense.end(), [](std::int32_t a, std::int32_t b) {
                return a >= b;
              }) == dense.end());
}

}  // namespace
}  // namespace merantok::maker
