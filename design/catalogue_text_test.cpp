/*
 * Checks in memory, without files, that catalogue bytes and standard series become the expected
 * values, limits and remarks, and that bad lines give an error naming their place. Accepted input
 * is compared through the names of the cells, which fixes both the values and their order. Refused
 * input is compared through the error's text.
 */
#include "design/catalogue_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/question.h"

namespace merantok::design {
namespace {

std::vector<std::string> Names(const TdesignCatalogue& catalogue) {
  std::vector<std::string> names;
  for (std::int32_t c = 0; c < catalogue.singles->count; ++c) {
    names.emplace_back(catalogue.singles->cells[c].name);
  }
  return names;
}

// An empty result means that nothing was thrown, which the test of the "parts.in:" opening then
// reports. Exceptions of other types pass through and fail the test.
std::string ErrorOf(std::string_view bytes) {
  try {
    ReadCatalogue("parts.in", bytes, '.');
  } catch (const EDesignInput& error) {
    return error.what();
  }
  return "";
}

TEST(CatalogueText, EveryLineEndReadsAlike) {
  const std::vector<std::string> expected = {"4700", "100", "1000"};
  for (const char* end : {"\r\n", "\n", "\r"}) {
    const std::string e = end;
    // Two line ends in a row make a blank line, which CR LF must not be mistaken for. 0x64 is
    // hexadecimal for 100, the space before 1000 is accepted, and P62.5 becomes 0.0625 W, which a
    // float holds exactly.
    const std::string text = "; parts\x20on hand" + e + "#drawer 3" + e + "4700" + e + e + "0x64" +
                             e + "P62.5" + e + "T1" + e + " 1000" + e;
    const TdesignCatalogue catalogue = ReadCatalogue("parts.in", text, '.');
    EXPECT_EQ(Names(catalogue), expected);
    EXPECT_EQ(catalogue.limits.Pmax, 0.0625f);
    EXPECT_EQ(catalogue.limits.TolPercent, 1.0f);
    EXPECT_EQ(catalogue.remarks, std::vector<std::string>{"#drawer 3"});
  }
}

// The table is sized by the line ends: a last line without one, or a file
// of one value and no line end at all, still has its cell.
TEST(CatalogueText, ALastLineWithoutItsEndIsRead) {
  EXPECT_EQ(Names(ReadCatalogue("parts.in", "100", '.')), std::vector<std::string>{"100"});
  EXPECT_EQ(Names(ReadCatalogue("parts.in", "100\n220\r330", '.')),
            (std::vector<std::string>{"100", "220", "330"}));
  // The literal is split after \x1A because a hexadecimal escape takes in all digits that follow,
  // and 440 would become part of it. Nothing after the mark is read.
  EXPECT_EQ(Names(ReadCatalogue("parts.in",
                                "100\r\n220\r\n330\x1A"
                                "440\n",
                                '.')),
            (std::vector<std::string>{"100", "220", "330"}));
}

TEST(CatalogueText, TheEndMarkEndsTheFileAndTheLaterLimitCounts) {
  const TdesignCatalogue catalogue =
      ReadCatalogue("parts.in", "100\r\nP250\r\nP500\r\n220\x1A\r\n330\r\n", '.');
  EXPECT_EQ(Names(catalogue), (std::vector<std::string>{"100", "220"}));
  EXPECT_EQ(catalogue.limits.Pmax, 0.5f);
  // The locale's separator decides, as for the program.
  EXPECT_EQ(ReadCatalogue("parts.in", "T0,5\r\n", ',').limits.TolPercent, 0.5f);
}

TEST(CatalogueText, ALineTheProgramStopsOnNamesFileLineAndFix) {
  // A space after a number is refused although one before it is accepted, and the letter of a
  // limit line must be a capital. P1e42 is well formed but too large for the stored float.
  const struct {
    const char* bytes;
    const char* says;
  } cases[] = {
      {"100\r\n4k7\r\n", "parts.in:2: "},
      {"100\n4k7\n", "4700"},  // the check's fix: the value in whole ohms
      {"P250mW\r\n", "parts.in:1: "},
      {"100\r\n4700 \r\n", "parts.in:2: "},
      {"100\r\n0\r\n", "parts.in:2: "},
      {"-100\r\n", "parts.in:1: "},
      {"T5%\r\n", "parts.in:1: "},
      {"p250\r\n", "parts.in:1: "},
      {"100\r\nP1e42\r\n", "parts.in:2: "},
  };
  for (const auto& c : cases) {
    const std::string error = ErrorOf(c.bytes);
    EXPECT_NE(error.find(c.says), std::string::npos) << c.bytes << " gave: " << error;
    // rfind from position 0 matches only at the very start, so this is a test of the opening.
    EXPECT_EQ(error.rfind("parts.in:", 0), 0u) << error;
  }
}

// Both ends of the range belong to it. The power limit stays 0 because a series sets none.
TEST(CatalogueText, StandardSeries) {
  const TdesignCatalogue e12 = SeriesCatalogue("E12", "1k", "10k");
  EXPECT_EQ(Names(e12),
            (std::vector<std::string>{"1000", "1200", "1500", "1800", "2200", "2700", "3300",
                                      "3900", "4700", "5600", "6800", "8200", "10000"}));
  EXPECT_EQ(e12.limits.TolPercent, 10.0f);
  EXPECT_EQ(e12.limits.Pmax, 0.0f);
  EXPECT_THROW(SeriesCatalogue("E13", "1k", "10k"), EDesignInput);
  EXPECT_THROW(SeriesCatalogue("E192", "10", "1k"), EDesignInput);  // whole ohms from 100 only
  // Lies between the neighbours 4700 and 5600, so the range is empty.
  EXPECT_THROW(SeriesCatalogue("E12", "4k8", "5k5"), EDesignInput);
}

}  // namespace
}  // namespace merantok::design
