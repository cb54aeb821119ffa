#include "catalogue/quantities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/resistor_set.h"

namespace merantok::maker {
namespace {

// A limit line after its letter became "0", as the reader sees it.
std::string AfterLetter(std::string_view number) {
  std::string line = "0";
  line += number;
  return line;
}

std::string ErrorOf(void (*parse)(std::string_view), std::string_view text) {
  try {
    parse(text);
  } catch (const EUsage& error) {
    return error.what();
  }
  return "";
}

TEST(ParseOhms, AcceptedForms) {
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
  };
  for (const auto& [text, ohms] : cases) {
    EXPECT_EQ(ParseOhms("--from", text), ohms) << text;
  }
}

TEST(ParseOhms, RejectedFormsSayWhy) {
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {"", "not a resistance"},
      {"k", "not a resistance"},
      {"4.7", "not a whole number of ohms"},
      {"4.7.", "not a resistance"},
      {".", "not a resistance"},
      {".k", "not a resistance"},
      {"1m", "not a resistance"},
      {"1 k", "not a resistance"},
      {"1kk", "not a resistance"},
      {"4k7k", "not a resistance"},
      {"-10", "not a resistance"},
      {"1e3", "not a resistance"},
      {"0", "below 1 ohm"},
      {"0.5", "below 1 ohm"},
      {"0.0005k", "below 1 ohm"},
      {"0k", "below 1 ohm"},
      {"1.0005k", "not a whole number of ohms"},
      {"2147483648", "above 2147483647 ohms"},
      {"2.2G", "above 2147483647 ohms"},
      {"99999999999999999999", "above 2147483647 ohms"},
      {"9999999999G", "above 2147483647 ohms"},
  };
  for (const auto& [text, why] : cases) {
    const std::string error = ErrorOf([](std::string_view t) { ParseOhms("--to", t); }, text);
    EXPECT_NE(error.find("--to '" + std::string(text) + "'"), std::string::npos) << error;
    EXPECT_NE(error.find(why), std::string::npos) << text << ": " << error;
  }
}

TEST(ParseMilli, DecimalsUpToThree) {
  const std::vector<std::pair<std::string_view, std::int64_t>> cases = {
      {"250", 250000}, {"0", 0},     {"62.5", 62500},  {"0.125", 125},
      {".5", 500},     {"5.", 5000}, {"1.2500", 1250}, {"999999999", 999999999000},
  };
  for (const auto& [text, milli] : cases) EXPECT_EQ(ParseMilli("--power", text), milli) << text;
  for (std::string_view bad : {"", ".", "1,5", "-1", "+1", "1e3", "5%", "0.0625", "1000000000"}) {
    EXPECT_NE(ErrorOf([](std::string_view t) { ParseMilli("--power", t); }, bad), "") << bad;
  }
}

TEST(FormatOhms, ShortestExactForm) {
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
    Ext plain = -1;
    ASSERT_TRUE(ParseCatalogueDecimal(AfterLetter(FormatMilli(milli)), '.', plain));
    for (char separator : {'.', ','}) {
      Ext exponent_form = -1;
      ASSERT_TRUE(ParseCatalogueDecimal(AfterLetter(text), separator, exponent_form));
      EXPECT_EQ(Store(exponent_form), Store(plain));
    }
  }
}

}  // namespace
}  // namespace merantok::maker
