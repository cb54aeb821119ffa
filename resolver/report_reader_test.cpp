/*
 * Checks the reader against the writer and against typed lines. The round-trip tests render values
 * into an OutStream, split the text with Lines and compare the fields read back with separately
 * rendered numbers or literal text. The others feed ReadReportLine and ReportNumber text directly,
 * to fix what is accepted, what is refused and where the returned views point.
 */
#include "resolver/report_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue/element_table.h"
#include "host/float_ops.h"
#include "resolver/number_format.h"
#include "resolver/report.h"
#include "resolver/report_format.h"

namespace merantok {
namespace {

// RenderFixed returns the end of what it wrote, which closes the range, so no terminating NUL is
// relied on.
std::string Rendered(Ext x, report_format::Tfixed format) {
  char text[kFixedRoom];
  return std::string(text, RenderFixed(text, x, format.width, format.precision));
}

// Each line the writer wrote, without its CR LF.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    EXPECT_NE(end, std::string_view::npos) << "a line without CR LF";
    // The check above records a failure without stopping. Going on would add 2 to npos, which
    // wraps to 1, and the loop would then drop the text one character at a time.
    if (end == std::string_view::npos) break;
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  return lines;
}

TEST(ReportReader, ConfigLinesReadBackAsTheWriterRenderedThem) {
  struct Tcase {
    const char* upper;
    const char* lower;
    float Vo, Voload, Id, Ri, SpreadUp, SpreadDown;
  };
  // Between them the rows put both a single and a pair in the upper and in the lower place. In the
  // last row, names with ten digits and a sign reach the reader's digit limit.
  const Tcase cases[] = {
      {"4700", "3300", 4.95f, 4.85586f, 0.0015f, 1938.75f, 1.177f, -1.173f},
      {"1000", "(2200||1000)", 4.88889f, 4.86905f, 0.007111111f, 407.407f, 1.187f, -1.183f},
      {"(244147||3471)", "(9679||9456)", 5.00499f, 4.99502f, 0.001462443f, 1994.946f, 1.168f,
       -1.164f},
      // Signs the writer keeps on zeros and negative spreads, and a value
      // wide enough to take the whole rendering room.
      {"-2147483648", "(2147483647||-1)", -0.0f, -1e-7f, 0, 3.4e38f, -0.0004f, 0.0004f},
  };
  for (const Tcase& c : cases) {
    // A new stream for each row leaves exactly one line to split.
    OutStream out;
    // Only the names of the cells reach the line, so their three numbers do not matter here.
    WriteConfigLine(out, Tcell{1, 1, 1, c.upper}, Tcell{1, 1, 1, c.lower},
                    Tdivider{c.Vo, c.Voload, c.Id, c.Ri, c.SpreadUp, c.SpreadDown});
    const std::vector<std::string> lines = Lines(out.Collected());
    ASSERT_EQ(lines.size(), 1u);
    const TreportLine read = ReadReportLine(lines[0]);
    SCOPED_TRACE(lines[0]);
    ASSERT_EQ(read.kind, TlineKind::kConfig);
    EXPECT_EQ(read.config.upper, c.upper);
    EXPECT_EQ(read.config.lower, c.lower);
    EXPECT_EQ(read.config.Vo, Rendered(c.Vo, report_format::kVoFormat));
    EXPECT_EQ(read.config.Voload, Rendered(c.Voload, report_format::kVoloadFormat));
    // The factor is applied to X(c.Id) just as in the writer; a product rounded to float first
    // could differ in the last digits.
    EXPECT_EQ(read.config.Id, Rendered(X(c.Id) * 1000, report_format::kIdFormat));
    EXPECT_EQ(read.config.Ri, Rendered(c.Ri, report_format::kRiFormat));
    EXPECT_EQ(read.config.SpreadUp, Rendered(c.SpreadUp, report_format::kSpreadFormat));
    EXPECT_EQ(read.config.SpreadDown, Rendered(c.SpreadDown, report_format::kSpreadFormat));
  }
}

TEST(ReportReader, HeaderAndSummaryReadBack) {
  OutStream out;
  // The header prints three of these six values: 12, 3.3 and 1000000.
  WriteReportHeader(out, Tdesign{12, 3.3f, 0.01f, 1000000, 2000, 100});
  WriteSummary(out, 0);
  WriteSummary(out, 41077249);
  const std::vector<std::string> lines = Lines(out.Collected());
  // Four header lines, then the count and the hint for 0, then the count alone for 41077249: 4 + 2
  // + 1 = 7.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(ReadReportLine(lines[0]).kind, TlineKind::kTitle);
  const TreportLine voltages = ReadReportLine(lines[1]);
  EXPECT_EQ(voltages.kind, TlineKind::kVoltages);
  EXPECT_EQ(voltages.Vin, "12.00");
  EXPECT_EQ(voltages.Vout, "3.30");
  EXPECT_EQ(ReadReportLine(lines[2]).kind, TlineKind::kBaseline);
  const TreportLine load = ReadReportLine(lines[3]);
  EXPECT_EQ(load.kind, TlineKind::kLoad);
  EXPECT_EQ(load.Rload, "1000000.00");
  const TreportLine none = ReadReportLine(lines[4]);
  EXPECT_EQ(none.kind, TlineKind::kCount);
  EXPECT_EQ(none.count, "0");
  EXPECT_EQ(ReadReportLine(lines[5]).kind, TlineKind::kParallelHint);
  EXPECT_EQ(ReadReportLine(lines[6]).count, "41077249");
}

// The accepted rows show that blanks before a number, a missing fraction and a closing CR do not
// matter. Many of the refused rows break a single thing, such as one blank instead of two before
// Voload, a lone "|" in a pair or 21 digits in the count, so that a failure points at one rule.
TEST(ReportReader, HandWrittenLines) {
  struct Tcase {
    const char* line;
    TlineKind kind;
  };
  const Tcase cases[] = {
      {"># E24 from the drawer\r", TlineKind::kRemark},
      {">", TlineKind::kRemark},
      {"MERANTOK RESOLVER", TlineKind::kTitle},
      {"input voltage:  9.50 output voltage:-1.25", TlineKind::kVoltages},
      {"LOAD:0.00 Ohms\r", TlineKind::kLoad},
      {"SUCCESSFUL CONFIGURATIONS:-3", TlineKind::kCount},
      {"UpperR1 LowerR2 Vo=0.5V  Voload=1V  Id=7 Ri:8 VoutTollerance +-1.5%,2%\r",
       TlineKind::kConfig},
      // Cut short, glued, misspelt, or with text the writer never adds.
      {"", TlineKind::kOther},
      {"UpperR4700 LowerR3300 Vo=4.95000V  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
       "VoutTollerance +1.177%,-1.17",
       TlineKind::kOther},
      {"UpperR4700 LowerR3300 Vo=4.95000V  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
       "VoutTollerance +1.177%,-1.173% ",
       TlineKind::kOther},
      {"UpperR LowerR3300 Vo=4.95000V  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
       "VoutTollerance +1.177%,-1.173%",
       TlineKind::kOther},
      {"UpperR4700 LowerR3300 Vo=4.95000V Voload=4.85586V  Id=1.500000 Ri:1938.750 "
       "VoutTollerance +1.177%,-1.173%",
       TlineKind::kOther},
      {"UpperR4700 LowerR3300 Vo=4.9.5V  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
       "VoutTollerance +1.177%,-1.173%",
       TlineKind::kOther},
      {"UpperR4700 LowerR3300 Vo=.95V  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
       "VoutTollerance +1.177%,-1.173%",
       TlineKind::kOther},
      {"UpperR4700 LowerR3300 Vo=4.V  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
       "VoutTollerance +1.177%,-1.173%",
       TlineKind::kOther},
      {"UpperR4700 LowerR3300 Vo=nanV  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
       "VoutTollerance +1.177%,-1.173%",
       TlineKind::kOther},
      {"UpperR4700\tLowerR3300 Vo=4.95000V  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
       "VoutTollerance +1.177%,-1.173%",
       TlineKind::kOther},
      {"UpperR4k7 LowerR3300 Vo=4.95000V  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
       "VoutTollerance +1.177%,-1.173%",
       TlineKind::kOther},
      {"UpperR(4700|1000) LowerR3300 Vo=4.95000V  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
       "VoutTollerance +1.177%,-1.173%",
       TlineKind::kOther},
      {"UpperR(4700||1000 LowerR3300 Vo=4.95000V  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
       "VoutTollerance +1.177%,-1.173%",
       TlineKind::kOther},
      {"input voltage:12.00", TlineKind::kOther},
      {"input voltage:12.00 output voltage:", TlineKind::kOther},
      {"LOAD:100 Ohm", TlineKind::kOther},
      {"baseline set from rset.in ", TlineKind::kOther},
      {"SUCCESSFUL CONFIGURATIONS:", TlineKind::kOther},
      {"SUCCESSFUL CONFIGURATIONS:12x", TlineKind::kOther},
      {"SUCCESSFUL CONFIGURATIONS:123456789012345678901", TlineKind::kOther},
      {"TRY TO ENABLE PARALLELs", TlineKind::kOther},
      {"merantok resolver", TlineKind::kOther},
      {"\r", TlineKind::kOther},
  };
  for (const Tcase& c : cases) {
    EXPECT_EQ(ReadReportLine(c.line).kind, c.kind) << '"' << c.line << '"';
  }
}

TEST(ReportReader, NumbersAsTheReportRendersThem) {
  EXPECT_EQ(ReportNumber("  -0.000"), "-0.000");
  EXPECT_EQ(ReportNumber("10"), "10");
  // The longest number still accepted; the last check of this test adds one digit and expects an
  // empty result.
  EXPECT_EQ(ReportNumber(std::string(kMaxNumberText, '9')), std::string(kMaxNumberText, '9'));
  // No plus sign, exponent, hex prefix, comma or trailing blank is taken, and a point needs digits
  // on both sides.
  for (std::string_view bad : {"", "-", "+1", "1.", ".1", "1e5", "1 ", "0x1", "--1", "1,5"}) {
    EXPECT_EQ(ReportNumber(bad), "") << bad;
  }
  EXPECT_EQ(ReportNumber(std::string(kMaxNumberText + 1, '9')), "");
}

TEST(ReportReader, FieldsPointIntoTheLine) {
  // A named string, because the fields are views into it; a temporary would be gone before the
  // checks.
  const std::string line =
      "UpperR(2200||1000) LowerR1000 Vo=7.11111V  Voload=7.08000V  Id=7.111111 Ri:407.407 "
      "VoutTollerance +0.812%,-0.810%\r";
  const TreportLine read = ReadReportLine(line);
  ASSERT_EQ(read.kind, TlineKind::kConfig);
  EXPECT_EQ(read.config.upper, "(2200||1000)");
  EXPECT_EQ(read.config.lower, "1000");
  EXPECT_EQ(read.config.SpreadDown, "-0.810");
  // The last field must end two characters before the line does, ahead of "%" and CR. Comparing
  // addresses rather than text shows that the field lies in the line itself and is no copy.
  EXPECT_EQ(read.config.SpreadDown.data() + read.config.SpreadDown.size(),
            line.data() + line.size() - 2);
}

}  // namespace
}  // namespace merantok
