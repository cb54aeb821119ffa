// The built merantok-catalogue as a whole process: exit status, standard
// output and standard error, and the committed catalogues it made.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "catalogue/catalogue_check.h"
#include "host/version.h"
#include "tests/support/comma_locale.h"
#include "tests/support/process.h"
#include "tests/support/run_directory.h"
#include "tools/merantok-catalogue/catalogue_options.h"

namespace merantok::maker {
namespace {

namespace fs = std::filesystem;

using process::ReadFile;

// Where the tool runs, and what it finds there.
struct Tplace {
  std::string cwd;                                       // the test's own when empty
  std::vector<std::pair<std::string, std::string>> env;  // set on top of the test's
};

// Runs the tool with these arguments; standard output goes to `out_path`
// when given, to a capture file otherwise.
process::Tresult RunTool(const std::vector<std::string>& args, const std::string& out_path = "",
                         const Tplace& place = {}, bool append = false) {
  // MERANTOK_CATALOGUE_TOOL is the path of the built program and becomes argv[0], so the arguments
  // of a test start where a shell would put them.
  process::Tcommand command;
  command.argv = {MERANTOK_CATALOGUE_TOOL};
  command.argv.insert(command.argv.end(), args.begin(), args.end());
  command.dir = place.cwd;
  command.env = place.env;
  // Without a path the command keeps its default kind of standard output and the text comes back
  // in the result's out. The append flag counts only together with a path: it stands for the
  // shell's ">>", its absence for ">".
  if (!out_path.empty()) {
    command.stdout_kind = append ? process::Tstdout::kAppend : process::Tstdout::kPath;
    command.stdout_path = out_path;
  }
  return process::Run(command);
}

// The text expected for these arguments, made inside the test by the same parsing, building and
// rendering functions. A comparison with it proves that the process passes the catalogue on
// unchanged, not that the catalogue is right; literal text and the committed catalogues have to
// show that.
std::string Generated(const std::vector<std::string>& args) {
  std::vector<std::string_view> views(args.begin(), args.end());
  return RenderCatalogue(BuildCatalogue(ParseArguments(views)));
}

// Exit status 2, nothing on standard output, the message on standard error.
process::Tresult ExpectRefused(const std::vector<std::string>& args, const std::string& message) {
  // Callers go through tables of cases in a loop, so the trace tells which one failed.
  SCOPED_TRACE(message);
  const process::Tresult outcome = RunTool(args);
  // These checks go on after a failure because the result must still be returned; gtest's ASSERT
  // macros can't be used in a function that returns a value.
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_TRUE(outcome.err.starts_with("merantok-catalogue: ")) << outcome.err;
  EXPECT_NE(outcome.err.find(message), std::string::npos) << outcome.err;
  return outcome;
}

TEST(CatalogueTool, WritesTheCatalogueToStandardOutput) {
  const std::vector<std::string> args = {"--series", "E24", "--from", "10", "--to", "1M"};
  const process::Tresult outcome = RunTool(args);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out, Generated(args));
  // Neither --power nor --tolerance was given, so this literal start pins the defaults: 250 mW
  // comes out as P250 and 5 % as T5. It also pins the CR LF line ends and that the lower bound,
  // 10, is itself a value.
  EXPECT_TRUE(
      outcome.out.starts_with("# E24 series, 10 to 1M ohms, 250 mW, 5 %\r\nP250\r\nT5\r\n10\r\n"));
}

TEST(CatalogueTool, WarnsAbove989Values) {
  // The two sides of the limit: 989 values pass in silence and 990 draw the warning.
  const process::Tresult at_limit = RunTool({"--log", "989", "--from", "10", "--to", "1G"});
  EXPECT_EQ(at_limit.status, 0);
  EXPECT_EQ(at_limit.err, "");

  const process::Tresult above = RunTool({"--log", "990", "--from", "10", "--to", "1G"});
  // A warning is no failure: the status stays 0 and the whole catalogue is still written. The
  // message goes to standard error, so a catalogue redirected to a file doesn't get it mixed in.
  EXPECT_EQ(above.status, 0);
  EXPECT_EQ(above.err,
            "merantok-catalogue: warning: 990 values; with paralleling merantok can hold the "
            "pairs of at most 989\n");
  EXPECT_EQ(above.out, Generated({"--log", "990", "--from", "10", "--to", "1G"}));

  // Both ends of a decade range count: 2-8 is seven decades, and 7 times 192 values gives the 1344
  // of the warning.
  const process::Tresult series = RunTool({"--series", "E192", "--decades", "2-8"});
  EXPECT_EQ(series.status, 0);
  EXPECT_NE(series.err.find("warning: 1344 values"), std::string::npos) << series.err;
}

TEST(CatalogueTool, BadArgumentsExitWithStatus2AndAMessage) {
  // Each message is looked for anywhere in standard error, so an entry may be just the telling
  // fragment. The limits behind some of them: 1 to 10 ohms holds ten whole values, too few for
  // --log 20, and E96 from 10 ohms starts below the 100 ohms where its values become whole.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, "merantok-catalogue: give --eseries NAME or --log N\n"},
      {{"--series", "E7", "--decades", "1"}, "merantok-catalogue: --series 'E7': not a series"},
      {{"--series", "E96", "--from", "10", "--to", "1M"},
       "merantok-catalogue: E96 values are whole ohms only from 100 ohms up"},
      {{"--series", "E24", "--from", "0.5", "--to", "1M"}, "--from '0.5': below 1 ohm"},
      {{"--series", "E24", "--from", "4.7", "--to", "1M"}, "not a whole number of ohms"},
      {{"--log", "20", "--from", "1", "--to", "10"}, "only 10 whole-ohm values"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--frobnicate", "--series", "E12"}, "unknown option '--frobnicate'"},
      {{"--check", "a.in", "b.in"}, "--check takes one file at most"},
      {{"--fix", "--check"}, "give either --check or --fix, not both"},
      {{"--series", "E12", "--check"}, "--check goes alone"},
  };
  for (const auto& [args, message] : cases) {
    const process::Tresult outcome = ExpectRefused(args, message);
    // The hint about --help must be the last line. It is checked here and not in ExpectRefused,
    // which also serves files that can't be read, where the message itself ends the output.
    EXPECT_TRUE(outcome.err.ends_with("\nTry 'merantok-catalogue --help'.\n")) << outcome.err;
  }
}

TEST(CatalogueTool, HelpExplainsTheWholeOhmRule) {
  const process::Tresult outcome = RunTool({"--help"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_TRUE(outcome.out.starts_with("Usage: merantok-catalogue --eseries NAME")) << outcome.out;
  // The fragments are matched to the letter, line breaks included: "at\n100 ohms" fails as soon as
  // the help text is wrapped elsewhere.
  for (std::string_view part :
       {"below 1 ohm", "at 10 ohms for E3 to E24", "at\n100 ohms for E48 to E192", "989", "--log N",
        "--decades A-B", "--power P", "--tolerance PERCENT", "--check [FILE]", "--fix [FILE]",
        "--version", "--eseries, --series NAME", "number is milliwatts"}) {
    EXPECT_NE(outcome.out.find(part), std::string::npos) << part;
  }
}

TEST(CatalogueTool, VersionIsTheProjects) {
  const process::Tresult outcome = RunTool({"--version"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  // The number comes from kVersion, so a new release needs no change here.
  EXPECT_EQ(outcome.out, std::string("merantok-catalogue ") + kVersion + "\n");
}

TEST(CatalogueTool, FailedWriteExitsWithStatus1) {
  // On Linux every write to /dev/full fails as if the disk were full. Other systems may lack it,
  // and then the test is skipped, the broken pipe below included.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  // One decade of E12 is a few dozen bytes, little enough to wait in an output buffer. The failure
  // may then show only when the buffer is flushed, so the tool has to check after that and not
  // just after each write.
  const process::Tresult outcome = RunTool({"--series", "E12", "--decades", "1"}, "/dev/full");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_TRUE(outcome.err.starts_with("merantok-catalogue: can't write the catalogue: "))
      << outcome.err;
  // Help and version report the failure in other words than a catalogue does: "the output", not
  // "the catalogue".
  for (const char* arg : {"--help", "-h", "--version"}) {
    const process::Tresult shown = RunTool({arg}, "/dev/full");
    EXPECT_EQ(shown.status, 1) << arg;
    EXPECT_TRUE(shown.err.starts_with("merantok-catalogue: can't write the output: ")) << shown.err;
  }
  EXPECT_EQ(RunTool({"-h"}).out, RunTool({"--help"}).out);
  // A reader that has gone ends the tool quietly, as it ends standard tools.
  process::Tcommand command;
  // The command is put together by hand because RunTool offers a capture file or a path, but no
  // broken pipe.
  command.argv = {MERANTOK_CATALOGUE_TOOL, "--series", "E24", "--decades", "1-8"};
  command.stdout_kind = process::Tstdout::kBrokenPipe;
  const process::Tresult gone = process::Run(command);
  // A process ended by a signal is reported as 128 plus the signal's number, the way shells do it;
  // 13 is SIGPIPE.
  EXPECT_EQ(gone.status, 128 + 13);
  EXPECT_EQ(gone.err, "");
}

// Each ready catalogue, with the arguments that made it.
const std::vector<std::pair<std::string, std::vector<std::string>>> kReadyCatalogues = {
    {"e12-10-1M.in", {"--series", "E12", "--from", "10", "--to", "1M", "--tolerance", "5"}},
    {"e24-10-1M.in", {"--series", "E24", "--from", "10", "--to", "1M"}},
    {"e96-100-1M.in", {"--series", "E96", "--from", "100", "--to", "1M"}},
};

TEST(ReadyCatalogues, MatchWhatTheToolWritesNow) {
  // The names met in the first loop are kept for the second, so the list and the directory are
  // compared both ways: each listed catalogue must exist and match, and each catalogue found must
  // be listed.
  std::set<std::string> listed;
  for (const auto& [name, args] : kReadyCatalogues) {
    SCOPED_TRACE(name);
    listed.insert(name);
    const fs::path path = fs::path(MERANTOK_CATALOGUES_DIR) / name;
    // A missing file ends the test here, before its contents are read for the comparison.
    ASSERT_TRUE(fs::is_regular_file(path));
    const process::Tresult outcome = RunTool(args);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    // The whole text is compared, so a catalogue edited by hand, or a change in what the tool
    // writes, fails until the file is made again with its listed arguments.
    EXPECT_EQ(ReadFile(path), outcome.out);
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(MERANTOK_CATALOGUES_DIR)) {
    // Other files may lie beside the catalogues; just those ending in .in need a command in the
    // list.
    if (entry.path().extension() != ".in") continue;
    EXPECT_TRUE(listed.contains(entry.path().filename().string()))
        << entry.path().filename() << " has no generating command here";
  }
}

// A directory of catalogues for --check and --fix, removed afterwards.
class CheckedFiles : public ::testing::Test {
 protected:
  // Hands back the path of the file written, ready to be used as an argument of the tool.
  std::string Put(const std::string& name, const std::string& bytes) {
    return run_.Write(name, bytes);
  }
  // The findings as the tool prints them, one line each: finding 4 of a file named a.in starts
  // with "a.in:4: ". The name must be written just as the tool was given it, which is why the
  // tests pass the full path. No findings give an empty string.
  std::string Listed(const std::string& name, const std::vector<Tfinding>& findings) {
    std::string text;
    for (const Tfinding& finding : findings) {
      text += name + ":" + std::to_string(finding.line) + ": " + finding.text + "\n";
    }
    return text;
  }
  // Must stay above dir_: members are initialised in the order of their declaration, and dir_
  // takes its path from this one. gtest builds the fixture anew for each test, so no test sees
  // another's files.
  const process::TrunDirectory run_{"merantok-catalogue"};
  const fs::path dir_ = run_.Path();
};

const std::string kMessy = "; drawer\n1000\n4k7\n4R7\np250\nT0,5\n";
// Starts with the same comment as kMessy but ends its lines with CR LF, and must draw no finding
// at all.
const std::string kClean = "; drawer\r\n1000\r\nP250\r\nT1\r\n";

TEST_F(CheckedFiles, CheckListsEveryProblemAndSaysByItsStatus) {
  const std::string messy = Put("messy.in", kMessy);
  const process::Tresult found = RunTool({"--check", messy});
  // For --check and --fix status 1 means that problems were found or are left; 2 is kept for a run
  // that could not do its work.
  EXPECT_EQ(found.status, 1);
  EXPECT_EQ(found.err, "");
  // The expected findings come from the library with '.' as the decimal separator. For --check
  // they are the result and go to standard output; --fix needs that for the catalogue and lists
  // them on standard error.
  EXPECT_EQ(found.out, Listed(messy, CheckCatalogue(kMessy, '.')));
  EXPECT_NE(found.out.find(messy + ":4: '4R7' is 4.7 ohms"), std::string::npos) << found.out;

  const process::Tresult clean = RunTool({"--check", Put("clean.in", kClean)});
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.out, "");
  EXPECT_EQ(clean.err, "");

  // Without a name it reads rset.in where it runs, as merantok does.
  Put("rset.in", kMessy);
  const process::Tresult default_file = RunTool({"--check"}, "", {.cwd = dir_.string(), .env = {}});
  EXPECT_EQ(default_file.status, 1);
  EXPECT_TRUE(default_file.out.starts_with("rset.in:1: ")) << default_file.out;
}

TEST_F(CheckedFiles, FixWritesTheCatalogueAndListsWhatItCouldNotFix) {
  const std::string messy = Put("messy.in", kMessy);
  const process::Tresult fixed = RunTool({"--fix", messy});
  // Status 1 although the catalogue was written in full: the 4R7 could not be put right.
  EXPECT_EQ(fixed.status, 1);
  const Tfixed expected = FixCatalogue(kMessy, '.');
  EXPECT_EQ(fixed.out, expected.text);
  EXPECT_EQ(fixed.err, Listed(messy, expected.unfixed));
  EXPECT_NE(fixed.err.find(":4: '4R7' is 4.7 ohms"), std::string::npos) << fixed.err;

  // The output goes back in as a catalogue: it must check without findings, and fixing it once
  // more must change nothing and report nothing.
  const std::string put_right = Put("fixed.in", fixed.out);
  EXPECT_EQ(RunTool({"--check", put_right}).status, 0);
  const process::Tresult again = RunTool({"--fix", put_right});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, fixed.out);
  EXPECT_EQ(again.err, "");
}

TEST_F(CheckedFiles, UnreadableFilesAndFailedWritesExitWithStatus2) {
  const std::string clean = Put("clean.in", kClean);
  // One path that doesn't exist and one that exists but is a directory; both must be refused
  // before anything reaches standard output.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--check", (dir_ / "missing.in").string()}, "missing.in: File not found\n"},
      {{"--fix", dir_.string()},
       "can't read " + dir_.string() + ": it is a directory, not a file\n"},
  };
  for (const auto& [args, message] : cases) ExpectRefused(args, message);
  // Only this part depends on the device, so it is left out by a condition instead of skipping the
  // whole test.
  if (fs::exists("/dev/full")) {
    const process::Tresult full = RunTool({"--fix", clean}, "/dev/full");
    // Making a catalogue gives status 1 for a failed write; here 1 already stands for problems
    // left in the catalogue, so the failure is 2.
    EXPECT_EQ(full.status, 2);
    EXPECT_TRUE(full.err.starts_with("merantok-catalogue: can't write the catalogue: "))
        << full.err;
  }
}

TEST_F(CheckedFiles, FixWritesToAFileOrInPlaceButNeverOverTheCatalogueItReads) {
  const std::string messy = Put("messy.in", kMessy);
  const Tfixed expected = FixCatalogue(kMessy, '.');
  // Read and write for the owner, read for the group, nothing for others: a mode a newly made file
  // would seldom get by itself, so the check after --in-place shows that it was carried over.
  fs::permissions(messy, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  const std::string out = (dir_ / "out.in").string();
  const process::Tresult to_file = RunTool({"--fix", messy, "-o", out});
  EXPECT_EQ(to_file.status, 1);
  EXPECT_EQ(to_file.out, "");
  EXPECT_EQ(to_file.err, Listed(messy, expected.unfixed));
  EXPECT_EQ(ReadFile(out), expected.text);
  // With -o to another file the catalogue read stays as it was.
  EXPECT_EQ(ReadFile(messy), kMessy);

  // From here on messy.in holds the fixed text; the ">>" rounds below count on that.
  const process::Tresult in_place = RunTool({"--fix", "--in-place", messy});
  EXPECT_EQ(in_place.status, 1);
  EXPECT_EQ(in_place.out, "");
  EXPECT_EQ(ReadFile(messy), expected.text);
  EXPECT_EQ(fs::status(messy).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Nothing is left beside it.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory is listed in no fixed order, so the names are sorted before they are compared.
  // This has to come before the test makes any more files.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"messy.in", "out.in"}));

  // "> emptied.in": the shell has emptied the catalogue before the tool runs;
  // ">> messy.in" would add to it. Either way it writes nothing and names the
  // way to do it.
  const std::string emptied = (dir_ / "emptied.in").string();
  for (const char* action : {"--fix", "--check"}) {
    for (const bool append : {false, true}) {
      SCOPED_TRACE(std::string(action) + (append ? " >>" : " >"));
      const std::string& file = append ? messy : emptied;
      // What the file must hold afterwards: the fixed text for ">>", and nothing for ">", since
      // opening it for output has already emptied it.
      const std::string before = append ? expected.text : "";
      // Filled again for each round, so that the ">" rounds start from a catalogue with something
      // to lose.
      Put("emptied.in", kMessy);
      const process::Tresult over = RunTool({action, file}, file, {}, append);
      EXPECT_EQ(over.status, 2);
      EXPECT_EQ(over.err, "merantok-catalogue: standard output is " + file + " itself, " +
                              (append ? "so the output would be added to the catalogue it reads"
                                      : "which the shell emptied before the tool could read it") +
                              "; nothing is written. Use --fix " + file +
                              " --in-place to replace it, or -o FILE\n");
      EXPECT_EQ(ReadFile(file), before);
    }
  }
  // -o onto the catalogue itself goes through a file beside it too; fixed
  // once, nothing is left to put right.
  const process::Tresult onto = RunTool({"--fix", out, "-o", out});
  EXPECT_EQ(onto.status, 0);
  EXPECT_EQ(ReadFile(out), expected.text);
  // Through a symbolic link the file it names is fixed, and the link stays.
  fs::create_directory(dir_ / "drawer");
  const std::string linked = Put("drawer/rset.in", kMessy);
  const fs::path link = dir_ / "rset.in";
  // A relative target is resolved from the directory of the link, so this one names the file in
  // drawer below dir_.
  fs::create_symlink("drawer/rset.in", link);
  const std::string again = Put("again.in", kMessy);
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--fix", "--in-place", link.string()}, {"--fix", again, "-o", link.string()}}) {
    SCOPED_TRACE(args[1]);
    // Both rounds write to the same file. Without the reset the second would find the text fixed
    // by the first and pass without having written anything.
    process::WriteFile(linked, kMessy);
    EXPECT_EQ(RunTool(args).status, 1);
    // Renaming a new file onto the link's own path would replace the link with a plain file and
    // leave the catalogue in drawer unfixed.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(linked), expected.text);
  }
  // A link to a file not made yet: -o makes that file.
  const fs::path dangling = dir_ / "new.in";
  fs::create_symlink("drawer/new.in", dangling);
  EXPECT_EQ(RunTool({"--fix", again, "-o", dangling.string()}).status, 1);
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_EQ(ReadFile((dir_ / "drawer" / "new.in").string()), expected.text);
  // A directory that cannot take the file: status 2, the catalogue untouched.
  const process::Tresult nowhere = RunTool({"--fix", messy, "-o", (dir_ / "no" / "x.in").string()});
  EXPECT_EQ(nowhere.status, 2);
  EXPECT_TRUE(nowhere.err.starts_with("merantok-catalogue: can't write ")) << nowhere.err;
}

TEST_F(CheckedFiles, AFileThatIsNoCatalogueIsSaidSoOnce) {
  std::string report;
  // Far more lines than the 20 the tool judges by. Taken line by line, such a report would draw
  // thousands of findings; a single one is expected.
  for (int k = 0; k < 5000; ++k) {
    report +=
        "UpperR4700 LowerR3300 Vo=4.95000V  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
        "VoutTollerance +1.177%,-1.173%\r\n";
  }
  const std::string file = Put("rcon.txt", report);
  const std::string once = file +
                           ":1: this is no catalogue: none of its first 20 lines that are no "
                           "comment reads as a resistor value or a limit (is it a report, or "
                           "another file?); name the resistor catalogue merantok reads (rset.in)\n";
  const process::Tresult check = RunTool({"--check", file});
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out, once);
  const std::string out = (dir_ / "out.in").string();
  // The same single finding, now on standard error. With nothing to fix no output is made: -o
  // leaves no file behind, and --in-place keeps the report as it was.
  const process::Tresult fix = RunTool({"--fix", file, "-o", out});
  EXPECT_EQ(fix.status, 1);
  EXPECT_EQ(fix.err, once);
  EXPECT_FALSE(fs::exists(out));
  const process::Tresult in_place = RunTool({"--fix", file, "--in-place"});
  EXPECT_EQ(in_place.status, 1);
  EXPECT_EQ(ReadFile(file), report);
  // The report of a short run, as merantok writes it.
  const std::string short_run =
      Put("short.txt",
          "MERANTOK RESOLVER (divider resistor picker)\r\ninput voltage:12.00 output "
          "voltage:5.00\r\nbaseline set from rset.in\r\nLOAD:100000.00 Ohms\r\nUpperR4700 "
          "LowerR3300 Vo=4.95000V  Voload=4.85586V  Id=1.500000 Ri:1938.750 VoutTollerance "
          "+1.177%,-1.173%\r\nSUCCESSFUL CONFIGURATIONS:1\r\n");
  // The short report has six lines, fewer than 20, so the message must give that number in place
  // of "first 20".
  const process::Tresult short_check = RunTool({"--check", short_run});
  EXPECT_EQ(short_check.status, 1);
  EXPECT_EQ(short_check.out, short_run +
                                 ":1: this is no catalogue: none of its 6 lines that are no "
                                 "comment reads as a resistor value or a limit (is it a report, "
                                 "or another file?); name the resistor catalogue merantok reads "
                                 "(rset.in)\n");
}

TEST_F(CheckedFiles, PAndTLinesTakeTheLocalesSeparator) {
  const process::TcommaLocale locale;
  if (!locale.Available())
    GTEST_SKIP() << "no comma locale can be generated here (localedef de_DE)";
  // An empty cwd keeps the test's own directory; only the environment changes.
  const Tplace comma = {.cwd = "", .env = locale.Env()};
  const std::string file = Put("comma.in", "P62,5\r\nT0,5\r\n1000\r\n");
  // The same bytes pass or fail by the locale alone: the comma is right under the comma locale and
  // a fault without it.
  EXPECT_EQ(RunTool({"--check", file}, "", comma).status, 0);
  EXPECT_EQ(RunTool({"--check", file}).status, 1);
  const process::Tresult fixed = RunTool({"--fix", file}, "", comma);
  EXPECT_EQ(fixed.status, 0);
  // The fixed lines hold no separator at all: 62,5 becomes 625e-1 and 0,5 becomes 5e-1, which read
  // the same in any locale.
  EXPECT_EQ(fixed.out, "P625e-1\r\nT5e-1\r\n1000\r\n");
}

}  // namespace
}  // namespace merantok::maker
