#include "resolver/divider_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "catalogue/parallel_pairs.h"
#include "host/decimal_text.h"
#include "host/errors.h"
#include "resolver/divider.h"
#include "resolver/test_support.h"

namespace merantok {
namespace {

using test_support::Typed;

struct Search {
  explicit Search(const std::vector<int>& values) {
    for (int v : values) AddSingle(*table, v);
  }
  std::int64_t Run(const Tdesign& design, Tlimits limits) {
    return SearchDividers(*table, Tsearch{design, limits}, console, report);
  }
  std::string Console() const { return std::string(shown.Collected()); }
  std::string Report() const { return std::string(report.Collected()); }

  std::unique_ptr<Txset> table = CreateTable();
  InStream typed{""};
  OutStream shown;
  OutStream report;
  merantok::Console console{typed, shown};
};

const Tlimits kGenerous{1e30f, 1};

TEST(DividerSearch, WorkedExample) {
  Search s({1000, 2200, 3300, 4700, 10000});
  EXPECT_EQ(s.Run(Typed(12, 5, 5, 100, 10, 0.1f), {0.25f, 1}), 1);
  EXPECT_EQ(s.Console(), "\r\n20.0DONE\r\n\r\n40.0DONE\r\n\r\n60.0DONE\r\n*\r\n80.0DONE\r\n");
  EXPECT_EQ(s.Report(),
            "UpperR4700 LowerR3300 Vo=4.95000V  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
            "VoutTollerance +1.177%,-1.173%\r\n");
}

TEST(DividerSearch, WorkedExampleQuantities) {
  auto table = CreateTable();
  for (int v : {3300, 4700, 2200}) AddSingle(*table, v);
  const Tsearch search{Typed(12, 5, 5, 100, 10, 0.1f), {0.25f, 1}};
  Tdivider d{};
  ASSERT_TRUE(EvaluateDivider(table->cells[1], table->cells[0], search, d));
  EXPECT_EQ(d.Vo, 4.95f);
  EXPECT_EQ(d.Id, 0.0015f);
  EXPECT_EQ(d.Ri, 1938.75f);
  // 3300 over 2200: the unloaded output is in the window, the loaded one 5.25 % low.
  EXPECT_FALSE(EvaluateDivider(table->cells[0], table->cells[2], search, d));
  // With no power limit to speak of, the loaded output is still what rejects it.
  EXPECT_FALSE(
      EvaluateDivider(table->cells[0], table->cells[2], Tsearch{search.design, kGenerous}, d));
}

TEST(DividerSearch, ThresholdsDependOnTheStoredAccuracy) {
  // Exactly 1 % high against an accuracy stored as 0.0099999998: rejected.
  Search high({1000, 1000});
  EXPECT_EQ(high.Run(Typed(202, 100, 1, 1e9f, 1e9f, 0), kGenerous), 0);
  // Exactly 5 % high against 0.050000001: accepted, all four combinations.
  Search low({1000, 1000});
  EXPECT_EQ(low.Run(Typed(10.5f, 5, 5, 1e9f, 1e9f, 0), kGenerous), 4);
}

TEST(DividerSearch, EmptyAndSingleTables) {
  Search none({});
  EXPECT_EQ(none.Run(Typed(12, 5, 5, 100, 10, 0.1f), kGenerous), 0);
  EXPECT_EQ(none.Console(), "");
  Search one({1000});
  EXPECT_EQ(one.Run(Typed(10, 5, 5, 1e6f, 10, 0.1f), kGenerous), 1);
  EXPECT_EQ(one.Console(), "*");
  EXPECT_EQ(one.Report(),
            "UpperR1000 LowerR1000 Vo=5.00000V  Voload=5.00000V  Id=5.000000 Ri:500.000 "
            "VoutTollerance +1.000%,-1.000%\r\n");
}

TEST(DividerSearch, PowerAtTheLimitIsRejected) {
  // 2 V over 1024 + 1024 ohm: Id = 2^-10 A and each dissipates exactly 2^-10 W.
  const float watts = std::ldexp(1.0f, -10);
  Search at({1024});
  EXPECT_EQ(at.Run(Typed(2, 1, 5, 1e9f, 1e9f, 0), {watts, 0}), 0);
  Search above({1024});
  EXPECT_EQ(above.Run(Typed(2, 1, 5, 1e9f, 1e9f, 0), {std::nextafter(watts, 1.0f), 0}), 1);
}

TEST(DividerSearch, InternalResistanceWindowExcludesBothEnds) {
  // 1000 || 1000 is 500 ohm.
  for (const auto& [max_k, min_k, found] : std::vector<std::tuple<float, float, int>>{
           {0.5f, 0.1f, 0}, {0.6f, 0.5f, 0}, {0.6f, 0.4f, 1}}) {
    Search s({1000});
    EXPECT_EQ(s.Run(Typed(10, 5, 5, 1e9f, max_k, min_k), kGenerous), found)
        << max_k << " " << min_k;
  }
}

TEST(DividerSearch, HundredthIsTheDecimalReadIntoTheExtendedFormat) {
  Ext read = 0;
  ASSERT_TRUE(ParseConsoleNumber("0.01", read));
  const ExtParts hundredth = PartsOf(kHundredth), expected = PartsOf(read);
  EXPECT_EQ(hundredth.exponent, expected.exponent);
  EXPECT_EQ(hundredth.significand, expected.significand);
  EXPECT_FALSE(hundredth.negative);
}

TEST(DividerSearch, ToleranceSpread) {
  // No tolerance: no spread. Equal values: the spread is the tolerance.
  Search flat({1000});
  flat.Run(Typed(10, 5, 5, 1e9f, 1e9f, 0), {1e30f, 0});
  EXPECT_NE(flat.Report().find("VoutTollerance +0.000%,0.000%\r\n"), std::string::npos);
  Search wide({1000});
  wide.Run(Typed(10, 5, 5, 1e9f, 1e9f, 0), {1e30f, 150});
  EXPECT_NE(wide.Report().find("VoutTollerance +150.000%,-150.000%\r\n"), std::string::npos);
}

TEST(DividerSearch, ProgressAboveOneHundredElements) {
  // Shown only when i / n has moved more than a point past the 32-bit value
  // last shown; with 2017 elements the last one shown renders as 100.0.
  Search s(std::vector<int>(2017, 1000));
  s.Run(Typed(10, 5, 5, 1e9f, 1e9f, 0), {0, 0});  // no power is below 0 W: nothing accepted
  const std::string shown = s.Console();
  EXPECT_EQ(shown.substr(0, 22), "\r\n1.0DONE\r\n\r\n2.1DONE\r\n");
  EXPECT_EQ(std::count(shown.begin(), shown.end(), 'D'), 96);
  EXPECT_EQ(shown.substr(shown.size() - 13), "\r\n100.0DONE\r\n");
}

TEST(DividerSearch, FaultsStopAtTheCombinationWithEverythingBeforeIt) {
  Search zero({1000, 0});
  EXPECT_THROW(zero.Run(Typed(10, 5, 5, 1e6f, 10, 0.1f), kGenerous), EZeroDivide);
  EXPECT_EQ(zero.Console(), "*");
  Search nothing({0});
  EXPECT_THROW(nothing.Run(Typed(10, 5, 5, 100, 10, 0.1f), kGenerous), EInvalidOp);
  // A current beyond the float range: 1e38 V over two 1 ohm resistors.
  Search huge({1});
  EXPECT_THROW(huge.Run(Typed(1e38f, 5e37f, 5, 1e9f, 1e9f, 0), kGenerous), EOverflow);
}

}  // namespace
}  // namespace merantok
