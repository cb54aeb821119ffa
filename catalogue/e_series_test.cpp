/*
 * Checks the preferred-number tables three ways: by shape (count, digits, order), by how the
 * series nest, and by distance from a rounded geometric progression. The tests look series up by
 * name through FindSeries, and two small helpers copy a decade out or search it. Hand-written
 * lists of counts, members and irregular values are the reference, so a changed table entry has to
 * agree with them too.
 */
#include "catalogue/e_series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace merantok::maker {
namespace {

std::vector<int> Values(std::string_view name) {
  const Eseries* series = FindSeries(name);
  // An unknown name gives an empty list, so a comparison with expected values fails instead of
  // reading through a null pointer.
  if (series == nullptr) return {};
  return {series->decade.begin(), series->decade.end()};
}

bool Contains(std::string_view name, int value) {
  const std::vector<int> values = Values(name);
  return std::find(values.begin(), values.end(), value) != values.end();
}

TEST(Eseries, CountsDigitsAndOrderPerDecade) {
  struct Case {
    std::string_view name;
    std::size_t count;
    int digits;
  };
  const std::vector<Case> cases = {{"E3", 3, 2},   {"E6", 6, 2},   {"E12", 12, 2},  {"E24", 24, 2},
                                   {"E48", 48, 3}, {"E96", 96, 3}, {"E192", 192, 3}};
  // Ties the list of cases to the library: a series added there fails here until it has a row of
  // its own.
  ASSERT_EQ(AllSeries().size(), cases.size());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    const Eseries* series = FindSeries(c.name);
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->name, c.name);
    EXPECT_EQ(series->decade.size(), c.count);
    EXPECT_EQ(series->digits, c.digits);
    const int low = c.digits == 2 ? 10 : 100;
    EXPECT_EQ(series->decade.front(), low);
    // The decade must stop before its first value comes round again: E24 ends at 91, below 100.
    EXPECT_LT(series->decade.back(), 10 * low);
    // The predicate matches a pair that does not rise, so reaching the end means strictly
    // ascending, without duplicates.
    EXPECT_TRUE(std::adjacent_find(series->decade.begin(), series->decade.end(),
                                   [](int a, int b) { return a >= b; }) == series->decade.end());
  }
}

// Each series is every second value of the next finer one in its family.
TEST(Eseries, CoarserSeriesAreEverySecondValueOfTheFiner) {
  // E24 and E48 are not paired, because the step from two to three digits starts a new family.
  const std::vector<std::pair<std::string_view, std::string_view>> pairs = {
      {"E3", "E6"}, {"E6", "E12"}, {"E12", "E24"}, {"E48", "E96"}, {"E96", "E192"}};
  for (const auto& [coarse, fine] : pairs) {
    SCOPED_TRACE(std::string(coarse) + " in " + std::string(fine));
    const std::vector<int> finer = Values(fine);
    std::vector<int> every_second;
    // Even indexes keep the first value: E6's 10, 15, 22, 33, 47, 68 leaves 10, 22, 47, which is
    // E3.
    for (std::size_t i = 0; i < finer.size(); i += 2) every_second.push_back(finer[i]);
    EXPECT_EQ(Values(coarse), every_second);
  }
}

// The tables follow the rounded geometric progression except for the
// historical members the standard keeps; exactly those must differ.
TEST(Eseries, DepartFromGeometricValuesOnlyAtTheStandardIrregularMembers) {
  const std::vector<std::pair<std::string_view, std::set<int>>> irregular = {
      {"E3", {47}},
      {"E6", {33, 47}},
      {"E12", {27, 33, 39, 47, 82}},
      {"E24", {27, 30, 33, 36, 39, 43, 47, 82}},
      {"E48", {}},
      {"E96", {}},
      {"E192", {920}},
  };
  for (const auto& [name, expected] : irregular) {
    SCOPED_TRACE(std::string(name));
    const Eseries& series = *FindSeries(name);
    const double n = static_cast<double>(series.decade.size());
    const double low = series.digits == 2 ? 10 : 100;
    std::set<int> differing;
    for (std::size_t i = 0; i < series.decade.size(); ++i) {
      // For E3 the third value is 10 x 10^(2/3) = 46.4, rounded to 46; the table has 47, so 47
      // goes into the set.
      const long geometric = std::lround(low * std::pow(10.0, static_cast<double>(i) / n));
      if (geometric != series.decade[i]) differing.insert(series.decade[i]);
    }
    EXPECT_EQ(differing, expected);
  }
}

TEST(Eseries, KnownMembers) {
  for (int value : {27, 30, 33, 43, 47, 91}) EXPECT_TRUE(Contains("E24", value)) << value;
  EXPECT_FALSE(Contains("E24", 47 + 1));
  EXPECT_TRUE(Contains("E192", 920));
  // 919 is what rounding the progression gives at the place where the table holds 920.
  EXPECT_FALSE(Contains("E192", 919));
  EXPECT_TRUE(Contains("E192", 988));
  EXPECT_TRUE(Contains("E96", 909));
  EXPECT_TRUE(Contains("E96", 976));
  EXPECT_FALSE(Contains("E96", 920));
  EXPECT_TRUE(Contains("E48", 953));
  EXPECT_EQ(Values("E12"), (std::vector<int>{10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82}));
  EXPECT_EQ(Values("E6"), (std::vector<int>{10, 15, 22, 33, 47, 68}));
  EXPECT_EQ(Values("E3"), (std::vector<int>{10, 22, 47}));
}

TEST(Eseries, FindsNamesInEitherCase) {
  // Compares pointers, not text: both spellings must lead to the same table entry.
  EXPECT_EQ(FindSeries("e24"), FindSeries("E24"));
  EXPECT_EQ(FindSeries("e192")->name, "E192");
  // The whole name has to match: "E240" starts with a valid name and "E24 " only adds a blank, yet
  // both must be refused.
  for (std::string_view bad : {"", "E", "E5", "E240", "24", "E24 ", "EE24"}) {
    EXPECT_EQ(FindSeries(bad), nullptr) << bad;
  }
}

}  // namespace
}  // namespace merantok::maker
