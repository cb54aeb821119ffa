#include "catalogue/intended_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace merantok::maker {
namespace {

TEST(IntendedOhms, ReadsUnitsMultipliersAndPoints) {
  struct Case {
    std::string text;
    Tmeaning meaning;
    std::int64_t ohms;
    std::string exact;
  };
  const std::vector<Case> cases = {
      {"4k7", Tmeaning::kNumber, 4700, ""},
      {"47k", Tmeaning::kNumber, 47000, ""},
      {"47K", Tmeaning::kNumber, 47000, ""},
      {"1M", Tmeaning::kNumber, 1000000, ""},
      {"2M2", Tmeaning::kNumber, 2200000, ""},
      {"1Meg", Tmeaning::kNumber, 1000000, ""},
      {"1G", Tmeaning::kNumber, 1000000000, ""},
      {"100R", Tmeaning::kNumber, 100, ""},
      {"1.5k", Tmeaning::kNumber, 1500, ""},
      {"4,7k", Tmeaning::kNumber, 4700, ""},
      {"10 kOhm", Tmeaning::kNumber, 10000, ""},
      {"4700 ohms", Tmeaning::kNumber, 4700, ""},
      {"2k2\xCE\xA9", Tmeaning::kNumber, 2200, ""},
      {"2k2 \xE2\x84\xA6", Tmeaning::kNumber, 2200, ""},
      {"4700.0", Tmeaning::kNumber, 4700, ""},
      {"0.47k", Tmeaning::kNumber, 470, ""},
      {"-4k7", Tmeaning::kNumber, -4700, ""},
      {"0k", Tmeaning::kNumber, 0, ""},
      {"2147483647", Tmeaning::kNumber, 2147483647, ""},
      {"1e3", Tmeaning::kNumber, 1000, ""},
      {"4.7E3", Tmeaning::kNumber, 4700, ""},
      {"0e99999999", Tmeaning::kNumber, 0, ""},
      {"1e99999999", Tmeaning::kTooLarge, 0, ""},
      {"1e-99999999", Tmeaning::kNotWhole, 0, "1e-9999999"},
      {"47e-1", Tmeaning::kNotWhole, 0, "4.7"},
      {"4R7", Tmeaning::kNotWhole, 0, "4.7"},
      {"R47", Tmeaning::kNotWhole, 0, "0.47"},
      {"4.7", Tmeaning::kNotWhole, 0, "4.7"},
      {"1.0005k", Tmeaning::kNotWhole, 0, "1000.5"},
      {"2147483648", Tmeaning::kTooLarge, 0, ""},
      {"10G", Tmeaning::kTooLarge, 0, ""},
      {std::string(300, '9'), Tmeaning::kTooLarge, 0, ""},
      {"1,000", Tmeaning::kAmbiguous, 0, ""},
      {"4.700", Tmeaning::kAmbiguous, 0, ""},
      {"k", Tmeaning::kNotANumber, 0, ""},
      {"47 00", Tmeaning::kNotANumber, 0, ""},
      {"4k7k", Tmeaning::kNotANumber, 0, ""},
      {"1m", Tmeaning::kNotANumber, 0, ""},
      {"abc", Tmeaning::kNotANumber, 0, ""},
      {"", Tmeaning::kNotANumber, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Tohms ohms = IntendedOhms(c.text);
    EXPECT_EQ(ohms.meaning, c.meaning);
    if (c.meaning == Tmeaning::kNumber) {
      EXPECT_EQ(ohms.ohms, c.ohms);
    }
    EXPECT_EQ(ohms.exact, c.exact);
  }
}

TEST(IntendedLimit, WritesTheMakersPortableForm) {
  struct Case {
    char letter;
    std::string text;
    char separator;
    Tmeaning meaning;
    std::string number;
  };
  const std::vector<Case> cases = {
      {'P', "250", 0, Tmeaning::kNumber, "250"},
      {'P', "62,5", 0, Tmeaning::kNumber, "625e-1"},
      {'P', "62.5", 0, Tmeaning::kNumber, "625e-1"},
      {'P', "250mW", 0, Tmeaning::kNumber, "250"},
      {'P', "0.25 W", 0, Tmeaning::kNumber, "250"},
      {'P', "2.5e2", 0, Tmeaning::kNumber, "250"},
      {'P', "2,5E+2", 0, Tmeaning::kNumber, "250"},
      {'P', "1e", 0, Tmeaning::kNumber, "1"},
      {'P', "+5", 0, Tmeaning::kNumber, "5"},
      {'P', "1e99999999", 0, Tmeaning::kNumber, "1e9999999"},
      {'T', "0,5", 0, Tmeaning::kNumber, "5e-1"},
      {'T', "5 %", 0, Tmeaning::kNumber, "5"},
      {'T', ".125", 0, Tmeaning::kNumber, "125e-3"},
      {'T', "0", 0, Tmeaning::kNumber, "0"},
      {'T', "1,000", 0, Tmeaning::kAmbiguous, ""},
      {'T', "1,000", ',', Tmeaning::kNumber, "1"},
      {'T', "1.000", ',', Tmeaning::kNotANumber, ""},
      {'P', "-5", 0, Tmeaning::kNegative, "-"},
      {'T', "5mW", 0, Tmeaning::kNotANumber, ""},
      {'P', "5%", 0, Tmeaning::kNotANumber, ""},
      {'P', "", 0, Tmeaning::kNotANumber, ""},
      {'P', "ower 250", 0, Tmeaning::kNotANumber, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.letter) + c.text);
    const TlimitText limit = IntendedLimit(c.letter, c.text, c.separator);
    EXPECT_EQ(limit.meaning, c.meaning);
    if (c.meaning == Tmeaning::kNumber) {
      EXPECT_EQ(limit.number, c.number);
    }
  }
}

}  // namespace
}  // namespace merantok::maker
