#include "resolver/report.h"

#include <gtest/gtest.h>

#include "catalogue/element_table.h"

namespace merantok {
namespace {

TEST(Report, HeaderLines) {
  OutStream report;
  WriteReportHeader(report, Tdesign{12, 5, 0.05f, 100000, 10000, 100});
  EXPECT_EQ(report.Collected(),
            "MERANTOK RESOLVER (divider resistor picker)\r\n"
            "input voltage:12.00 output voltage:5.00\r\n"
            "baseline set from rset.in\r\n"
            "LOAD:100000.00 Ohms\r\n");
}

TEST(Report, ConfigLinePiecesInOrder) {
  Tcell upper{1000, 1000, 1, "1000"};
  Tcell lower{687.5f, 1000, 0, "(2200||1000)"};
  OutStream report;
  WriteConfigLine(report, upper, lower,
                  Tdivider{4.88889f, 4.86905f, 0.007111111f, 407.407f, 1.187f, -1.183f});
  EXPECT_EQ(report.Collected(),
            "UpperR1000 LowerR(2200||1000) Vo=4.88889V  Voload=4.86905V  Id=7.111111 Ri:407.407 "
            "VoutTollerance +1.187%,-1.183%\r\n");
}

TEST(Report, SummaryHintsAtParallelingOnlyWhenNothingWasFound) {
  OutStream none;
  WriteSummary(none, 0);
  EXPECT_EQ(none.Collected(), "SUCCESSFUL CONFIGURATIONS:0\r\nTRY TO ENABLE PARALLELs.\r\n");
  OutStream some;
  WriteSummary(some, 26);
  EXPECT_EQ(some.Collected(), "SUCCESSFUL CONFIGURATIONS:26\r\n");
}

}  // namespace
}  // namespace merantok
