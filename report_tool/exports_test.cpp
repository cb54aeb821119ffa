/*
 * Checks the exported text against exact strings, and the ranges against known ends. Fields
 * supplies one configuration with fixed numbers, so that a test varies the parts' names or
 * overwrites single numbers. The range test sends the same values through one sink and through two
 * merged ones, which must agree.
 */
#include "report_tool/exports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace merantok::report {
namespace {

TconfigFields Fields(std::string_view upper, std::string_view lower) {
  TconfigFields f;
  f.upper = upper;
  f.lower = lower;
  f.Vo = "4.95000";
  f.Voload = "-0.00001";
  f.Id = "1.500000";
  f.Ri = "1938.750";
  f.SpreadUp = "1.177";
  f.SpreadDown = "-1.173";
  return f;
}

// Parentheses and bars stay bare; a comma, a quote, a leading space and a line break each bring
// quotes, and a quote inside is doubled.
TEST(Exports, CsvQuotesOnlyWhereNeeded) {
  EXPECT_EQ(CsvRow(Fields("(2200||1000)", "3300")),
            "(2200||1000),3300,4.95000,-0.00001,1.500000,1938.750,1.177,-1.173\n");
  EXPECT_TRUE(CsvRow(Fields("a,b", "say \"hi\"")).starts_with("\"a,b\",\"say \"\"hi\"\"\",4.95"));
  EXPECT_TRUE(CsvRow(Fields(" lead", "line\nbreak")).starts_with("\" lead\",\"line\nbreak\",4.95"));
}

// Strings are escaped, while numbers go out without quotes and with their trailing zeros, as in
// 4.95000.
TEST(Exports, JsonEscapesStringsAndKeepsNumbersAsPrinted) {
  EXPECT_EQ(JsonLine(Fields("4700", "(2200||1000)")),
            "{\"upper\":\"4700\",\"lower\":\"(2200||1000)\",\"vo_v\":4.95000,"
            "\"voload_v\":-0.00001,\"id_ma\":1.500000,\"ri_ohm\":1938.750,"
            "\"spread_up_pct\":1.177,\"spread_down_pct\":-1.173}\n");
  struct Tcase {
    std::string name;
    std::string json;
  };
  // In the malformed cases every byte becomes its own U+FFFD: two bytes give two, three give
  // three.
  const std::vector<Tcase> cases = {
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {std::string("\x01\t\x7f", 3), "\"\\u0001\\u0009\\u007f\""},
      {"\xc3\xa9", "\"\xc3\xa9\""},                   // é, well-formed UTF-8
      {"\xe2\x82", "\"\\ufffd\\ufffd\""},             // cut short
      {"\xff\xc0\x80", "\"\\ufffd\\ufffd\\ufffd\""},  // never UTF-8, overlong
      {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},  // a surrogate
      {"\xf0\x9f\x94\x8c", "\"\xf0\x9f\x94\x8c\""},   // four bytes
  };
  for (const Tcase& c : cases) {
    const std::string line = JsonLine(Fields(c.name, "1"));
    // The prefix {"upper": is 9 characters long, so the string starts at 9 and runs up to the next
    // member.
    EXPECT_EQ(line.substr(9, line.find(",\"lower\"") - 9), c.json) << c.json;
  }
  // The writer prints no leading zeros, but JSON forbids them: they go.
  TconfigFields padded = Fields("1", "2");
  // Zeros go from the left until one digit is left before the point, so "-00.5" keeps its sign and
  // one zero.
  padded.Vo = "007.5";
  padded.Id = "-00.5";
  const std::string line = JsonLine(padded);
  EXPECT_NE(line.find("\"vo_v\":7.5,"), std::string::npos) << line;
  EXPECT_NE(line.find("\"id_ma\":-0.5,"), std::string::npos) << line;
}

TEST(Exports, RangesMatchAFullComparisonInEveryPart) {
  // Values of mixed shapes and signs, ties and negative zeros, and ends that
  // move by less than a unit.
  const std::vector<std::string> values = {"5.00000",  "4.99999", "-0.000", "0.000",   "5.00001",
                                           "12.5",     "-3.25",   "-3.250", "4.99999", "0.001",
                                           "-0.001",   "100",     "99.999", "-100.5",  "5.00001",
                                           "-100.501", "100.0001"};
  TrangeSink whole;
  TrangeSink first;
  TrangeSink second;
  for (std::size_t i = 0; i < values.size(); ++i) {
    TconfigFields f = Fields("1", "2");
    // One value for all six quantities, so that a single pair of ends is right for each.
    f.Vo = f.Voload = f.Id = f.Ri = f.SpreadUp = f.SpreadDown = values[i];
    whole.Config(f, "", i);
    (i < 6 ? first : second).Config(f, "", i);
  }
  // The first six values run from -0.000 to 12.5; both final ends lie in `second`, so they reach
  // `first` through this merge alone.
  first.Merge(second);
  for (int q = 0; q < TrangeSink::kQuantities; ++q) {
    for (const TrangeSink* sink : {&whole, &first}) {
      // The near misses are -100.5 and 100, which differ from the ends by 0.001 and 0.0001.
      EXPECT_EQ(sink->Range(q).min_text, "-100.501");
      EXPECT_EQ(sink->Range(q).max_text, "100.0001");
    }
  }
}

}  // namespace
}  // namespace merantok::report
