#include "ranking/exports.h"

#include <gtest/gtest.h>

#include <string>

namespace merantok::report {
namespace {

// Every column keeps its place, whatever its text: empty names, the CSV's
// own separators and quotes, blanks at the ends, bytes that are no UTF-8.
TEST(Exports, CsvAndJsonKeepEveryColumn) {
  struct Case {
    std::string upper, lower, csv, json_names;
  };
  const Case cases[] = {
      {"", "", ",,", R"j("upper":"","lower":"")j"},
      {"4700", "(220||100)", "4700,(220||100),", R"j("upper":"4700","lower":"(220||100)")j"},
      {"a,b", "say \"hi\"", "\"a,b\",\"say \"\"hi\"\"\",",
       R"j("upper":"a,b","lower":"say \"hi\"")j"},
      {" 1", "\xff\x01", "\" 1\",\xff\x01,", R"j("upper":" 1","lower":"\ufffd\u0001")j"},
  };
  for (const Case& c : cases) {
    TconfigFields fields{c.upper,    c.lower,    "4.95000", "4.85586",
                         "1.500000", "1938.750", "1.177",   "-1.173"};
    SCOPED_TRACE(c.upper + "|" + c.lower);
    EXPECT_EQ(CsvRow(fields), c.csv + "4.95000,4.85586,1.500000,1938.750,1.177,-1.173\n");
    EXPECT_EQ(JsonLine(fields), "{" + c.json_names +
                                    ",\"vo_v\":4.95000,\"voload_v\":4.85586,\"id_ma\":1.500000,"
                                    "\"ri_ohm\":1938.750,\"spread_up_pct\":1.177,"
                                    "\"spread_down_pct\":-1.173}\n");
  }
}

}  // namespace
}  // namespace merantok::report
