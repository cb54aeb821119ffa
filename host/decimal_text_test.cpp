/*
 * Checks ParseConsoleNumber first for which tokens it accepts, then for exact rounding and the
 * ends of the range.
 */
#include "host/decimal_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace merantok {
namespace {

TEST(ConsoleNumber, SyntaxTable) {
  struct Case {
    std::string token;
    bool valid;
    Ext value;
  };
  // 0.5 and 2.5 are exact in binary, so the float literals compare equal after widening.
  const std::vector<Case> cases = {
      {"12", true, 12},    {"+12", true, 12},    {"-12", true, -12},    {".5", true, 0.5f},
      {"5.", true, 5},     {".", true, 0},       {"E5", true, 0},       {"-", true, 0},
      {"1e3", true, 1000}, {"1E+3", true, 1000}, {"25e-1", true, 2.5f}, {"007", true, 7},
      {"5e", false, 0},    {"5e+", false, 0},    {"1.2.3", false, 0},   {"12,5", false, 0},
      {"0x10", false, 0},  {"1e3.5", false, 0},  {"+-1", false, 0},     {"12V", false, 0},
      {"", true, 0},
  };
  for (const Case& c : cases) {
    // No valid row expects -1, so a successful parse that stored nothing would show.
    Ext value = -1;
    SCOPED_TRACE(c.token);
    EXPECT_EQ(ParseConsoleNumber(c.token, value), c.valid);
    if (c.valid) {
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST(ConsoleNumber, ConvertsToTheNearestExtendedValue) {
  Ext value = 0;
  ASSERT_TRUE(ParseConsoleNumber("0.1", value));
  // The repeating CCCC pattern goes on past bit 0 with more than half a unit, hence the final D.
  EXPECT_EQ(value, ExtConstant(false, 0x3FFB, 0xCCCC'CCCC'CCCC'CCCD));
  ASSERT_TRUE(ParseConsoleNumber("3.4028235e38", value));
  EXPECT_EQ(static_cast<float>(value), 3.4028235e38f);
  ASSERT_TRUE(ParseConsoleNumber("1e99999", value));
  EXPECT_TRUE(IsInf(value));
  ASSERT_TRUE(ParseConsoleNumber("-1e-99999", value));
  // Negative zero equals 0, so the sign needs its own check.
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(SignBit(value));
}

}  // namespace
}  // namespace merantok
