/*
 * Runs small `sh` scripts through Run() and judges each stream setting by what the script prints
 * or how it ends. Word splitting and run directories are checked directly, without starting a
 * program.
 */
#include "tests/support/process.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace merantok::process {
namespace {

TEST(Process, WordsOfACommandLine) {
  struct Tcase {
    std::string line;
    std::vector<std::string> words;
  };
  const std::vector<Tcase> cases = {
      {"", {}},
      {"node", {"node"}},
      {"  qemu-aarch64 -L /usr/aarch64-linux-gnu ",
       {"qemu-aarch64", "-L", "/usr/aarch64-linux-gnu"}},
      {"wine\tcmd", {"wine", "cmd"}},
      {"run 'a b' \"c d\" e''f \"\"", {"run", "a b", "c d", "ef", ""}},
  };
  for (const Tcase& c : cases) EXPECT_EQ(Words(c.line), c.words) << c.line;
}

Tcommand Shell(const std::string& script) {
  Tcommand command;
  command.argv = {"sh", "-c", script};
  return command;
}

TEST(Process, StreamsAndStatus) {
  Tcommand echo = Shell("cat; echo oops >&2; exit 3");
  echo.input = "typed\n";
  const Tresult plain = process::Run(echo);
  EXPECT_EQ(plain.out, "typed\n");
  EXPECT_EQ(plain.err, "oops\n");
  EXPECT_EQ(plain.status, 3);

  Tcommand closed_in = Shell("cat 2>/dev/null; echo $?");
  closed_in.stdin_kind = Tstdin::kClosed;
  // The script prints cat's status, so anything but 0 shows that reading standard input failed.
  EXPECT_NE(process::Run(closed_in).out, "0\n");

  Tcommand closed_out = Shell("echo lost || echo failed >&2");
  closed_out.stdout_kind = Tstdout::kClosed;
  EXPECT_NE(process::Run(closed_out).err, "");

  // The default action of SIGPIPE ends the writer.
  Tcommand broken = Shell("exec yes");
  // `exec` puts yes in the shell's place, so the signal ends the very process that Run() waits
  // for. SIGPIPE is 13, which gives 141.
  broken.stdout_kind = Tstdout::kBrokenPipe;
  EXPECT_EQ(process::Run(broken).status, 128 + 13);

  Tcommand env = Shell("echo \"$A-${B-unset}\"");
  // B stands in both lists on purpose: it is unset first and set afterwards, so "gone" must
  // arrive.
  env.env = {{"A", "set"}, {"B", "gone"}};
  env.unset_env = {"B"};
  EXPECT_EQ(process::Run(env).out, "set-gone\n");
}

TEST(Process, RunsInTheCLocaleWhateverTheCaller) {
  for (const char* name : {"LC_ALL", "LC_NUMERIC", "LC_CTYPE", "LANG", "LANGUAGE", "LOCPATH"}) {
    ASSERT_EQ(::setenv(name, "de_DE.UTF-8", 1), 0);
  }
  // `${NAME-}` expands to nothing for an unset variable, so a bare newline proves that none of the
  // six values got through.
  const std::string probe =
      "echo \"${LC_ALL-}${LC_NUMERIC-}${LC_CTYPE-}${LANG-}${LANGUAGE-}${LOCPATH-}\"";
  EXPECT_EQ(process::Run(Shell(probe)).out, "\n");
  // What the test sets itself still reaches the run.
  Tcommand chosen = Shell(probe);
  chosen.env = {{"LC_ALL", "C.UTF-8"}};
  EXPECT_EQ(process::Run(chosen).out, "C.UTF-8\n");
}

TEST(Process, AnEmptyTmpdirMeansTheDefault) {
  // The caller's TMPDIR comes back for whatever runs after this test.
  const char* caller = std::getenv("TMPDIR");
  // Copied into a string because the setenv below may invalidate the pointer that getenv returned.
  const std::optional<std::string> saved =
      caller ? std::optional<std::string>(caller) : std::nullopt;
  ASSERT_EQ(::setenv("TMPDIR", "", 1), 0);
  const std::string dir = process::MakeRunDirectory("merantok-process");
  if (saved) {
    ::setenv("TMPDIR", saved->c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  EXPECT_TRUE(dir.starts_with("/tmp/merantok-process-")) << dir;
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  process::RemoveRunDirectory(dir);
  EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST(Process, TerminalHangsUp) {
  Tcommand command = Shell("echo ready; read answer; echo \"got $answer\"; read more; echo $?");
  command.stdin_kind = Tstdin::kTerminal;
  command.converse = [](Tterminal& terminal) {
    // Each step waits for the script's output before going on, so the typing meets a waiting
    // `read`. Returning hangs up the terminal; the second `read` then fails with status 1, which
    // the script prints as its last line before ending with 0.
    return terminal.Shown("ready\n") && terminal.Type("yes\n") && terminal.Shown("got yes\n");
  };
  Tresult result;
  try {
    result = process::Run(command);
  } catch (const std::runtime_error& error) {
    // A machine without pseudo-terminals makes Run() throw, which skips the test instead of
    // failing it.
    GTEST_SKIP() << error.what();
  }
  EXPECT_EQ(result.out, "ready\ngot yes\n1\n");
  EXPECT_EQ(result.status, 0);
}

}  // namespace
}  // namespace merantok::process
