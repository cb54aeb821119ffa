// Runs the built program as a whole process in a fresh directory, with a
// catalogue and standard input of the test's choosing, and collects what it
// wrote: standard output, the report, standard error and the exit status.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace merantok::e2e {

struct Scenario {
  std::optional<std::string> rset;  // the bytes of rset.in; none: no such file
  std::string input;                // standard input
  bool close_stdin = false;         // run with standard input closed
  // Extra preparation inside the run directory before the program starts.
  std::function<void(const std::string& dir)> prepare;
  // Standard output goes to this path instead of a capture file (e.g. /dev/full).
  std::string stdout_path;
  unsigned long address_space_limit = 0;  // bytes; 0 for none
  // Environment settings for the run (LC_ALL and friends are cleared first).
  std::vector<std::pair<std::string, std::string>> env;
};

struct Outcome {
  std::string console;                // standard output
  std::optional<std::string> report;  // rcon.txt, when it exists as a file
  std::string errors;                 // standard error
  int status = -1;                    // exit status, or 128 + signal
};

// The executable under test: MERANTOK_EXE from the environment when set (for
// running the suite against another build), the program built here otherwise.
std::string ProgramPath();
// The reference build with the exhaustive search.
std::string ReferencePath();

// The command that starts the program: the loader, if any, then the program.
std::vector<std::string> CommandLine(const std::string& program = ProgramPath());
// Replaces the process with the command; returns only when that fails.
void Exec(const std::vector<std::string>& command);

Outcome RunProgram(const Scenario& scenario, const std::string& program = ProgramPath());

// Whether the program under test is the Windows build run through a loader.
bool UnderWindowsLoader();
// Whether it is the WebAssembly build, a script run by a JavaScript engine.
bool UnderJavaScriptEngine();
// The module name the fatal messages carry.
std::string ModuleName();

// The text with every "at XXXXXXXX." code location replaced by "at ADDR.".
std::string MaskAddresses(const std::string& text);

// Lines joined with CR LF, each line ended.
std::string CrLf(const std::vector<std::string>& lines);

// The console text of a run up to the dialogue: banner, echoes and count.
std::string Opening(const std::string& echoes, int devices);

}  // namespace merantok::e2e
