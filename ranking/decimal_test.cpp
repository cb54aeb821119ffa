/*
 * Checks the decimal type through its text interface: numbers are parsed from strings, combined or
 * compared, and the outcome is read back as an order or as Text. The tables hold cases where
 * binary doubles or 64-bit integers would go astray, next to signs, zeros and carries. The last
 * test fills the fixed room and pins down where it ends.
 */
#include "ranking/decimal.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <type_traits>

namespace merantok::report {
namespace {

Tdecimal D(std::string_view text) { return Tdecimal::Of(text); }

TEST(Decimal, ComparesAcrossScalesAndSigns) {
  struct Tcase {
    const char* a;
    const char* b;
    int order;
  };
  const Tcase cases[] = {
      {"4.85586", "4.855860", 0},
      {"-0.000", "0", 0},
      {"-0.001", "0", -1},
      {"-2", "-1.999999", -1},
      {"10", "9.99999999999999999999999", 1},
      // Beyond 64 bits: 2^64 + 1 against 2^64.
      {"18446744073709551617", "18446744073709551616", 1},
      {"0.1", "0.09", 1},
      {"1000000000", "999999999.9", 1},
  };
  // Each pair runs in both directions and through both comparison functions, so the text shortcut
  // and the exact route have to agree.
  for (const Tcase& c : cases) {
    EXPECT_EQ(Compare(D(c.a), D(c.b)), c.order) << c.a << " vs " << c.b;
    EXPECT_EQ(Compare(D(c.b), D(c.a)), -c.order) << c.b << " vs " << c.a;
    EXPECT_EQ(CompareNumbers(c.a, c.b), c.order) << c.a << " vs " << c.b;
    EXPECT_EQ(CompareNumbers(c.b, c.a), -c.order) << c.b << " vs " << c.a;
  }
  // The same shapes, compared by their text.
  EXPECT_EQ(CompareNumbers("-1.165", "-1.164"), -1);
  // A zero among negatives: the text shortcut hands it to the exact comparison, which puts 0 above
  // -0.001.
  EXPECT_EQ(CompareNumbers("-0.000", "-0.001"), 1);
  // Different lengths, so this goes to the exact comparison, where Parse has already dropped the
  // sign of zero.
  EXPECT_EQ(CompareNumbers("-0.000", "0.000"), 0);
  EXPECT_EQ(CompareNumbers("-0.000", "-0.000"), 0);
  EXPECT_EQ(CompareNumbers("4.85586", "4.85586"), 0);
  EXPECT_EQ(CompareNumbers("29.168118", "07.299752"), 1);
}

TEST(Decimal, ArithmeticIsExact) {
  struct Tcase {
    const char* a;
    char op;
    const char* b;
    const char* result;  // at 12 places
  };
  const Tcase cases[] = {
      {"4.85586", '-', "5.00", "-0.144140000000"},
      {"5.00", '-', "5.00000", "0.000000000000"},
      {"0.1", '+', "0.2", "0.300000000000"},
      {"999999999.999999999", '+', "0.000000001", "1000000000.000000000000"},
      {"-1.5", '+', "1.25", "-0.250000000000"},
      {"4.85586", '*', "101.177", "491.301347220000"},
      {"-0.5", '*', "0.5", "-0.250000000000"},
      {"123456789012345678901234567890", '*', "10", "1234567890123456789012345678900.000000000000"},
  };
  for (const Tcase& c : cases) {
    const Tdecimal a = D(c.a);
    const Tdecimal b = D(c.b);
    const Tdecimal r = c.op == '+' ? a + b : c.op == '-' ? a - b : a * b;
    // Twelve places exceed the scale of every result here, so Text only pads and does not round:
    // the product with scales 5 and 3 has 8 decimals and gains four zeros.
    EXPECT_EQ(r.Text(12), c.result) << c.a << ' ' << c.op << ' ' << c.b;
  }
}

TEST(Decimal, TextRoundsHalvesAwayFromZero) {
  struct Tcase {
    const char* value;
    int places;
    const char* text;
  };
  const Tcase cases[] = {
      {"0.125", 2, "0.13"},    {"-0.125", 2, "-0.13"},  {"0.124999", 2, "0.12"},
      {"9.9996", 3, "10.000"}, {"-0.0004", 3, "0.000"}, {"1938.75", 0, "1939"},
      {"7", 3, "7.000"},       {"0", 0, "0"},           {"-0.5", 0, "-1"},
  };
  for (const Tcase& c : cases) {
    // 9.9996 at 3 places keeps 9999, drops a 6 and carries into a new digit, giving 10.000;
    // -0.0004 rounds to zero and loses its sign.
    EXPECT_EQ(D(c.value).Text(c.places), c.text) << c.value;
  }
}

TEST(Decimal, ParseTakesOnlyReportNumbers) {
  Tdecimal value;
  for (std::string_view bad : {"", "-", "1.", ".5", "1e3", "+1", "1,5", " 1", "0x10"}) {
    EXPECT_FALSE(Tdecimal::Parse(bad, value)) << bad;
  }
  EXPECT_TRUE(Tdecimal::Parse(std::string(64, '9'), value));
  EXPECT_EQ(value.Abs().Text(0), std::string(64, '9'));
  EXPECT_DOUBLE_EQ(D("-1938.750").Approximate(), -1938.75);
}

TEST(Decimal, ResultsBeyondTheRoomThrowTheToolsOwnError) {
  // Its own type: a std::length_error from elsewhere is no number too long.
  static_assert(!std::is_base_of_v<std::length_error, EDecimalRange>);
  // 72 digits are the most Parse accepts and fill 8 limbs; the square takes 16. It equals 10^144 -
  // 2 x 10^72 + 1, which gives the pattern of nines, 8, zeros and 1 below.
  const Tdecimal wide = Tdecimal::Of(std::string(72, '9'));
  const Tdecimal square = wide * wide;
  EXPECT_EQ(square.Text(0), std::string(71, '9') + "8" + std::string(71, '0') + "1");
  // 16 + 16 limbs are more than the 24 available.
  EXPECT_THROW(square * square, EDecimalRange);
  // Aligning the scales for a comparison runs out of room the same way.
  EXPECT_THROW(Compare(square, square.Divided(100)), EDecimalRange);
  // Aligning 50 places makes 194 digits, which fit in the 216 that 24 limbs hold; the 100 places
  // above would need 244.
  EXPECT_EQ(Compare(square, square.Divided(50)), 1);
}

}  // namespace
}  // namespace merantok::report
