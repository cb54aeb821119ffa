/*
 * Runs the grammar through Read and ReadRange and checks what comes out in one of three forms: the
 * value written by PlainDecimal, the message of the refusal, or the result of a function that
 * works on scanned quantities (ExponentIn, MilliwattExponent, Compare). Most tests are tables,
 * with one loop that takes every row through the same steps. The scanned form is the only thing
 * passed from one step to the next, so a fault in Read shows in the later tests as well. The tests
 * share no state and can run in any order.
 */
#include "quantity/quantity.h"

#include <gtest/gtest.h>

#include <string>

namespace merantok::quantity {
namespace {

// The value in the kind's unit as a plain decimal, and whether it was bare.
std::string Value(const Tscanned& q) { return PlainDecimal(q.digits, q.exponent, q.negative); }

// Gives the message Read refuses with, or an empty string where it takes the text, so callers
// compare with "" to ask whether it was taken. EQuantityDigits is caught here too, as it derives
// from EQuantity. An exception of another type passes through and fails the test.
std::string RefusalOf(const Tkind& kind, Tsign sign, std::string_view text, bool infinite = false) {
  try {
    Read("--x", text, kind, sign, infinite);
  } catch (const EQuantity& error) {
    return error.what();
  }
  return "";
}

// The expected text shows the digits as scanned, trailing zeros included: "250mV" is 250 x 10^-3
// and so "0.250", not "0.25". In "4k7" the letter gives +3 and the digit after it -1, so 47 x 10^2
// is "4700".
TEST(Quantity, EverySpellingScansToItsValueInTheUnit) {
  const struct {
    const Tkind* kind;
    const char* text;
    const char* value;  // in volts, amperes, ohms, watts or percent
    // True where neither prefix nor unit was written. A written exponent counts as neither, so
    // "100e3" is bare while "100k" is not.
    bool bare;
  } cases[] = {
      {&kVoltage, "12", "12", true},
      {&kVoltage, "12V", "12", false},
      {&kVoltage, "3.3 V", "3.3", false},
      {&kVoltage, " 2.048v\t", "2.048", false},
      {&kVoltage, "250mV", "0.250", false},
      {&kVoltage, "1.2e1", "12", true},
      {&kVoltage, "+5", "5", true},
      {&kVoltage, ".5", "0.5", true},
      {&kVoltage, "5.", "5", true},
      {&kPercentage, "1%", "1", false},
      {&kPercentage, "0.5 %", "0.5", false},
      {&kPower, "250mW", "0.250", false},
      {&kPower, "0.25W", "0.25", false},
      {&kPower, "250", "250", true},
      {&kCurrent, "1mA", "0.001", false},
      {&kCurrent, "50nA", "0.000000050", false},
      {&kCurrent, "50uA", "0.000050", false},
      {&kCurrent,
       "50\xC2\xB5"
       "A",
       "0.000050", false},  // the micro sign
      {&kCurrent,
       "50\xCE\xBC"
       "A",
       "0.000050", false},  // Greek mu
      {&kCurrent, "2pA", "0.000000000002", false},
      {&kResistance, "4k7", "4700", false},
      {&kResistance, "4K7", "4700", false},
      {&kResistance, "4.7k", "4700", false},
      {&kResistance, "100k", "100000", false},
      {&kResistance, "1M", "1000000", false},
      {&kResistance, "1M5", "1500000", false},
      {&kResistance, "2G2", "2200000000", false},
      {&kResistance, "220R", "220", false},
      {&kResistance, "220r", "220", false},
      {&kResistance, "2R2", "2.2", false},
      {&kResistance, "2.2k\xCE\xA9", "2200", false},      // Greek omega
      {&kResistance, "2.2k\xE2\x84\xA6", "2200", false},  // the ohm sign
      {&kResistance, "10 kohm", "10000", false},
      {&kResistance, "10k Ohms", "10000", false},
      {&kResistance, "1.5 M", "1500000", false},
      {&kResistance, "100e3", "100000", true},
      {&kResistance, "1E-1", "0.1", true},
      {&kResistance, "0470", "470", true},
      {&kResistance, "470", "470", true},
  };
  for (const auto& c : cases) {
    const Tscanned q = Read("--x", c.text, *c.kind, Tsign::kAbove0);
    // Read leaves a bare number as it stands, so a bare power of "250" is still "250" here; it
    // becomes milliwatts only in MilliwattExponent.
    EXPECT_EQ(Value(q), c.value) << c.text;
    EXPECT_EQ(q.Bare(), c.bare) << c.text;
    EXPECT_FALSE(q.infinite) << c.text;
  }
}

// Refusals come from the grammar, from the kind's units and prefixes, and from the sign. "5kV" is
// well formed but k is not among the prefixes of kVoltage, and "-5k" is a resistance that only its
// sign rules out. The long number has 41 digits, one more than kMaxDigits.
TEST(Quantity, WhatAnOptionDoesNotTakeIsRefusedSayingHowToWriteIt) {
  const struct {
    const Tkind* kind;
    Tsign sign;
    const char* text;
    const char* says;
  } cases[] = {
      {&kResistance, Tsign::kAbove0, "", "not a resistance; write it as 4700, 4k7"},
      {&kResistance, Tsign::kAbove0, "abc", "not a resistance"},
      {&kResistance, Tsign::kAbove0, "4k7k", "not a resistance"},
      {&kResistance, Tsign::kAbove0, "1kk", "not a resistance"},
      {&kResistance, Tsign::kAbove0, "2R2\xCE\xA9", "not a resistance"},
      {&kResistance, Tsign::kAbove0, "4.7.", "not a resistance"},
      {&kResistance, Tsign::kAbove0, "1m", "m is milli; for mega write M"},
      {&kResistance, Tsign::kAbove0, "1m5", "not a resistance"},
      {&kResistance, Tsign::kAbove0, "5V", "not a resistance"},
      {&kResistance, Tsign::kAbove0, "1uF", "not a resistance"},
      {&kResistance, Tsign::kAbove0, "5e", "not a resistance"},
      {&kResistance, Tsign::kAbove0, "4k7e3", "not a resistance"},
      {&kResistance, Tsign::kAbove0, "inf", "not a resistance"},
      {&kResistance, Tsign::kAbove0, "-5k", "must be above 0"},
      {&kResistance, Tsign::kAbove0, "0", "must be above 0"},
      {&kResistance, Tsign::kAbove0, "0k", "must be above 0"},
      {&kResistance, Tsign::kNotNegative, "-5", "can't be negative"},
      {&kResistance, Tsign::kAbove0, "12345678901234567890123456789012345678901",
       "too many digits"},
      {&kVoltage, Tsign::kAbove0, "4k7", "not a voltage"},
      {&kVoltage, Tsign::kAbove0, "2R2", "not a voltage"},
      {&kVoltage, Tsign::kAbove0, "5kV", "not a voltage"},
      {&kVoltage, Tsign::kAbove0, "5 A", "not a voltage; write volts"},
      {&kVoltage, Tsign::kAbove0, "1,5", "not a voltage"},
      {&kVoltage, Tsign::kAbove0, "none", "not a voltage"},
      {&kPercentage, Tsign::kAbove0, "1k", "not a percentage"},
      {&kPercentage, Tsign::kAbove0, "5 ppm", "not a percentage"},
      {&kPower, Tsign::kAbove0, "250 kW", "the unit is mW or W"},
      {&kPower, Tsign::kAbove0, "1/4", "not a number of milliwatts"},
      {&kCurrent, Tsign::kAbove0, "1 mV", "not a current"},
  };
  for (const auto& c : cases) {
    const std::string error = RefusalOf(*c.kind, c.sign, c.text);
    // rfind from position 0 can match only at the very start, so the message has to open with the
    // option and the text exactly as given, even for the empty text ("--x '': ").
    EXPECT_EQ(error.rfind("--x '" + std::string(c.text) + "': ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
  }
  // "-0" is 0, which is no sign to refuse.
  EXPECT_EQ(RefusalOf(kResistance, Tsign::kNotNegative, "-0"), "");
}

// Each word is read twice, with the flag and without it, since the same text has to be refused by
// an option that needs a finite quantity. Case and surrounding blanks don't matter.
TEST(Quantity, NoneAndInfAreNoQuantityWhereAnOptionTakesThem) {
  for (const char* text : {"none", "inf", "INF", " None ", "infinity"}) {
    EXPECT_TRUE(Read("--load", text, kResistance, Tsign::kAbove0, true).infinite) << text;
    EXPECT_NE(RefusalOf(kResistance, Tsign::kAbove0, text), "") << text;
  }
  // The flag lets in the words for no quantity, not just any word.
  EXPECT_NE(RefusalOf(kResistance, Tsign::kAbove0, "nothing", true), "");
}

// For a number with a prefix or unit the exponent is counted from the unit down to `power`: "50uA"
// is 50 x 10^-6 A, and in milliamperes 50 x 10^-3, "0.050". A bare number starts from `bare`
// instead: "2" with bare -3 and power 0 is 2 x 10^-3, "0.002".
TEST(Quantity, ExponentsCountInTheUnitsAsked) {
  // "1mA" and a bare "1" meant as milliamperes are both 1 mA.
  const struct {
    const Tkind* kind;
    const char* text;
    int power, bare;
    std::string value;
  } cases[] = {
      {&kCurrent, "1mA", -3, -3, "1"},
      {&kCurrent, "1", -3, -3, "1"},
      {&kCurrent, "0.5A", -3, -3, "500"},
      {&kCurrent, "50uA", -3, -3, "0.050"},
      {&kCurrent, "2", 0, -3, "0.002"},
      {&kResistance, "4k7", 0, 0, "4700"},
      {&kResistance, "4k7", 3, 3, "4.7"},
      {&kResistance, "1e400", 0, 0, "1" + std::string(400, '0')},
  };
  for (const auto& c : cases) {
    const Tscanned q = Read("--x", c.text, *c.kind, Tsign::kAbove0);
    EXPECT_EQ(PlainDecimal(q.digits, ExponentIn(q, c.power, c.bare)), c.value) << c.text;
  }
  // Very long exponents are held at a bound rather than wrapped round.
  const Tscanned huge = Read("--x", "1e99999999999", kResistance, Tsign::kAbove0);
  // Only the side and a rough size are asked for, not the bound itself. An exponent wrapped round
  // could come out small or with the wrong sign, and a huge number would then pass for an ordinary
  // one.
  EXPECT_GT(huge.exponent, 1000);
  const Tscanned tiny = Read("--x", "1e-99999999999", kResistance, Tsign::kAbove0);
  EXPECT_LT(tiny.exponent, -1000);
  EXPECT_TRUE(tiny.BelowOne());
}

// "0.25W" is 25 x 10^-2 W, which is 25 x 10^1 mW or "250". "0.5mW" is below 1 as well but has its
// unit written, so nothing is in doubt. A bare "0" is taken because BelowOne is false for zero.
TEST(Quantity, ABarePowerIsMilliwattsAndBelowOneIsProbablyWatts) {
  const struct {
    const char* text;
    const char* milliwatts;
  } accepted[] = {{"250", "250"},   {"1", "1"},         {"250mW", "250"}, {"0.25W", "250"},
                  {"0.5mW", "0.5"}, {"500uW", "0.500"}, {"0", "0"},       {"1.5 W", "1500"}};
  for (const auto& c : accepted) {
    const Tscanned q = Read("--power", c.text, kPower, Tsign::kNotNegative);
    EXPECT_EQ(PlainDecimal(q.digits, MilliwattExponent(q)), c.milliwatts) << c.text;
  }
  const struct {
    const char* text;
    const char* says;
  } refused[] = {
      {"0.25", "probably meant in watts: write --power 250mW or --power 0.25W"},
      {"0.0625", "write --power 62.5mW or --power 0.0625W"},
      {"1e-90", "probably meant in watts"},
  };
  for (const auto& c : refused) {
    // Read stands outside the try because it has to take these texts; the refusal must come from
    // MilliwattExponent.
    const Tscanned q = Read("--power", c.text, kPower, Tsign::kAbove0);
    try {
      MilliwattExponent(q);
      ADD_FAILURE() << c.text << " was taken";
    } catch (const EQuantity& error) {
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
    }
  }
}

// Both ends go through the same kind and sign, and equal ends make a valid range. "9.." does hold
// the separator, so its empty end is refused in the words for a current, while "9" and "9...12"
// are refused as no range at all.
TEST(Quantity, RangesAreTwoQuantitiesInOrder) {
  const Trange volts = ReadRange("--vin", "9..12.6", kVoltage, Tsign::kAbove0);
  EXPECT_EQ(Value(volts.min), "9");
  EXPECT_EQ(Value(volts.max), "12.6");
  const Trange current = ReadRange("--id", "-0.1uA..0.1uA", kCurrent, Tsign::kAny);
  EXPECT_EQ(Value(current.min), "-0.0000001");
  EXPECT_EQ(Value(current.max), "0.0000001");
  EXPECT_EQ(Value(ReadRange("--x", "1k..1M", kResistance, Tsign::kAbove0).max), "1000000");
  EXPECT_EQ(Value(ReadRange("--x", "5..5", kVoltage, Tsign::kAbove0).min), "5");
  const struct {
    const char* text;
    const char* says;
  } refused[] = {
      {"12.6..9", "'12.6..9': the first end is above the second"},
      {"1mA..-1mA", "the first end is above the second"},
      {"9", "not a range; write it as MIN..MAX"},
      {"9..", "not a current"},
      {"..9", "not a current"},
      {"9...12", "not a range"},
  };
  for (const auto& c : refused) {
    try {
      ReadRange("--x", c.text, kCurrent, Tsign::kAny);
      ADD_FAILURE() << c.text << " was taken";
    } catch (const EQuantity& error) {
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
    }
  }
}

// The rows include pairs where the count of digits misleads: "100" is above "99.9999999" although
// it has fewer digits. "-0" equals "0" because a zero is never stored as negative.
TEST(Quantity, CompareIsExactAcrossPrefixesAndSigns) {
  const struct {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"1k", "1000", 0}, {"999", "1k", -1}, {"1.0001k", "1k", 1}, {"0.1", "100m", 0},
      {"-1", "1", -1},   {"-2", "-1", -1},  {"0", "-0", 0},       {"0", "1p", -1},
      {"-1p", "0", -1},  {"10", "9.99", 1}, {"1e3", "1k", 0},     {"100", "99.9999999", 1},
  };
  // A kind that takes every prefix, to compare across all of them.
  constexpr Tkind kEveryPrefix = {Tunit::kVolt, "a voltage", "write volts", "pnumkMG"};
  for (const auto& c : cases) {
    const Tscanned a = Read("--x", c.a, kEveryPrefix, Tsign::kAny);
    const Tscanned b = Read("--x", c.b, kEveryPrefix, Tsign::kAny);
    EXPECT_EQ(Compare(a, b), c.order) << c.a << " vs " << c.b;
    // The swapped call must give the opposite sign, which catches a rule applied to the first
    // argument only.
    EXPECT_EQ(Compare(b, a), -c.order) << c.b << " vs " << c.a;
  }
}

// Trailing zeros in the digits are kept, so 5000 x 10^-3 is "5.000", and zero is "0" whatever its
// exponent.
TEST(Quantity, PlainDecimalsAndTheirLength) {
  const struct {
    const char* digits;
    int exponent;
    const char* text;
  } cases[] = {{"47", 2, "4700"}, {"47", -1, "4.7"}, {"5", -3, "0.005"},
               {"0", 7, "0"},     {"0", -7, "0"},    {"5000", -3, "5.000"}};
  for (const auto& c : cases) {
    EXPECT_EQ(PlainDecimal(c.digits, c.exponent), c.text) << c.text;
    // The length counts the point and the leading zeros, 5 for "0.005". Zero is left out, so these
    // rows say nothing about PlainLength for it.
    if (std::string_view(c.digits) != "0") {
      EXPECT_EQ(PlainLength(c.digits, c.exponent), std::string(c.text).size()) << c.text;
    }
  }
  EXPECT_EQ(PlainDecimal("15", -1, true), "-1.5");
}

}  // namespace
}  // namespace merantok::quantity
