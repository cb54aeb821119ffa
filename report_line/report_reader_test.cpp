/*
 * Feeds hand-made lines to the classifier and checks the kind it returns, then reads one full
 * configuration line and checks fields of it. The first test shows how far a line may stray from
 * the writer's format, the second that the fields are views into the caller's text.
 */
#include "report_line/report_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace merantok {
namespace {

// The reader doesn't insist on the writer's widths and decimals: "Vo=0.5V" and "Id=7" pass. Labels
// must match to the character, so one blank missing before "Voload=" makes the line kOther.
TEST(ReportReader, HandWrittenLines) {
  struct Tcase {
    const char* line;
    TreportLineKind kind;
  };
  // The bad configuration lines are variations of one good line, each with a single fault, so a
  // failure points to one rule. In "UpperR4k7" the name ends at the "k", where the next label is
  // then not found; "Vo=.95V" has no digit before its point. The long count has 21 digits, one
  // more than is allowed.
  const Tcase cases[] = {
      {"># E24 from the drawer\r", TreportLineKind::kRemark},
      {">", TreportLineKind::kRemark},
      {"MERANTOK RESOLVER", TreportLineKind::kTitle},
      {"input voltage:  9.50 output voltage:-1.25", TreportLineKind::kVoltages},
      {"LOAD:0.00 Ohms\r", TreportLineKind::kLoad},
      {"SUCCESSFUL CONFIGURATIONS:-3", TreportLineKind::kCount},
      {"UpperR1 LowerR2 Vo=0.5V  Voload=1V  Id=7 Ri:8 VoutTollerance +-1.5%,2%\r",
       TreportLineKind::kConfig},
      // Cut short, glued, misspelt, or with text the writer never adds.
      {"", TreportLineKind::kOther},
      {"UpperR4700 LowerR3300 Vo=4.95000V  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
       "VoutTollerance +1.177%,-1.17",
       TreportLineKind::kOther},
      {"UpperR4700 LowerR3300 Vo=4.95000V  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
       "VoutTollerance +1.177%,-1.173% ",
       TreportLineKind::kOther},
      {"UpperR LowerR3300 Vo=4.95000V  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
       "VoutTollerance +1.177%,-1.173%",
       TreportLineKind::kOther},
      {"UpperR4700 LowerR3300 Vo=4.95000V Voload=4.85586V  Id=1.500000 Ri:1938.750 "
       "VoutTollerance +1.177%,-1.173%",
       TreportLineKind::kOther},
      {"UpperR4700 LowerR3300 Vo=4.9.5V  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
       "VoutTollerance +1.177%,-1.173%",
       TreportLineKind::kOther},
      {"UpperR4700 LowerR3300 Vo=.95V  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
       "VoutTollerance +1.177%,-1.173%",
       TreportLineKind::kOther},
      {"UpperR4700 LowerR3300 Vo=4.V  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
       "VoutTollerance +1.177%,-1.173%",
       TreportLineKind::kOther},
      {"UpperR4700 LowerR3300 Vo=nanV  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
       "VoutTollerance +1.177%,-1.173%",
       TreportLineKind::kOther},
      {"UpperR4700\tLowerR3300 Vo=4.95000V  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
       "VoutTollerance +1.177%,-1.173%",
       TreportLineKind::kOther},
      {"UpperR4k7 LowerR3300 Vo=4.95000V  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
       "VoutTollerance +1.177%,-1.173%",
       TreportLineKind::kOther},
      {"UpperR(4700|1000) LowerR3300 Vo=4.95000V  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
       "VoutTollerance +1.177%,-1.173%",
       TreportLineKind::kOther},
      {"UpperR(4700||1000 LowerR3300 Vo=4.95000V  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
       "VoutTollerance +1.177%,-1.173%",
       TreportLineKind::kOther},
      {"input voltage:12.00", TreportLineKind::kOther},
      {"input voltage:12.00 output voltage:", TreportLineKind::kOther},
      {"LOAD:100 Ohm", TreportLineKind::kOther},
      {"baseline set from rset.in ", TreportLineKind::kOther},
      {"SUCCESSFUL CONFIGURATIONS:", TreportLineKind::kOther},
      {"SUCCESSFUL CONFIGURATIONS:12x", TreportLineKind::kOther},
      {"SUCCESSFUL CONFIGURATIONS:123456789012345678901", TreportLineKind::kOther},
      {"TRY TO ENABLE PARALLELs", TreportLineKind::kOther},
      {"merantok resolver", TreportLineKind::kOther},
      {"\r", TreportLineKind::kOther},
  };
  for (const Tcase& c : cases) {
    // Only the kind is compared, as a refused line may still carry some fields.
    EXPECT_EQ(ReadReportLine(c.line).kind, c.kind) << '"' << c.line << '"';
  }
}

TEST(ReportReader, FieldsPointIntoTheLine) {
  // A named string, since the views read from it must stay valid through the checks below.
  const std::string line =
      "UpperR(2200||1000) LowerR1000 Vo=7.11111V  Voload=7.08000V  Id=7.111111 Ri:407.407 "
      "VoutTollerance +0.812%,-0.810%\r";
  const TreportLine read = ReadReportLine(line);
  // Stops the test on another kind, for which the field checks would mean nothing.
  ASSERT_EQ(read.kind, TreportLineKind::kConfig);
  EXPECT_EQ(read.config.upper, "(2200||1000)");
  EXPECT_EQ(read.config.lower, "1000");
  EXPECT_EQ(read.config.SpreadDown, "-0.810");
  // Two characters, "%" and the CR, follow the last number, so it must end two before the line's
  // end. Comparing addresses instead of text is what tells a view from a copy.
  EXPECT_EQ(read.config.SpreadDown.data() + read.config.SpreadDown.size(),
            line.data() + line.size() - 2);
}

}  // namespace
}  // namespace merantok
