/*
 * Checks the report writer in two ways. The first tests compare whole lines with literal text,
 * which pins labels, decimals, spacing and CR LF byte for byte. The later ones send written lines
 * through ReadReportLine and compare the fields with fresh renderings of the same values, so
 * writer and reader have to change together. Lines does the splitting between the two and drops
 * the line ends.
 */
#include "resolver/report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/element_table.h"
#include "host/float_ops.h"
#include "report_line/report_format.h"
#include "report_line/report_reader.h"
#include "resolver/number_format.h"

namespace merantok {
namespace {

// Only the first, second and fourth design values show up in the header; the others leave no trace
// in it.
TEST(Report, HeaderLines) {
  OutStream report;
  WriteReportHeader(report, Tdesign{12, 5, 0.05f, 100000, 10000, 100});
  EXPECT_EQ(report.Collected(),
            "MERANTOK RESOLVER (divider resistor picker)\r\n"
            "input voltage:12.00 output voltage:5.00\r\n"
            "baseline set from rset.in\r\n"
            "LOAD:100000.00 Ohms\r\n");
}

// The writer prints what it is given and computes nothing but the current's scaling: 0.007111111 A
// comes out as 7.111111. The cells contribute their names only, so 687.5 does not appear.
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

// The reader of report lines against what this writer writes.
std::string Rendered(Ext x, report_format::TfixedFormat format) {
  // The returned end pointer closes the character range, so the buffer needs no terminator.
  char text[kFixedRoom];
  return std::string(text, RenderFixed(text, x, format.width, format.precision));
}

// Each line the writer wrote, without its CR LF.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    // EXPECT rather than ASSERT, because a fatal assertion can only return from a void function.
    // The failure is recorded and the break below ends the loop; without it, npos + 2 would wrap
    // to 1 and the tail would be added again and again, one character shorter each time.
    EXPECT_NE(end, std::string_view::npos) << "a line without CR LF";
    if (end == std::string_view::npos) break;
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  return lines;
}

TEST(Report, ConfigLinesReadBackAsTheWriterRenderedThem) {
  struct Tcase {
    const char* upper;
    const char* lower;
    float Vo, Voload, Id, Ri, SpreadUp, SpreadDown;
  };
  // The first row is a plain pair: 12 V across 4700 + 3300 gives 0.0015 A, written as 1.500000. In
  // the last row -1e-7 at five decimals becomes -0.00000, and a SpreadUp of -0.0004 puts "-0.000"
  // right after the label's plus, so the reader has to accept a sign there.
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
    OutStream out;
    WriteConfigLine(out, Tcell{1, 1, 1, c.upper}, Tcell{1, 1, 1, c.lower},
                    Tdivider{c.Vo, c.Voload, c.Id, c.Ri, c.SpreadUp, c.SpreadDown});
    const std::vector<std::string> lines = Lines(out.Collected());
    // Fatal, since lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    const TreportLine read = ReadReportLine(lines[0]);
    SCOPED_TRACE(lines[0]);
    ASSERT_EQ(read.kind, TreportLineKind::kConfig);
    EXPECT_EQ(read.config.upper, c.upper);
    EXPECT_EQ(read.config.lower, c.lower);
    // Fields are compared as text, so a lost sign or a dropped trailing zero fails even where the
    // numeric value would be equal.
    EXPECT_EQ(read.config.Vo, Rendered(c.Vo, report_format::kVoFormat));
    EXPECT_EQ(read.config.Voload, Rendered(c.Voload, report_format::kVoloadFormat));
    // Scaled in extended precision as the writer does it; a product stored as float first could
    // round to different last digits.
    EXPECT_EQ(read.config.Id, Rendered(X(c.Id) * 1000, report_format::kIdFormat));
    EXPECT_EQ(read.config.Ri, Rendered(c.Ri, report_format::kRiFormat));
    EXPECT_EQ(read.config.SpreadUp, Rendered(c.SpreadUp, report_format::kSpreadFormat));
    EXPECT_EQ(read.config.SpreadDown, Rendered(c.SpreadDown, report_format::kSpreadFormat));
  }
}

TEST(Report, HeaderAndSummaryReadBack) {
  OutStream out;
  WriteReportHeader(out, Tdesign{12, 3.3f, 0.01f, 1000000, 2000, 100});
  WriteSummary(out, 0);
  WriteSummary(out, 41077249);
  const std::vector<std::string> lines = Lines(out.Collected());
  // Four header lines, two for the zero count with its hint, and one for the second count.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(ReadReportLine(lines[0]).kind, TreportLineKind::kTitle);
  const TreportLine voltages = ReadReportLine(lines[1]);
  EXPECT_EQ(voltages.kind, TreportLineKind::kVoltages);
  EXPECT_EQ(voltages.Vin, "12.00");
  // The float nearest 3.3 lies slightly below it and still rounds to 3.30 at two decimals.
  EXPECT_EQ(voltages.Vout, "3.30");
  EXPECT_EQ(ReadReportLine(lines[2]).kind, TreportLineKind::kBaseline);
  const TreportLine load = ReadReportLine(lines[3]);
  EXPECT_EQ(load.kind, TreportLineKind::kLoad);
  EXPECT_EQ(load.Rload, "1000000.00");
  const TreportLine none = ReadReportLine(lines[4]);
  EXPECT_EQ(none.kind, TreportLineKind::kCount);
  EXPECT_EQ(none.count, "0");
  EXPECT_EQ(ReadReportLine(lines[5]).kind, TreportLineKind::kParallelHint);
  // A nonzero count brings no hint, so this is the last line.
  EXPECT_EQ(ReadReportLine(lines[6]).count, "41077249");
}

}  // namespace
}  // namespace merantok
