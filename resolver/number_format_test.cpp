/*
 * Checks the number renderers in two ways: tables of hand-picked values with their expected text,
 * and pseudo-random sweeps that compare RenderFixed with the slow ReferenceFixed. A value passes
 * through AsExt into the extended type, Fixed renders it into a guarded buffer, and Hex prints its
 * bits when a comparison fails. Tests that depend on the 64-bit significand of x87 long double
 * skip themselves elsewhere. The sweeps seed their generators with constants, so a failure can be
 * repeated. RenderProgress and RenderInteger have small tables of their own at the end.
 */
#include "resolver/number_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "host/float_ops.h"
#include "resolver/number_format_reference.h"

namespace merantok {
namespace {

// The cases are written as float or long double values; the renderer takes
// the program's extended type.
template <typename T>
Ext AsExt(T x) {
  // An Ext passes unchanged, so a product computed in the extended type reaches the renderer
  // without a detour through long double. A float widens exactly.
  if constexpr (std::is_same_v<T, Ext>) {
    return x;
  } else {
    return ExtOf(static_cast<long double>(x));
  }
}

// Renders into a buffer that holds '#' wherever no text is, so a write past
// the returned end shows up as a mismatch.
template <typename T>
std::string Fixed(T x, int width, int precision) {
  constexpr std::size_t kGuard = 64;
  // Shared by all calls with the same T and kept filled with '#' between them. The extra kGuard
  // characters keep the scan below inside the buffer even when a text takes all of kFixedRoomAny.
  static std::vector<char> buffer(kFixedRoomAny + kGuard, '#');
  char* const end = RenderFixed(buffer.data(), AsExt(x), width, precision);
  const std::string text(buffer.data(), end);
  const bool overrun = std::any_of(end, end + kGuard, [](char c) { return c != '#'; });
  // Restores the fill once the text has been copied and the guard checked. Without it a short text
  // after a longer one would find old digits behind its end and report an overrun.
  std::fill(buffer.data(), end + kGuard, '#');
  return overrun ? text + "<wrote past the end>" : text;
}

// The value's fields, for a failure message that pins it down.
template <typename T>
std::string Hex(T x) {
  const ExtParts parts = PartsOf(AsExt(x));
  char text[64];
  // The sign goes back on top of the 15 exponent bits, so -1 prints as BFFF:8000000000000000.
  std::snprintf(text, sizeof text, "%La (%04X:%016" PRIX64 ")", LongDoubleOf(AsExt(x)),
                parts.exponent | (parts.negative ? 0x8000 : 0), parts.significand);
  return text;
}

// x is a long double so that one table can hold both kinds of literal. A float literal keeps its
// float rounding when widened: 4.95f is tested as the nearest float, not as 4.95.
struct FixedCase {
  long double x;
  int width;
  int precision;
  const char* text;
};

// Runs without the x87 format too: each value fits a double, as a 24-bit significand times 1000
// needs at most 34 bits.
TEST(RenderFixed, RendersTheReportsValues) {
  const FixedCase cases[] = {
      {12.0f, 3, 2, "12.00"},
      {5.0f, 3, 2, "5.00"},
      {100000.0f, 3, 2, "100000.00"},
      {0.5f, 3, 2, "0.50"},
      {4.95f, 2, 5, "4.95000"},
      {4.85586f, 2, 5, "4.85586"},
      {4.88889f, 2, 5, "4.88889"},
      {static_cast<long double>(1.5e-3f) * 1000, 4, 6, "1.500000"},
      {static_cast<long double>(7.111111e-3f) * 1000, 4, 6, "7.111111"},
      {1938.75f, 2, 3, "1938.750"},
      {407.407f, 2, 3, "407.407"},
      {1.177f, 2, 3, "1.177"},
      {-1.173f, 2, 3, "-1.173"},
      {0.0f, 2, 5, "0.00000"},
      {7.0f, 0, 0, "7"},
      {99.96f, 3, 1, "100.0"},
  };
  for (const FixedCase& c : cases) {
    EXPECT_EQ(Fixed(c.x, c.width, c.precision), c.text) << Hex(c.x);
  }
}

TEST(RenderFixed, RoundsTheExactValueHalfAwayFromZero) {
  if (!kLongDoubleIsExtended) GTEST_SKIP() << "the cases are built in x87 long double";
  // 0.125 at two decimals, traced: significand 2^63 and exponent -66 give shift 64, and the
  // product with 25 is 12.5 * 2^64. So whole is 12, half is 1, and 13 is laid out as 0.13.
  const FixedCase cases[] = {
      {0.125f, 3, 2, "0.13"},
      {-0.125f, 3, 2, "-0.13"},
      {0.375f, 3, 2, "0.38"},
      {3197.4375f, 2, 3, "3197.438"},
      {9.9996f, 3, 2, "10.00"},
      {2.5f, 0, 0, "3"},
      {-2.5f, 0, 0, "-3"},
      {0.25f, 3, 1, "0.3"},
      {0.0625f, 3, 3, "0.063"},
      {0.015625f, 2, 5, "0.01563"},
      {3.0078125f, 4, 6, "3.007813"},
      {0.0009765625L, 1, 10, "0.0009765625"},
      {0.00048828125L, 1, 10, "0.0004882813"},
      // 2.675f lies below 2.675, 1.005f below 1.005: the exact value decides.
      {2.675f, 3, 2, "2.67"},
      {1.005f, 3, 2, "1.00"},
      {0.035f, 3, 2, "0.04"},
      {999.9995f, 2, 3, "1000.000"},
      {99.95f, 3, 1, "99.9"},
  };
  for (const FixedCase& c : cases) {
    EXPECT_EQ(Fixed(c.x, c.width, c.precision), c.text) << Hex(c.x);
  }
}

// n / 10^p written out with p decimals, the way RenderFixed lays it out.
std::string Scaled(std::int64_t n, int p, bool negative) {
  // n carries no sign of its own; the separate flag lets a zero result still show a minus, as in
  // "-0.00".
  std::string digits = std::to_string(n);
  // Leaves at least one digit before the point: n = 5 with p = 2 becomes "005", then "0.05".
  if (static_cast<int>(digits.size()) <= p) digits.insert(0, p + 1 - digits.size(), '0');
  if (p > 0) digits.insert(digits.size() - p, 1, '.');
  if (negative) digits.insert(0, 1, '-');
  return digits;
}

// (2j + 1) / 2^(P+1) is an exact tie at P decimals: times 10^P it is
// (2j + 1) * 5^P / 2, half an odd number. The tie rounds up to
// ((2j + 1) * 5^P + 1) / 2, anything a hair below it down.
TEST(RenderFixed, TiesAndTheirNeighboursForEveryPrecision) {
  if (!kLongDoubleIsExtended) GTEST_SKIP() << "the cases are built in x87 long double";
  // five and ten follow p as 5^p and 10^p, which keeps the expected digits in exact integer
  // arithmetic.
  std::int64_t five = 1;
  std::int64_t ten = 1;
  for (int p = 0; p <= 10; ++p, five *= 5, ten *= 10) {
    for (const std::int64_t odd : {1, 3, 7, 101, 40001}) {
      for (const std::int64_t whole : {0, 3, 1000}) {
        const long double tie = whole + std::ldexp(static_cast<long double>(odd), -(p + 1));
        // The tie scaled by 10^p, less one half. For p = 1, odd = 3 and whole = 0 the tie is 0.75,
        // or 7.5 tenths, so down is 7: the tie gives 0.8 and its lower neighbour 0.7. The results
        // have at most 14 digits, so the 18-digit rule stays out of play.
        const std::int64_t down = whole * ten + (odd * five - 1) / 2;
        const long double below = std::nextafter(tie, 0.0L);
        // The second argument only sets the direction; ties are positive, so 2 * tie lies above.
        const long double above = std::nextafter(tie, 2 * tie);
        EXPECT_EQ(Fixed(tie, 1, p), Scaled(down + 1, p, false)) << Hex(tie);
        EXPECT_EQ(Fixed(-tie, 1, p), Scaled(down + 1, p, true)) << Hex(tie);
        EXPECT_EQ(Fixed(below, 1, p), Scaled(down, p, false)) << Hex(below);
        EXPECT_EQ(Fixed(-below, 1, p), Scaled(down, p, true)) << Hex(below);
        EXPECT_EQ(Fixed(above, 1, p), Scaled(down + 1, p, false)) << Hex(above);
        // The report's values are floats: their neighbours are a float ulp
        // away, which must stay within a unit of the last decimal.
        const float stored = static_cast<float>(tie);
        const float under = std::nextafter(stored, 0.0f);
        const float over = std::nextafter(stored, 2 * stored);
        // The tie sits at down + 1/2 units, so a neighbour less than one unit away still rounds to
        // down or down + 1. At 1000 + 2^-11 with ten decimals a float step is some 610,000 units,
        // and the pair is left out.
        if (static_cast<long double>(stored) == tie && (tie - under) * ten < 1 &&
            (over - tie) * ten < 1) {
          EXPECT_EQ(Fixed(under, 1, p), Scaled(down, p, false)) << Hex(under);
          EXPECT_EQ(Fixed(over, 1, p), Scaled(down + 1, p, false)) << Hex(over);
        }
      }
    }
  }
}

TEST(RenderFixed, MinusFollowsTheSignBit) {
  if (!kLongDoubleIsExtended) GTEST_SKIP() << "the cases are built in x87 long double";
  // The two smallest values have a shift of 128 or more, where whole and half both stay 0 and only
  // the sign survives.
  const FixedCase cases[] = {
      {-0.0004f, 2, 3, "-0.000"},      {-0.0L, 2, 3, "-0.000"},
      {0.0L, 2, 3, "0.000"},           {-0.0049f, 3, 2, "-0.00"},
      {-0.005f, 3, 2, "-0.00"},  // 0.005f lies below 0.005
      {-0.0050000004f, 3, 2, "-0.01"}, {-FLT_TRUE_MIN, 4, 6, "-0.000000"},
      {-LDBL_TRUE_MIN, 0, 0, "-0"},    {-0.4f, 0, 0, "-0"},
  };
  for (const FixedCase& c : cases) {
    EXPECT_EQ(Fixed(c.x, c.width, c.precision), c.text) << Hex(c.x);
  }
}

TEST(RenderFixed, KeepsEighteenSignificantDigits) {
  if (!kLongDoubleIsExtended) GTEST_SKIP() << "the cases are built in x87 long double";
  // 999999999999999999.5 takes both paths. With no decimals, whole is just under 10^18, so the
  // fast path adds the half and prints 19 digits. With one decimal it goes to RenderExact, where
  // the round-up runs through 18 nines and the carry takes the spare place in front of the buffer.
  const FixedCase cases[] = {
      // 18 digits down to the last decimal: all of them count.
      {123456789012.25L, 1, 6, "123456789012.250000"},
      {999999999999999999.5L, 1, 0, "1000000000000000000"},
      {1000000000000000000.5L, 1, 0, "1000000000000000000"},
      // 19 and more: rounded at the 18th, the rest written as 0.
      {1234567890123456785.0L, 3, 2, "1234567890123456790.00"},
      {1234567890123456784.0L, 3, 2, "1234567890123456780.00"},
      {1099511627776.015625L, 4, 6, "1099511627776.015630"},
      {1099511627776.0625L, 4, 6, "1099511627776.062500"},
      {999999999999999999.5L, 1, 1, "1000000000000000000.0"},
      {999999999999999999.25L, 1, 1, "999999999999999999.0"},
      {18446744073709551615.0L, 1, 0, "18446744073709551600"},
      {-9223372036854775808.0L, 1, 3, "-9223372036854775810.000"},
      {FLT_MAX, 3, 2, "340282346638528860000000000000000000000.00"},
      {1e30f, 3, 2, "1000000015047466220000000000000.00"},
      {1e30f * 1000.0L, 4, 6, "1000000015047466220000000000000000.000000"},
  };
  for (const FixedCase& c : cases) {
    EXPECT_EQ(Fixed(c.x, c.width, c.precision), c.text) << Hex(c.x);
  }
}

TEST(RenderFixed, HugeAndTinyMagnitudes) {
  if (!kLongDoubleIsExtended) GTEST_SKIP() << "the cases are built in x87 long double";
  EXPECT_EQ(Fixed(FLT_TRUE_MIN, 4, 6), "0.000000");
  EXPECT_EQ(Fixed(FLT_MIN, 2, 3), "0.000");
  EXPECT_EQ(Fixed(LDBL_TRUE_MIN, 1, 10), "0.0000000000");
  EXPECT_EQ(Fixed(5e-11L, 1, 10), "0.0000000001");
  const std::string max = Fixed(LDBL_MAX, 3, 2);
  EXPECT_EQ(max.substr(0, 20), "11897314953572317700");
  // 4933 digits, the point and two decimals.
  EXPECT_EQ(max.size(), 4933u + 3);
  // From the 19th digit on there are only zeros up to the point, third from the end.
  EXPECT_EQ(max.find_first_not_of('0', 18), max.size() - 3);
  EXPECT_LE(Fixed(-LDBL_MAX, 64, 10).size(), kFixedRoomAny);
  // The largest 64-bit significand below 2^140 has 43 digits before the point; with minus, point
  // and ten decimals that makes 55 characters, which the width pads to exactly kFixedRoom.
  EXPECT_LE(Fixed(-0x1p140L * (1 - 0x1p-64L), 64, 10).size(), kFixedRoom);
  // These lie on both sides of the switch between the paths: at precision 0, 2^64 - 1 has shift 0
  // and leaves the fast path for its size, 2^64 has shift -1 and never enters it, and 1/3 stays on
  // it.
  for (const long double x : {1e4000L, -1e-4000L, 0x1p64L, 0x1p64L - 1, 0x1p127L * 3, 1e19L,
                              LDBL_MAX, LDBL_MIN, 1.0L / 3}) {
    for (const int p : {0, 1, 2, 3, 5, 6, 10}) {
      ASSERT_EQ(Fixed(x, 2, p), ReferenceFixed(AsExt(x), 2, p)) << Hex(x) << " precision " << p;
    }
  }
}

TEST(RenderFixed, PadsWithBlanksInFrontAndNeverCuts) {
  // The minus counts towards the width, and a width below the text's length, even a negative one,
  // adds nothing.
  const FixedCase cases[] = {
      {0.5f, 8, 2, "    0.50"},    {-0.5f, 8, 2, "   -0.50"}, {-0.0L, 7, 3, " -0.000"},
      {123.456f, 3, 3, "123.456"}, {123.0f, 5, 0, "  123"},   {5.0f, 4, 2, "5.00"},
      {5.0f, -3, 2, "5.00"},
  };
  for (const FixedCase& c : cases) {
    EXPECT_EQ(Fixed(c.x, c.width, c.precision), c.text) << Hex(c.x);
  }
}

TEST(RenderFixed, NonFiniteValuesComeOutHarmless) {
  // The precision has no effect here, while the width still pads.
  EXPECT_EQ(Fixed(INFINITY, 5, 2), "  inf");
  EXPECT_EQ(Fixed(-INFINITY, 2, 2), "-inf");
  EXPECT_EQ(Fixed(NAN, 2, 2), "nan");
}

// The fast renderer against the exact expansion at the report's precisions,
// over values of every shape the report produces and many it never will.
template <typename T>
::testing::AssertionResult MatchesExpansion(T value) {
  const Ext x = AsExt(value);
  for (const int p : {1, 2, 3, 5, 6}) {
    // Width 2 is shorter than any text with a decimal, so padding plays no part in this
    // comparison.
    const std::string got = Fixed(x, 2, p);
    const std::string want = ReferenceFixed(x, 2, p);
    if (got != want) {
      return ::testing::AssertionFailure()
             << Hex(x) << " precision " << p << ": " << got << " != " << want;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(RenderFixedExpansion, AnyFloatAndItsMilliamperes) {
  if (!kLongDoubleIsExtended) GTEST_SKIP() << "the cases are built in x87 long double";
  std::mt19937_64 random(1);
  for (int k = 0; k < 50000; ++k) {
    float f;
    // Draws again on NaN and infinity, which have bit patterns among the 32-bit values.
    do {
      const auto bits = static_cast<std::uint32_t>(random());
      std::memcpy(&f, &bits, sizeof f);
    } while (!std::isfinite(f));
    ASSERT_TRUE(MatchesExpansion(f));
    ASSERT_TRUE(MatchesExpansion(X(f) * 1000));
  }
}

TEST(RenderFixedExpansion, FloatsOfTheReportsMagnitudes) {
  if (!kLongDoubleIsExtended) GTEST_SKIP() << "the cases are built in x87 long double";
  std::mt19937_64 random(2);
  std::uniform_real_distribution<float> report_range(-20000.0f, 20000.0f);
  for (int k = 0; k < 100000; ++k) {
    // Dividing by 1 to 32768 changes only the exponent, which spreads the magnitudes downwards
    // while the significand stays as drawn.
    const float f = report_range(random) / static_cast<float>(1 << (k % 16));
    ASSERT_TRUE(MatchesExpansion(f));
    ASSERT_TRUE(MatchesExpansion(X(f) * 1000));
  }
}

// Few significant bits: ties and near ties at every precision.
TEST(RenderFixedExpansion, ShortBinaryFractionsAndTheirNeighbours) {
  if (!kLongDoubleIsExtended) GTEST_SKIP() << "the cases are built in x87 long double";
  std::mt19937_64 random(3);
  for (int k = 0; k < 40000; ++k) {
    // The shift leaves anywhere from 64 significant bits down to one or none; the lower limit of 1
    // keeps x above zero.
    const auto bits = std::max<std::uint64_t>(1, random() >> (random() % 64));
    const long double x =
        std::ldexp(static_cast<long double>(bits), -static_cast<int>(random() % 72));
    ASSERT_TRUE(MatchesExpansion(x));
    ASSERT_TRUE(MatchesExpansion(std::nextafter(x, 0.0L)));
    ASSERT_TRUE(MatchesExpansion(-std::nextafter(x, INFINITY)));
  }
}

// Mostly near the report's range, some anywhere, a few subnormal.
TEST(RenderFixedExpansion, ExtendedBitPatterns) {
  if (!kLongDoubleIsExtended) GTEST_SKIP() << "the cases are built in x87 long double";
  std::mt19937_64 random(4);
  for (int k = 0; k < 80000; ++k) {
    const std::uint64_t significand = random() | (std::uint64_t{1} << 63);
    // One draw in 2000, 40 in all, spans the whole normal range from -16382 to 16383, where an
    // expansion can run to thousands of digits. The rest stay within -100 to 99.
    const int exponent = k % 2000 == 0 ? static_cast<int>(random() % 32766) - 16382
                                       : static_cast<int>(random() % 200) - 100;
    ASSERT_TRUE(MatchesExpansion(std::ldexp(static_cast<long double>(significand), exponent - 63)));
  }
  for (int k = 0; k < 10; ++k) {
    // 2^-16445 is the weight of bit 0 in a subnormal, so no bit of the draw is lost. A draw with
    // its top bit set gives a value in the lowest normal binade.
    ASSERT_TRUE(MatchesExpansion(std::ldexp(static_cast<long double>(random()), -16445)));
  }
}

TEST(RenderProgress, RoundsTheExactFractionHalfUp) {
  struct ProgressCase {
    std::int64_t i;
    std::int64_t n;
    const char* text;
  };
  // 1 of 16 is 6.25 percent, a tie: (2000 + 16) / 32 is 63 tenths. 1999 of 2000 gives 1000 tenths,
  // so 100.0 can appear before i reaches n.
  const ProgressCase cases[] = {
      {1, 16, "6.3"},           {3, 2000, "0.2"},
      {1999, 2000, "100.0"},    {1, 2000, "0.1"},
      {0, 25, "0.0"},           {5, 25, "20.0"},
      {1, 3, "33.3"},           {2, 3, "66.7"},
      {245350, 490700, "50.0"}, {490699, 490700, "100.0"},
      {490454, 490700, "99.9"}, {1, 490700, "0.0"},
  };
  for (const ProgressCase& c : cases) {
    char buffer[32];
    // The renderer returns the end and writes no terminator, so the string is built from the two
    // pointers.
    EXPECT_EQ(std::string(buffer, RenderProgress(buffer, c.i, c.n)), c.text)
        << c.i << " of " << c.n;
  }
}

TEST(RenderInteger, PlainDecimal) {
  // INT64_MIN needs 20 characters, exactly the room RenderInteger gives std::to_chars.
  const std::pair<std::int64_t, const char*> cases[] = {{0, "0"},
                                                        {4700, "4700"},
                                                        {-5, "-5"},
                                                        {INT64_MAX, "9223372036854775807"},
                                                        {INT64_MIN, "-9223372036854775808"}};
  for (const auto& [v, text] : cases) {
    char buffer[24];
    EXPECT_EQ(std::string(buffer, RenderInteger(buffer, v)), text);
  }
}

}  // namespace
}  // namespace merantok
