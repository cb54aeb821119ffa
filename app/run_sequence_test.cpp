// Runs that share their tables give the bytes of runs with fresh ones.
#include "app/run_sequence.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "host/errors.h"
#include "host/in_stream.h"
#include "resolver/divider_search.h"
#include "tests/support/process.h"

namespace merantok {
namespace {

struct Tbytes {
  std::string console;
  std::string report;
};

void WriteFile(const char* name, std::string_view bytes) {
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // the run opens it. Binary mode keeps the CR LF line ends as given.
  std::ofstream(name, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the sequence once in the current directory, with answers standing in for the keyboard. A
// null tables pointer picks the overload that makes its own tables.
Tbytes RunOnce(std::string_view rset, std::string_view answers, TrunTables* tables) {
  WriteFile("rset.in", rset);
  InStream keyboard(answers);
  OutStream screen;
  Console console(keyboard, screen);
  Tbytes bytes;
  try {
    if (tables == nullptr) {
      RunSequence(console, '.', SearchDividers);
    } else {
      RunSequence(console, '.', SearchDividers, *tables);
    }
  } catch (const EFatal& error) {
    // The class name goes ahead of the screen text, so a failing run matches only one that fails
    // with the same class after showing the same lines.
    bytes.console = error.ClassName();
  }
  bytes.console += screen.Collected();
  bytes.report = ReadFile("rcon.txt");
  return bytes;
}

TEST(RunSequence, SharedTablesGiveTheBytesOfFreshOnes) {
  const std::string folder = process::MakeRunDirectory("merantok-run-sequence");
  // The run uses the relative names rset.in and rcon.txt, so going on without this change of
  // directory would overwrite files elsewhere.
  ASSERT_EQ(::chdir(folder.c_str()), 0);
  struct Case {
    std::string_view rset, answers;
  };
  // Larger then smaller catalogues, paired and not, and a run that fails in
  // the derivation: each must leave nothing behind for the next.
  const std::vector<Case> cases = {
      {"1000\r\n2200\r\n3300\r\n4700\r\n10000\r\nP250\r\nT1\r\n",
       "y\r\n12\r\n5\r\n5\r\n100\r\n10\r\n0.1\r\n"},
      {"#two\r\n100\r\n220\r\nP250\r\n", "y\r\n12\r\n5\r\n50\r\n100\r\n10\r\n0.01\r\n"},
      {"100\r\n0\r\nP250\r\n", "y\r\n"},
      {"1000\r\n2200\r\n3300\r\n4700\r\n10000\r\nP250\r\nT1\r\n",
       "n\r\n12\r\n5\r\n5\r\n100\r\n10\r\n0.1\r\n"},
      {"470\r\nP1\r\n", "yes\r\n5\r\n2.5\r\n1\r\n10\r\n1\r\n0.1\r\n"},
  };
  // Declared outside both loops so that every case after the first meets the tables its
  // predecessor filled.
  TrunTables tables;
  // The first round starts with no tables at all; in the second, the first catalogue of five
  // values follows the last one of a single value.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.rset));
      const Tbytes fresh = RunOnce(c.rset, c.answers, nullptr);
      const Tbytes shared = RunOnce(c.rset, c.answers, &tables);
      EXPECT_EQ(shared.console, fresh.console);
      EXPECT_EQ(shared.report, fresh.report);
    }
  }
  // Step out first, so the process is not left standing in a deleted directory.
  EXPECT_EQ(::chdir("/"), 0);
  process::RemoveRunDirectory(folder);
}

}  // namespace
}  // namespace merantok
