#include "design/exact_rational.h"

#include <gtest/gtest.h>

namespace merantok::design {
namespace {

// The rational type the jobs' tests take as the truth: sums, differences,
// products and quotients exact, and every float its exact binary fraction.
TEST(ExactRational, IsExact) {
  const Trational third = Trational(1) / Trational(3);
  EXPECT_EQ(third + Trational(1) / Trational(6), Trational(1) / Trational(2));
  EXPECT_EQ(third * Trational(3), Trational(1));
  EXPECT_EQ(Trational(2) - Trational(5), Trational(-3));
  EXPECT_EQ((Trational(-7) / Trational(2)).Abs(), Trational(7) / Trational(2));
  // 0.1f is 13421773 / 2^27, not a tenth.
  EXPECT_EQ(Trational::Of(0.1f), Trational(13421773) / Trational::Power2(27));
  EXPECT_LT(Trational(1) / Trational(10), Trational::Of(0.1f));
  // Far apart in magnitude, nothing lost.
  const Trational huge = Trational::Of(0x1p100), tiny = Trational::Of(0x1p-100);
  EXPECT_EQ((huge + tiny) - huge, tiny);
  EXPECT_EQ(huge * tiny, Trational(1));
  EXPECT_EQ(Trational::Power2(-3), Trational::Of(0.125));
  // Order across signs, and the estimate for messages.
  EXPECT_LT(Trational(-2), Trational(-1));
  EXPECT_LT(-third, third);
  EXPECT_DOUBLE_EQ(third.Approximate(), 1.0 / 3);
  EXPECT_DOUBLE_EQ((-huge / Trational(3)).Approximate(), -0x1p100 / 3);
}

}  // namespace
}  // namespace merantok::design
