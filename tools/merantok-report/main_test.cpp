// The built merantok-report as a whole process: what it prints, its
// messages and its exit status, on small reports whose rankings are worked
// out by hand, and on one large enough to be read in several parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "report_line/report_reader.h"
#include "tests/support/process.h"
#include "tests/support/run_directory.h"

namespace merantok::report {
namespace {

namespace fs = std::filesystem;

using process::TrunDirectory;

// Runs the tool in `dir` with these arguments, standard input from `stdin_path`
// (empty: nothing), standard output to `stdout_path` (empty: captured).
process::Tresult RunTool(const TrunDirectory& dir, std::vector<std::string> args,
                         const std::string& stdin_path = "", const std::string& stdout_path = "") {
  process::Tcommand command;
  command.argv = std::move(args);
  // The tool's path goes in front of the caller's arguments, so tests list only what a user would
  // type after the program's name.
  command.argv.insert(command.argv.begin(), MERANTOK_REPORT_TOOL);
  // Relative names resolve in the test's own directory; a command without a file argument finds
  // rcon.txt there.
  command.dir = dir.Path().string();
  if (!stdin_path.empty()) {
    command.stdin_kind = process::Tstdin::kPath;
    command.stdin_path = stdin_path;
  }
  if (!stdout_path.empty()) {
    command.stdout_kind = process::Tstdout::kPath;
    command.stdout_path = stdout_path;
  }
  return process::Run(command);
}

// The last line gets its CR LF too, so the text ends on a whole line and more lines can be
// appended directly.
std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

const std::vector<std::string> kHead = {
    "># drawer of odd values",
    "MERANTOK RESOLVER (divider resistor picker)",
    "input voltage:12.00 output voltage:5.00",
    "baseline set from rset.in",
    "LOAD:100000.00 Ohms",
};

// Six lines whose every ranking is worked out by hand; the comments give
// |Voload - 5|, the worst-case distance, the resistors, |Ri - 1000|.
const std::vector<std::string> kLines = {
    // 1: 0.14414, 0.2011, 2, 938.75
    "UpperR4700 LowerR3300 Vo=4.95000V  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
    "VoutTollerance +1.177%,-1.173%",
    // 2: 0.13095, 0.18855, 3, 592.593
    "UpperR1000 LowerR(2200||1000) Vo=4.88889V  Voload=4.86905V  Id=7.111111 Ri:407.407 "
    "VoutTollerance +1.187%,-1.183%",
    // 3: 0.005, 0.030025, 4, 500
    "UpperR(2200||1000) LowerR(4700||1000) Vo=5.01000V  Voload=5.00500V  Id=3.000000 "
    "Ri:500.000 VoutTollerance +0.500%,-0.400%",
    // 4: 0.005 (a tie with 3), 0.1049, 2, 100
    "UpperR2200 LowerR2200 Vo=5.00000V  Voload=4.99500V  Id=2.000000 Ri:1100.000 "
    "VoutTollerance +2.000%,-2.000%",
    // 5: 0.09, 0.1409, 2, 938.75 (a tie with 1); Id a tie with 1
    "UpperR3300 LowerR4700 Vo=5.10000V  Voload=5.09000V  Id=1.500000 Ri:1938.750 "
    "VoutTollerance +1.000%,-1.000%",
    // 6: 0.02, 0.1694, 3, 523.81
    "UpperR(1000||1000) LowerR10000 Vo=4.90000V  Voload=4.98000V  Id=0.900000 Ri:476.190 "
    "VoutTollerance +0.100%,-3.000%",
};

// The closing count is taken from the lines passed in, so it agrees with them by construction.
// Tests that want a wrong count edit the end of the text; those that want an unfinished report
// pass false for the summary.
std::string Report(const std::vector<std::string>& lines, bool summary = true) {
  std::vector<std::string> all = kHead;
  all.insert(all.end(), lines.begin(), lines.end());
  if (summary) all.push_back("SUCCESSFUL CONFIGURATIONS:" + std::to_string(lines.size()));
  return CrLf(all);
}

// Expected on standard error whenever a ranking falls back on the header's voltage; tests that
// pass --vout 5 do so partly to keep this note out of the way.
constexpr std::string_view kRoundedNote =
    "merantok-report: note: ranked against 5.00 V, the output voltage as the report's header "
    "keeps it, to two decimals; give --vout V for the exact one\n";

// The fixture's lines in this order (1-based), LF ended.
std::string InOrder(const std::vector<int>& order) {
  // The tool writes a bare LF after each line even when the report has CR LF, so the expected text
  // is built with LF.
  std::string text;
  for (int k : order) text += kLines[k - 1] + "\n";
  return text;
}

// Each case runs the tool on the six lines and compares the whole output, so order, filtering and
// count are checked together. Ties in error, current and Ri keep report order: 3 before 4, and 1
// before 5. Ties in the number of resistors go by error instead, so --by parts starts 4, 5, 1 with
// errors 0.005, 0.09 and 0.14414.
TEST(ReportTool, EveryKeyAndFilterOnTheHandWorkedReport) {
  TrunDirectory dir;
  dir.Write("rcon.txt", Report(kLines));
  const std::vector<std::pair<std::vector<std::string>, std::vector<int>>> cases = {
      {{"best"}, {3, 4, 6, 5, 2, 1}},
      {{"best", "--by", "error", "--top", "2"}, {3, 4}},
      {{"best", "--by=worst"}, {3, 4, 5, 6, 2, 1}},
      {{"best", "--by", "current"}, {6, 1, 5, 4, 3, 2}},
      {{"best", "--by", "parts"}, {4, 5, 1, 6, 2, 3}},
      {{"best", "--by", "ri", "--ri", "1000"}, {4, 3, 6, 2, 1, 5}},
      {{"best", "--vout", "5.09"}, {5, 3, 4, 6, 2, 1}},
      {{"best", "--singles"}, {4, 5, 1}},
      {{"best", "--max-spread", "1.177"}, {3, 5, 1}},
      {{"best", "--max-current", "1.5"}, {6, 5, 1}},
      // The Ri window excludes its ends, as merantok's own does.
      {{"best", "--ri-min", "500"}, {4, 5, 1}},
      {{"best", "--ri-min", "499.999"}, {3, 4, 5, 1}},
      {{"best", "--ri-max", "500"}, {6, 2}},
      {{"best", "--ri-min", "499.999", "--ri-max", "500.001"}, {3}},
      // The filters take units; a bare number keeps the unit the report prints.
      {{"best", "--ri-min", "1k"}, {4, 5, 1}},
      {{"best", "--ri-min", "0.5k\xCE\xA9", "--ri-max", "1k1"}, {}},
      {{"best", "--max-current", "1500uA"}, {6, 5, 1}},
      {{"best", "--max-current", "0.0015A"}, {6, 5, 1}},
      {{"best", "--max-spread", "1.177%"}, {3, 5, 1}},
      {{"best", "--vout", "5090mV"}, {5, 3, 4, 6, 2, 1}},
      {{"best", "--by", "ri", "--ri", "1k"}, {4, 3, 6, 2, 1, 5}},
      {{"best", "--singles", "--by", "current", "--top", "1"}, {1}},
      {{"best", "--max-current", "0.5"}, {}},
  };
  for (const auto& [args, order] : cases) {
    std::string shown;
    // The arguments are joined with spaces not just for the trace: the searches below find pairs
    // such as --by current in this text.
    for (const std::string& arg : args) shown += arg + " ";
    SCOPED_TRACE(shown);
    const process::Tresult outcome = RunTool(dir, args);
    EXPECT_EQ(outcome.status, 0);
    // Ranked against the header's voltage, the tool says it has two decimals.
    const bool own_vout = shown.find("--vout") != std::string::npos ||
                          shown.find("--by current") != std::string::npos ||
                          shown.find("--by ri") != std::string::npos;
    // An exact comparison, so a run that needs no note must leave standard error empty, even when
    // its filters let nothing through.
    EXPECT_EQ(outcome.err, own_vout ? "" : kRoundedNote);
    EXPECT_EQ(outcome.out, InOrder(order));
  }
}

TEST(ReportTool, RanksOnTheDigitsNotOnBinaryApproximations) {
  // |0.5 - 0.3| and |0.1 - 0.3| are both 0.2: a tie, so report order. In
  // binary floating point the second is the smaller.
  const std::vector<std::string> lines = {
      "UpperR1 LowerR1 Vo=0.50000V  Voload=0.50000V  Id=1.000000 Ri:0.500 "
      "VoutTollerance +1.000%,-1.000%",
      "UpperR2 LowerR2 Vo=0.10000V  Voload=0.10000V  Id=1.000000 Ri:1.000 "
      "VoutTollerance +1.000%,-1.000%",
  };
  TrunDirectory dir;
  const std::string file = dir.Write("r.txt", Report(lines));
  const process::Tresult outcome = RunTool(dir, {"best", "--vout", "0.3", file});
  EXPECT_EQ(outcome.status, 0);
  // Report order is expected, the outcome of an exact tie; a comparison in binary floating point
  // would put the second line first.
  EXPECT_EQ(outcome.out, lines[0] + "\n" + lines[1] + "\n");
}

TEST(ReportTool, AReportWithLfLineEndsReadsTheSame) {
  std::string report = Report(kLines);
  std::erase(report, '\r');
  TrunDirectory dir;
  dir.Write("rcon.txt", report);
  // Ranking by current needs no output voltage, so there is no rounding note and standard error
  // can be compared with nothing.
  const process::Tresult outcome = RunTool(dir, {"best", "--by", "current"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out, InOrder({6, 1, 5, 4, 3, 2}));
}

// Checks the columns' layout to the character and the values worked out from a line. In the first
// row the error is (5.005 - 5) / 5 = +0.100%, and the range runs from 5.005 x 0.996 = 4.98498 to
// 5.005 x 1.005 = 5.030025, shown as 5.03003.
TEST(ReportTool, TableShowsErrorRangeCurrentAndRi) {
  TrunDirectory dir;
  dir.Write("rcon.txt", Report(kLines));
  const process::Tresult outcome = RunTool(dir, {"best", "--top", "2", "--table"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out,
            "rank  upper         lower         Voload/V  error/%  worst-case range/V     Id/mA  "
            "  Ri/ohm\n"
            "   1  (2200||1000)  (4700||1000)   5.00500   +0.100  4.98498 .. 5.03003  3.000000  "
            " 500.000\n"
            "   2  2200          2200           4.99500   -0.100  4.89510 .. 5.09490  2.000000  "
            "1100.000\n");
  EXPECT_EQ(outcome.err, kRoundedNote);
  // Ranked by current, only the table's error uses the header's voltage.
  const process::Tresult by_current =
      RunTool(dir, {"best", "--by", "current", "--top", "1", "--table"});
  EXPECT_EQ(by_current.status, 0);
  EXPECT_NE(by_current.out.find("   1  (1000||1000)  10000   4.98000   -0.400"), std::string::npos)
      << by_current.out;
  EXPECT_EQ(by_current.err,
            "merantok-report: note: the table's error is against 5.00 V, the output voltage as "
            "the report's header keeps it, to two decimals; give --vout V for the exact one\n");
  // With --table, --vout is accepted beside --by current, since the error column uses it; without
  // --table the same pair is refused as a bad argument.
  EXPECT_EQ(RunTool(dir, {"best", "--by", "current", "--table", "--vout", "5"}).err, "");
}

// The tool's exports are read back by Python's csv and json modules, readers
// independent of the tool's own. Each prints what it read in a form with no
// quoting left: fields ended by a unit separator (0x1F), one row a line.
constexpr const char* kReadCsv = R"py(
import csv, sys
sys.stdout.reconfigure(newline='\n')
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    for row in csv.reader(f, strict=True):
        sys.stdout.write(''.join(field + '\x1f' for field in row) + '\n')
)py";
// Each line one JSON object; each member its name, then "s" and the text
// of a string or "n" and the digits of a number as written.
constexpr const char* kReadJson = R"py(
import json, sys
sys.stdout.reconfigure(newline='\n')
with open(sys.argv[1], encoding='utf-8') as f:
    for line in f:
        members = json.loads(line, object_pairs_hook=list, parse_float=lambda t: ('n', t),
                             parse_int=lambda t: ('n', t))
        if not isinstance(members, list):
            sys.exit('not an object: ' + line)
        for name, value in members:
            text = 's' + value if isinstance(value, str) else value[0] + value[1]
            sys.stdout.write(name + '=' + text + '\x1f')
        sys.stdout.write('\n')
)py";

using Trows = std::vector<std::vector<std::string>>;

// What the script makes of the file, or nothing when Python is not at hand.
std::optional<Trows> ReadByPython(const char* script, const std::string& path) {
  if (std::string(MERANTOK_PYTHON).empty()) return std::nullopt;
  process::Tcommand command;
  command.argv = {MERANTOK_PYTHON, "-c", script, path};
  const process::Tresult outcome = process::Run(command);
  // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and this
  // function has one to return.
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  Trows rows;
  std::istringstream lines(outcome.out);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string>& row = rows.emplace_back();
    // Each pass takes the text up to the next separator and removes it with the separator. As the
    // separator ends a field rather than standing between two, empty fields survive: a row of two
    // empty fields is two separators, and nothing may be left over after the last one.
    for (std::size_t end; (end = line.find('\x1f')) != std::string::npos; line.erase(0, end + 1)) {
      row.push_back(line.substr(0, end));
    }
    EXPECT_EQ(line, "") << "a field without its separator";
  }
  return rows;
}

// The order has to match the capture groups in FieldsOf, because MembersOf pairs names with fields
// by position. The list is also the header row expected in the CSV export.
const std::vector<std::string> kColumns = {"upper", "lower",  "vo_v",          "voload_v",
                                           "id_ma", "ri_ohm", "spread_up_pct", "spread_down_pct"};

// A configuration line's fields as the test reads it, apart from the tool's
// reader: the names, then the numbers' digits (the spread up without its +).
std::vector<std::string> FieldsOf(const std::string& line) {
  // Compiled once, since it runs for each line of a report. The eight groups follow kColumns; the
  // plus sign lies outside its group and the minus inside. The first fixture line gives 4700,
  // 3300, 4.95000, 4.85586, 1.500000, 1938.750, 1.177 and -1.173. The optional CR at the end lets
  // lines of either ending match.
  static const std::regex config(
      R"(UpperR(\S+) LowerR(\S+) Vo=(\S+)V  Voload=(\S+)V  Id=(\S+) Ri:(\S+) )"
      R"(VoutTollerance \+(\S+)%,(-\S+)%\r?)");
  std::smatch parts;
  // A line that does not match leaves no groups, so the result is empty and the caller's
  // comparison fails as well.
  EXPECT_TRUE(std::regex_match(line, parts, config)) << line;
  std::vector<std::string> fields;
  // Group 0 is the whole match, so the fields start at 1.
  for (std::size_t k = 1; k < parts.size(); ++k) fields.push_back(parts[k]);
  return fields;
}

// The JSON members the line gives: names as strings, the rest as numbers.
std::vector<std::string> MembersOf(const std::string& line) {
  std::vector<std::string> members = FieldsOf(line);
  for (std::size_t k = 0; k < members.size(); ++k) {
    // Builds the form that kReadJson prints: the name, an equals sign, then s or n and the value.
    // The first two columns are resistor names and so strings; the first fixture line gives
    // upper=s4700 and vo_v=n4.95000. A number exported as a string would show up as a wrong
    // letter.
    members[k] = kColumns[k] + "=" + (k < 2 ? "s" : "n") + members[k];
  }
  return members;
}

// The report's configuration lines, CR LF or LF ended.
std::vector<std::string> ConfigLines(const std::string& report) {
  std::vector<std::string> lines;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) {
    // Header and summary lines do not start with UpperR and drop out. std::getline removes only
    // the LF, so a CR stays on the line, which the pattern in FieldsOf allows for.
    if (line.starts_with("UpperR")) lines.push_back(line);
  }
  return lines;
}

// The CSV export read by Python: the column names, then every configuration
// line's fields; the JSON export: every line's members, in order.
void ExpectExportsReadBack(const TrunDirectory& dir, const std::string& report_path,
                           const std::vector<std::string>& lines) {
  const process::Tresult csv = RunTool(dir, {"csv", report_path});
  const process::Tresult json = RunTool(dir, {"json", report_path});
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(json.status, 0) << json.err;
  const std::optional<Trows> rows = ReadByPython(kReadCsv, dir.Write("export.csv", csv.out));
  const std::optional<Trows> objects = ReadByPython(kReadJson, dir.Write("export.json", json.out));
  // The skip comes before the optionals are dereferenced, and after the exit statuses, which are
  // checked even without Python. It returns from this helper only, so a caller that adds checks
  // after the call would still run them.
  if (!rows || !objects) GTEST_SKIP() << "no python3 here to read the exports back";
  // One row more than the lines, for the column names. The sizes are fatal assertions because the
  // loop below indexes by the lines' count.
  ASSERT_EQ(rows->size(), lines.size() + 1);
  EXPECT_EQ(rows->front(), kColumns);
  ASSERT_EQ(objects->size(), lines.size());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    SCOPED_TRACE(lines[k]);
    // Row 0 holds the column names, so line k is row k + 1; the JSON export has no such row and
    // uses k directly.
    EXPECT_EQ((*rows)[k + 1], FieldsOf(lines[k]));
    EXPECT_EQ((*objects)[k], MembersOf(lines[k]));
  }
}

TEST(ReportTool, CsvAndJsonReadBackToTheReportsFields) {
  TrunDirectory dir;
  ExpectExportsReadBack(dir, dir.Write("rcon.txt", Report(kLines)), kLines);
}

// A report the program itself wrote, with paralleled names: as many rows as
// the run said it found.
TEST(ReportTool, ExportsOfTheProgramsOwnReportHoldEveryConfiguration) {
  TrunDirectory dir;
  // The program run below works in this directory, where it finds the catalogue under the name
  // rset.in and leaves its report as rcon.txt.
  dir.Write("rset.in", process::ReadFile(MERANTOK_EXAMPLES_DIR "/catalogues/e12-10-1M.in"));
  process::Tcommand run;
  run.argv = {MERANTOK_PROGRAM};
  run.dir = dir.Path().string();
  // The answers to the program's questions, one a line and in the order it asks them.
  run.input = CrLf({"y", "12", "5", "2", "100", "10", "0.1"});
  const process::Tresult program = process::Run(run);
  ASSERT_EQ(program.status, 0) << program.out;
  const std::string marker = "SUCCESSFUL CONFIGURATIONS:";
  // Searching from the end finds the last count printed, whatever came before it.
  const std::size_t said = program.out.rfind(marker);
  ASSERT_NE(said, std::string::npos) << program.out;
  // std::stol stops at the first character that is no digit, so whatever follows the count on its
  // line does no harm.
  const long found = std::stol(program.out.substr(said + marker.size()));
  const std::string report = process::ReadFile((dir.Path() / "rcon.txt").string());
  const std::vector<std::string> lines = ConfigLines(report);
  // Ties the count the program printed to the lines really in its report, before the exports are
  // compared with those lines.
  ASSERT_EQ(static_cast<long>(lines.size()), found);
  // Together with the check for a paralleled name below, this keeps the test from passing on a
  // report too small or too plain to exercise the exports.
  ASSERT_GT(found, 100);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.find("||") != line.npos; }));
  ExpectExportsReadBack(dir, (dir.Path() / "rcon.txt").string(), lines);
}

TEST(ReportTool, SummaryGivesDesignCountRangesAndCompleteness) {
  TrunDirectory dir;
  dir.Write("rcon.txt", Report(kLines));
  const process::Tresult outcome = RunTool(dir, {"summary"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out,
            "report: rcon.txt\n"
            "design: input 12.00 V, output 5.00 V, load 100000.00 ohms\n"
            "  the header keeps two decimals: best --vout V ranks against the exact output\n"
            "remarks: 1\n"
            "  ># drawer of odd values\n"
            "configurations: 6\n"
            "  Vo/V          4.88889 .. 5.10000\n"
            "  Voload/V      4.85586 .. 5.09000\n"
            "  Id/mA         0.900000 .. 7.111111\n"
            "  Ri/ohm        407.407 .. 1938.750\n"
            "  spread up/%   0.100 .. 2.000\n"
            "  spread down/% -3.000 .. -0.400\n"
            "complete: yes (SUCCESSFUL CONFIGURATIONS:6)\n");
}

// An incomplete report still gets its summary in full; only the closing line and the exit status
// differ. The wrong count is made by cutting the last three characters, the digit 6 with its CR
// LF, and putting a 7 there instead.
TEST(ReportTool, SummarySaysWhenTheReportIsNotWhole) {
  const std::string whole = Report(kLines);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {Report(kLines, false), "complete: no (no closing summary)\n"},
      {whole.substr(0, whole.size() - 3) + "7\r\n",
       "complete: no (SUCCESSFUL CONFIGURATIONS:7 for 6 lines)\n"},
  };
  for (const auto& [report, verdict] : cases) {
    TrunDirectory dir;
    dir.Write("rcon.txt", report);
    const process::Tresult outcome = RunTool(dir, {"summary"});
    EXPECT_EQ(outcome.status, 3);
    // Only the end of the output is compared, as the design and remarks above it are covered by
    // the test before.
    EXPECT_TRUE(
        outcome.out.ends_with("configurations: 6\n"
                              "  Vo/V          4.88889 .. 5.10000\n"
                              "  Voload/V      4.85586 .. 5.09000\n"
                              "  Id/mA         0.900000 .. 7.111111\n"
                              "  Ri/ohm        407.407 .. 1938.750\n"
                              "  spread up/%   0.100 .. 2.000\n"
                              "  spread down/% -3.000 .. -0.400\n" +
                              verdict))
        << outcome.out;
  }
}

TEST(ReportTool, UnfinishedReportsAreReadWithAWarningAndStatus3) {
  struct Tcase {
    std::string report;
    std::string warning;
  };
  const std::string cut = Report(kLines, false) + kLines[0].substr(0, 40);
  const std::vector<Tcase> cases = {
      {Report(kLines, false), "has no closing summary"},
      {cut, "line 12 is cut short and was not read"},
      {Report(kLines).substr(0, Report(kLines).size() - 3) + "7\r\n",
       "counts 7 configurations but holds 6"},
  };
  for (const Tcase& c : cases) {
    SCOPED_TRACE(c.warning);
    TrunDirectory dir;
    dir.Write("rcon.txt", c.report);
    // The exact voltage keeps the rounding note away, so standard error has to begin with the
    // warning.
    const process::Tresult outcome = RunTool(dir, {"best", "--top", "1", "--vout", "5"});
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.out, InOrder({3}));
    EXPECT_TRUE(outcome.err.starts_with("merantok-report: warning: rcon.txt")) << outcome.err;
    EXPECT_NE(outcome.err.find(c.warning), std::string::npos) << outcome.err;
  }
}

TEST(ReportTool, ALineThatIsNoReportLineIsAnErrorNamingIt) {
  struct Tcase {
    std::vector<std::string> lines;
    std::string message;
  };
  const std::vector<Tcase> cases = {
      {{kLines[0], "UpperR1 LowerR2 Vo=1V", kLines[1]}, "line 7: not a report line"},
      {{kLines[0], kHead[2], kLines[1]}, "line 7: a header line among the configuration lines"},
      {{"SUCCESSFUL CONFIGURATIONS:0", kLines[0]}, "line 7: a line after the summary"},
      {{"TRY TO ENABLE PARALLELs."}, "line 6: the paralleling hint before the summary"},
      {{kLines[0], ""}, "line 7: not a report line"},
  };
  for (const Tcase& c : cases) {
    SCOPED_TRACE(c.message);
    TrunDirectory dir;
    dir.Write("rcon.txt", Report(c.lines));
    for (const char* command : {"best", "summary"}) {
      const process::Tresult outcome = RunTool(dir, {command});
      EXPECT_EQ(outcome.status, 4);
      // A bad line leaves standard output empty, so neither a partial ranking nor a partial
      // summary can be mistaken for an answer. Standard error holds the one message, without the
      // rounding note.
      EXPECT_EQ(outcome.out, "");
      EXPECT_EQ(outcome.err, "merantok-report: rcon.txt: " + c.message + "\n");
    }
  }
}

// A report of about 13 MB, read in several parts: many equal keys, so ties
// cross the parts' boundaries.
std::string LargeReport(std::size_t count) {
  std::string text = CrLf(kHead);
  // A line takes some 120 characters at the sizes used here. snprintf would cut a longer one and
  // lose its CR LF, so longer fields need a larger buffer.
  char line[200];
  for (std::size_t i = 0; i < count; ++i) {
    // 7919 and 1000 share no factor, so any 1000 lines in a row run through each value from 0 to
    // 999 once, in scattered order: 0, 919, 838 and so on. The 143 multiples of 7 among them get
    // Voload=5.00000V and tie; the others lie between 4.99001 and 4.99999, such as 4.99919 for i =
    // 1.
    const unsigned spread = static_cast<unsigned>(i * 7919 % 1000);
    std::snprintf(line, sizeof line,
                  "UpperR%zu LowerR(%zu||%u) Vo=5.00000V  Voload=%u.%05uV  Id=%u.%06u "
                  "Ri:%u.000 VoutTollerance +1.%03u%%,-1.%03u%%\r\n",
                  i, i + 1, spread, spread % 7 == 0 ? 5 : 4, spread % 7 == 0 ? 0 : 99000 + spread,
                  static_cast<unsigned>(i % 13), spread, 100 + spread, spread, 999 - spread);
    text += line;
  }
  return text + "SUCCESSFUL CONFIGURATIONS:" + std::to_string(count) + "\r\n";
}

// Standard input is read as one stream and serves as the reference for the file, which is read in
// several parts. Equal output means that merging the parts neither loses a line nor changes the
// order of ties.
TEST(ReportTool, PartsOfALargeFileRankLikeStandardInput) {
  TrunDirectory dir;
  const std::string report = LargeReport(100000);
  const std::string file = dir.Write("big.txt", report);
  // The keys are chosen to tie across the whole file. With --max-spread 1.5, for instance, only
  // lines whose scattered value is 499 or 500 pass, two in each 1000, so 200 candidates compete
  // for 30 places.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"best", "--top", "40"},
        {"best", "--by", "current", "--top", "25"},
        {"best", "--by", "worst", "--max-spread", "1.5", "--top", "30"},
        {"best", "--by", "ri", "--ri", "600", "--top", "30"},
        {"summary"}}) {
    std::vector<std::string> from_file = args;
    from_file.push_back(file);
    std::vector<std::string> from_stdin = args;
    from_stdin.push_back("-");
    const process::Tresult parts = RunTool(dir, from_file);
    const process::Tresult stream = RunTool(dir, from_stdin, file);
    EXPECT_EQ(parts.status, 0) << parts.err;
    EXPECT_EQ(stream.status, 0) << stream.err;
    if (args[0] == "summary") {
      // The summary's first line names its source, which differs between the two runs, so the
      // comparison starts at the first line end.
      EXPECT_EQ(parts.out.substr(parts.out.find('\n')), stream.out.substr(stream.out.find('\n')));
    } else {
      EXPECT_EQ(parts.out, stream.out) << args[2];
    }
  }
  // Every line with Voload 5.00000 ties at error 0: the first 40 of them.
  const process::Tresult best = RunTool(dir, {"best", "--top", "40", file});
  std::istringstream lines(report);
  std::string expected;
  std::string line;
  int found = 0;
  // The expected lines come from scanning the report itself, independently of the tool. Ties keep
  // report order, so the earliest forty must win over the many equal lines in later parts.
  while (found < 40 && std::getline(lines, line)) {
    if (line.find("Voload=5.00000V") != std::string::npos) {
      // The report's lines end in CR LF; std::getline leaves the CR, which is dropped here because
      // the tool prints a bare LF.
      expected += line.substr(0, line.size() - 1) + "\n";
      ++found;
    }
  }
  EXPECT_EQ(best.out, expected);
}

// Parts of a file are read apart from each other, so the number reported for a line in a later
// part has to count the lines of the parts before it. The stream read from standard input must
// arrive at the same number.
TEST(ReportTool, ABadLineInALaterPartIsNamedByItsLineNumber) {
  TrunDirectory dir;
  std::string report = LargeReport(100000);
  // Line 90006: the header's five, then configuration 90001.
  std::size_t at = 0;
  for (int k = 0; k < 90005; ++k) at = report.find('\n', at) + 1;
  // Turns Id= into Idx= on that line alone, which is enough to make it no report line.
  report.insert(report.find("Id=", at) + 2, "x");
  const std::string file = dir.Write("big.txt", report);
  const process::Tresult outcome = RunTool(dir, {"best", file});
  EXPECT_EQ(outcome.status, 4);
  EXPECT_EQ(outcome.err, "merantok-report: " + file + ": line 90006: not a report line\n");
  const process::Tresult stream = RunTool(dir, {"csv", "-"}, file);
  // Only the status and the message are checked here, since csv may already have written rows from
  // the good lines before the bad one.
  EXPECT_EQ(stream.status, 4);
  EXPECT_EQ(stream.err, "merantok-report: standard input: line 90006: not a report line\n");
}

// Memory that runs out while the parts are read, in the caller's thread or
// in a part's, ends with the message and status 5, never by a crash: under
// every limit from the least the tool starts in to room for every part's
// thread, a run ends either as it does without a limit or with the message.
TEST(ReportTool, MemoryThatRunsOutEndsWithTheMessageAndStatus5) {
#ifdef MERANTOK_ADDRESS_SANITIZER
  GTEST_SKIP() << "the sanitized tool needs more address space than the limits leave";
#endif
  TrunDirectory dir;
  const std::string file = dir.Write("big.txt", LargeReport(100000));
  // Does what RunTool does and adds the limit on address space, which RunTool has no parameter
  // for.
  const auto run_under = [&](unsigned long limit, std::vector<std::string> args) {
    process::Tcommand command;
    command.argv = std::move(args);
    command.argv.insert(command.argv.begin(), MERANTOK_REPORT_TOOL);
    command.dir = dir.Path().string();
    command.address_space_limit = limit;
    return process::Run(command);
  };
  constexpr unsigned long kStep = 1ul << 20;
  unsigned long least = kStep;
  // Looks for the smallest limit, in steps of 1 MiB, at which the process gets as far as its own
  // code. Status 5 counts as well as 0, since it comes from the tool's own handler; any other
  // status means the process did not get that far.
  for (; least < (64ul << 20); least += kStep) {
    const int status = run_under(least, {"--version"}).status;
    if (status == 0 || status == 5) break;
  }
  ASSERT_LT(least, 64ul << 20) << "the tool does not start under 64 MiB";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"best", "--top", "5", file}, {"summary", file}}) {
    SCOPED_TRACE(args[0]);
    const process::Tresult unlimited = RunTool(dir, args);
    ASSERT_EQ(unlimited.status, 0) << unlimited.err;
    int short_of_memory = 0;
    // Forty limits, 1 MiB apart, upwards from the least one. Each run must match the unlimited run
    // entirely or fail with the message; a shortened or altered answer is not accepted.
    for (unsigned long limit = least; limit < least + (40ul << 20); limit += kStep) {
      SCOPED_TRACE(std::to_string(limit >> 10) + " KiB");
      const process::Tresult run = run_under(limit, args);
      if (run.status == 5) {
        ++short_of_memory;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "merantok-report: out of memory reading " + file + "\n");
      } else {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, unlimited.out);
        EXPECT_EQ(run.err, unlimited.err);
      }
    }
    // Without this the test could pass with no run ever short of memory, having shown nothing
    // about the message.
    EXPECT_GT(short_of_memory, 0);
  }
}

// In the words every tool uses for a file it cannot read.
TEST(ReportTool, FilesThatCannotBeReadExitWithStatus1) {
  // The directory starts without rcon.txt, so best without a file argument meets a missing file.
  TrunDirectory dir;
  fs::create_directory(dir.Path() / "folder");
  std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"best"}, "merantok-report: can't read rcon.txt: File not found\n"},
      {{"summary", "folder"},
       "merantok-report: can't read folder: it is a directory, not a file\n"},
  };
  // File permissions do not hold root back, so this case is added only when the file really became
  // unreadable.
  if (process::MakeUnreadable(dir.Write("locked.txt", Report(kLines)))) {  // not as root
    cases.push_back(
        {{"csv", "locked.txt"}, "merantok-report: can't read locked.txt: File access denied\n"});
  }
  for (const auto& [args, message] : cases) {
    const process::Tresult outcome = RunTool(dir, args);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, message);
  }
}

// /dev/full opens normally but fails each write for lack of space, so the error appears when
// output is flushed. The list covers report output as well as help and version text, which are
// printed without any report being read.
TEST(ReportTool, AnOutputThatCannotBeWrittenExitsWithStatus1) {
  TrunDirectory dir;
  const std::string file = dir.Write("big.txt", LargeReport(100000));
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"csv", file}, {"best", file}, {"--help"}, {"best", "-h"}, {"--version"}}) {
    // The remainder keeps the index inside a list of one word: 1 % 1 is 0, so the word is shown
    // twice instead of reading past the end.
    SCOPED_TRACE(args[0] + " " + args[1 % args.size()]);
    const process::Tresult outcome = RunTool(dir, args, "", "/dev/full");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(outcome.err.starts_with("merantok-report: can't write the output: "))
        << outcome.err;
  }
  // A reader that has gone (csv | head -1) ends the tool quietly, by the
  // signal, as it ends standard tools.
  for (const char* command_name : {"json", "csv"}) {
    process::Tcommand command;
    command.argv = {MERANTOK_REPORT_TOOL, command_name, file};
    command.stdout_kind = process::Tstdout::kBrokenPipe;
    const process::Tresult outcome = process::Run(command);
    // The shell's convention for a process ended by a signal, 128 plus its number; 13 is SIGPIPE.
    EXPECT_EQ(outcome.status, 128 + 13);
    EXPECT_EQ(outcome.err, "");
  }
}

// Separates three cases by status: an empty input is no report and gives 4, configurations without
// a header lack a voltage to rank against and give 2, and a complete report that holds no
// configurations succeeds with 0 and a note.
TEST(ReportTool, AReportWithoutHeaderOrConfigurationsSaysSo) {
  TrunDirectory dir;
  const std::string empty = dir.Write("empty.txt", "");
  for (const char* command : {"best", "csv", "json", "summary"}) {
    SCOPED_TRACE(command);
    // Both sources are tried because the message names them differently, by file name or as
    // standard input.
    for (const bool piped : {false, true}) {
      const process::Tresult outcome =
          piped ? RunTool(dir, {command, "-"}, empty) : RunTool(dir, {command, "empty.txt"});
      const std::string name = piped ? "standard input" : "empty.txt";
      EXPECT_EQ(outcome.status, 4);
      EXPECT_EQ(outcome.out, "");
      EXPECT_EQ(outcome.err, "merantok-report: " + name +
                                 " is empty: no header and no configuration lines, no report\n");
    }
  }
  // Configuration lines without the header: no voltage to rank against.
  dir.Write("bare.txt", CrLf({kLines[0], "SUCCESSFUL CONFIGURATIONS:1"}));
  const process::Tresult bare = RunTool(dir, {"best", "bare.txt"});
  EXPECT_EQ(bare.status, 2);
  EXPECT_EQ(bare.err,
            "merantok-report: bare.txt has no header, so no output voltage to rank against: give "
            "--vout V\nTry 'merantok-report --help'.\n");
  // With the voltage given, the header is not needed and the same file ranks normally.
  EXPECT_EQ(RunTool(dir, {"best", "--vout", "5", "bare.txt"}).out, kLines[0] + "\n");
  // A whole report of no configurations: nothing to list, and a note.
  dir.Write("none.txt", Report({}));
  const std::string note =
      "merantok-report: note: none.txt holds no configurations (SUCCESSFUL CONFIGURATIONS:0)\n";
  const process::Tresult best = RunTool(dir, {"best", "none.txt"});
  EXPECT_EQ(best.status, 0);
  EXPECT_EQ(best.out, "");
  // The order is fixed: the note on the voltage used for ranking comes before the note that
  // nothing was found.
  EXPECT_EQ(best.err, std::string(kRoundedNote) + note);
  const process::Tresult csv = RunTool(dir, {"csv", "none.txt"});
  EXPECT_EQ(csv.status, 0);
  EXPECT_EQ(csv.out.find('\n'), csv.out.size() - 1);  // the header row alone
  // An export ranks nothing, so the rounding note is absent here.
  EXPECT_EQ(csv.err, note);
}

// Blank lines after the summary cost a warning but leave the status at 0 and the report complete,
// unlike a missing or wrong summary, which gives 3. Each variant is read from the file and through
// standard input, which have to agree.
TEST(ReportTool, BlankLinesAfterTheSummaryAreAcceptedWithAWarning) {
  TrunDirectory dir;
  for (const std::string blanks : {"\r\n", "\r\n\r\n", "\n"}) {
    const std::string file = dir.Write("rcon.txt", Report(kLines) + blanks);
    // Only the variant with two CR LF pairs is four characters long and holds two blank lines; the
    // other two hold one each.
    const std::string count = std::to_string(blanks.size() == 4 ? 2 : 1);
    for (const bool piped : {false, true}) {
      SCOPED_TRACE(count + (piped ? " piped" : " from the file"));
      const std::string name = piped ? "standard input" : "rcon.txt";
      const process::Tresult outcome = piped ? RunTool(dir, {"best", "--vout", "5", "-"}, file)
                                             : RunTool(dir, {"best", "--vout", "5"});
      EXPECT_EQ(outcome.status, 0);
      EXPECT_EQ(outcome.out, InOrder({3, 4, 6, 5, 2, 1}));
      EXPECT_EQ(outcome.err, "merantok-report: warning: " + name + " ends with " + count +
                                 " blank line(s) after its closing summary; they were passed "
                                 "over\n");
      const process::Tresult summary =
          piped ? RunTool(dir, {"summary", "-"}, file) : RunTool(dir, {"summary"});
      EXPECT_EQ(summary.status, 0);
      EXPECT_TRUE(summary.out.ends_with("complete: yes (SUCCESSFUL CONFIGURATIONS:6)\n"));
    }
  }
  // Anything else after them is still no report line where it stands.
  const std::string file = dir.Write("rcon.txt", Report(kLines) + "\r\n" + kLines[0] + "\r\n");
  for (const bool piped : {false, true}) {
    const process::Tresult outcome = piped ? RunTool(dir, {"best", "--vout", "5", "-"}, file)
                                           : RunTool(dir, {"best", "--vout", "5"});
    EXPECT_EQ(outcome.status, 4);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find(": line 14: a line after the summary\n"), std::string::npos)
        << outcome.err;
  }
}

TEST(ReportTool, HelpVersionAndBadArguments) {
  TrunDirectory dir;
  for (const char* command : {"best", "csv", "json", "summary"}) {
    const process::Tresult help = RunTool(dir, {command, "--help"});
    EXPECT_EQ(help.status, 0);
    // The short form has to print exactly what the long form prints, for each command.
    EXPECT_EQ(RunTool(dir, {command, "-h"}).out, help.out);
    EXPECT_TRUE(help.out.starts_with(std::string("Usage: merantok-report ") + command)) << help.out;
    EXPECT_NE(help.out.find("Exit status:"), std::string::npos);
  }
  const process::Tresult help = RunTool(dir, {"--help"});
  EXPECT_TRUE(help.out.starts_with("Usage: merantok-report COMMAND"));
  EXPECT_EQ(RunTool(dir, {"-h"}).out, help.out);
  const process::Tresult version = RunTool(dir, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("merantok-report ")) << version.out;

  // Kept for the check at the end of the test; the bad command lines do not use it.
  dir.Write("bare.txt", CrLf({kLines[0], "SUCCESSFUL CONFIGURATIONS:1"}));
  // Most entries give only the start of the message, enough to tell which rule refused the
  // arguments. The Ri limits are compared as values and not as text, so 1k against 1000 counts as
  // equal and is refused.
  const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
      {{}, "no command given"},
      {{"rank"}, "unknown command 'rank'"},
      {{"best", "--by", "price"}, "--by wants error, worst, current, ri or parts"},
      {{"best", "--by", "ri"}, "--by ri needs --ri OHMS"},
      {{"best", "--top", "0"}, "--top wants a whole number from 1 to 1000"},
      {{"best", "--top", "1001"}, "--top wants a whole number from 1 to 1000"},
      {{"best", "--max-spread", "1,5"}, "--max-spread '1,5': not a percentage"},
      {{"best", "--ri-min", "-5"}, "--ri-min '-5': can't be negative"},
      {{"best", "--ri-min", "1m"}, "--ri-min '1m': not a resistance (m is milli"},
      {{"best", "--max-current", "2 V"}, "--max-current '2 V': not a current"},
      {{"best", "--vout", "0"}, "--vout '0': must be above 0"},
      {{"best", "--vout", "-5"}, "--vout '-5': must be above 0"},
      {{"best", "--vout", "0mV"}, "--vout '0mV': must be above 0"},
      {{"best", "--vout", "5 A"}, "--vout '5 A': not a voltage"},
      {{"best", "--top"}, "--top needs a value"},
      {{"best", "--top", "3", "--top", "4"}, "--top given twice"},
      {{"csv", "--singles"}, "--singles belongs to the best command"},
      {{"best", "a.txt", "b.txt"}, "only one report at a time"},
      {{"best", "-x"}, "unknown option '-x'"},
      // Misspelt options are unknown wherever they stand, not short of a value.
      {{"best", "--tabel"}, "unknown option '--tabel'"},
      {{"--versoin"}, "unknown option '--versoin'"},
      {{"best", "--tabel", "--top", "3"}, "unknown option '--tabel'"},
      {{"best", "a.txt", "--frobnicate=1"}, "unknown option '--frobnicate'"},
      {{"summary", "--by", "error"}, "--by belongs to the best command"},
      {{"best", "--table=yes"}, "--table takes no value"},
      // Options that cannot all hold, or one that would be ignored.
      {{"best", "--ri-min", "2000", "--ri-max", "1000"},
       "--ri-min is not below --ri-max: no configuration could pass"},
      {{"best", "--ri-min", "500", "--ri-max", "500"},
       "--ri-min is not below --ri-max: no configuration could pass"},
      {{"best", "--ri-min", "1k", "--ri-max", "1000"},
       "--ri-min is not below --ri-max: no configuration could pass"},
      {{"best", "--ri", "1000"}, "--ri is only for --by ri; it would be ignored here"},
      {{"best", "--by", "current", "--ri", "1000"},
       "--ri is only for --by ri; it would be ignored here"},
      {{"best", "--by", "current", "--vout", "5"},
       "--vout is for --by error, worst or parts, or --table; it would be ignored here"},
  };
  for (const auto& [args, message] : bad) {
    SCOPED_TRACE(message);
    const process::Tresult outcome = RunTool(dir, args);
    // There is no rcon.txt in this directory, so status 2 rather than 1 shows that the arguments
    // are refused before a report is opened.
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find("merantok-report: " + message), std::string::npos) << outcome.err;
    // Each usage error ends with this hint, after its own message, so the two checks together
    // cover both ends of the text.
    EXPECT_TRUE(outcome.err.ends_with("\nTry 'merantok-report --help'.\n")) << outcome.err;
  }
  // Without a header the key by current needs no voltage.
  const process::Tresult current = RunTool(dir, {"best", "--by", "current", "bare.txt"});
  EXPECT_EQ(current.status, 0);
  EXPECT_EQ(current.out, kLines[0] + "\n");
}

}  // namespace
}  // namespace merantok::report
