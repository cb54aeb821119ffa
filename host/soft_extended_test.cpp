/*
 * Holds SoftExt to exact bit patterns, first against written-out values and then, where long
 * double has the same significand width and exponent range, against the machine's own arithmetic.
 * Operands supplies fixed-seed random values, Hard and Soft carry them across field by field, and
 * Differential runs an operation on both sides and compares the bits. DividerQuantities does the
 * same for a chain of formulas, where one wrong bit can spread into later steps. The portable wide
 * multiply and divide are checked against 128-bit integers. Random draws are taken in sequence, so
 * adding one changes the operands after it.
 */
#include "host/soft_extended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace merantok {
namespace {

constexpr std::uint64_t kTop = SoftExt::kTop;

// Goes through FromParts, so field 0 with the integer bit set comes out as field 1.
SoftExt Soft(bool negative, int field, std::uint64_t significand) {
  return SoftExt::FromParts({negative, static_cast<std::uint16_t>(field), significand});
}

std::string Hex(SoftExt x) {
  // Sign, four hex digits of exponent field, colon, significand: 1 is +3FFF:8000000000000000.
  // Unlike ==, the text tells -0 from +0 and one NaN from another.
  const ExtParts p = PartsOf(x);
  char text[40];
  std::snprintf(text, sizeof text, "%c%04X:%016" PRIX64, p.negative ? '-' : '+', p.exponent,
                p.significand);
  return text;
}

std::uint32_t FloatBits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Values anywhere in the format, weighted towards the cases where rounding
// goes wrong: short significands (exact ties), the subnormal range, the
// overflow border, the exponents near 1, and the special values.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : random_(seed) {}

  SoftExt Next() {
    const bool negative = (random_() & 1) != 0;
    switch (random_() % 16) {
      case 0:  // anywhere
        return Soft(negative, 1 + static_cast<int>(random_() % 0x7FFE), kTop | random_());
      case 1:  // subnormal, with a random width
        // A shift of at least 1 keeps the integer bit clear, as field 0 requires; a shift of up to
        // 63 can leave zero as well.
        return Soft(negative, 0, random_() >> (1 + random_() % 63));
      case 2:  // just above the subnormals
        return Soft(negative, 1 + static_cast<int>(random_() % 80), Significand());
      case 3:  // near overflow
        return Soft(negative, 0x7FFE - static_cast<int>(random_() % 80), Significand());
      case 4: {
        static constexpr SoftExt kSpecial[] = {
            SoftExt(0),
            SoftExt::Infinity(false),
            SoftExt::Indefinite(),
            std::numeric_limits<SoftExt>::denorm_min(),
            std::numeric_limits<SoftExt>::min(),
            std::numeric_limits<SoftExt>::max(),
            SoftExt(1),
            SoftExt::FromParts({false, 0, kTop - 1}),
        };
        const SoftExt x = kSpecial[random_() % std::size(kSpecial)];
        return negative ? -x : x;
      }
      default:  // the exponents the program's quantities have
        return Soft(negative, SoftExt::kBias - 100 + static_cast<int>(random_() % 200),
                    Significand());
    }
  }

  // One unit in the last place up or down, within the same exponent field.
  static SoftExt Nudged(SoftExt x, int step) {
    ExtParts p = PartsOf(x);
    if (p.exponent == 0x7FFF) return x;
    const std::uint64_t moved = p.significand + static_cast<std::uint64_t>(step);
    // For a normal number both a carry (all ones plus 1 gives 0) and a borrow (kTop minus 1) clear
    // the top bit, and x is returned unmoved. In field 0 the largest subnormal may step up to
    // kTop, which FromParts turns into field 1.
    if (p.exponent != 0 && (moved & kTop) == 0) return x;
    p.significand = moved;
    return SoftExt::FromParts(p);
  }

  std::uint64_t Bits() { return random_(); }

 private:
  // A normalised significand, often with few significant bits.
  std::uint64_t Significand() {
    const std::uint64_t bits = kTop | random_();
    if (random_() % 2 == 0) return bits;
    // kept runs from 1 to 64: 1 leaves only the top bit, and 64 is split off because shifting a
    // 64-bit value by 64 is undefined.
    const int kept = 1 + static_cast<int>(random_() % 64);
    return kept == 64 ? bits : bits & ~(~std::uint64_t{0} >> kept);
  }

  std::mt19937_64 random_;
};

TEST(SoftExtended, WidensExactly) {
  EXPECT_EQ(Hex(SoftExt(1)), "+3FFF:8000000000000000");
  EXPECT_EQ(Hex(SoftExt(-3)), "-4000:C000000000000000");
  EXPECT_EQ(Hex(SoftExt(0)), "+0000:0000000000000000");
  EXPECT_EQ(Hex(SoftExt(-0.0f)), "-0000:0000000000000000");
  // The magnitude 2^63 does not fit in int64_t, so the constructor negates in unsigned arithmetic;
  // the field is 16383 + 63, or 403E in hex.
  EXPECT_EQ(Hex(SoftExt(INT64_MIN)), "-403E:8000000000000000");
  EXPECT_EQ(Hex(SoftExt(UINT64_MAX)), "+403E:FFFFFFFFFFFFFFFF");
  EXPECT_EQ(Hex(SoftExt(0.1f)), "+3FFB:CCCCCD0000000000");
  EXPECT_EQ(Hex(SoftExt(0.1)), "+3FFB:CCCCCCCCCCCCD000");
  // The smallest float and double subnormals are normal here.
  EXPECT_EQ(Hex(SoftExt(std::numeric_limits<float>::denorm_min())), "+3F6A:8000000000000000");
  EXPECT_EQ(Hex(SoftExt(std::numeric_limits<double>::denorm_min())), "+3BCD:8000000000000000");
  EXPECT_EQ(Hex(SoftExt(INFINITY)), "+7FFF:8000000000000000");
  EXPECT_TRUE(SoftExt(std::numeric_limits<float>::quiet_NaN()).IsNaN());
}

TEST(SoftExtended, RoundsAtTheSubnormalBorderAsTheX87) {
  const SoftExt largest_subnormal = Soft(false, 0, kTop - 1);
  const SoftExt smallest = std::numeric_limits<SoftExt>::denorm_min();
  // Rounding up out of the subnormals gives exponent field 1, not a
  // pseudo-denormal.
  EXPECT_EQ(Hex(largest_subnormal + smallest), "+0001:8000000000000000");
  // Counted in smallest subnormals, the product is 1.5 * 2^63 - 1.5, a tie that goes to the even
  // 1.5 * 2^63 - 2; dividing by 1.5 gives 2^63 - 4/3, which rounds back to 2^63 - 1.
  EXPECT_EQ(Hex(largest_subnormal * SoftExt(1.5f) / SoftExt(1.5f)), Hex(largest_subnormal));
  // Half the smallest subnormal is a tie, to the even 0; a bit more is not.
  const SoftExt half = Soft(false, SoftExt::kBias - 1, kTop);
  EXPECT_EQ(Hex(smallest * half), "+0000:0000000000000000");
  EXPECT_EQ(Hex(-smallest * Soft(false, SoftExt::kBias - 1, kTop | 1)), "-0000:0000000000000001");
  EXPECT_EQ(Hex((smallest + smallest + smallest) * half), "+0000:0000000000000002");
  EXPECT_TRUE((smallest / SoftExt(0.0f)).IsInf());
  EXPECT_EQ(Hex(std::numeric_limits<SoftExt>::max() * SoftExt(2)), "+7FFF:8000000000000000");
}

TEST(SoftExtended, SignedZerosAndUnorderedNaNs) {
  const SoftExt zero(0), minus_zero = -zero, one(1), nan = SoftExt::Indefinite();
  EXPECT_EQ(Hex(one - one), "+0000:0000000000000000");
  EXPECT_EQ(Hex(minus_zero + minus_zero), "-0000:0000000000000000");
  EXPECT_EQ(Hex(minus_zero + zero), "+0000:0000000000000000");
  EXPECT_EQ(Hex(minus_zero * one), "-0000:0000000000000000");
  EXPECT_TRUE(zero == minus_zero);
  EXPECT_FALSE(minus_zero < zero);
  EXPECT_TRUE(minus_zero < one && -one < minus_zero);
  EXPECT_FALSE(nan == nan || nan < one || nan > one || nan <= nan || nan >= one);
  // SoftExt declares no operator!=; C++20 rewrites this as !(nan == nan).
  EXPECT_TRUE(nan != nan);
  EXPECT_TRUE((zero / zero).IsNaN());
  EXPECT_TRUE((SoftExt::Infinity(false) - SoftExt::Infinity(false)).IsNaN());
  EXPECT_TRUE((SoftExt::Infinity(true) * zero).IsNaN());
  EXPECT_EQ(Hex(one / SoftExt::Infinity(true)), "-0000:0000000000000000");
}

TEST(SoftExtended, NumericLimitsAreTheFormats) {
  using Limits = std::numeric_limits<SoftExt>;
  EXPECT_EQ(Hex(Limits::max()), "+7FFE:FFFFFFFFFFFFFFFF");
  EXPECT_EQ(Hex(Limits::min()), "+0001:8000000000000000");
  EXPECT_EQ(Hex(Limits::epsilon()), "+3FC0:8000000000000000");
  // 1 + 2^-63 is the next value after 1, and the subtraction is exact. Half of that step, added
  // below, is a tie, which falls back to 1 because its last bit is even.
  EXPECT_EQ(Hex(Limits::epsilon() + SoftExt(1) - SoftExt(1)), Hex(Limits::epsilon()));
  EXPECT_EQ(Hex(Limits::epsilon() / SoftExt(2) + SoftExt(1)), Hex(SoftExt(1)));
  EXPECT_TRUE(Limits::quiet_NaN().IsNaN());
}

// The portable multiply and division, as 32-bit ARM runs them, against the
// compiler's 128-bit integers.
TEST(WideArithmetic, PortableStepsMatchTheCompilers) {
#if defined(__SIZEOF_INT128__)
  std::mt19937_64 random(11);
  const std::uint64_t edges[] = {
      0, 1, 2, kTop - 1, kTop, kTop + 1, ~std::uint64_t{0}, 0xFFFF'FFFF, 0x1'0000'0000};
  std::uint64_t compared = 0;
  for (int i = 0; i < 2'000'000; ++i) {
    std::uint64_t a = random(), b = random(), lo = random();
    if (i % 4 == 1) a = edges[random() % std::size(edges)];
    if (i % 4 == 2) b = edges[random() % std::size(edges)];
    if (i % 8 == 3) lo = edges[random() % std::size(edges)];
    std::uint64_t hi, low;
    wide::MulPortable(a, b, hi, low);
    const wide::U128 product = static_cast<wide::U128>(a) * b;
    ASSERT_EQ(hi, static_cast<std::uint64_t>(product >> 64)) << std::hex << a << " " << b;
    ASSERT_EQ(low, static_cast<std::uint64_t>(product)) << std::hex << a << " " << b;

    // Divisors have the top bit set, as SoftExt's division passes them, and high stays below d, or
    // the quotient would not fit in 64 bits. With high = d - 1 the quotient is one of the two
    // largest, 2^64 - 2 or 2^64 - 1.
    const std::uint64_t d = b | kTop;
    const std::uint64_t high = i % 3 == 0 ? d - 1 : a % d;
    std::uint64_t r;
    const std::uint64_t q = wide::DivPortable(high, lo, d, r);
    const wide::U128 n = (static_cast<wide::U128>(high) << 64) | lo;
    ASSERT_EQ(q, static_cast<std::uint64_t>(n / d)) << std::hex << high << ":" << lo << " / " << d;
    ASSERT_EQ(r, static_cast<std::uint64_t>(n % d)) << std::hex << high << ":" << lo << " / " << d;
    compared += 2;
  }
  std::printf("wide steps compared: %" PRIu64 "\n", compared);
#else
  GTEST_SKIP() << "no 128-bit integer to compare with on this target";
#endif
}

#ifndef NDEBUG
// The builds with assertions (the debug, sanitize and fuzz presets) hold the
// division to its precondition rather than return a wrong quotient.
TEST(WideArithmetic, DivisionBeyond64BitsIsRefused) {
  std::uint64_t r = 0;
  // A high word equal to the divisor already makes the quotient 2^64. EXPECT_DEATH runs the call
  // in a child process, so the abort does not end the test run.
  EXPECT_DEATH(wide::DivPortable(kTop, 0, kTop, r), "a quotient of 64 bits");
  EXPECT_DEATH(wide::Div(kTop + 1, 0, kTop, r), "a quotient of 64 bits");
}
#endif

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384

// The hardware's extended format, through its fields.
long double Hard(SoftExt x) {
  const ExtParts p = PartsOf(x);
  unsigned char bytes[sizeof(long double)] = {};
  // The significand fills the first eight bytes and the sign with the exponent the next two, the
  // little-endian layout of x86.
  std::memcpy(bytes, &p.significand, 8);
  const auto sign_exponent = static_cast<std::uint16_t>(p.exponent | (p.negative ? 0x8000 : 0));
  std::memcpy(bytes + 8, &sign_exponent, 2);
  long double hardware;
  std::memcpy(&hardware, bytes, sizeof hardware);
  return hardware;
}

SoftExt Soft(long double x) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &x, sizeof x);
  ExtParts p;
  std::memcpy(&p.significand, bytes, 8);
  std::uint16_t sign_exponent;
  std::memcpy(&sign_exponent, bytes + 8, 2);
  p.negative = (sign_exponent & 0x8000) != 0;
  p.exponent = sign_exponent & 0x7FFF;
  return SoftExt::FromParts(p);
}

bool SameBits(SoftExt a, SoftExt b) {
  // == would not do here: it holds for +0 and -0 and fails for a NaN against itself.
  const ExtParts p = PartsOf(a), q = PartsOf(b);
  return p.negative == q.negative && p.exponent == q.exponent && p.significand == q.significand;
}

// Compares one operation on both types; prints the operands in hex on a
// mismatch.
class Differential {
 public:
  ::testing::AssertionResult Binary(SoftExt a, SoftExt b) {
    const long double x = Hard(a), y = Hard(b);
    const struct {
      const char* name;
      long double hardware;
      SoftExt software;
    } results[] = {
        {"+", x + y, a + b}, {"-", x - y, a - b}, {"*", x * y, a * b}, {"/", x / y, a / b}};
    for (const auto& r : results) {
      ++operations;
      ++arithmetic;
      // The hardware result goes back through Soft, so sign, exponent field and significand must
      // agree, NaN payloads included.
      if (!SameBits(Soft(r.hardware), r.software)) {
        return ::testing::AssertionFailure()
               << Hex(a) << " " << r.name << " " << Hex(b) << ": x87 " << Hex(Soft(r.hardware))
               << ", software " << Hex(r.software);
      }
    }
    // The index printed on a mismatch follows this order: 0 is ==, 1 is !=, then <, <=, > and >=.
    const bool hardware[] = {x == y, x != y, x<y, x <= y, x> y, x >= y};
    const bool software[] = {a == b, a != b, a<b, a <= b, a> b, a >= b};
    for (int k = 0; k < 6; ++k) {
      ++operations;
      if (hardware[k] != software[k]) {
        return ::testing::AssertionFailure() << "comparison " << k << " of " << Hex(a) << " and "
                                             << Hex(b) << ": x87 " << hardware[k];
      }
    }
    return ::testing::AssertionSuccess();
  }

  ::testing::AssertionResult ToFloat(SoftExt a) {
    ++operations;
    ++roundings;
    const float hardware = static_cast<float>(Hard(a)), software = static_cast<float>(a);
    if (FloatBits(hardware) == FloatBits(software)) return ::testing::AssertionSuccess();
    char text[80];
    std::snprintf(text, sizeof text, ": x87 %08X, software %08X", FloatBits(hardware),
                  FloatBits(software));
    return ::testing::AssertionFailure() << "float(" << Hex(a) << ")" << text;
  }

  // A full Binary call adds ten here, of which four also go to arithmetic; ToFloat adds one here
  // and one to roundings.
  std::uint64_t operations = 0;
  std::uint64_t arithmetic = 0;
  std::uint64_t roundings = 0;
};

TEST(SoftExtendedAgainstX87, ArithmeticAndComparisons) {
  Operands operands(2024);
  Differential check;
  for (int i = 0; i < 600'000; ++i) {
    const SoftExt a = operands.Next();
    SoftExt b = operands.Next();
    if (i % 3 == 0) {
      // b lined up at or just below a's last place: sums that are exact ties
      // or one unit either side of one.
      const ExtParts p = PartsOf(a);
      // Up to 69 places down, so b can overlap a's significand or lie wholly below it.
      const int below = static_cast<int>(operands.Bits() % 70);
      // At 64 places below a normal a, these are exactly half of its last place, just over half,
      // almost a whole one and three quarters.
      const std::uint64_t patterns[] = {kTop, kTop | 1, ~std::uint64_t{0}, kTop | (kTop >> 1)};
      // The field stops at 0, where FromParts reads the set top bit as field 1.
      b = Soft(operands.Bits() % 2 == 0, std::max(0, p.exponent - below),
               patterns[operands.Bits() % std::size(patterns)]);
    }
    for (const int step : {0, 1, -1}) {
      const SoftExt nudged = Operands::Nudged(b, step);
      // Both orders are tried because - and / depend on it, and Add swaps its operands by size.
      ASSERT_TRUE(check.Binary(a, nudged));
      ASSERT_TRUE(check.Binary(nudged, a));
    }
  }
  std::printf("operations compared with the x87: %" PRIu64 " (%" PRIu64 " of them + - * /)\n",
              check.operations, check.arithmetic);
}

TEST(SoftExtendedAgainstX87, RoundingToFloat) {
  Operands operands(7);
  Differential check;
  std::mt19937_64 random(8);
  for (int i = 0; i < 1'000'000; ++i) {
    // Exponents over the float range and beyond it on both sides, with
    // significands that put a tie at the float's last place (normal or
    // subnormal), and the neighbours of each.
    const bool negative = (random() & 1) != 0;
    // Spans 2^-160 to just under 2^140, while a float reaches from 2^-149 to just under 2^128.
    const int field = SoftExt::kBias - 160 + static_cast<int>(random() % 300);
    std::uint64_t significand = kTop | random();
    if (i % 2 == 0) {
      const int kept = 1 + static_cast<int>(random() % 40);
      significand &= ~(~std::uint64_t{0} >> kept);
      // Sets the bit right behind the kept ones. With kept = 24 that is exactly half of a normal
      // float's last place; smaller counts do the same for subnormals, 23 at 2^-127.
      significand |= kTop >> kept;
    }
    const SoftExt x = Soft(negative, field, significand);
    for (const int step : {0, 1, -1}) ASSERT_TRUE(check.ToFloat(Operands::Nudged(x, step)));
    ASSERT_TRUE(check.ToFloat(operands.Next()));
  }
  for (const std::uint64_t bits : {std::uint64_t{0}, kTop, kTop >> 1}) {
    ASSERT_TRUE(check.ToFloat(Soft(false, 0x7FFF, bits | kTop)));
  }
  std::printf("roundings to float compared with the x87: %" PRIu64 "\n", check.roundings);
}

TEST(SoftExtendedAgainstX87, WideningsAndFields) {
  std::mt19937_64 random(9);
  std::uint64_t compared = 0;
  for (int i = 0; i < 1'000'000; ++i) {
    const std::uint64_t bits = random();
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    const double d = std::bit_cast<double>(bits);
    // A random shift varies the width; it fills with zeros from the top, so n is negative only
    // when the shift is 0.
    const auto n = static_cast<std::int64_t>(bits >> (random() % 64));
    const auto u = bits >> (random() % 64);
    const auto k = static_cast<std::int32_t>(bits);
    // A NaN is only required to stay a NaN; its payload is not compared.
    const bool f_nan = std::isnan(f), d_nan = std::isnan(d);
    ASSERT_TRUE(f_nan ? SoftExt(f).IsNaN() : SameBits(SoftExt(f), Soft(f))) << f;
    ASSERT_TRUE(d_nan ? SoftExt(d).IsNaN() : SameBits(SoftExt(d), Soft(d))) << d;
    ASSERT_TRUE(SameBits(SoftExt(n), Soft(static_cast<long double>(n)))) << n;
    ASSERT_TRUE(SameBits(SoftExt(-n), Soft(static_cast<long double>(-n)))) << -n;
    ASSERT_TRUE(SameBits(SoftExt(u), Soft(static_cast<long double>(u)))) << u;
    ASSERT_TRUE(SameBits(SoftExt(k), Soft(static_cast<long double>(k)))) << k;
    compared += 6;
  }
  std::printf("widenings compared with the x87: %" PRIu64 "\n", compared);
}

// Every value the divider's formulas produce, written once for either type,
// for the combinations of a real catalogue and its parallel pairs.
template <typename T>
class DividerQuantities {
 public:
  void Run(float Rupper_value, float Rlower_value, float Vin_value, float Vout_value,
           float Rload_value, float tolerance) {
    // The inputs are floats, which both types hold exactly, so a difference in the records comes
    // from an operation and not from the start values.
    const T Rupper = T(Rupper_value), Rlower = T(Rlower_value), Vin = T(Vin_value);
    const T Vout = T(Vout_value), Rload = T(Rload_value), one = T(1);
    // One operation a statement: the records come in the same order for both.
    const T sum = Keep(Rlower + Rupper);
    // Vo is rounded to float here and widened again below, so the later steps depend on both
    // roundings.
    const float Vo = Store(Keep(Vin * Rlower) / sum);
    Keep(Keep(T(Vo) - Vout) / Vout);
    // Named one by one because the operands of a + may be evaluated in either order, which could
    // swap two records.
    const T lower_reciprocal = Keep(one / Rlower);
    const T load_reciprocal = Keep(one / Rload);
    const float Rpar = Store(one / Keep(lower_reciprocal + load_reciprocal));
    const T loaded_sum = Keep(T(Rpar) + Rupper);
    const float Voload = Store(Keep(Vin * T(Rpar)) / loaded_sum);
    Keep(Keep(T(Voload) - Vout) / Vout);
    const T upper_reciprocal = Keep(one / Rupper);
    const float Ri = Store(one / Keep(lower_reciprocal + upper_reciprocal));
    const float Id = Store(Vin / sum);
    Store(Keep(T(Vo) * T(Vo)) / Rlower);
    Store(Keep(T(Id) * T(Id)) * Rupper);
    const T Vupper = Keep(Vin - T(Vo));
    Store(Keep(Vupper * Vupper) / Rupper);
    const T t = T(Store(Keep(T(tolerance) / T(100))));
    const T K = T(Store(Rupper / Rlower));
    const T one_plus_K = Keep(one + K), one_minus_K = Keep(one - K);
    const T spread = Keep(one_minus_K * t);
    // The lower resistor is high by t and the upper low by t. With K = 2 and t = 0.01, 1.01 * 3 =
    // 3.03 over 3 - 0.01 = 2.99 gives +1.338%; the other way round, 2.97 / 3.01 gives -1.329%.
    const T up = Keep(Keep(one + t) * one_plus_K);
    const T up_divisor = Keep(one_plus_K + spread);
    Store(Keep(Keep(up / up_divisor) - one) * T(100));
    const T down = Keep(Keep(one - t) * one_plus_K);
    const T down_divisor = Keep(one_plus_K - spread);
    Store(Keep(Keep(down / down_divisor) - one) * T(100));
    Keep(T(Ri) * Keep(one + one / T(65536)));
  }

  // One entry for each recorded step, in order of execution; stored holds only the float
  // roundings, as bits.
  std::vector<ExtParts> values;
  std::vector<std::uint32_t> stored;

 private:
  T Keep(T x) {
    values.push_back(PartsOf(Soft(x)));
    return x;
  }
  float Store(T x) {
    // The value is recorded at full width before rounding, so values checks the arithmetic and
    // stored checks the conversion itself.
    values.push_back(PartsOf(Soft(x)));
    const float f = static_cast<float>(x);
    stored.push_back(FloatBits(f));
    return f;
  }
  static SoftExt Soft(SoftExt x) { return x; }
  // Qualified because inside the class the plain name finds these members, and the call would come
  // back to this function.
  static SoftExt Soft(long double x) { return merantok::Soft(x); }
};

std::vector<float> CatalogueValues(const std::string& name) {
  // A file that cannot be opened yields no lines and an empty result, which the caller's size
  // check turns into a failure.
  std::ifstream file(std::string(MERANTOK_CATALOGUES_DIR) + "/" + name);
  std::vector<float> values;
  std::string line;
  while (std::getline(file, line)) {
    // Lines that start with anything but a digit are skipped; stof reads the number in front and
    // ignores what follows it.
    if (!line.empty() && line[0] >= '0' && line[0] <= '9') values.push_back(std::stof(line));
  }
  return values;
}

TEST(SoftExtendedAgainstX87, DividerQuantitiesOfRealCatalogues) {
  std::uint64_t compared = 0;
  for (const char* name : {"e96-100-1M.in", "e24-10-1M.in"}) {
    std::vector<float> values = CatalogueValues(name);
    ASSERT_GT(values.size(), 50u) << name;
    // Some of the parallel pairs too, as the table derives them.
    const std::size_t singles = values.size();
    // Bounded by singles, since the loop appends to values and would otherwise pair the pairs as
    // well.
    for (std::size_t i = 0; i < singles; i += 7) {
      for (std::size_t j = i; j < singles; j += 11) {
        const long double pair =
            1 / (1 / static_cast<long double>(values[i]) + 1 / static_cast<long double>(values[j]));
        values.push_back(static_cast<float>(pair));
      }
    }
    // Each row holds Vin, Vout, Rload and the tolerance in percent, in the order Run takes them.
    const float designs[][4] = {
        {12, 5, 10000, 1}, {5, 3.3f, 1e6f, 0.1f}, {230, 0.7f, 47000, 5}, {3.3f, 1.8f, 1e9f, 0.5f}};
    for (const auto& design : designs) {
      for (std::size_t u = 0; u < values.size(); u += 5) {
        for (std::size_t l = 0; l < values.size(); l += 5) {
          // Fresh recorders for each pair keep k equal to the step number within one Run.
          DividerQuantities<long double> hardware;
          DividerQuantities<SoftExt> software;
          hardware.Run(values[u], values[l], design[0], design[1], design[2], design[3]);
          software.Run(values[u], values[l], design[0], design[1], design[2], design[3]);
          ASSERT_EQ(hardware.values.size(), software.values.size());
          for (std::size_t k = 0; k < hardware.values.size(); ++k) {
            const ExtParts &h = hardware.values[k], &s = software.values[k];
            ASSERT_TRUE(h.negative == s.negative && h.exponent == s.exponent &&
                        h.significand == s.significand)
                << name << " upper " << values[u] << " lower " << values[l] << " step " << k
                << ": x87 " << Hex(SoftExt::FromParts(h)) << ", software "
                << Hex(SoftExt::FromParts(s));
          }
          ASSERT_EQ(hardware.stored, software.stored) << values[u] << " " << values[l];
          compared += hardware.values.size();
        }
      }
    }
  }
  std::printf("divider quantities compared with the x87: %" PRIu64 "\n", compared);
}

#endif

}  // namespace
}  // namespace merantok
