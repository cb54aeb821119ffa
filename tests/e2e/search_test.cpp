// The divider search as the program runs it, end to end.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/e2e/fixtures.h"
#include "tests/e2e/harness.h"

namespace merantok::e2e {
namespace {

// Counts the places where start opens a line, meaning at offset 0 or right after a newline;
// matches further along a line are skipped.
long CountLines(const std::string& text, const std::string& start) {
  long count = 0;
  for (std::size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) {
    if (at == 0 || text[at - 1] == '\n') ++count;
  }
  return count;
}

TEST(Search, PairedWorkedExampleFindsTwentySix) {
  const Outcome run = RunProgram(
      {.rset = kFiveSingles, .input = Answers("y", {"12", "5", "5", "100", "10", "0.1"})});
  EXPECT_EQ(run.status, 0);
  ASSERT_TRUE(run.report.has_value());
  EXPECT_EQ(CountLines(*run.report, "UpperR"), 26);
  // By hand: 2200||1000 is 687.5 Ohms, so Vo = 12 * 687.5 / 1687.5 = 4.88889 V. The 100 kOhm load
  // lowers the bottom leg to about 682.8 Ohms, giving 4.86905 V, still within 5 % of 5 V. Ri is
  // 1000||687.5 = 407.407 Ohms, between the 0.1 and 10 kOhm limits.
  EXPECT_NE(run.report->find("\r\nUpperR1000 LowerR(2200||1000) Vo=4.88889V  Voload=4.86905V  "
                             "Id=7.111111 Ri:407.407 VoutTollerance +1.187%,-1.183%\r\n"),
            std::string::npos);
  // One asterisk reaches the console for each configuration in the report.
  EXPECT_EQ(std::count(run.console.begin(), run.console.end(), '*'), 26);
  const std::string tail = Summary(26) + kCredit + "\r\n";
  EXPECT_EQ(run.console.substr(run.console.size() - tail.size()), tail);
  EXPECT_EQ(run.report->substr(run.report->size() - Summary(26).size()), Summary(26));
}

TEST(Search, ZeroValueFaultsAfterTheEarlierMarks) {
  // 1000 over 1000 is accepted; 1000 over 0 then divides by zero.
  const Outcome run = RunProgram({.rset = "1000\r\n0\r\nP250\r\n",
                                  .input = Answers("n", {"10", "5", "5", "1e6", "10", "0.1"})});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(MaskAddresses(run.console),
            Opening("1000,0,", 2) + Dialogue(2, 6) + "*" +
                Fatal("EZeroDivide", "Floating point division by zero."));
  ASSERT_TRUE(run.report.has_value());
  // The line accepted before the fault, 10 * 1000 / 2000 = 5 V, must still reach the report, while
  // the closing summary must not.
  EXPECT_EQ(CountLines(*run.report, "UpperR1000 LowerR1000 "), 1);
  EXPECT_EQ(run.report->find("SUCCESSFUL"), std::string::npos);
}

// With 0 as the sole value the only divider is 0 over 0. Zero divided by zero is an invalid
// operation in floating point, not a division by zero, so the error class differs from the test
// above, and no asterisk precedes it.
TEST(Search, ZeroOverZeroIsAnInvalidOperation) {
  const Outcome run = RunProgram(
      {.rset = "0\r\nP250\r\n", .input = Answers("n", {"10", "5", "5", "100", "10", "0.1"})});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(
      MaskAddresses(run.console),
      Opening("0,", 1) + Dialogue(1, 6) + Fatal("EInvalidOp", "Invalid floating point operation."));
}

// The fault comes while pairs are derived, before the element count and the prompts. That is why
// the input stops after "y" and the expected text is spelled out instead of using Dialogue, which
// would add the count line.
TEST(Search, PairWithAZeroInnerMemberDividesByZero) {
  const Outcome run = RunProgram({.rset = "100\r\n0\r\nP250\r\n", .input = "y\r\n"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(MaskAddresses(run.console),
            Opening("100,0,", 2) + CrLf({"ENABLE PARALLELING? [y/n]", "DERIVING..."}) +
                Fatal("EZeroDivide", "Floating point division by zero."));
}

}  // namespace
}  // namespace merantok::e2e
