/*
 * Checks the field reader from text to JSON through the real scanner. Two tables drive it: one of
 * readings, each spelled value read back through Read to prove it names the same number, and one
 * of refusals, each with its kind and a piece of its message. The last tests cover the words for
 * no quantity and the exact JSON.
 */
#include "quantity/field_reading.h"

#include <gtest/gtest.h>

#include <string>

namespace merantok::quantity {
namespace {

// The units lie in a static table, so the reference stays good for the whole test.
const TfieldUnit& Unit(std::string_view name) {
  const TfieldUnit* unit = FieldUnitNamed(name);
  EXPECT_NE(unit, nullptr) << name;
  return *unit;
}

// A bare number is the label's unit; a unit or prefix says its own. The
// spelled value carries its unit and reads back as the same number in the
// field's unit, never bare, so that no tool's rule for a bare number (ohms,
// milliwatts refused below 1) applies to it.
TEST(FieldReading, ABareNumberIsTheLabelsUnitAndTheSpellingReadsBackExactly) {
  // "4k7" in kilohms scans to digits 47 and exponent -1 + 3 = 2; less the field's 3 that is -1,
  // hence 4.7. "100Ω" is 100 with -3, so its zeros stay: 0.100. "12e40M" has 46 - 3 = 43, too long
  // written out, and so is spelled 12e43k. "1e1000k" sits right on the exponent limit of 1000.
  const struct {
    const char* unit;
    const char* text;
    std::string value;
    const char* spelled;
  } cases[] = {
      {"kilohms", "100", "100", "100k"},
      {"kilohms", "0.1", "0.1", "0.1k"},
      {"kilohms", "4k7", "4.7", "4.7k"},
      {"kilohms", "4.7k", "4.7", "4.7k"},
      {"kilohms", "100Ω", "0.100", "0.100k"},
      {"kilohms", "220R", "0.220", "0.220k"},
      {"kilohms", "2.2kΩ", "2.2", "2.2k"},
      {"kilohms", "10 kohm", "10", "10k"},
      {"kilohms", "1M", "1000", "1000k"},
      {"kilohms", "1e2", "100", "100k"},
      {"kilohms", "340282340000000000000000000000000000", "340282340000000000000000000000000000",
       "340282340000000000000000000000000000k"},
      {"ohms", "4k7", "4700", "4700R"},
      {"ohms", "1000", "1000", "1000R"},
      {"ohms", "2.2kΩ", "2200", "2200R"},
      {"volts", "12", "12", "12V"},
      {"volts", "3.3 V", "3.3", "3.3V"},
      {"volts", "250mV", "0.250", "0.250V"},
      {"percent", "1", "1", "1%"},
      {"percent", "0.5 %", "0.5", "0.5%"},
      {"milliwatts", "250", "250", "250mW"},
      {"milliwatts", "0.25W", "250", "250mW"},
      {"milliwatts", "0.5", "0.5", "0.5mW"},
      {"milliamps", "1.5", "1.5", "1.5mA"},
      {"milliamps", "50uA", "0.050", "0.050mA"},
      {"milliamps", "1mA", "1", "1mA"},
      {"microamps", "0.05", "0.05", "0.05uA"},
      {"microamps", "50nA", "0.050", "0.050uA"},
      {"microamps", "0.1 mA", "100", "100uA"},
      {"volts", "1e45", "1000000000000000000000000000000000000000000000", "1e45V"},
      {"kilohms", "12e40M", "120000000000000000000000000000000000000000000", "12e43k"},
      {"volts", "1e-45", "0.000000000000000000000000000000000000000000001",
       "0.000000000000000000000000000000000000000000001V"},
      {"kilohms", "1e1000k", "1" + std::string(1000, '0'), "1e1000k"},
  };
  for (const auto& c : cases) {
    const TfieldUnit& unit = Unit(c.unit);
    const TfieldReading reading = ReadField(c.text, unit, Tsign::kAbove0, false);
    EXPECT_EQ(reading.refusal, Trefusal::kNone)
        << c.unit << " " << c.text << ": " << reading.message;
    EXPECT_EQ(reading.value, c.value) << c.unit << " " << c.text;
    EXPECT_EQ(reading.spelled, c.spelled) << c.unit << " " << c.text;
    const Tscanned back = Read("--x", reading.spelled, *unit.kind, Tsign::kAbove0);
    EXPECT_FALSE(back.Bare()) << reading.spelled;
    // Compared as decimal text, not as floats, so even a lost digit or a dropped trailing zero
    // would fail.
    EXPECT_EQ(PlainDecimal(back.digits, ExponentIn(back, unit.power, unit.power), back.negative),
              reading.value)
        << reading.spelled;
  }
}

// Each refusal is told by its kind, with the scanner's message, so that the
// form words it in its own terms.
TEST(FieldReading, RefusalsAreToldByTheirKind) {
  // 41 digits go over the scanner's own limit, whereas 1e1001k has a single digit and fails on
  // ReadField's limit for the exponent. 1e40100912M tries the cap as well: its exponent stops at
  // 100000, the prefix adds 6, and 100006 is still far out of range.
  const std::string many(41, '7');
  const struct {
    const char* unit;
    std::string text;
    Tsign sign;
    Trefusal refusal;
    const char* message;  // a part of the scanner's message
  } cases[] = {
      {"volts", "abc", Tsign::kAbove0, Trefusal::kNotThisKind, "not a voltage"},
      {"percent", "5,5", Tsign::kAbove0, Trefusal::kNotThisKind, "not a percentage"},
      {"kilohms", "4k7k", Tsign::kAbove0, Trefusal::kNotThisKind, "not a resistance"},
      {"kilohms", "1m", Tsign::kAbove0, Trefusal::kNotThisKind, "m is milli"},
      {"volts", "3 A", Tsign::kAbove0, Trefusal::kNotThisKind, "not a voltage"},
      {"milliamps", "5V", Tsign::kAbove0, Trefusal::kNotThisKind, "not a current"},
      {"kilohms", "none", Tsign::kAbove0, Trefusal::kNotThisKind, "not a resistance"},
      {"ohms", many, Tsign::kAbove0, Trefusal::kTooManyDigits, "too many digits"},
      {"kilohms", "1e1001k", Tsign::kAbove0, Trefusal::kTooManyDigits, "too many digits"},
      {"volts", "1e-1001", Tsign::kAbove0, Trefusal::kTooManyDigits, "too many digits"},
      {"ohms", "1e40100912M", Tsign::kAbove0, Trefusal::kTooManyDigits, "too many digits"},
      {"kilohms", "-100", Tsign::kAbove0, Trefusal::kNegative, "must be above 0"},
      {"percent", "-1", Tsign::kNotNegative, Trefusal::kNegative, "can't be negative"},
      {"volts", "0", Tsign::kAbove0, Trefusal::kZero, "must be above 0"},
      {"volts", "-0.0 V", Tsign::kAbove0, Trefusal::kZero, "must be above 0"},
  };
  for (const auto& c : cases) {
    // The sign refusals take two readings: -100 fails first, then reads with any sign and turns
    // out negative. -0.0 V counts as zero, since scanning drops the sign of a zero.
    const TfieldReading reading = ReadField(c.text, Unit(c.unit), c.sign, false);
    EXPECT_EQ(reading.refusal, c.refusal) << c.unit << " " << c.text;
    EXPECT_NE(reading.message.find(c.message), std::string::npos) << reading.message;
    // A refusal carries no half-made value for a form to show by mistake.
    EXPECT_TRUE(reading.value.empty() && reading.spelled.empty()) << c.text;
  }
  // What a sign refuses elsewhere reads where the field takes it.
  EXPECT_EQ(ReadField("0", Unit("percent"), Tsign::kNotNegative, false).value, "0");
  // Names match whole and exactly, so this near spelling finds nothing.
  EXPECT_EQ(FieldUnitNamed("kiloohms"), nullptr);
}

TEST(FieldReading, NoneAndInfAreNoQuantityOnlyWhereTheFieldTakesThem) {
  // The third one shows that case and blanks around the word do not count.
  for (const char* text : {"none", "inf", " INF "}) {
    const TfieldReading reading = ReadField(text, Unit("kilohms"), Tsign::kAbove0, true);
    EXPECT_EQ(reading.refusal, Trefusal::kNone) << text;
    EXPECT_TRUE(reading.infinite) << text;
    EXPECT_EQ(FieldReadingJson(reading), R"({"infinite":true})");
  }
  // Taking the words does not change how a number reads.
  EXPECT_FALSE(ReadField("100", Unit("kilohms"), Tsign::kAbove0, true).infinite);
}

TEST(FieldReading, JsonHoldsTheValueOrTheRefusal) {
  // The whole string is compared, so key order and spacing count too.
  EXPECT_EQ(FieldReadingJson(ReadField("4k7", Unit("kilohms"), Tsign::kAbove0, false)),
            R"({"value":"4.7","spelled":"4.7k"})");
  // The message opens with the unit's name because ReadField passes it to the scanner as the
  // option.
  EXPECT_EQ(FieldReadingJson(ReadField("-1", Unit("volts"), Tsign::kAbove0, false)),
            R"({"refusal":"negative","message":"volts '-1': must be above 0"})");
  // The text comes back escaped, never as raw JSON.
  EXPECT_EQ(FieldReadingJson(ReadField("\"}", Unit("volts"), Tsign::kAbove0, false)),
            R"({"refusal":"not-this-kind","message":"volts '\"}': not a voltage; )"
            R"(write volts: 12, 3.3V or 250mV"})");
}

}  // namespace
}  // namespace merantok::quantity
