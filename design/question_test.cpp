/*
 * Checks that each quantity on the command line becomes exactly the float the program itself would
 * store, and that bad text is refused with a useful message. Expected values mostly come from a
 * second route, which parses a console number, stores it, scales it and stores it again, so
 * comparisons are exact and need no tolerance. Where a reader also returns plain decimal text,
 * that is checked separately, as it is made from the typed digits and not from the rounded float.
 */
#include "design/question.h"

#include <gtest/gtest.h>

#include <string>

#include "host/decimal_text.h"
#include "host/float_ops.h"

namespace merantok::design {
namespace {

// What the dialogue stores for a number typed at a question, scaled as the
// question scales it.
float Dialogue(const std::string& typed, Ext scale_up, Ext scale_down) {
  Ext value = 0;
  EXPECT_TRUE(ParseConsoleNumber(typed, value)) << typed;
  // Rounding to a float before scaling is deliberate: scaling the extended value and storing once
  // could give a different last bit.
  const float stored = Store(value);
  return Store(Quot(X(stored) * scale_up, scale_down));
}

TEST(Question, ResistancesAreTheDialoguesKiloOhmAnswers) {
  const struct {
    const char* text;
    const char* kilo_ohms;  // the same resistance answered at the dialogue
    const char* ohms;       // as plain decimal
  } cases[] = {
      {"100k", "100", "100000"},    {"4k7", "4.7", "4700"},          {"1M", "1000", "1000000"},
      {"220", "0.220", "220"},      {"220R", "0.22", "220"},         {"2R2", "0.0022", "2.2"},
      {"2.2kΩ", "2.2", "2200"},     {"10kohm", "10", "10000"},       {"0.1k", "0.1", "100"},
      {"1.5 M", "1500", "1500000"}, {"+33k", "33", "33000"},         {"6.8k", "6.8", "6800"},
      {"0.3", "0.0003", "0.3"},     {"1G", "1000000", "1000000000"}, {"1e3", "1", "1000"},
      {"4.7e3", "4.7", "4700"},     {"10 kohm", "10", "10000"},      {"220r", "0.22", "220"},
  };
  for (const auto& c : cases) {
    std::string plain;
    // For 4k7 the reader holds digits 47 and exponent 2, stores 47e-1 = 4.7 and multiplies by
    // 1000, the same steps as answering 4.7 kilo-ohms.
    EXPECT_EQ(Resistance("--load", c.text, plain), Dialogue(c.kilo_ohms, 1000, 1)) << c.text;
    EXPECT_EQ(plain, c.ohms) << c.text;
  }
  // 0.1 kOhm is not exactly 100 ohms as a float product: the tool follows
  // the dialogue, not the arithmetic.
  EXPECT_EQ(Resistance("--ri-min", "100"), Dialogue("0.1", 1000, 1));
  // No load at all is the largest float; any other load is a resistance.
  for (const char* none : {"none", "inf", "INF"}) EXPECT_EQ(Load("--load", none), kNoLoad);
  EXPECT_EQ(Load("--load", "100k"), Dialogue("100", 1000, 1));
  // Only Load lets the scanner accept an infinite value; a limit on the internal resistance has to
  // be a number.
  EXPECT_THROW(Resistance("--ri-max", "inf"), EDesignInput);
}

TEST(Question, VoltagesDeviationsAndLimitsAreStoredAsTheProgramStoresThem) {
  std::string plain;
  EXPECT_EQ(Voltage("--vin", "12", plain), Dialogue("12", 1, 1));
  EXPECT_EQ(Voltage("--vout", "2.048V", plain), Dialogue("2.048", 1, 1));
  EXPECT_EQ(plain, "2.048");
  EXPECT_EQ(Voltage("--vout", ".5", plain), 0.5f);
  EXPECT_EQ(plain, "0.5");
  // The percent is stored first and the quotient by 100 stored after it, hence the scale down of
  // 100.
  EXPECT_EQ(Deviation("--deviation", "1"), Dialogue("1", 1, 100));
  EXPECT_EQ(Deviation("--deviation", "0.1%"), Dialogue("0.1", 1, 100));
  EXPECT_EQ(Deviation("--deviation", "99.9"), Dialogue("99.9", 1, 100));
  // The prefix moves the decimal exponent, so 0.012 is rounded once, not stored as 12 and then
  // divided.
  EXPECT_EQ(Voltage("--vin", "12 mV", plain), Dialogue("0.012", 1, 1));
  EXPECT_EQ(plain, "0.012");
  EXPECT_EQ(Voltage("--vin", "1.2e1", plain), Dialogue("12", 1, 1));
  EXPECT_EQ(plain, "12");
  // The catalogue's P250 is 250 / 1000 stored once.
  EXPECT_EQ(Power("--power", "250mW"), Store(Quot(250, 1000)));
  EXPECT_EQ(Power("--power", "0.25W"), Power("--power", "250mW"));
  // Power is stored only once, after the division; 62.5 is exact as a float, so the expected side
  // adds no rounding of its own.
  EXPECT_EQ(Power("--power", "62.5mW"), Store(Quot(X(62.5f), 1000)));
  // A bare power is milliwatts, as on the P line.
  EXPECT_EQ(Power("--power", "250"), Power("--power", "250mW"));
  // Half a milliwatt is accepted because its unit is written; a bare number below 1 is refused as
  // probably watts.
  EXPECT_EQ(Power("--power", "500uW"), Store(Quot(X(0.5f), 1000)));
  EXPECT_EQ(Tolerance("--tolerance", "0.5%"), 0.5f);
  // Zero is valid here, unlike for the other quantities, and the tolerance stays in percent
  // instead of being divided by 100.
  EXPECT_EQ(Tolerance("--tolerance", "0"), 0.0f);
}

TEST(Question, BadValuesSayWhatIsWrong) {
  const struct {
    // This pointer type selects the two-argument Resistance; Voltage has a third parameter and is
    // therefore tried after the loop.
    float (*read)(std::string_view, std::string_view);
    const char* text;
    const char* says;
  } cases[] = {
      {Resistance, "", "not a resistance"},
      {Resistance, "abc", "not a resistance"},
      {Resistance, "-5k", "must be above 0"},
      {Resistance, "0", "must be above 0"},
      {Resistance, "4k7k", "not a resistance"},
      {Resistance, "12x", "not a resistance"},
      {Resistance, "1m", "not a resistance"},
      {Resistance, "5V", "not a resistance"},
      {Resistance, "none", "not a resistance"},
      {Resistance, "1e-50", "must be above 0"},
      {Resistance, "1e39", "too large"},
      {Resistance, "0.0000000000000000000000000000000000000000001", "must be above 0"},
      {Resistance, "12345678901234567890123456789012345678901", "too many digits"},
      {Resistance, "999999999999999999999999999999999999999k", "too large"},
      {Deviation, "0", "must be above 0"},
      {Deviation, "1,5", "a percentage"},
      {Deviation, "0.000000000000000000000000000000000000000000001", "must be above 0"},
      {Deviation, "100", "must be below 100 %"},
      {Deviation, "100%", "must be below 100 %"},
      {Deviation, "250", "must be below 100 %"},
      {Deviation, "99.999999999", "must be below 100 %"},
      {Power, "0.25", "probably meant in watts: write --option 250mW or --option 0.25W"},
      {Power, "250 kW", "the unit is mW or W"},
      {Power, "0mW", "must be above 0"},
      {Tolerance, "5 ppm", "a percentage"},
      {Tolerance, "-1", "can't be negative"},
  };
  // Some refusals come only after rounding. 1e39 ohms passes the first store as 1e36 kilo-ohms and
  // overflows when multiplied by 1000; 99.999999999 % rounds to 100 as a float, so its accuracy is
  // no longer below 1.
  for (const auto& c : cases) {
    try {
      c.read("--option", c.text);
      ADD_FAILURE() << c.text << " was read";
    } catch (const EDesignInput& error) {
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos)
          << c.text << ": " << error.what();
      // The message must open with the option and the quoted text, whether the scanner or the
      // design code refused it.
      EXPECT_EQ(std::string(error.what()).rfind("--option '", 0), 0u) << error.what();
    }
  }
  std::string plain;
  EXPECT_THROW(Voltage("--vin", "12 mA", plain), EDesignInput);
  EXPECT_THROW(Voltage("--vin", "0", plain), EDesignInput);
  // Past the largest float, about 3.4e38, the fatal overflow of the store has to arrive as an
  // input error.
  EXPECT_THROW(Voltage("--vin", "1e40", plain), EDesignInput);
}

}  // namespace
}  // namespace merantok::design
