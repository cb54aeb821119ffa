// The run sequence and the console dialogue, end to end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/e2e/fixtures.h"
#include "tests/e2e/harness.h"

namespace merantok::e2e {
namespace {

const std::string kWorkedReportLine =
    "UpperR4700 LowerR3300 Vo=4.95000V  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
    "VoutTollerance +1.177%,-1.173%\r\n";

TEST(RunSequence, WorkedExampleWritesEveryConsoleAndReportByte) {
  const Outcome run = RunProgram(
      {.rset = kFiveSingles, .input = Answers("n", {"12", "5", "5", "100", "10", "0.1"})});
  EXPECT_EQ(run.status, 0);
  // The star marks the one accepted pair. It comes between 60.0 and 80.0 because its upper
  // element, 4700, is the fourth of the five values.
  EXPECT_EQ(run.console, Opening(kFiveEchoes, 5) + Dialogue(5, 6) +
                             "\r\n20.0DONE\r\n\r\n40.0DONE\r\n\r\n60.0DONE\r\n*\r\n80.0DONE\r\n" +
                             Summary(1) + kCredit + "\r\n");
  EXPECT_EQ(run.report, Header("12.00", "5.00", "100000.00") + kWorkedReportLine + Summary(1));
  EXPECT_EQ(run.errors, "");
}

TEST(RunSequence, CatalogueWithoutPowerLimitGoesStraightToTheSummary) {
  // The input offers "y" and a voltage, but without a power limit neither question is asked and
  // neither answer has an effect.
  const Outcome run = RunProgram({.rset = "#drawer 3\r\n1000\r\n2200\r\n", .input = "y\r\n12\r\n"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(
      run.console,
      Banner() +
          CrLf({">#drawer 3", "1000,2200,", "NUMBER OF DEVICES:2",
                "rset.in file does not contain any information about max. power dissipation!"}) +
          Summary(0) + kCredit + "\r\n");
  EXPECT_EQ(run.report, ">#drawer 3\r\n" + Summary(0));
}

TEST(RunSequence, ZeroAnswerEndsTheDialogueWithoutHeader) {
  // Each question in turn answered 0 (or with a value that stores as 0).
  const std::vector<std::string> full = {"12", "5", "5", "100", "10", "0.1"};
  for (std::size_t question = 0; question < full.size(); ++question) {
    // 1e-50 lies below the smallest float and stores as 0. The last three have no digits before
    // any exponent and still read as 0 rather than as invalid numbers.
    for (const std::string zero : {"0", "-0", "0.0e7", "1e-50", ".", "E5", "+"}) {
      // The questions before the chosen one get their normal answers, so exactly question + 1
      // prompts appear.
      std::vector<std::string> values(full.begin(), full.begin() + question);
      values.push_back(zero);
      const Outcome run = RunProgram({.rset = kFiveSingles, .input = Answers("n", values)});
      SCOPED_TRACE("question " + std::to_string(question) + " answer " + zero);
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.console, Opening(kFiveEchoes, 5) + Dialogue(5, question + 1) + Summary(0) +
                                 kCredit + "\r\n");
      // The header is written only after all six answers are accepted, so even a 0 at the last
      // question leaves it out.
      EXPECT_EQ(run.report, Summary(0));
    }
  }
}

TEST(RunSequence, SmallAccuracyIsNotZero) {
  // 0.001 % is a fraction of 0.00001, not 0: the dialogue goes on.
  const Outcome run = RunProgram(
      {.rset = kFiveSingles, .input = Answers("n", {"12", "5", "0.001", "100", "10", "0.1"})});
  EXPECT_EQ(run.status, 0);
  // The header shows that all six answers were accepted. An accuracy of 0.00001 allows 5 V x
  // 0.00001 = 0.00005 V, and no pair of the five values meets it.
  EXPECT_EQ(run.report, Header("12.00", "5.00", "100000.00") + Summary(0));
}

TEST(RunSequence, EndOfInputAtAnyQuestionReadsZero) {
  // The first entry is the paralleling answer and only five of the six numbers follow, so even the
  // longest input ends before the last question.
  const std::vector<std::string> full = {"n", "12", "5", "5", "100", "10"};
  for (std::size_t answered = 0; answered <= full.size(); ++answered) {
    std::vector<std::string> given(full.begin(), full.begin() + answered);
    const Outcome run = RunProgram({.rset = kFiveSingles, .input = CrLf(given)});
    SCOPED_TRACE(answered);
    EXPECT_EQ(run.status, 0);
    // An input that ends at the paralleling question counts as "no", and the input voltage is then
    // asked for and reads 0. So no answers and one answer both show a single number prompt; six
    // answers show all six.
    const std::size_t prompts = answered == 0 ? 1 : answered;
    EXPECT_EQ(run.console,
              Opening(kFiveEchoes, 5) + Dialogue(5, prompts) + Summary(0) + kCredit + "\r\n");
  }
}

TEST(RunSequence, EndMarkAndLoneLineFeedsInConsoleInput) {
  // LF-only lines work, and 0x1A ends the input as if nothing followed.
  const Outcome lf = RunProgram({.rset = kFiveSingles, .input = "n\n12\n5\n5\n100\n10\n0.1\n"});
  EXPECT_EQ(lf.report, Header("12.00", "5.00", "100000.00") + kWorkedReportLine + Summary(1));

  // The 5 before the mark still counts as the second number. The third question finds the end of
  // input and reads 0, although another 5 follows the mark.
  const Outcome marked = RunProgram({.rset = kFiveSingles, .input = "n\r\n12\r\n5\x1a\r\n5\r\n"});
  EXPECT_EQ(marked.status, 0);
  EXPECT_EQ(marked.console,
            Opening(kFiveEchoes, 5) + Dialogue(5, 3) + Summary(0) + kCredit + "\r\n");
}

struct NumberCase {
  std::string typed;
  std::string rendered;  // Vin as the report header shows it
};

TEST(RunSequence, ConsoleNumbersFollowTheirSyntax) {
  // Blanks, control characters and empty lines before a number are skipped, and a blank after it
  // ends it, so "12 volts" is 12. The last case is the largest float, shown with 17 significant
  // digits and then zeros.
  const std::vector<NumberCase> cases = {
      {"12", "12.00"},
      {"12 volts", "12.00"},
      {"+12", "12.00"},
      {"-3", "-3.00"},
      {".5", "0.50"},
      {"5.", "5.00"},
      {"1.5e1", "15.00"},
      {"1E+1", "10.00"},
      {"25e-1", "2.50"},
      {"\t \x01 7", "7.00"},
      {"\r\n\r\n  8", "8.00"},
      {"0012.50", "12.50"},
      {"3.4028235e38", "340282346638528860000000000000000000000.00"},
  };
  for (const NumberCase& c : cases) {
    // The remaining answers are valid, so that the run gets as far as the header, the only place
    // where the stored voltage can be read back.
    const Outcome run = RunProgram(
        {.rset = kFiveSingles, .input = "n\r\n" + c.typed + "\r\n5\r\n5\r\n100\r\n10\r\n0.1\r\n"});
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(run.status, 0);
    ASSERT_TRUE(run.report.has_value());
    // The text is cut at " output", which leaves the title and the input voltage as the only parts
    // compared.
    EXPECT_EQ(run.report->substr(0, run.report->find(" output")),
              "MERANTOK RESOLVER (divider resistor picker)\r\ninput voltage:" + c.rendered);
  }
}

TEST(RunSequence, InvalidOrOverflowingNumberIsFatal) {
  struct Case {
    std::string typed;
    std::string fatal;
  };
  // A letter directly after the digits is an error, as in "12V", unlike one after a blank. "5e"
  // lacks its exponent digits, and a comma is no decimal sign here. 3.5e38 is just above the
  // largest float, about 3.4028e38.
  const std::vector<Case> cases = {
      {"12,5", Fatal("EInOutError", "Invalid numeric input.")},
      {"5e", Fatal("EInOutError", "Invalid numeric input.")},
      {"0x10", Fatal("EInOutError", "Invalid numeric input.")},
      {"1..2", Fatal("EInOutError", "Invalid numeric input.")},
      {"--1", Fatal("EInOutError", "Invalid numeric input.")},
      {"12V", Fatal("EInOutError", "Invalid numeric input.")},
      {"1e39", Fatal("EOverflow", "Floating point overflow.")},
      {"3.5e38", Fatal("EOverflow", "Floating point overflow.")},
      {"1e99999", Fatal("EOverflow", "Floating point overflow.")},
  };
  for (const Case& c : cases) {
    // The bad number answers the second question, so two prompts stand before the fatal message.
    const Outcome run =
        RunProgram({.rset = kFiveSingles, .input = "n\r\n12\r\n" + c.typed + "\r\n"});
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(MaskAddresses(run.console), Opening(kFiveEchoes, 5) + Dialogue(5, 2) + c.fatal);
    // The report exists but is empty, since the fault comes before the header.
    EXPECT_EQ(run.report, "");
  }
}

TEST(RunSequence, ConversionOverflowIsFatal) {
  // 1e36 kOhms fits a float as typed, but not once multiplied by 1000.
  const Outcome run =
      RunProgram({.rset = kFiveSingles, .input = Answers("n", {"12", "5", "5", "1e36"})});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(MaskAddresses(run.console), Opening(kFiveEchoes, 5) + Dialogue(5, 4) +
                                            Fatal("EOverflow", "Floating point overflow."));
}

TEST(RunSequence, LongNumberTokenIsCutAtSixtyFourCharacters) {
  // The first 64 characters are the number; the invalid tail is skipped with
  // the rest of the line.
  const std::string token = "0." + std::string(62, '1') + "xyz";
  const Outcome run = RunProgram(
      {.rset = kFiveSingles, .input = Answers("n", {"12", "5", "5", "100", "10", token})});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.report, Header("12.00", "5.00", "100000.00") + kWorkedReportLine + Summary(1));
}

TEST(RunSequence, ParallelingAnswersAreExact) {
  struct Case {
    std::string answer;
    bool derives;
  };
  // Just "y", "Y" and "yes" say yes. Case matters for the whole word, a blank on either side
  // spoils the answer, and a long run of "y" is not taken for its first letter.
  const std::vector<Case> cases = {{"y", true},    {"Y", true},   {"yes", true},
                                   {"YES", false}, {"y ", false}, {"", false},
                                   {"n", false},   {" y", false}, {std::string(300, 'y'), false}};
  for (const Case& c : cases) {
    const Outcome run = RunProgram({.rset = kFiveSingles, .input = c.answer + "\r\n0\r\n"});
    SCOPED_TRACE(c.answer);
    EXPECT_EQ(run.status, 0);
    // Five singles give 5 x 6 / 2 = 15 pairs, each value paired with itself included, so 20
    // elements are listed after deriving and 5 otherwise.
    EXPECT_EQ(run.console, Opening(kFiveEchoes, 5) + Dialogue(c.derives ? 20 : 5, 1, c.derives) +
                               Summary(0) + kCredit + "\r\n");
  }
}

TEST(RunSequence, MissingCatalogueLeavesAnEmptyReport) {
  const Outcome run = RunProgram({.rset = std::nullopt, .input = ""});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.console, "can't read rset\r\n");
  // An empty report rather than none shows that rcon.txt is created before the set file is read.
  EXPECT_EQ(run.report, "");
}

TEST(RunSequence, ReportThatCannotBeCreatedStopsTheRun) {
  const Outcome run =
      RunProgram({.rset = kFiveSingles, .input = "", .prepare = [](const std::string& dir) {
                    // A directory under the report's name can't be opened for writing. The set
                    // file is valid, yet neither the banner nor an echo appears: the run stops
                    // before both.
                    std::filesystem::create_directory(dir + "/rcon.txt");
                  }});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.console, "can't create ouput file\r\n");
}

TEST(RunSequence, CatalogueThatIsADirectoryCannotBeRead) {
  const Outcome run =
      RunProgram({.rset = std::nullopt, .input = "", .prepare = [](const std::string& dir) {
                    // On Linux a directory can be opened for reading and fails only when it is
                    // read, so a check of the open alone would miss it. The outcome must equal
                    // that of a missing file.
                    std::filesystem::create_directory(dir + "/rset.in");
                  }});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.console, "can't read rset\r\n");
  EXPECT_EQ(run.report, "");
}

TEST(RunSequence, TablesBeyondTheAddressSpaceAreOutOfMemory) {
  if (const char* why = AddressLimitsUntestable()) GTEST_SKIP() << why;
  // Room for the program and one element table, not for the second.
  const Outcome run =
      RunProgram({.rset = kFiveSingles, .input = "n\r\n0\r\n", .address_space_limit = 28ul << 20});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(MaskAddresses(run.console),
            Opening(kFiveEchoes, 5) + Fatal("EOutOfMemory", "Out of memory."));
}

}  // namespace
}  // namespace merantok::e2e
