#include "tests/e2e/harness.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace merantok::e2e {

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Spit(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::vector<std::string> Split(const std::string& words) {
  std::vector<std::string> parts;
  std::istringstream in(words);
  for (std::string word; in >> word;) parts.push_back(word);
  return parts;
}

// A loader such as a Windows runtime, from MERANTOK_RUNNER.
std::vector<std::string> Runner() {
  const char* runner = std::getenv("MERANTOK_RUNNER");
  return runner ? Split(runner) : std::vector<std::string>{};
}

[[noreturn]] void RunChild(const Scenario& scenario, const fs::path& dir,
                           const std::vector<std::string>& argv) {
  if (::chdir(dir.c_str()) != 0) _exit(120);
  const int in = scenario.close_stdin ? -1 : ::open("stdin.bin", O_RDONLY);
  if (scenario.close_stdin) {
    ::close(0);
  } else if (in < 0 || ::dup2(in, 0) < 0) {
    _exit(121);
  }
  const std::string out_path = scenario.stdout_path.empty() ? "stdout.bin" : scenario.stdout_path;
  const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = ::open("stderr.bin", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) _exit(122);
  for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG", "LANGUAGE", "LOCPATH"}) ::unsetenv(name);
  for (const auto& [name, value] : scenario.env) ::setenv(name.c_str(), value.c_str(), 1);
  if (scenario.address_space_limit != 0) {
    const rlimit limit{scenario.address_space_limit, scenario.address_space_limit};
    ::setrlimit(RLIMIT_AS, &limit);
  }
  Exec(argv);
  _exit(123);
}

}  // namespace

std::string ProgramPath() {
  const char* path = std::getenv("MERANTOK_EXE");
  return path ? path : MERANTOK_PROGRAM;
}

std::string ReferencePath() { return MERANTOK_REFERENCE; }

bool UnderJavaScriptEngine() { return fs::path(ProgramPath()).extension() == ".js"; }

bool UnderWindowsLoader() {
  return std::getenv("MERANTOK_RUNNER") != nullptr && !UnderJavaScriptEngine();
}

std::string ModuleName() { return fs::path(ProgramPath()).filename().string(); }

std::vector<std::string> CommandLine(const std::string& program) {
  // The loader is for the program under test; the reference runs natively.
  std::vector<std::string> command =
      program == ProgramPath() ? Runner() : std::vector<std::string>{};
  command.push_back(fs::absolute(program).string());
  return command;
}

void Exec(const std::vector<std::string>& command) {
  std::vector<char*> args;
  for (const std::string& arg : command) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
}

Outcome RunProgram(const Scenario& scenario, const std::string& program) {
  char pattern[] = "/tmp/merantok-e2e-XXXXXX";
  const char* made = ::mkdtemp(pattern);
  if (made == nullptr) throw std::runtime_error("cannot make a run directory");
  const fs::path dir(made);
  if (scenario.rset) Spit(dir / "rset.in", *scenario.rset);
  Spit(dir / "stdin.bin", scenario.input);
  if (scenario.prepare) scenario.prepare(dir.string());

  const std::vector<std::string> argv = CommandLine(program);

  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("cannot start the program");
  if (child == 0) RunChild(scenario, dir, argv);
  int wait_status = 0;
  while (::waitpid(child, &wait_status, 0) < 0) {
  }

  Outcome outcome;
  outcome.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  if (scenario.stdout_path.empty()) outcome.console = Slurp(dir / "stdout.bin");
  outcome.errors = Slurp(dir / "stderr.bin");
  std::error_code ignored;
  if (fs::is_regular_file(dir / "rcon.txt", ignored)) outcome.report = Slurp(dir / "rcon.txt");
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(dir, ignored);
  return outcome;
}

std::string MaskAddresses(const std::string& text) {
  static const std::regex address(" at [0-9A-F]{8}\\.\n");
  return std::regex_replace(text, address, " at ADDR.\n");
}

std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string Opening(const std::string& echoes, int devices) {
  return CrLf({">", "--- MERANTOK RESOLVER ---", "READING:", echoes,
               "NUMBER OF DEVICES:" + std::to_string(devices)});
}

}  // namespace merantok::e2e
