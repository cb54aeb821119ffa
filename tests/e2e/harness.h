// Runs the built program as a whole process in a fresh directory, with a
// catalogue and standard input of the test's choosing, and collects what it
// wrote: standard output, the report, standard error and the exit status.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/process.h"

namespace merantok::e2e {

struct Scenario {
  std::optional<std::string> rset;  // the bytes of rset.in; none: no such file
  std::string input;                // standard input
  bool close_stdin = false;         // run with standard input closed
  // Extra preparation inside the run directory before the program starts.
  std::function<void(const std::string& dir)> prepare;
  // Standard output goes to this path instead of a capture file (e.g. /dev/full).
  std::string stdout_path;
  // Or standard output is closed, or a pipe whose reader is gone.
  process::Tstdout stdout_kind = process::Tstdout::kCapture;
  // When set, standard input is a terminal: this types the answers and
  // returns once the terminal is to hang up.
  std::function<bool(process::Tterminal&)> converse;
  unsigned long address_space_limit = 0;  // bytes; 0 for none
  // Environment settings for the run (LC_ALL and friends are cleared first).
  std::vector<std::pair<std::string, std::string>> env;
  // Command-line arguments after the program's name.
  std::vector<std::string> args;
  // A look at the run directory after the program has ended, before it goes.
  std::function<void(const std::string& dir)> inspect;
};

struct Outcome {
  std::string console;                // standard output, when captured
  std::optional<std::string> report;  // rcon.txt, when it exists as a file
  std::string errors;                 // standard error
  int status = -1;                    // exit status, 128 + signal, or -1 for a run given up
};

// The executable under test: MERANTOK_EXE from the environment when set (for
// running the suite against another build), the program built here otherwise.
// MERANTOK_RUNNER, when set, is the command line that runs it (a Windows
// loader, an emulator with its options, a script host).
std::string ProgramPath();
// The reference build with the exhaustive search.
std::string ReferencePath();

Outcome RunProgram(const Scenario& scenario, const std::string& program = ProgramPath());

// Whether the program under test runs through MERANTOK_RUNNER: the Windows
// build under its loader (a runner named wine...), or another processor's
// build under an emulator such as qemu-user, which passes this host's files,
// devices and terminals through. The reference build always runs directly.
bool UnderWindowsLoader();
bool UnderEmulator();
// Whether it is the WebAssembly build, a script a JavaScript engine runs.
bool UnderJavaScriptEngine();
// The module name the fatal messages carry.
std::string ModuleName();

// The text with every "at XXXXXXXX." code location replaced by "at ADDR.".
std::string MaskAddresses(const std::string& text);

// Lines joined with CR LF, each line ended.
std::string CrLf(const std::vector<std::string>& lines);

// The console text of a run before the catalogue's echoes.
std::string Banner();

// The console text of a run up to the dialogue: banner, echoes and count.
std::string Opening(const std::string& echoes, int devices);

}  // namespace merantok::e2e
