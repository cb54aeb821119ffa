// The decimal reader against stored values on every platform, and against the
// C library's strtold wherever long double is the x87 format: random strings,
// exact midpoints between neighbouring extended values with the numbers just
// beside them, the denormal range, overflow and very long digit strings.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "host/decimal_text.h"
#include "host/exact_decimal.h"

namespace merantok {
namespace {

std::string Hex(const ExtParts& parts) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%04X:%016" PRIX64, parts.negative ? "-" : "+", parts.exponent,
                parts.significand);
  return text;
}

ExtParts Read(const std::string& text) {
  Ext value{};
  EXPECT_TRUE(ParseConsoleNumber(text, value)) << text;
  return PartsOf(value);
}

bool operator==(const ExtParts& a, const ExtParts& b) {
  return a.negative == b.negative && a.exponent == b.exponent && a.significand == b.significand;
}

bool HaveX87Reference() { return std::numeric_limits<long double>::digits == 64; }

ExtParts Reference(const std::string& text) {
  const long double value = std::strtold(text.c_str(), nullptr);
  unsigned char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  ExtParts parts;
  std::uint16_t sign_exponent = 0;
  std::memcpy(&parts.significand, bytes, sizeof parts.significand);
  std::memcpy(&sign_exponent, bytes + sizeof parts.significand, sizeof sign_exponent);
  parts.negative = (sign_exponent & 0x8000) != 0;
  parts.exponent = sign_exponent & 0x7FFF;
  return parts;
}

TEST(DecimalToExtended, StoredValues) {
  struct Case {
    const char* text;
    const char* parts;
  };
  const Case cases[] = {
      {"1", "+3FFF:8000000000000000"},
      {"0.1", "+3FFB:CCCCCCCCCCCCCCCD"},
      {"-4.7e3", "-400B:92E0000000000000"},
      {"0.01", "+3FF8:A3D70A3D70A3D70A"},
      {"3.4028235e38", "+407E:FFFFFF2A6D7FC1BF"},
      {"0", "+0000:0000000000000000"},
      {"-0.000e7", "-0000:0000000000000000"},
      {"-", "-0000:0000000000000000"},
      // The largest finite value, and just below and above the midpoint above it.
      {"1.18973149535723176502e4932", "+7FFE:FFFFFFFFFFFFFFFF"},
      {"1.18973149535723176505e4932", "+7FFE:FFFFFFFFFFFFFFFF"},
      {"1.18973149535723176506e4932", "+7FFF:8000000000000000"},
      {"1e4933", "+7FFF:8000000000000000"},
      {"-1e999999999999999999999999", "-7FFF:8000000000000000"},
      // The smallest normal value, the largest and the smallest denormals.
      {"3.36210314311209350626e-4932", "+0001:8000000000000000"},
      {"3.36210314311209350590e-4932", "+0000:7FFFFFFFFFFFFFFF"},
      {"3.64519953188247460253e-4951", "+0000:0000000000000001"},
      // Just below and above half the smallest denormal.
      {"1.8225997659412373012e-4951", "+0000:0000000000000000"},
      {"1.8225997659412373013e-4951", "+0000:0000000000000001"},
      {"1e-4951", "+0000:0000000000000000"},
      {"-1e-999999999999", "-0000:0000000000000000"},
      {"000000000000000000000000000000000000000000012.5000000000000000000000000000000e-1",
       "+3FFF:A000000000000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(Read(c.text)), c.parts) << c.text;
    if (HaveX87Reference() && c.text != std::string_view("-")) {
      EXPECT_EQ(Hex(Reference(c.text)), c.parts) << c.text;
    }
  }
}

TEST(DecimalToExtended, CatalogueSyntaxReadsTheSameValue) {
  TdecimalParts number;
  number.integer_digits = "12";
  number.fraction_digits = "5";
  number.exponent_negative = true;
  number.exponent_digits = "1";
  EXPECT_EQ(Hex(PartsOf(ToExtended(number))), Hex(Read("1.25")));
}

// Compares one string; true when it matches. The first mismatch is printed.
class Comparison {
 public:
  bool Check(const std::string& text) {
    ++compared_;
    const ExtParts expected = Reference(text);
    const ExtParts actual = Read(text);
    if (actual == expected) return true;
    ADD_FAILURE() << "\"" << (text.size() > 300 ? text.substr(0, 300) + "..." : text) << "\" ("
                  << text.size() << " characters): read " << Hex(actual) << ", strtold "
                  << Hex(expected);
    return false;
  }
  std::int64_t compared() const { return compared_; }

 private:
  std::int64_t compared_ = 0;
};

// How many of each kind of string to compare; MERANTOK_DECIMAL_ROUNDS scales it.
int Rounds(int base) {
  const char* scale = std::getenv("MERANTOK_DECIMAL_ROUNDS");
  return scale == nullptr ? base : base * std::max(1, std::atoi(scale));
}

std::string Text(bool negative, std::string_view before_point, std::string_view digits,
                 int exponent) {
  std::string text = negative ? "-" : "";
  text.append(before_point).append(digits).append("e").append(std::to_string(exponent));
  return text;
}

std::string Text(bool negative, std::string_view digits, int exponent) {
  return Text(negative, "", digits, exponent);
}

// A biased exponent drawn so that the denormals, the smallest normals, the
// values around 1 and those near overflow all come up often.
int DrawExponent(std::mt19937_64& random) {
  switch (random() % 4) {
    case 0:
      return static_cast<int>(random() % 3);
    case 1:
      return 0x7FFE - static_cast<int>(random() % 3);
    case 2:
      return 0x3FFF - 80 + static_cast<int>(random() % 160);
    default:
      return static_cast<int>(random() % 0x7FFF);
  }
}

TEST(DecimalToExtended, MidpointsAndTheirNeighboursAsStrtold) {
  if (!HaveX87Reference()) GTEST_SKIP() << "long double is not the x87 format here";
  std::mt19937_64 random(13);
  Comparison comparison;
  auto compare_around = [&](std::uint16_t biased, std::uint64_t significand, bool negative) {
    // Bit 0 of the significand stands for 2^(biased - 16383 - 63), 2^-16445 for denormals.
    const int unit = (biased == 0 ? 1 : biased) - 16383 - 63;
    const DecimalExpansion value = ExactDecimal(significand >> 1, significand & 1, unit);
    const DecimalExpansion midpoint = ExactDecimal(significand, true, unit - 1);
    const std::string& d = midpoint.digits;
    const int e = midpoint.exponent;
    return comparison.Check(Text(negative, value.digits, value.exponent)) &&
           comparison.Check(Text(negative, d, e)) &&
           comparison.Check(Text(negative, d + "1", e - 1)) &&
           comparison.Check(Text(negative, Decremented(d + "0"), e - 1)) &&
           comparison.Check(Text(negative, d.substr(0, d.size() - 1), e + 1));
  };
  // The ends of the range.
  ASSERT_TRUE(compare_around(0, 0, false));
  ASSERT_TRUE(compare_around(0, 1, true));
  ASSERT_TRUE(compare_around(0, 0x7FFF'FFFF'FFFF'FFFF, false));
  ASSERT_TRUE(compare_around(1, 0x8000'0000'0000'0000, false));
  ASSERT_TRUE(compare_around(0x7FFE, 0xFFFF'FFFF'FFFF'FFFF, false));
  ASSERT_TRUE(compare_around(0x3FFF, 0x8000'0000'0000'0000, true));
  // Values near 1 are cheap; the far ends have thousands of digits.
  for (int round = 0, rounds = Rounds(4000); round < rounds; ++round) {
    const int biased = round % 32 == 0 ? DrawExponent(random) : 0x3FFF - 80 + random() % 160;
    std::uint64_t significand = random();
    if (random() % 4 == 0) significand &= ~std::uint64_t{0} << (random() % 64);  // trailing zeros
    if (biased == 0) {
      significand >>= 1 + random() % 63;
    } else {
      significand |= std::uint64_t{1} << 63;
    }
    ASSERT_TRUE(compare_around(static_cast<std::uint16_t>(biased), significand, random() % 2));
  }
  std::printf("compared %" PRId64 " midpoints, neighbours and exact values with strtold\n",
              comparison.compared());
}

TEST(DecimalToExtended, RandomStringsAsStrtold) {
  if (!HaveX87Reference()) GTEST_SKIP() << "long double is not the x87 format here";
  std::mt19937_64 random(11);
  Comparison comparison;
  auto digits = [&](int count) {
    std::string text;
    for (int k = 0; k < count; ++k) text += static_cast<char>('0' + random() % 10);
    return text;
  };
  for (int round = 0, rounds = Rounds(100000); round < rounds; ++round) {
    std::string text = random() % 2 ? "-" : "";
    if (random() % 8 == 0) text += std::string(random() % 30, '0');
    const int whole = random() % 3 == 0 ? 0 : random() % 24;
    text += digits(whole);
    if (whole == 0 || random() % 2) {
      text += '.';
      text += digits(random() % 24 + (whole == 0 ? 1 : 0));
    }
    if (random() % 4 != 0) {
      int exponent = 0;
      // Mostly the exponents a catalogue has; the far ends cost thousands of digits.
      switch (random() % 32) {
        case 0:
          exponent = static_cast<int>(random() % 9900) - 4960;
          break;
        case 1:
          exponent = (random() % 2 ? 4932 : -4951) + static_cast<int>(random() % 41) - 20;
          break;
        default:
          exponent = static_cast<int>(random() % 61) - 30;
          break;
      }
      text += random() % 2 ? 'e' : 'E';
      text += std::to_string(exponent);
    }
    ASSERT_TRUE(comparison.Check(text));
  }
  // Round trips of random values, as a program would write them.
  char buffer[64];
  for (int round = 0, rounds = Rounds(20000); round < rounds; ++round) {
    long double value = 0;
    const std::uint64_t significand = random() | std::uint64_t{1} << 63;
    const auto sign_exponent = static_cast<std::uint16_t>(DrawExponent(random));
    unsigned char bytes[sizeof value] = {};
    std::memcpy(bytes, &significand, sizeof significand);
    std::memcpy(bytes + sizeof significand, &sign_exponent, sizeof sign_exponent);
    std::memcpy(&value, bytes, sizeof value);
    std::snprintf(buffer, sizeof buffer, "%.*Le", static_cast<int>(16 + random() % 6), value);
    ASSERT_TRUE(comparison.Check(buffer));
  }
  std::printf("compared %" PRId64 " random strings with strtold\n", comparison.compared());
}

TEST(DecimalToExtended, LongStringsAsStrtold) {
  if (!HaveX87Reference()) GTEST_SKIP() << "long double is not the x87 format here";
  std::mt19937_64 random(7);
  Comparison comparison;
  // A midpoint that ties down to even, with thousands of digits, then a
  // nonzero digit far beyond the ones read exactly: only that digit says to
  // round up.
  const DecimalExpansion tie = ExactDecimal(0x3FFF'FFFF'FFFF'FFFE, true, -16446);
  for (const std::size_t zeros : {0, 10, 5000, 20000}) {
    const std::string far = tie.digits + std::string(zeros, '0');
    const int e = tie.exponent - static_cast<int>(zeros);
    ASSERT_TRUE(comparison.Check(Text(false, far, e)));
    ASSERT_TRUE(comparison.Check(Text(false, far + "1", e - 1)));
    ASSERT_TRUE(comparison.Check(Text(false, "0.", far + "1", e + static_cast<int>(far.size()))));
  }
  for (int round = 0; round < Rounds(60); ++round) {
    std::string text = "0.";
    text += std::string(random() % 3000, '0');
    for (std::size_t k = 0, n = 1 + random() % 12000; k < n; ++k) {
      text += static_cast<char>('0' + random() % 10);
    }
    text += 'e';
    text += std::to_string(static_cast<int>(random() % 9800) - 4900);
    ASSERT_TRUE(comparison.Check(text));
  }
  std::printf("compared %" PRId64 " long strings with strtold\n", comparison.compared());
}

}  // namespace
}  // namespace merantok
