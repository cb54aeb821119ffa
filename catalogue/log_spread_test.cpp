/*
 * Checks the log-spread generator in three ways: by its stated properties, by pinned results and,
 * where long double has a 64-bit mantissa, value for value against a version built on the C
 * library. The property tests look at both ends, strict ascent and an even ratio between
 * neighbours. The pinned tests reduce a whole spread to one number, so a change in a single value
 * shows up without long lists being stored here.
 */
#include "catalogue/log_spread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace merantok::maker {
namespace {

TEST(LogValues, DistinctEndsIncludedAndEvenOnALogScale) {
  // 1000 values leave 999 steps, which is why the expected ratio below divides six decades by 999.
  const std::vector<std::int32_t> values = LogValues(1000, 10, 10000000);
  ASSERT_EQ(values.size(), 1000u);
  EXPECT_EQ(values.front(), 10);
  EXPECT_EQ(values.back(), 10000000);
  // Finding no neighbouring pair with a >= b proves strict ascent, and so that the values are
  // distinct.
  EXPECT_TRUE(std::adjacent_find(values.begin(), values.end(), [](std::int32_t a, std::int32_t b) {
                return a >= b;
              }) == values.end());
  // Six decades in 999 steps; from 10k up, rounding to whole ohms barely shows.
  const double step = std::pow(10.0, 6.0 / 999);
  for (std::size_t i = 1; i < values.size(); ++i) {
    // Lower down, rounding and the pushing apart bend the ratio. At 10000 a rounding error of half
    // an ohm is 5e-5 of the value, so two rounded neighbours stay within the 2e-4 allowed.
    if (values[i - 1] < 10000) continue;
    EXPECT_NEAR(static_cast<double>(values[i]) / values[i - 1], step, 2e-4) << i;
  }
}

TEST(LogValues, CrowdedLowEndStillGivesDistinctWholeOhms) {
  // Eleven values in a range of eleven whole numbers leave no choice: this is the tightest count
  // the precondition allows.
  EXPECT_EQ(LogValues(11, 10, 20),
            (std::vector<std::int32_t>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
  // With two values only the ends remain, and the upper one is the largest a 32-bit result can
  // hold.
  EXPECT_EQ(LogValues(2, 1, 2147483647), (std::vector<std::int32_t>{1, 2147483647}));
  // The ideal ratio here is about 1.0985, so below roughly 10 the neighbours lie less than 1 apart
  // and have to be pushed apart.
  const std::vector<std::int32_t> dense = LogValues(50, 1, 100);
  EXPECT_EQ(dense.front(), 1);
  EXPECT_EQ(dense.back(), 100);
  EXPECT_TRUE(std::adjacent_find(dense.begin(), dense.end(), [](std::int32_t a, std::int32_t b) {
                return a >= b;
              }) == dense.end());
}

// The values the tests and benchmarks name by count and range, pinned by a
// digest: every platform and either extended type must give them.
std::uint64_t Digest(const std::vector<std::int32_t>& values) {
  std::uint64_t hash = 14695981039346656037u;
  for (const std::int32_t v : values)
    hash = (hash ^ static_cast<std::uint32_t>(v)) * 1099511628211u;
  // Multiplying after every xor makes the result depend on the order of the values as well as on
  // the values. The unsigned product wraps modulo 2^64, which is well defined.
  return hash;
}

TEST(LogValues, SameValuesOnEveryPlatform) {
  const std::vector<std::int32_t> singles = LogValues(20000, 10, 10000000);
  // The ideal value at index 1000 is only about 20, but one whole ohm per step from 10 gives 10 +
  // 1000 = 1010, so this pins the pushed-apart part.
  EXPECT_EQ(singles[1000], 1010);
  // Far above the crowded end the ideal curve decides: 10 * 10^(6 * 12345 / 19999) rounds to
  // 50546.
  EXPECT_EQ(singles[12345], 50546);
  EXPECT_EQ(Digest(singles), 1870966182200111264u);
  EXPECT_EQ(Digest(LogValues(989, 10, 10000000)), 12598133962025428299u);
  EXPECT_EQ(Digest(LogValues(3000, 10, 10000000)), 6497902570867605867u);
}

#if LDBL_MANT_DIG == 64
// The values the C library's logl and expl gave before: on the x87 the
// catalogues it made stay what they were.
std::vector<std::int32_t> LibraryLogValues(std::int64_t count, std::int64_t from, std::int64_t to) {
  std::vector<std::int64_t> spread(static_cast<std::size_t>(count));
  const long double low = std::log(static_cast<long double>(from));
  const long double span = std::log(static_cast<long double>(to)) - low;
  const long double steps = static_cast<long double>(count - 1);
  for (std::size_t i = 0; i < spread.size(); ++i) {
    // llround takes halves away from zero, as Nearest does in the generator, so ties can't make
    // the two differ.
    spread[i] = std::llround(std::exp(low + span * (static_cast<long double>(i) / steps)));
  }
  spread.front() = from;
  for (std::size_t i = 1; i < spread.size(); ++i)
    spread[i] = std::max(spread[i], spread[i - 1] + 1);
  spread.back() = to;
  // The decrement in the condition makes the first index size - 2, so the fixed high end is the
  // bound and isn't changed itself.
  for (std::size_t i = spread.size() - 1; i-- > 0;) {
    spread[i] = std::min(spread[i], spread[i + 1] - 1);
  }
  return {spread.begin(), spread.end()};
}

TEST(LogValues, AsTheLibraryGaveThemOnTheX87) {
  struct Tspread {
    std::int64_t count, from, to;
  };
  std::vector<Tspread> spreads = {
      {20000, 10, 10000000}, {989, 10, 10000000}, {100000, 1, 2147483647}, {5000, 100, 1000000}};
  // Counts from 2 to 394, five starts and four ends give 1140 spreads. The narrowest range still
  // holds 99001 whole numbers, so the count precondition is met throughout.
  for (std::int64_t count = 2; count < 400; count += 7) {
    for (const std::int64_t from : {1, 3, 10, 47, 1000}) {
      for (const std::int64_t to : {100000, 1000000, 10000000, 2147483647}) {
        spreads.push_back({count, from, to});
      }
    }
  }
  std::size_t compared = 0;
  for (const Tspread& s : spreads) {
    // A mismatch ends the test at once, with the count and range in the message to reproduce it.
    ASSERT_EQ(LogValues(s.count, s.from, s.to), LibraryLogValues(s.count, s.from, s.to))
        << s.count << " values from " << s.from << " to " << s.to;
    compared += static_cast<std::size_t>(s.count);
  }
  std::printf("log-spread values compared with the library's: %zu\n", compared);
}
#endif

}  // namespace
}  // namespace merantok::maker
