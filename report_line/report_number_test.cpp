/*
 * Pins the number grammar through both entry points: the whole-text form, which answers a refusal
 * with an empty view, and the leading form, whose result, number and stop position are checked
 * together.
 */
#include "report_line/report_number.h"

#include <gtest/gtest.h>

#include <string>

namespace merantok {
namespace {

TEST(ReportNumber, WholeTextsAsTheReportRendersThem) {
  EXPECT_EQ(ReportNumber("  -0.000"), "-0.000");
  EXPECT_EQ(ReportNumber("10"), "10");
  EXPECT_EQ(ReportNumber(std::string(kMaxNumberText, '9')), std::string(kMaxNumberText, '9'));
  // The blanks count against the room too: they are part of the field.
  EXPECT_EQ(ReportNumber(" " + std::string(kMaxNumberText - 1, '9')),
            std::string(kMaxNumberText - 1, '9'));
  // "1 " and "1.2.3" begin with a good number but leave text behind it; "1." and "- 1" already
  // fail inside the scan.
  for (std::string_view bad :
       {"", " ", "-", "+1", "1.", ".1", "1e5", "1 ", "0x1", "--1", "1,5", "- 1", "1.2.3"}) {
    EXPECT_EQ(ReportNumber(bad), "") << bad;
  }
  EXPECT_EQ(ReportNumber(std::string(kMaxNumberText + 1, '9')), "");
  // The sign counts towards the limit: 64 digits fit alone, but "-" makes them 65 characters.
  EXPECT_EQ(ReportNumber("-" + std::string(kMaxNumberText, '9')), "");
}

TEST(ReportNumber, LeadingNumberStopsAtTheFirstCharacterBeyondIt) {
  struct Tcase {
    std::string_view text;
    std::string_view number;  // empty: none
    std::size_t end;
  };
  const Tcase cases[] = {
      {"  4.95000V  Voload=", "4.95000", 9},
      {"-1.173%", "-1.173", 6},
      {"12 output", "12", 2},
      {"7", "7", 1},
      // A point must have digits behind it; the scan ends where it failed.
      {"4.V", "", 2},
      {" .5", "", 1},
      {"-x", "", 1},
      {"", "", 0},
  };
  for (const Tcase& c : cases) {
    // The stale starting values show that a failed scan still sets both outputs.
    std::string_view number = "stale";
    std::size_t end = 99;
    EXPECT_EQ(LeadingReportNumber(c.text, number, end), !c.number.empty()) << '"' << c.text << '"';
    EXPECT_EQ(number, c.number) << '"' << c.text << '"';
    EXPECT_EQ(end, c.end) << '"' << c.text << '"';
  }
  std::string_view number;
  std::size_t end = 0;
  // The scan passes over all 65 digits before the length check refuses them.
  const std::string too_long = std::string(kMaxNumberText + 1, '1') + "%";
  EXPECT_FALSE(LeadingReportNumber(too_long, number, end));
  EXPECT_EQ(number, "");
}

}  // namespace
}  // namespace merantok
