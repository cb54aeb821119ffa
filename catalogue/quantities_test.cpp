/*
 * Checks how the catalogue tool reads ohms, milliwatts and percent and how it writes them back,
 * with tables of input and expected result. Accepted text is compared as an exact integer. Refused
 * text is compared by a piece of its error message, which ErrorOf catches and hands back. The last
 * test ties the writer to the program's own reader: a limit number written in exponent form must
 * give the same stored float as the plain decimal.
 */
#include "catalogue/quantities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/resistor_set.h"

namespace merantok::maker {
namespace {

// A limit line after its letter became "0", as the reader sees it.
std::string AfterLetter(std::string_view number) {
  // The leading 0 stands where the letter P or T was. It doesn't change the number: "625e-1"
  // becomes "0625e-1", still 62.5.
  std::string line = "0";
  line += number;
  return line;
}

// Takes a plain function pointer, so the lambdas passed in can't capture anything and name their
// option themselves. An empty result means the text was accepted. Exceptions other than EUsage
// pass through and fail the test.
std::string ErrorOf(void (*parse)(std::string_view), std::string_view text) {
  try {
    parse(text);
  } catch (const EUsage& error) {
    return error.what();
  }
  return "";
}

TEST(ParseOhms, AcceptedForms) {
  // The cases cover leading and trailing zeros, a multiplier in place of the decimal point,
  // exponents, and units, including the ohm sign as its two UTF-8 bytes. "2.147483647G" needs all
  // nine decimals to reach the largest value exactly.
  const std::vector<std::pair<std::string_view, std::int64_t>> cases = {
      {"1", 1},
      {"470", 470},
      {"0470", 470},
      {"4.7k", 4700},
      {"4k7", 4700},
      {"4K7", 4700},
      {"1k", 1000},
      {"1.000k", 1000},
      {"0.5k", 500},
      {"4.75k", 4750},
      {"1M", 1000000},
      {"2M2", 2200000},
      {"1.5M", 1500000},
      {"1.000001M", 1000001},
      {"1G", 1000000000},
      {"2.147483647G", 2147483647},
      {"2147483647", 2147483647},
      {"10.0", 10},
      {"10.", 10},
      {".5k", 500},
      {"1 k", 1000},
      {"1e3", 1000},
      {"4.7e3", 4700},
      {"220R", 220},
      {"10 kohm", 10000},
      {"2.2k\xCE\xA9", 2200},
  };
  for (const auto& [text, ohms] : cases) {
    EXPECT_EQ(ParseOhms("--from", text), ohms) << text;
  }
}

TEST(ParseOhms, RejectedFormsSayWhy) {
  // The digit count plus the exponent separates the reasons. "0.5" has one digit and exponent -1,
  // which gives 0 and so lies below 1 ohm. "4.7" gives 2 - 1 = 1 and fails later, on its last
  // digit 7. "1e400" gives 401, above the limit of 12, and is refused before anything is
  // multiplied out.
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {"", "not a resistance"},
      {"k", "not a resistance"},
      {"4.7", "not a whole number of ohms"},
      {"4.7.", "not a resistance"},
      {".", "not a resistance"},
      {".k", "not a resistance"},
      {"1m", "not a resistance"},
      {"1kk", "not a resistance"},
      {"4k7k", "not a resistance"},
      {"-10", "not a resistance"},
      {"5V", "not a resistance"},
      {"none", "not a resistance"},
      {"0", "below 1 ohm"},
      {"1e-3", "below 1 ohm"},
      {"0.5", "below 1 ohm"},
      {"0.0005k", "below 1 ohm"},
      {"0k", "below 1 ohm"},
      {"1.0005k", "not a whole number of ohms"},
      {"2147483648", "above 2147483647 ohms"},
      {"2.2G", "above 2147483647 ohms"},
      {"99999999999999999999", "above 2147483647 ohms"},
      {"9999999999G", "above 2147483647 ohms"},
      {"1e400", "above 2147483647 ohms"},
      {"4.7000001k", "not a whole number of ohms"},
  };
  for (const auto& [text, why] : cases) {
    const std::string error = ErrorOf([](std::string_view t) { ParseOhms("--to", t); }, text);
    // The message must quote the option and the text as typed, so that the user can tell which
    // argument was refused.
    EXPECT_NE(error.find("--to '" + std::string(text) + "'"), std::string::npos) << error;
    EXPECT_NE(error.find(why), std::string::npos) << text << ": " << error;
  }
}

TEST(ParsePowerAndPercent, ThousandthsUpToThreeDecimals) {
  // "999999999" is the largest whole number here: nine digits and three for the thousandths make
  // the twelve allowed. "1.2500" passes with four decimals because the last is zero and nothing is
  // lost.
  const std::vector<std::pair<std::string_view, std::int64_t>> powers = {
      {"250", 250000},
      {"0", 0},
      {"62.5", 62500},
      {"1", 1000},
      {"5.", 5000},
      {"1.2500", 1250},
      {"999999999", 999999999000},
      {"250mW", 250000},
      {"0.25W", 250000},
      {"0.125mW", 125},
      {"500uW", 500},
      {"1e3", 1000000},
      {"+1", 1000},
  };
  for (const auto& [text, milli] : powers) {
    EXPECT_EQ(ParsePowerMilli("--power", text), milli) << text;
  }
  const std::vector<std::pair<std::string_view, std::int64_t>> percents = {
      {"5", 5000}, {"5%", 5000}, {"0.5 %", 500}, {"0.125", 125}, {"40", 40000}, {"0", 0},
  };
  for (const auto& [text, milli] : percents) {
    EXPECT_EQ(ParsePercentMilli("--tolerance", text), milli) << text;
  }
  // "0.0625mW" would be 62.5 thousandths, so it is refused instead of rounded. "1000000000" needs
  // 13 digits in thousandths, one too many.
  const std::vector<std::pair<std::string_view, std::string_view>> bad_powers = {
      {"", "not a number of milliwatts"},
      {".", "not a number of milliwatts"},
      {"1,5", "not a number of milliwatts"},
      {"-1", "can't be negative"},
      {"5%", "the unit is mW or W"},
      {"1kW", "the unit is mW or W"},
      {"0.0625mW", "more than three decimals"},
      {"1000000000", "too large"},
      {"0.25", "probably meant in watts: write --power 250mW or --power 0.25W"},
  };
  for (const auto& [text, why] : bad_powers) {
    const std::string error =
        ErrorOf([](std::string_view t) { ParsePowerMilli("--power", t); }, text);
    EXPECT_NE(error.find(why), std::string::npos) << text << ": " << error;
  }
  // Only the fact of a refusal is checked here, not its wording: a wrong unit, four decimals, a
  // negative number, a number too large and an unknown unit.
  for (std::string_view bad : {"5 mW", "0.0005", "-1", "1e12", "5V"}) {
    EXPECT_NE(ErrorOf([](std::string_view t) { ParsePercentMilli("--tolerance", t); }, bad), "")
        << bad;
  }
}

TEST(FormatOhms, ShortestExactForm) {
  // The largest unit not above the value is chosen, and the decimals run until the remainder is
  // zero. So 976000 stays in k, being below a million, and 1234567 keeps all six decimals.
  const std::vector<std::pair<std::int64_t, std::string_view>> cases = {
      {1, "1"},
      {999, "999"},
      {1000, "1k"},
      {4700, "4.7k"},
      {976000, "976k"},
      {1000000, "1M"},
      {1234567, "1.234567M"},
      {9100000, "9.1M"},
      {1000000000, "1G"},
      {2147483647, "2.147483647G"},
      {12345, "12.345k"},
  };
  for (const auto& [ohms, text] : cases) EXPECT_EQ(FormatOhms(ohms), text) << ohms;
}

// The exponent form the limit lines use must read as the same float as the
// plain decimal, whichever decimal separator the user's locale has.
TEST(LimitLineNumber, ReadsLikeThePlainDecimalWithAnySeparator) {
  // Zeros are stripped from the end and counted into the exponent, which starts at -3. 62500
  // becomes 625 with -1, so "625e-1". 250000 becomes 25 with +1, so it is written out as "250".
  const std::vector<std::pair<std::int64_t, std::string_view>> cases = {
      {250000, "250"},
      {1000, "1"},
      {0, "0"},
      {62500, "625e-1"},
      {500, "5e-1"},
      {100, "1e-1"},
      {125, "125e-3"},
      {5, "5e-3"},
      {12340, "1234e-2"},
      {40000, "40"},
      {999999999999, "999999999999e-3"},
  };
  for (const auto& [milli, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(LimitLineNumber(milli), text);
    // Starts from -1, which none of the cases can produce, so a leftover value can't pass for a
    // parsed one.
    Ext plain = -1;
    // FormatMilli writes a point whatever the locale, so the reference value is read with '.'
    // only.
    ASSERT_TRUE(ParseCatalogueDecimal(AfterLetter(FormatMilli(milli)), '.', plain));
    for (char separator : {'.', ','}) {
      Ext exponent_form = -1;
      ASSERT_TRUE(ParseCatalogueDecimal(AfterLetter(text), separator, exponent_form));
      // Compared after Store, because the float is what a limit is kept as.
      EXPECT_EQ(Store(exponent_form), Store(plain));
    }
  }
}

}  // namespace
}  // namespace merantok::maker
