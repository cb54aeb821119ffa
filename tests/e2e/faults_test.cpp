// Failures around the program, end to end: full devices, closed and broken
// standard streams, hostile catalogues and input, values at the edges of the
// float range, and memory that runs out. Each ends with its exact console
// text and exit status, and keeps what was already written.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/e2e/fixtures.h"
#include "tests/e2e/harness.h"

namespace merantok::e2e {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kWorkedValues = {"12", "5", "5", "100", "10", "0.1"};
const std::string kWorkedAnswers = Answers("n", kWorkedValues);
const std::string kWorkedLine =
    "UpperR4700 LowerR3300 Vo=4.95000V  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
    "VoutTollerance +1.177%,-1.173%\r\n";
const std::string kWorkedProgress =
    "\r\n20.0DONE\r\n\r\n40.0DONE\r\n\r\n60.0DONE\r\n*\r\n80.0DONE\r\n";
// The progress of the five singles when nothing is accepted.
const std::string kUnmarkedProgress =
    "\r\n20.0DONE\r\n\r\n40.0DONE\r\n\r\n60.0DONE\r\n\r\n80.0DONE\r\n";
const std::string kWorkedConsole =
    Opening(kFiveEchoes, 5) + Dialogue(5, 6) + kWorkedProgress + Summary(1) + kCredit + "\r\n";
const std::string kWorkedHeader = Header("12.00", "5.00", "100000.00");
const std::string kNoPowerLimit =
    "rset.in file does not contain any information about max. power dissipation!\r\n";

std::string Repeat(const std::string& line, int times) {
  std::string text;
  text.reserve(line.size() * static_cast<std::size_t>(times));
  for (int k = 0; k < times; ++k) text += line;
  return text;
}

// The names of n distinct singles: 1, 2, ..., n.
std::string Singles(int n) {
  std::string text;
  for (int v = 1; v <= n; ++v) text += std::to_string(v) + "\r\n";
  return text;
}

std::string SingleEchoes(int n) {
  std::string text;
  for (int v = 1; v <= n; ++v) text += std::to_string(v) + ",";
  return text;
}

void LinkReportToFullDevice(const std::string& dir) {
  fs::create_symlink("/dev/full", dir + "/rcon.txt");
}

bool SkipWithoutDevices() {
  return UnderWindowsLoader();  // no /dev/full, symbolic links or descriptors there
}

TEST(Faults, ReportOnAFullDisk) {
  if (SkipWithoutDevices()) GTEST_SKIP() << "/dev/full and symbolic links are a Linux matter";
  struct Case {
    std::string name;
    std::string rset;
    std::string input;
    std::string console;  // up to the fatal message
    std::string fatal;
  };
  const std::string disk_full = Fatal("EInOutError", "Disk full.");
  const std::vector<Case> cases = {
      // The report is written when it is closed, after the summary.
      {"worked example", kFiveSingles, kWorkedAnswers,
       Opening(kFiveEchoes, 5) + Dialogue(5, 6) + kWorkedProgress + Summary(1), disk_full},
      {"remarks and a 0 answer", "#bin 7\r\n" + kFiveSingles, "n\r\n0\r\n",
       Banner() + CrLf({">#bin 7", kFiveEchoes, "NUMBER OF DEVICES:5"}) + Dialogue(5, 1) +
           Summary(0),
       disk_full},
      // The first fault is the one shown; the report's is never reached.
      {"earlier fault", kFiveSingles, "n\r\n12\r\n5,\r\n", Opening(kFiveEchoes, 5) + Dialogue(5, 2),
       Fatal("EInOutError", "Invalid numeric input.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome run =
        RunProgram({.rset = c.rset, .input = c.input, .prepare = LinkReportToFullDevice});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(MaskAddresses(run.console), c.console + c.fatal);
    EXPECT_EQ(run.errors, "");
  }
}

TEST(Faults, ReportFillingTheDiskDuringTheSearch) {
  if (SkipWithoutDevices()) GTEST_SKIP() << "/dev/full and symbolic links are a Linux matter";
  // 6400 accepted combinations make a report larger than its buffer, so the
  // disk fills while the search is still marking them.
  const std::string rset = Repeat("1000\r\n", 80) + "P250\r\n";
  const std::string input = Answers("n", {"10", "5", "5", "1e6", "1e6", "0.001"});
  const Outcome whole = RunProgram({.rset = rset, .input = input});
  ASSERT_EQ(whole.status, 0);
  ASSERT_TRUE(whole.report.has_value());
  ASSERT_GT(whole.report->size(), 256u << 10);

  const Outcome full =
      RunProgram({.rset = rset, .input = input, .prepare = LinkReportToFullDevice});
  EXPECT_EQ(full.status, 1);
  const std::string fatal = Fatal("EInOutError", "Disk full.");
  const std::string console = MaskAddresses(full.console);
  ASSERT_GT(console.size(), fatal.size());
  const std::string shown = console.substr(0, console.size() - fatal.size());
  EXPECT_EQ(console.substr(shown.size()), fatal);
  // What the console showed before the fault is the complete run's, cut
  // short within the marks.
  EXPECT_EQ(whole.console.substr(0, shown.size()), shown);
  EXPECT_NE(shown.find('*'), std::string::npos);
  EXPECT_EQ(shown.find("SUCCESSFUL"), std::string::npos);
}

TEST(Faults, ClosedStandardInputIsAnInputOutputError) {
  if (SkipWithoutDevices()) GTEST_SKIP() << "a closed handle gives another code on Windows";
  // The first read is the paralleling answer; a closed descriptor reads as
  // the host's EBADF (9). A catalogue without power limit never reads.
  const Outcome asked = RunProgram({.rset = "#bin 7\r\n" + kFiveSingles, .close_stdin = true});
  EXPECT_EQ(asked.status, 1);
  EXPECT_EQ(MaskAddresses(asked.console),
            Banner() +
                CrLf({">#bin 7", kFiveEchoes, "NUMBER OF DEVICES:5", "ENABLE PARALLELING? [y/n]"}) +
                Fatal("EInOutError", "I/O error 9."));
  EXPECT_EQ(asked.report, ">#bin 7\r\n");

  const Outcome unasked = RunProgram({.rset = "1000\r\n", .close_stdin = true});
  EXPECT_EQ(unasked.status, 0);
  EXPECT_EQ(unasked.console, Opening("1000,", 1) + kNoPowerLimit + Summary(0) + kCredit + "\r\n");
  EXPECT_EQ(unasked.report, Summary(0));

  // Input that cannot be read at all: a directory reads as EISDIR (21).
  const Outcome directory =
      RunProgram({.rset = kFiveSingles, .prepare = [](const std::string& dir) {
                    fs::remove(dir + "/stdin.bin");
                    fs::create_directory(dir + "/stdin.bin");
                  }});
  EXPECT_EQ(directory.status, 1);
  EXPECT_EQ(MaskAddresses(directory.console), Opening(kFiveEchoes, 5) +
                                                  "ENABLE PARALLELING? [y/n]\r\n" +
                                                  Fatal("EInOutError", "I/O error 21."));
}

// A run whose console goes away while the program waits at a question: its
// standard input is a terminal that hangs up once `question` is shown, after
// the answers before it were typed. Empty when no terminal can be had.
std::optional<Outcome> RunUntilTheTerminalHangsUp(const std::string& rset,
                                                  const std::vector<std::string>& typed,
                                                  const std::string& question) {
  Scenario scenario{.rset = rset};
  scenario.converse = [&](process::Tterminal& terminal) {
    bool asked = terminal.Shown("ENABLE PARALLELING? [y/n]\r\n");
    for (const std::string& answer : typed) asked = asked && terminal.Type(answer + "\r");
    return asked && terminal.Shown(question + "\r\n");
  };
  try {
    return RunProgram(scenario);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

TEST(Faults, TerminalHangingUpAtEachQuestion) {
  if (SkipWithoutDevices()) GTEST_SKIP() << "terminals are a POSIX matter here";
  // Once the other end has closed, a read from the terminal fails with the
  // host's EIO, 5, the code of "File access denied", or, when the kernel has
  // already completed the hang-up, finds the end of input. Either is the
  // system's to choose; nothing else is acceptable.
  const std::string rset = "#bin 7\r\n" + kFiveSingles;
  const std::vector<std::string> answers = {"n", "12", "5", "5", "100", "10"};
  for (std::size_t typed = 0; typed < answers.size(); ++typed) {
    const std::string question = typed == 0 ? "ENABLE PARALLELING? [y/n]" : kPrompts[typed - 1];
    SCOPED_TRACE(question);
    const std::vector<std::string> before(answers.begin(), answers.begin() + typed);
    const std::optional<Outcome> run = RunUntilTheTerminalHangsUp(rset, before, question);
    if (!run) GTEST_SKIP() << "no pseudo-terminal can be had here";
    EXPECT_EQ(run->errors, "");
    const std::string asked = typed == 0 ? "ENABLE PARALLELING? [y/n]\r\n" : Dialogue(5, typed);
    const std::string hung_up = Banner() + CrLf({">#bin 7", kFiveEchoes, "NUMBER OF DEVICES:5"}) +
                                asked + Fatal("EInOutError", "File access denied.");
    if (MaskAddresses(run->console) == hung_up) {
      EXPECT_EQ(run->status, 1);
      EXPECT_EQ(run->report, ">#bin 7\r\n");
      continue;
    }
    // The end of input: what the same answers give from a file that ends
    // there, as the terminal delivers them (its CR read as LF).
    std::string delivered;
    for (const std::string& answer : before) delivered += answer + "\n";
    const Outcome ended = RunProgram({.rset = rset, .input = delivered});
    EXPECT_NE(MaskAddresses(ended.console), hung_up);
    EXPECT_EQ(run->console, ended.console) << "neither the hang-up's EIO nor the end of input";
    EXPECT_EQ(run->status, ended.status);
    EXPECT_EQ(run->report, ended.report);
  }
}

TEST(Faults, StandardOutputOnAFullDevice) {
  if (SkipWithoutDevices()) GTEST_SKIP() << "/dev/full is a Linux matter";
  // Nothing can be shown, not even the fatal message; the run still ends
  // with status 1 and the report keeps what reached it.
  const Outcome asked = RunProgram(
      {.rset = "#bin 7\r\n" + kFiveSingles, .input = kWorkedAnswers, .stdout_path = "/dev/full"});
  EXPECT_EQ(asked.status, 1);
  EXPECT_EQ(asked.report, ">#bin 7\r\n");
  EXPECT_EQ(asked.errors, "");

  // Without questions the console is written only at the end: the report
  // is complete, the status still 1.
  const Outcome unasked =
      RunProgram({.rset = "#bin 7\r\n1000\r\n", .input = "", .stdout_path = "/dev/full"});
  EXPECT_EQ(unasked.status, 1);
  EXPECT_EQ(unasked.report, ">#bin 7\r\n" + Summary(0));
}

TEST(Faults, ClosedOrBrokenStandardOutput) {
  if (SkipWithoutDevices()) GTEST_SKIP() << "descriptors and pipes are a POSIX matter here";
  for (const process::Tstdout kind : {process::Tstdout::kClosed, process::Tstdout::kBrokenPipe}) {
    SCOPED_TRACE(kind == process::Tstdout::kClosed ? "closed" : "broken pipe");
    // node opens a closed standard stream on /dev/null before the program
    // starts, so the WebAssembly build never sees one closed.
    if (kind == process::Tstdout::kClosed && UnderJavaScriptEngine()) continue;
    // The console's text never ends up in the report, and a broken pipe is
    // a failed write, not the end of the process by a signal.
    const Outcome run = RunProgram(
        {.rset = "#bin 7\r\n" + kFiveSingles, .input = kWorkedAnswers, .stdout_kind = kind});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.report, ">#bin 7\r\n");
    EXPECT_EQ(run.errors, "");
  }
}

TEST(Faults, CataloguesAtTheTableLimits) {
  struct Case {
    std::string name;
    std::string rset;
    std::string input;
    std::string console;
    int status;
  };
  // The line limit leaves a full table and ignores the power line after it.
  const std::vector<Case> cases = {
      {"line limit", Repeat("1\r\n", 490700) + "P250\r\n", "y\r\n0\r\n",
       Opening(Repeat("1,", 490700), 490700) + kNoPowerLimit + Summary(0) + kCredit + "\r\n", 0},
      // 991 singles make 491,536 pairs; 990 make 490,545, which fit but not
      // with the singles; 989 is the largest catalogue that can be paired.
      {"991 singles", Singles(991) + "P250\r\n", "y\r\n0\r\n",
       Opening(SingleEchoes(991), 991) +
           CrLf({"ENABLE PARALLELING? [y/n]", "DERIVING...", "too much elements/cells"}),
       1},
      {"990 singles", Singles(990) + "P250\r\n", "y\r\n0\r\n",
       Opening(SingleEchoes(990), 990) +
           CrLf({"ENABLE PARALLELING? [y/n]", "DERIVING...", "too much elemnts/cells"}),
       1},
      {"989 singles", Singles(989) + "P250\r\n", "y\r\n0\r\n",
       Opening(SingleEchoes(989), 989) + Dialogue(490544, 1, true) + Summary(0) + kCredit + "\r\n",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome run = RunProgram({.rset = c.rset, .input = c.input});
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(run.console == c.console) << "console differs";
    EXPECT_EQ(run.report, c.status == 0 ? Summary(0) : "");
  }
}

TEST(Faults, MillionCharacterLines) {
  const std::string million(1'000'000, '7');
  const Outcome value = RunProgram({.rset = million + "\r\n", .input = ""});
  EXPECT_EQ(value.status, 1);
  EXPECT_EQ(MaskAddresses(value.console),
            Banner() + Fatal("EConvertError",
                             "'" + million.substr(0, 200) + "' is not a valid integer value."));

  // The rest of a long line is skipped across every read of the file and the
  // console; the lines after it are read as usual.
  const Outcome remark =
      RunProgram({.rset = "#" + std::string(1'000'000, 'r') + "\r\n" + kFiveSingles,
                  .input = std::string(1'000'000, 'y') + "\r\n12" + std::string(1'000'000, ' ') +
                           "x\r\n" + CrLf({"5", "5", "100", "10", "0.1"})});
  EXPECT_EQ(remark.status, 0);
  const std::string echo = ">#" + std::string(199, 'r');
  EXPECT_EQ(remark.console, Banner() + CrLf({echo, kFiveEchoes, "NUMBER OF DEVICES:5"}) +
                                Dialogue(5, 6) + kWorkedProgress + Summary(1) + kCredit + "\r\n");
  EXPECT_EQ(remark.report, echo + "\r\n" + kWorkedHeader + kWorkedLine + Summary(1));
}

TEST(Faults, NulBytesAndBinaryGarbage) {
  using namespace std::string_literals;
  // Remarks keep every byte; a value line with any of them is invalid.
  const std::string remark = "#\0\x01\x7f\x80\xfe\xff bin"s;
  const Outcome kept = RunProgram({.rset = remark + "\r\n" + kFiveSingles, .input = "n\r\n0\r\n"});
  EXPECT_EQ(kept.status, 0);
  EXPECT_EQ(kept.console, Banner() + CrLf({">" + remark, kFiveEchoes, "NUMBER OF DEVICES:5"}) +
                              Dialogue(5, 1) + Summary(0) + kCredit + "\r\n");
  EXPECT_EQ(kept.report, ">" + remark + "\r\n" + Summary(0));

  const std::string nul(1, '\0');
  for (const std::string& line : {"10" + nul, nul, "1" + nul + "0", "\x80\xfe\x01\xff"s}) {
    const Outcome run = RunProgram({.rset = "1000\r\n" + line + "\r\n", .input = ""});
    SCOPED_TRACE(testing::PrintToString(line));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(MaskAddresses(run.console),
              Banner() + "1000," +
                  Fatal("EConvertError", "'" + line + "' is not a valid integer value."));
  }

  // At the console a NUL is a blank: it ends the number and the rest of its
  // line is skipped; the paralleling answer keeps it and so is no "y".
  const Outcome typed = RunProgram({.rset = kFiveSingles,
                                    .input = "y" + nul + "\r\n" + nul + "\x01" + "12" + nul +
                                             "junk\r\n" + CrLf({"5", "5", "100", "10", "0.1"})});
  EXPECT_EQ(typed.status, 0);
  EXPECT_EQ(typed.console, kWorkedConsole);
  const Outcome garbage = RunProgram({.rset = kFiveSingles, .input = "n\r\n\x80\xff\r\n"});
  EXPECT_EQ(garbage.status, 1);
  EXPECT_EQ(MaskAddresses(garbage.console), Opening(kFiveEchoes, 5) + Dialogue(5, 1) +
                                                Fatal("EInOutError", "Invalid numeric input."));
}

TEST(Faults, EndMarkInsideALine) {
  // In a remark and in a power line: what stands before the mark is the last
  // line read.
  const Outcome remark = RunProgram({.rset = "1000\r\n#ab\x1a"
                                             "cd\r\nP250\r\n",
                                     .input = ""});
  EXPECT_EQ(remark.status, 0);
  EXPECT_EQ(remark.console, Banner() + CrLf({"1000,>#ab", "", "NUMBER OF DEVICES:1"}) +
                                kNoPowerLimit + Summary(0) + kCredit + "\r\n");
  EXPECT_EQ(remark.report, ">#ab\r\n" + Summary(0));

  const Outcome power = RunProgram({.rset = "1000\r\n2200\r\n3300\r\n4700\r\n10000\r\nT1\r\nP2\x1a"
                                            "50\r\n",
                                    .input = kWorkedAnswers});
  EXPECT_EQ(power.status, 0);
  // 2 mW, less than either element of the worked example dissipates.
  EXPECT_EQ(power.console, Opening(kFiveEchoes, 5) + Dialogue(5, 6) + kUnmarkedProgress +
                               Summary(0) + kCredit + "\r\n");
  EXPECT_EQ(power.report, kWorkedHeader + Summary(0));

  // At the console the mark ends the answer that it follows.
  const Outcome answer = RunProgram({.rset = kFiveSingles, .input = "y\x1a\r\n12\r\n"});
  EXPECT_EQ(answer.status, 0);
  EXPECT_EQ(answer.console,
            Opening(kFiveEchoes, 5) + Dialogue(20, 1, true) + Summary(0) + kCredit + "\r\n");
}

TEST(Faults, MixedLineEnds) {
  // Catalogue: CR LF, CR alone, CR CR LF (an empty line), an LF inside a
  // remark, and a last line without any end.
  const Outcome read =
      RunProgram({.rset = "1000\r\n2200\r3300\r\r\n#x\ny\r\n4700", .input = "0\r\n"});
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(read.console, Banner() +
                              CrLf({"1000,2200,3300,>#x\ny", "4700,", "NUMBER OF DEVICES:4"}) +
                              kNoPowerLimit + Summary(0) + kCredit + "\r\n");
  EXPECT_EQ(read.report, ">#x\ny\r\n" + Summary(0));

  // Console: CR, LF, LF CR and CR CR end lines alike; no end after the last.
  const Outcome mixed =
      RunProgram({.rset = kFiveSingles, .input = "n\r12\n5\n\r5\r\r100\r\n10\n0.1"});
  EXPECT_EQ(mixed.status, 0);
  EXPECT_EQ(mixed.console, kWorkedConsole);
  EXPECT_EQ(mixed.report, kWorkedHeader + kWorkedLine + Summary(1));
}

TEST(Faults, FloatRangeEdgesAtTheConsole) {
  enum class Tend { kQuits, kOverflows, kFindsNothing, kWorkedExample };
  struct Case {
    std::size_t question;
    std::string typed;
    Tend end;
    std::string header;  // for kFindsNothing
  };
  const std::string float_max = "340282346638528860000000000000000000000.00";
  const std::string near_1e38 = "99999996802856924700000000000000000000.00";
  const std::vector<Case> cases = {
      {0, "1e38", Tend::kFindsNothing, Header(near_1e38, "5.00", "100000.00")},
      {0, "3.4028235e38", Tend::kFindsNothing, Header(float_max, "5.00", "100000.00")},
      {0, "3.5e38", Tend::kOverflows},
      // The smallest subnormal float is not 0; half of it is.
      {0, "1e-45", Tend::kFindsNothing, Header("0.00", "5.00", "100000.00")},
      {0, "1e-46", Tend::kQuits},
      {1, "1e38", Tend::kFindsNothing, Header("12.00", near_1e38, "100000.00")},
      {1, "1e-45", Tend::kFindsNothing, Header("12.00", "0.00", "100000.00")},
      {2, "3.5e38", Tend::kOverflows},
      // A subnormal accuracy divided by 100 stores as 0.
      {2, "1e-45", Tend::kQuits},
      // kOhms: multiplied by 1000 after it is stored.
      {3, "1e38", Tend::kOverflows},
      {3, "1e-45", Tend::kFindsNothing, Header("12.00", "5.00", "0.00")},
      {3, "1e-46", Tend::kQuits},
      {4, "3.4028235e38", Tend::kOverflows},
      {4, "1e-45", Tend::kFindsNothing, kWorkedHeader},
      {5, "1e38", Tend::kOverflows},
      {5, "1e-45", Tend::kWorkedExample},
      {5, "1e-46", Tend::kQuits},
  };
  for (const Case& c : cases) {
    std::vector<std::string> values = kWorkedValues;
    values[c.question] = c.typed;
    SCOPED_TRACE("question " + std::to_string(c.question) + " answer " + c.typed);
    const Outcome run = RunProgram({.rset = kFiveSingles, .input = Answers("n", values)});
    const std::string opening = Opening(kFiveEchoes, 5) + Dialogue(5, c.question + 1);
    const std::string done = kCredit + "\r\n";
    switch (c.end) {
      case Tend::kQuits:
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.console, opening + Summary(0) + done);
        EXPECT_EQ(run.report, Summary(0));
        break;
      case Tend::kOverflows:
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(MaskAddresses(run.console),
                  opening + Fatal("EOverflow", "Floating point overflow."));
        EXPECT_EQ(run.report, "");
        break;
      case Tend::kFindsNothing:
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.console,
                  Opening(kFiveEchoes, 5) + Dialogue(5, 6) + kUnmarkedProgress + Summary(0) + done);
        EXPECT_EQ(run.report, c.header + Summary(0));
        break;
      case Tend::kWorkedExample:
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.console, kWorkedConsole);
        EXPECT_EQ(run.report, kWorkedHeader + kWorkedLine + Summary(1));
        break;
    }
  }
}

TEST(Faults, FloatRangeEdgesInTheCatalogue) {
  struct Case {
    std::string line;
    std::string spread;  // the worked line's tolerance text; empty: no power limit
  };
  const std::vector<Case> cases = {
      // The power is divided by 1000 before it is stored: the largest floats
      // still fit, the smallest become 0 and so no limit.
      {"P1e38", "+1.177%,-1.173%"},
      {"P3.4028235e38", "+1.177%,-1.173%"},
      {"P3.5e38", "+1.177%,-1.173%"},
      {"P1e-45", ""},
      {"P1e-46", ""},
      // A vast tolerance leaves (1 + k) / (1 - k) - 1 in both spreads.
      {"T1e38", "+-671.429%,-671.429%"},
      {"T3.4028235e38", "+-671.429%,-671.429%"},
      // 0.01 times the smallest subnormal float stores as 0.
      {"T1e-45", "+0.000%,0.000%"},
      {"T1e-46", "+0.000%,0.000%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Outcome run =
        RunProgram({.rset = kFiveSingles + c.line + "\r\n", .input = kWorkedAnswers});
    EXPECT_EQ(run.status, 0);
    if (c.spread.empty()) {
      EXPECT_EQ(run.console,
                Opening(kFiveEchoes, 5) + kNoPowerLimit + Summary(0) + kCredit + "\r\n");
      EXPECT_EQ(run.report, Summary(0));
      continue;
    }
    EXPECT_EQ(run.console, kWorkedConsole);
    EXPECT_EQ(run.report, kWorkedHeader +
                              "UpperR4700 LowerR3300 Vo=4.95000V  Voload=4.85586V  Id=1.500000 "
                              "Ri:1938.750 VoutTollerance " +
                              c.spread + "\r\n" + Summary(1));
  }
  // Beyond the float range once stored.
  const Outcome over = RunProgram({.rset = kFiveSingles + "T3.5e38\r\n", .input = kWorkedAnswers});
  EXPECT_EQ(over.status, 1);
  EXPECT_EQ(MaskAddresses(over.console),
            Banner() + kFiveEchoes + Fatal("EOverflow", "Floating point overflow."));
}

TEST(Faults, OutOfMemoryAtEachAllocation) {
  if (const char* why = AddressLimitsUntestable()) GTEST_SKIP() << why;
  // Room for the program but not for the first table: nothing is shown
  // before the message, and the report stays empty.
  const Outcome first =
      RunProgram({.rset = kFiveSingles, .input = "n\r\n0\r\n", .address_space_limit = 12ul << 20});
  EXPECT_EQ(first.status, 1);
  EXPECT_EQ(MaskAddresses(first.console), Fatal("EOutOfMemory", "Out of memory."));
  EXPECT_EQ(first.report, "");

  // Room for both tables but not for the names of 489,555 pairs.
  std::string rset;
  std::string echoes;
  for (int k = 0; k < 989; ++k) {
    const std::string name = std::to_string(-2'000'000'000 - k);
    rset += name + "\r\n";
    echoes += name + ",";
  }
  const Outcome names = RunProgram(
      {.rset = rset + "P250\r\n", .input = "y\r\n0\r\n", .address_space_limit = 44ul << 20});
  EXPECT_EQ(names.status, 1);
  EXPECT_EQ(MaskAddresses(names.console), Opening(echoes, 989) +
                                              CrLf({"ENABLE PARALLELING? [y/n]", "DERIVING..."}) +
                                              Fatal("EOutOfMemory", "Out of memory."));
  EXPECT_EQ(names.report, "");
}

}  // namespace
}  // namespace merantok::e2e
