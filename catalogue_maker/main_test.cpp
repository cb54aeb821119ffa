// The built merantok-catalogue as a whole process: exit status, standard
// output and standard error, and the committed catalogues it made.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "catalogue_maker/catalogue_build.h"
#include "host/version.h"
#include "tests/support/process.h"

namespace merantok::maker {
namespace {

namespace fs = std::filesystem;

using process::ReadFile;
using Toutcome = process::Tresult;

// Runs the tool with these arguments; standard output goes to `out_path`
// when given, to a capture file otherwise.
Toutcome RunTool(const std::vector<std::string>& args, const std::string& out_path = "") {
  // The tool's path comes from the build as a macro and becomes argv[0]; the arguments follow it
  // as separate strings, so no shell quoting is involved.
  process::Tcommand command;
  command.argv = {MERANTOK_CATALOGUE_TOOL};
  command.argv.insert(command.argv.end(), args.begin(), args.end());
  if (!out_path.empty()) {
    command.stdout_kind = process::Tstdout::kPath;
    command.stdout_path = out_path;
  }
  return process::Run(command);
}

// Makes the expected text in this process, through the same parse, build and render calls the test
// links in. The views point into `args`, which has to stay alive until the rendering is done;
// passing it by reference for the whole call ensures that.
std::string Generated(const std::vector<std::string>& args) {
  std::vector<std::string_view> views(args.begin(), args.end());
  return RenderCatalogue(BuildCatalogue(ParseArguments(views)));
}

// The comparison with Generated shows that the process adds, drops or translates nothing on the
// way out. It would miss an error shared by both sides, so the literal opening pins the format
// separately: CR LF line ends, and the 250 mW and 5 % that E24 gets when neither --power nor
// --tolerance is given.
TEST(CatalogueTool, WritesTheCatalogueToStandardOutput) {
  const std::vector<std::string> args = {"--series", "E24", "--from", "10", "--to", "1M"};
  const Toutcome outcome = RunTool(args);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out, Generated(args));
  EXPECT_TRUE(
      outcome.out.starts_with("# E24 series, 10 to 1M ohms, 250 mW, 5 %\r\nP250\r\nT5\r\n10\r\n"));
}

// Tests both sides of the limit: 989 values leave standard error empty, 990 give exactly one
// warning. The warning is no failure, as the status stays 0 and the catalogue is still written in
// full.
TEST(CatalogueTool, WarnsAbove989Values) {
  const Toutcome at_limit = RunTool({"--log", "989", "--from", "10", "--to", "1G"});
  EXPECT_EQ(at_limit.status, 0);
  EXPECT_EQ(at_limit.err, "");

  const Toutcome above = RunTool({"--log", "990", "--from", "10", "--to", "1G"});
  EXPECT_EQ(above.status, 0);
  EXPECT_EQ(above.err,
            "merantok-catalogue: warning: 990 values; with paralleling merantok can hold the "
            "pairs of at most 989\n");
  EXPECT_EQ(above.out, Generated({"--log", "990", "--from", "10", "--to", "1G"}));

  // Decades 2 to 8 are seven decades of 192 values each, and 7 * 192 = 1344.
  const Toutcome series = RunTool({"--series", "E192", "--decades", "2-8"});
  EXPECT_EQ(series.status, 0);
  EXPECT_NE(series.err.find("warning: 1344 values"), std::string::npos) << series.err;
}

// Each case pairs arguments with a part of the message they must give. Some parts carry the
// program's name and some only the telling words, because the loop looks for them anywhere in
// standard error and checks the common opening and closing lines by themselves.
TEST(CatalogueTool, BadArgumentsExitWithStatus2AndAMessage) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, "merantok-catalogue: give --series NAME or --log N\n"},
      {{"--series", "E7", "--decades", "1"}, "merantok-catalogue: --series 'E7': not a series"},
      {{"--series", "E96", "--from", "10", "--to", "1M"},
       "merantok-catalogue: E96 values are whole ohms only from 100 ohms up"},
      {{"--series", "E24", "--from", "0.5", "--to", "1M"}, "--from '0.5': below 1 ohm"},
      {{"--series", "E24", "--from", "4.7", "--to", "1M"}, "not a whole number of ohms"},
      {{"--log", "20", "--from", "1", "--to", "10"}, "only 10 whole-ohm values"},
      {{"--bogus"}, "--bogus needs a value"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(message);
    const Toutcome outcome = RunTool(args);
    EXPECT_EQ(outcome.status, 2);
    // A refused command must leave standard output empty, or a redirected catalogue file would
    // receive part of a result.
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(outcome.err.starts_with("merantok-catalogue: ")) << outcome.err;
    EXPECT_NE(outcome.err.find(message), std::string::npos) << outcome.err;
    EXPECT_TRUE(outcome.err.ends_with("\nTry 'merantok-catalogue --help'.\n")) << outcome.err;
  }
}

// The parts are matched literally, line break included: "at\n100 ohms" holds only while the help
// wraps at that very place, so rewrapping the help text means changing this list too.
TEST(CatalogueTool, HelpExplainsTheWholeOhmRule) {
  const Toutcome outcome = RunTool({"--help"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_TRUE(outcome.out.starts_with("Usage: merantok-catalogue --series NAME")) << outcome.out;
  for (std::string_view part :
       {"below 1 ohm", "at 10 ohms for E3 to E24", "at\n100 ohms for E48 to E192", "989", "--log N",
        "--decades A-B", "--power MW", "--tolerance PERCENT"}) {
    EXPECT_NE(outcome.out.find(part), std::string::npos) << part;
  }
}

TEST(CatalogueTool, VersionIsTheProjects) {
  const Toutcome outcome = RunTool({"--version"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out, std::string("merantok-catalogue ") + kVersion + "\n");
}

// On Linux /dev/full opens normally and refuses every write for lack of space, so the failure
// appears only when the output is really written. Status 1 keeps this apart from the 2 of bad
// arguments. Where the device doesn't exist, the skip leaves the test at once.
TEST(CatalogueTool, FailedWriteExitsWithStatus1) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const Toutcome outcome = RunTool({"--series", "E12", "--decades", "1"}, "/dev/full");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_TRUE(outcome.err.starts_with("merantok-catalogue: can't write the catalogue: "))
      << outcome.err;
}

// Each ready catalogue, with the arguments that made it.
const std::vector<std::pair<std::string, std::vector<std::string>>> kReadyCatalogues = {
    {"e12-10-1M.in", {"--series", "E12", "--from", "10", "--to", "1M", "--tolerance", "5"}},
    {"e24-10-1M.in", {"--series", "E24", "--from", "10", "--to", "1M"}},
    {"e96-100-1M.in", {"--series", "E96", "--from", "100", "--to", "1M"}},
};

// Checks in both directions: every listed catalogue equals, byte for byte, what its arguments
// produce now, and every .in file in the directory is listed. A change to the tool's output
// therefore needs the committed files made again, and a new file needs its entry in
// kReadyCatalogues.
TEST(ReadyCatalogues, MatchWhatTheToolWritesNow) {
  std::set<std::string> listed;
  for (const auto& [name, args] : kReadyCatalogues) {
    SCOPED_TRACE(name);
    listed.insert(name);
    const fs::path path = fs::path(MERANTOK_CATALOGUES_DIR) / name;
    // A missing file ends the whole test here, before the remaining names and the directory scan.
    ASSERT_TRUE(fs::is_regular_file(path));
    const Toutcome outcome = RunTool(args);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(ReadFile(path), outcome.out);
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(MERANTOK_CATALOGUES_DIR)) {
    // Files with other extensions may lie beside the catalogues without an entry.
    if (entry.path().extension() != ".in") continue;
    EXPECT_TRUE(listed.contains(entry.path().filename().string()))
        << entry.path().filename() << " has no generating command here";
  }
}

}  // namespace
}  // namespace merantok::maker
