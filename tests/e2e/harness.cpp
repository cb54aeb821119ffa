/*
 * Turns a Scenario into a process::Tcommand, runs it in a fresh directory and copies what came out
 * into an Outcome. The environment picks the program and any runner words placed before it, and it
 * is read again on each call rather than cached. The predicates and the module name derive from
 * those same two settings, so they agree with what RunProgram launches by default. The text
 * helpers at the end build the console text that tests compare against.
 */
#include "tests/e2e/harness.h"

#include <cstdlib>
#include <filesystem>
#include <regex>

namespace merantok::e2e {

namespace {

namespace fs = std::filesystem;

// The command line before the program: MERANTOK_RUNNER's words.
std::vector<std::string> Runner() {
  const char* runner = std::getenv("MERANTOK_RUNNER");
  return runner ? process::Words(runner) : std::vector<std::string>{};
}

}  // namespace

std::string ProgramPath() {
  const char* path = std::getenv("MERANTOK_EXE");
  return path ? path : MERANTOK_PROGRAM;
}

std::string ReferencePath() { return MERANTOK_REFERENCE; }

bool UnderWindowsLoader() {
  const std::vector<std::string> runner = Runner();
  // Only the file name counts, so a runner given as /usr/bin/wine64 matches too. The empty check
  // must come first, since front() on an empty vector is undefined.
  return !runner.empty() && fs::path(runner.front()).filename().string().starts_with("wine");
}

// Any runner not named wine... counts here, a script host included.
bool UnderEmulator() { return !Runner().empty() && !UnderWindowsLoader(); }

bool UnderJavaScriptEngine() { return fs::path(ProgramPath()).extension() == ".js"; }

std::string ModuleName() { return fs::path(ProgramPath()).filename().string(); }

Outcome RunProgram(const Scenario& scenario, const std::string& program) {
  const fs::path dir = process::MakeRunDirectory("merantok-e2e");
  if (scenario.rset) process::WriteFile(dir / "rset.in", *scenario.rset);
  process::WriteFile(dir / "stdin.bin", scenario.input);
  if (scenario.prepare) scenario.prepare(dir.string());

  process::Tcommand command;
  // The reference build is this host's own program.
  if (program != ReferencePath()) command.argv = Runner();
  // The path is made absolute because the program starts in the run directory, where a relative
  // path would no longer resolve.
  command.argv.push_back(fs::absolute(program).string());
  command.argv.insert(command.argv.end(), scenario.args.begin(), scenario.args.end());
  command.dir = dir.string();
  // A conversation wins over close_stdin, and the input file is used only when neither is set.
  command.stdin_kind = scenario.converse      ? process::Tstdin::kTerminal
                       : scenario.close_stdin ? process::Tstdin::kClosed
                                              : process::Tstdin::kPath;
  command.stdin_path = (dir / "stdin.bin").string();
  command.converse = scenario.converse;
  // A non-empty stdout_path overrides stdout_kind.
  command.stdout_kind =
      scenario.stdout_path.empty() ? scenario.stdout_kind : process::Tstdout::kPath;
  command.stdout_path = scenario.stdout_path;
  command.env = scenario.env;
  command.address_space_limit = scenario.address_space_limit;
  const process::Tresult result = process::Run(command);

  Outcome outcome;
  outcome.status = result.status;
  outcome.console = result.out;
  outcome.errors = result.err;
  std::error_code ignored;
  // The error_code overload keeps a missing report from throwing; outcome.report then stays empty.
  if (fs::is_regular_file(dir / "rcon.txt", ignored)) {
    outcome.report = process::ReadFile(dir / "rcon.txt");
  }
  // The report is read and inspect called before the directory goes.
  if (scenario.inspect) scenario.inspect(dir.string());
  process::RemoveRunDirectory(dir.string());
  return outcome;
}

std::string MaskAddresses(const std::string& text) {
  // Exactly eight digits with capital A-F match, followed by a full stop and a newline; other text
  // passes through unchanged.
  static const std::regex address(" at [0-9A-F]{8}\\.\n");
  return std::regex_replace(text, address, " at ADDR.\n");
}

std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string Banner() { return CrLf({">", "--- MERANTOK RESOLVER ---", "READING:"}); }

std::string Opening(const std::string& echoes, int devices) {
  return Banner() + CrLf({echoes, "NUMBER OF DEVICES:" + std::to_string(devices)});
}

}  // namespace merantok::e2e
