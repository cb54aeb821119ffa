// The command line, end to end: --help and --version answer without touching
// a file, and every other argument leaves the run as it was.
#include <sys/stat.h>
#include <sys/time.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "host/version.h"
#include "tests/e2e/fixtures.h"
#include "tests/e2e/harness.h"

namespace merantok::e2e {
namespace {

namespace fs = std::filesystem;

// The count of 7 differs from the single configuration that the worked answers produce, so a real
// run would leave a different text.
const std::string kOldReport = "an earlier report\r\nSUCCESSFUL CONFIGURATIONS:7\r\n";
// Well in the past, so that a read or a write of either file would show.
constexpr time_t kLongAgo = 1000000000;

// Binary mode keeps CR LF as stored. A file that can't be opened gives an empty string, which
// differs from the old report.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Sets access and modification time alike, in that order, to whole seconds, so that they compare
// exactly with what stat returns. A failed assertion leaves only this function, not the calling
// test.
void Age(const fs::path& path) {
  const timeval times[2] = {{kLongAgo, 0}, {kLongAgo, 0}};
  ASSERT_EQ(::utimes(path.c_str(), times), 0) << path;
}

struct Tstamps {
  time_t accessed;
  time_t modified;
};

// On failure the zeroed structure is returned, and time 0 doesn't match kLongAgo either, so the
// caller's checks fail too.
Tstamps StampsOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return {info.st_atime, info.st_mtime};
}

// A set makes the comparison independent of the order in which the directory lists its entries.
std::set<std::string> EntriesOf(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

// The Windows build writes its text with CR LF.
std::string WithoutCr(std::string text) {
  std::erase(text, '\r');
  return text;
}

TEST(CommandLine, HelpAndVersionTouchNoFile) {
  const std::string version = std::string("merantok ") + kVersion + "\n";
  // The last two cases mix arguments: the first known option wins, so "run --help --version"
  // prints the help, and an unknown one before it is passed over, so "-x --version" prints the
  // version.
  const std::vector<std::vector<std::string>> cases = {
      {"--help"}, {"-h"}, {"--version"}, {"run", "--help", "--version"}, {"-x", "--version"}};
  std::vector<std::string> programs = {ProgramPath()};
  if (!UnderWindowsLoader()) programs.push_back(ReferencePath());  // a build for this host only
  for (const std::string& program : programs) {
    for (const std::vector<std::string>& args : cases) {
      SCOPED_TRACE(program + " " + args.back());
      std::set<std::string> entries_before;
      std::set<std::string> entries_after;
      Tstamps rset{};
      Tstamps report{};
      std::string report_after;
      // The temporary stream is closed at the end of its statement, so the file is complete before
      // Age sets its times; writing later would move them again. The entries are listed once
      // rcon.txt exists, or the later comparison would see it as new.
      const auto prepare = [&](const std::string& dir) {
        std::ofstream(fs::path(dir) / "rcon.txt", std::ios::binary) << kOldReport;
        Age(fs::path(dir) / "rcon.txt");
        Age(fs::path(dir) / "rset.in");
        entries_before = EntriesOf(dir);
      };
      // The times are taken before Slurp opens rcon.txt, so the test's own read can't show in
      // them.
      const auto inspect = [&](const std::string& dir) {
        rset = StampsOf(fs::path(dir) / "rset.in");
        report = StampsOf(fs::path(dir) / "rcon.txt");
        report_after = Slurp(fs::path(dir) / "rcon.txt");
        entries_after = EntriesOf(dir);
      };
      // A valid catalogue and a full set of answers are supplied, so a program that missed the
      // option would complete a normal run and replace the old report.
      const Outcome run = RunProgram({.rset = kFiveSingles,
                                      .input = Answers("n", {"12", "5", "5", "100", "10", "0.1"}),
                                      .prepare = prepare,
                                      .args = args,
                                      .inspect = inspect});
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.errors, "");
      const std::string shown = WithoutCr(run.console);
      // The first argument is enough to tell the cases apart: "--help", "-h" and "run" all expect
      // the usage text.
      if (args.front() == "--version" || args.front() == "-x") {
        EXPECT_EQ(shown, version);
      } else {
        EXPECT_TRUE(shown.starts_with("Usage: merantok [--help | --version]\n")) << shown;
        for (const char* part : {"rset.in", "rcon.txt", "man merantok", "share/doc/merantok"}) {
          EXPECT_NE(shown.find(part), std::string::npos) << part;
        }
      }
      EXPECT_EQ(report_after, kOldReport);
      EXPECT_EQ(report.modified, kLongAgo);
      // No read of rset.in: its access time stays (on a file system that keeps them).
      EXPECT_EQ(rset.accessed, kLongAgo);
      EXPECT_EQ(rset.modified, kLongAgo);
      // The harness keeps its capture files outside the run directory.
      EXPECT_EQ(entries_after, entries_before);
    }
  }
}

TEST(CommandLine, UnwritableOutputFailsHelpAndVersion) {
  if (UnderWindowsLoader()) GTEST_SKIP() << "/dev/full is a Linux matter";
  for (const char* arg : {"--help", "--version"}) {
    SCOPED_TRACE(arg);
    // /dev/full accepts being opened and fails each write with "no space left", so the failure is
    // seen only if the program checks its output through to the flush.
    const Outcome run =
        RunProgram({.rset = kFiveSingles, .stdout_path = "/dev/full", .args = {arg}});
    EXPECT_EQ(run.status, 1);
    // An absent report is distinct from an empty one: rcon.txt must not even have been created.
    EXPECT_FALSE(run.report.has_value());
  }
}

TEST(CommandLine, OtherArgumentsAreIgnored) {
  const Scenario plain{.rset = kFiveSingles,
                       .input = Answers("n", {"12", "5", "5", "100", "10", "0.1"})};
  const Outcome expected = RunProgram(plain);
  // Without a successful plain run, the comparisons below could match two equal failures.
  ASSERT_EQ(expected.status, 0);
  // These are near misses of the known options: a longer word, another case, a single dash, an
  // attached value, a different letter. An existing file's name and an empty argument are ignored
  // as well.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"rset.in"}, {"--helpful", "-H", "-help", "--"}, {"--version=2", "-v", "/?"}, {""}}) {
    SCOPED_TRACE(args.front());
    // A fresh copy for each case keeps the arguments of one from reaching the next.
    Scenario with_args = plain;
    with_args.args = args;
    const Outcome run = RunProgram(with_args);
    EXPECT_EQ(run.status, expected.status);
    EXPECT_EQ(run.console, expected.console);
    EXPECT_EQ(run.report, expected.report);
    EXPECT_EQ(run.errors, "");
  }
}

}  // namespace
}  // namespace merantok::e2e
