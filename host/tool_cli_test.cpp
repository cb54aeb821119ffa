/*
 * Checks the shared command-line parser at two levels. The first tests call the parser and its
 * text makers directly, over one option table that mixes flags, valued options, defaults and a
 * short name. The last runs the probe program as a child process, to check exit statuses and which
 * stream each message goes to. Messages and help text are mostly compared whole, so a change of
 * wording or alignment has to be made here too.
 */
#include "host/tool_cli.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/version.h"
#include "tests/support/process.h"

namespace merantok::cli {
namespace {

// The second field tells the rows apart: empty for a flag, a placeholder for an option that takes
// a value.
constexpr Toption kTable[] = {
    {"--help", "", "show this help"},
    {"--table", "", "an aligned table"},
    {"--top", "N", "how many", "10"},
    {"--by", "KEY", "the order:\nerror or current", "error"},
    {"--output", "FILE", "where to write", {}, "-o"},
};

// The callers pass string literals, so views kept in the result outlast the by-value vector.
Targuments ParseWords(std::vector<std::string_view> args) { return Parse(kTable, args); }

// Accepted input gives a text that no complaint uses, so a case that should have failed shows up
// as a plain mismatch.
std::string UsageMessage(std::vector<std::string_view> args) {
  try {
    ParseWords(args);
  } catch (const EUsage& error) {
    return error.what();
  }
  return "(accepted)";
}

TEST(ToolCli, ValuesBothWaysOperandsAnywhere) {
  // "--" ends the options, so the later "--top" and "-h" are operands although both are known; a
  // lone "-" is an operand as well. That leaves --top, --by and --table as the three options.
  const Targuments parsed =
      ParseWords({"a.txt", "--top", "3", "--by=current", "--table", "-", "--", "--top", "-h"});
  ASSERT_EQ(parsed.options.size(), 3u);
  EXPECT_EQ(parsed.Value("--top"), "3");
  EXPECT_EQ(parsed.Value("--by"), "current");
  EXPECT_TRUE(parsed.Has("--table"));
  // A flag that was given has an empty value and an absent one has none, so Value alone can tell
  // them apart.
  EXPECT_EQ(parsed.Value("--table"), "");
  EXPECT_FALSE(parsed.Has("--help"));
  EXPECT_EQ(parsed.Value("--help"), std::nullopt);
  EXPECT_EQ(parsed.operands, (std::vector<std::string_view>{"a.txt", "-", "--top", "-h"}));
  // A value may itself start with a dash or be empty.
  EXPECT_EQ(ParseWords({"--by", "-x"}).Value("--by"), "-x");
  EXPECT_EQ(ParseWords({"--by="}).Value("--by"), "");
  // Where a value is due, "--" is that value and does not end the options.
  EXPECT_EQ(ParseWords({"--by", "--"}).Value("--by"), "--");
  EXPECT_EQ(ParseWords({"--output=--odd"}).Value("--output"), "--odd");
  EXPECT_TRUE(ParseWords({"-h"}).Has("--help"));
  EXPECT_EQ(ParseWords({"-o", "x.in"}).Value("--output"), "x.in");
  EXPECT_EQ(ParseWords({"-o=x.in"}).Value("--output"), "x.in");
}

TEST(ToolCli, WhatCannotBeFollowed) {
  const std::vector<std::pair<std::vector<std::string_view>, std::string>> cases = {
      // A misspelt flag at the end is unknown, not short of a value.
      {{"--tabel"}, "unknown option '--tabel'"},
      {{"--versoin"}, "unknown option '--versoin'"},
      {{"--frobnicate=3"}, "unknown option '--frobnicate'"},
      {{"a.txt", "-x"}, "unknown option '-x'"},
      {{"--top", "3", "--to", "4"}, "unknown option '--to'"},
      {{"--top"}, "--top needs a value"},
      // Nor is one that stands where a value is looked for.
      {{"--top", "--tabel"}, "unknown option '--tabel'"},
      {{"--top", "--tabel=1"}, "unknown option '--tabel'"},
      {{"--top", "--table"}, "--top needs a value, not the option '--table'"},
      {{"--top", "3", "--top=4"}, "--top given twice"},
      {{"-h", "--help"}, "--help given twice"},
      {{"-o", "a", "--output", "b"}, "--output given twice"},
      {{"--table=yes"}, "--table takes no value"},
  };
  for (const auto& [args, message] : cases) {
    EXPECT_EQ(UsageMessage(args), message);
  }
  // Without --help in its table, -h is unknown too.
  constexpr Toption kBare[] = {{"--top", "N", "how many"}};
  const std::vector<std::string_view> h = {"-h"};
  EXPECT_THROW(Parse(kBare, h), EUsage);
}

TEST(ToolCli, HelpLinesAreAlignedWithDefaults) {
  // Descriptions start after 21 columns: two spaces, the 17 characters of "-o, --output FILE" and
  // two more. A default follows the last line of its description.
  EXPECT_EQ(OptionLines(kTable),
            "  --help             show this help\n"
            "  --table            an aligned table\n"
            "  --top N            how many (default 10)\n"
            "  --by KEY           the order:\n"
            "                     error or current (default error)\n"
            "  -o, --output FILE  where to write\n");
  constexpr Tstatus kStatuses[] = {{0, "done"}, {2, "bad arguments:\nsee the message"}};
  EXPECT_EQ(StatusLines(kStatuses),
            "Exit status:\n"
            "  0  done\n"
            "  2  bad arguments:\n"
            "     see the message\n");
}

TEST(ToolCli, VersionNamesTheToolAndTheRelease) {
  const Ttool tool("merantok-thing");
  EXPECT_EQ(tool.Name(), "merantok-thing");
  EXPECT_EQ(tool.VersionText(), std::string("merantok-thing ") + kVersion + "\n");
}

process::Tresult RunProbe(std::vector<std::string> args,
                          process::Tstdout out = process::Tstdout::kCapture,
                          std::string out_path = {}) {
  process::Tcommand command;
  command.argv = {MERANTOK_TOOL_CLI_PROBE};
  command.argv.insert(command.argv.end(), args.begin(), args.end());
  command.stdout_kind = out;
  command.stdout_path = std::move(out_path);
  // Fixes the child's locale, so that text which depends on it does not vary with the machine.
  command.env = {{"LC_ALL", "C"}};
  return process::Run(command);
}

TEST(ToolCli, AsAWholeProcess) {
  const process::Tresult help = RunProbe({"-h"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: tool-cli-probe\n  --help")) << help.out;
  EXPECT_EQ(RunProbe({"--version"}).out, std::string("tool-cli-probe ") + kVersion + "\n");

  const process::Tresult unknown = RunProbe({"--versoin"});
  EXPECT_EQ(unknown.status, kBadArguments);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err,
            "tool-cli-probe: unknown option '--versoin'\nTry 'tool-cli-probe --help'.\n");

  // A full disk is a failure that is said; a reader that has gone is not.
  for (const char* arg : {"--help", "--version"}) {
    // On Linux /dev/full opens normally and fails each write as a full disk does, so the error
    // only appears once output is written. The system's own wording after the prefix is left
    // unchecked.
    const process::Tresult full = RunProbe({arg}, process::Tstdout::kPath, "/dev/full");
    EXPECT_EQ(full.status, kWriteFailed);
    EXPECT_TRUE(full.err.starts_with("tool-cli-probe: can't write the output: ")) << full.err;
  }
  // The numbered lines come to 1,288,890 bytes, far more than a Linux pipe holds by default (64
  // KiB).
  const process::Tresult gone = RunProbe({"--lines", "200000"}, process::Tstdout::kBrokenPipe);
  EXPECT_EQ(gone.status, 128 + 13);  // ended by SIGPIPE, as standard tools end
  EXPECT_EQ(gone.err, "");
}

}  // namespace
}  // namespace merantok::cli
