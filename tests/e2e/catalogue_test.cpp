// The resistor set file as the program reads it, end to end.
#include <gtest/gtest.h>

#include "tests/e2e/fixtures.h"
#include "tests/e2e/harness.h"
#include "tests/support/comma_locale.h"

namespace merantok::e2e {
namespace {

// A run that stops at the first question, so the console shows the reading.
Outcome Read(const std::string& rset, std::vector<std::pair<std::string, std::string>> env = {}) {
  // Answering n and then 0 ends the dialogue early, so a readable file gives status 0 and an empty
  // summary, while an unreadable one fails before any question is printed.
  return RunProgram({.rset = rset, .input = "n\r\n0\r\n", .env = std::move(env)});
}

TEST(ResistorSet, EchoesComeInFileOrder) {
  // The blank and ";" lines, P250 and T5 leave no echo. A value is echoed as its own text plus a
  // comma, leading space and "$" included; $125C is hexadecimal for 4700. A remark ends the
  // console line, which is why " 2200" starts a new one.
  const Outcome run =
      Read(";comment\r\n\r\n1000\r\n#bin A\r\n 2200\r\n$125C\r\nP250\r\n#end\r\nT5\r\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console,
            Banner() + CrLf({"1000,>#bin A", " 2200,$125C,>#end", "", "NUMBER OF DEVICES:3"}) +
                Dialogue(3, 1) + Summary(0) + kCredit + "\r\n");
  // Remarks go to the report as well, ahead of the summary; values do not.
  EXPECT_EQ(run.report, ">#bin A\r\n>#end\r\n" + Summary(0));
}

TEST(ResistorSet, OnlyLimitsAndCommentsGiveNoDevices) {
  // All six questions are still asked with no devices, and the report gets its header although
  // nothing can be combined.
  const Outcome run = RunProgram({.rset = ";a\r\n\r\n;b\r\nP250\r\n",
                                  .input = Answers("n", {"12", "5", "5", "100", "10", "0.1"})});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, Opening("", 0) + Dialogue(0, 6) + Summary(0) + kCredit + "\r\n");
  EXPECT_EQ(run.report, Header("12.00", "5.00", "100000.00") + Summary(0));
}

TEST(ResistorSet, LonePowerLetterMeansNoPowerLimit) {
  // The later P line replaces the 250 before it. With no power limit left, the run prints the
  // message and the summary without asking anything, and still exits with 0.
  const Outcome run = Read("1000\r\nP250\r\nP\r\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console,
            Opening("1000,", 1) +
                "rset.in file does not contain any information about max. power dissipation!\r\n" +
                Summary(0) + kCredit + "\r\n");
}

TEST(ResistorSet, BadLinesAreConversionErrorsAfterTheEarlierEchoes) {
  struct Case {
    std::string line;
    std::string message;
  };
  // The quoted text shows how a line was taken. A limit's letter is replaced by "0" before
  // conversion, so T5% is reported as '05%'; a lower-case p marks no limit and is converted as a
  // value. A leading space is accepted elsewhere, but a trailing space or a leading tab is not.
  // 9223372036854775808 is 2^63, one past the signed 64-bit range, and the "$" value is 2^64.
  const std::vector<Case> cases = {
      {"p250", "'p250' is not a valid integer value."},
      {"4700 ", "'4700 ' is not a valid integer value."},
      {"\t4700", "'\t4700' is not a valid integer value."},
      {"47k", "'47k' is not a valid integer value."},
      {"9223372036854775808", "'9223372036854775808' is not a valid integer value."},
      {"$10000000000000000", "'$10000000000000000' is not a valid integer value."},
      {"T5%", "'05%' is not a valid floating point value."},
      {"P 250", "'0 250' is not a valid floating point value."},
      {"P-5", "'0-5' is not a valid floating point value."},
      {"T0,5", "'00,5' is not a valid floating point value."},
      {"P1,000", "'01,000' is not a valid floating point value."},
  };
  for (const Case& c : cases) {
    // The 2200 after the bad line must not be echoed: reading stops at the first failure.
    const Outcome run = Read("1000\r\n#x\r\n" + c.line + "\r\n2200\r\n");
    SCOPED_TRACE(c.line);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(MaskAddresses(run.console),
              Banner() + CrLf({"1000,>#x"}) + Fatal("EConvertError", c.message));
    // The remark written before the failure stays in the report, with no summary after it.
    EXPECT_EQ(run.report, ">#x\r\n");
  }
}

TEST(ResistorSet, LimitBeyondTheFloatRangeOverflows) {
  // P is divided by 1000 before it is stored, so 1e40 mW still fits.
  EXPECT_EQ(Read("1000\r\nP1e40\r\n").status, 0);
  // 1e42 / 1000 is 1e39, above the float maximum of about 3.4e38. The echo "1000," is still open,
  // so the message follows it on the same line.
  const Outcome run = Read("1000\r\nP1e42\r\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(MaskAddresses(run.console),
            Banner() + "1000," + Fatal("EOverflow", "Floating point overflow."));
  // T gets no division by 1000, so 4e38 already overflows although the larger P1e40 passes.
  EXPECT_EQ(Read("T4e38\r\n").status, 1);
}

TEST(ResistorSet, LongLinesAreCutAtTwoHundredCharacters) {
  const std::string digits(250, '7');
  const Outcome run = Read(digits + "\r\n");
  EXPECT_EQ(MaskAddresses(run.console),
            Banner() + Fatal("EConvertError",
                             "'" + digits.substr(0, 200) + "' is not a valid integer value."));

  // The rest of a long remark is skipped, not read as a line of its own.
  const Outcome remark = Read("#" + std::string(300, 'r') + "\r\nP250\r\n");
  // The "#" counts towards the 200 characters, leaving 199 letters; the ">" is added on output.
  EXPECT_EQ(remark.status, 0);
  EXPECT_EQ(remark.report, ">#" + std::string(199, 'r') + "\r\n" + Summary(0));
}

TEST(ResistorSet, LineEndsAndTheEndMark) {
  const auto starts_with = [](const std::string& text, const std::string& start) {
    return text.substr(0, start.size()) == start;
  };
  // CR alone ends a line; LF alone does not; 0x1A ends the file.
  EXPECT_TRUE(starts_with(Read("1000\r2200\rP250\r").console, Banner() + CrLf({"1000,2200,"})));
  const Outcome lf = Read("1000\n2200\n");
  EXPECT_EQ(MaskAddresses(lf.console),
            Banner() + Fatal("EConvertError", "'1000\n2200\n' is not a valid integer value."));
  // The literal is split because a hexadecimal escape would take the following zeros as more of
  // its digits. The unfinished line before the mark still counts as the value 22, and "bad" after
  // it is not converted.
  const Outcome marked = Read(
      "1000\r\n22\x1a"
      "00\r\nbad\r\n");
  EXPECT_EQ(marked.status, 0);
  EXPECT_TRUE(starts_with(marked.console, Banner() + CrLf({"1000,22,"})));
}

TEST(ResistorSet, LinesAfterTheLimitAreIgnored) {
  // Every line counts, comments too: the bad line after them is never read.
  std::string rset;
  for (int line = 0; line < 490699; ++line) rset += ";\r\n";
  const Outcome run = Read(rset + "P250\r\nnot a value\r\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, Opening("", 0) + Dialogue(0, 1) + Summary(0) + kCredit + "\r\n");
}

TEST(ResistorSet, DecimalSeparatorComesFromTheLocale) {
  // A Windows loader does not map a locale generated here reliably.
  if (UnderWindowsLoader()) GTEST_SKIP() << "generated locale files are a Linux matter";
  const process::TcommaLocale locale;
  if (!locale.Available())
    GTEST_SKIP() << "no comma locale can be generated here (localedef de_DE)";
  const std::vector<std::pair<std::string, std::string>> comma = locale.Env();
  // The typed answers keep the point in both runs: the locale's separator applies to the limits in
  // the set file.
  const std::string answers = Answers("n", {"12", "5", "5", "100", "10", "0.1"});
  const Outcome comma_run =
      RunProgram({.rset = kFiveSingles + "T0,5\r\nP2,5e2\r\n", .input = answers, .env = comma});
  const Outcome point_run =
      RunProgram({.rset = kFiveSingles + "T0.5\r\nP2.5e2\r\n", .input = answers});
  EXPECT_EQ(comma_run.status, 0);
  // Console numbers and the report keep "." whatever the locale.
  EXPECT_EQ(comma_run.report, point_run.report);
  // Equal reports alone would not show that a combination was printed; this finds a number with
  // its point in the comma run.
  EXPECT_NE(comma_run.report->find("Ri:1938.750"), std::string::npos);
  // Under the comma locale the point is refused in a limit, the reverse of T0,5 failing in the
  // default runs above.
  const Outcome point = Read("T0.5\r\n", comma);
  EXPECT_EQ(point.status, 1);
  EXPECT_NE(point.console.find("'00.5' is not a valid floating point value."), std::string::npos);
}

}  // namespace
}  // namespace merantok::e2e
