/*
 * Tests the two number parsers with tables of accepted and refused spellings, then whole files
 * through ReadResistorSet. The Reading fixture joins an in-memory file, a console and an empty
 * table, so a test gives the file text, calls Read and then looks at the cells, limits and echoed
 * output. The file stream is used up by that call, so each test builds a new Reading.
 */
#include "catalogue/resistor_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/errors.h"

namespace merantok {
namespace {

TEST(ResistorInteger, SyntaxTable) {
  struct Case {
    std::string line;
    bool valid;
    std::int64_t value;
  };
  // The edges are the signed 64-bit limits and the first number beyond each. A sign goes before
  // the hex prefix, so "-$10" is -16 while "$-5" fails. The value in the invalid rows is only a
  // filler and is not compared.
  const std::vector<Case> cases = {
      {"4700", true, 4700},
      {"04700", true, 4700},
      {"+4700", true, 4700},
      {"   4700", true, 4700},
      {"-5", true, -5},
      {"$125C", true, 4700},
      {"0x125c", true, 4700},
      {"0X125C", true, 4700},
      {"-$10", true, -16},
      {"9223372036854775807", true, INT64_MAX},
      {"-9223372036854775808", true, INT64_MIN},
      {"$FFFFFFFFFFFFFFFF", true, -1},
      {"$0000000000000000001", true, 1},  // leading zeros are not significant
      {"9223372036854775808", false, 0},
      {"-9223372036854775809", false, 0},
      {"$10000000000000000", false, 0},
      {"4700 ", false, 0},
      {"\t4700", false, 0},
      {"47 00", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"+", false, 0},
      {"$", false, 0},
      {"0x", false, 0},
      {"$-5", false, 0},
      {"1e3", false, 0},
      {"4.7", false, 0},
      {"$12G", false, 0},
  };
  for (const Case& c : cases) {
    std::int64_t value = 0;
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ParseResistorInteger(c.line, value), c.valid);
    if (c.valid) {
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST(CatalogueDecimal, SyntaxTableWithEitherSeparator) {
  struct Case {
    std::string line;
    char separator;
    bool valid;
    Ext value;
  };
  // The lines start with the 0 that replaces the letter, as in "0250" for P250. There is no digit
  // grouping: "01,000" with a point as separator stops at the comma and fails.
  const std::vector<Case> cases = {
      {"0250", '.', true, 250},     {"0", '.', true, 0},        {"00.5", '.', true, 0.5},
      {"00,5", ',', true, 0.5},     {"00.5", ',', false, 0},    {"00,5", '.', false, 0},
      {"01e", '.', true, 1},        {"01e+", '.', true, 1},     {"01e3", '.', true, 1000},
      {"02.5E-1", '.', true, 0.25}, {"0250  ", '.', true, 250}, {"0 250", '.', false, 0},
      {"0-5", '.', false, 0},       {"05%", '.', false, 0},     {"01,000", '.', false, 0},
      {"0x10", '.', false, 0},      {"0250.", '.', true, 250},  {"01e3x", '.', false, 0},
  };
  for (const Case& c : cases) {
    // No valid row expects -1, so a parser that returned true without setting the value would show
    // up.
    Ext value = -1;
    SCOPED_TRACE(c.line + " with " + c.separator);
    EXPECT_EQ(ParseCatalogueDecimal(c.line, c.separator, value), c.valid);
    if (c.valid) {
      EXPECT_EQ(value, c.value);
    }
  }
}

struct Reading {
  // The typed input is empty because reading a resistor set asks nothing of the keyboard.
  explicit Reading(std::string_view rset) : file(rset), typed(""), console(typed, shown) {}
  void Read(char separator = '.') {
    ReadResistorSet(file, *table, limits, separator, console,
                    [this](std::string_view remark) { remarks.emplace_back(remark); });
  }
  InStream file;
  InStream typed;
  OutStream shown;
  std::vector<std::string> remarks;
  // Declared after both streams because members are built in order of declaration and the
  // constructor hands the streams to the console.
  Console console;
  std::unique_ptr<Txset> table = CreateTable();
  Tlimits limits;
};

TEST(ReadResistorSet, NamesComeFromTheValueNotTheLine) {
  Reading r("04700\r\n+4700\r\n$125C\r\n0x125c\r\n4294967396\r\n-1\r\n");
  r.Read();
  ASSERT_EQ(r.table->count, 6);
  // Four spellings of one number give the same name, which is made from the parsed value.
  for (int c = 0; c < 4; ++c) EXPECT_EQ(r.table->cells[c].name, "4700");
  // 4294967396 - 2^32 = 100: name and value both come from the number after it is cut to 32 bits.
  EXPECT_EQ(r.table->cells[4].name, "100");
  EXPECT_EQ(r.table->cells[4].value, 100);
  EXPECT_EQ(r.table->cells[5].name, "-1");
  EXPECT_EQ(r.shown.Collected(), "04700,+4700,$125C,0x125c,4294967396,-1,\r\n");
}

TEST(ReadResistorSet, LimitsAreStoredAndLaterLinesWin) {
  Reading r("P100\r\nT5\r\nP250\r\nT0.5\r\n");
  r.Read();
  // P250 replaces the earlier 0.1 with 250 / 1000, while the tolerance is stored in percent
  // without division.
  EXPECT_EQ(r.limits.Pmax, 0.25f);
  EXPECT_EQ(r.limits.TolPercent, 0.5f);
  EXPECT_EQ(r.table->count, 0);
  // P and T lines are not echoed, so only the closing line end is left.
  EXPECT_EQ(r.shown.Collected(), "\r\n");
}

TEST(ReadResistorSet, PowerIsDividedBeforeItIsStored) {
  // 0.1 W rounded once from the extended quotient, not from a rounded 100.
  Reading r("P100.000001\r\n");
  r.Read();
  EXPECT_EQ(r.limits.Pmax, 0x1.99999ap-4f);  // the float nearest 0.100000001
}

TEST(ReadResistorSet, BadValueLineNamesTheLineAsRead) {
  // The leading blank would be accepted; the trailing one makes the line invalid.
  Reading r("1000\r\n 47 \r\n");
  try {
    r.Read();
    FAIL() << "no error";
  } catch (const EConvertError& error) {
    EXPECT_EQ(error.Message(), "' 47 ' is not a valid integer value");
  }
  // The line before the error stays stored and echoed. The echo has no line end because the error
  // leaves the loop before that is written.
  EXPECT_EQ(r.table->count, 1);
  EXPECT_EQ(r.shown.Collected(), "1000,");
}

}  // namespace
}  // namespace merantok
