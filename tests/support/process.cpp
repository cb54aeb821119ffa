/*
 * Runs a program in a forked child and gathers what it leaves behind. Run prepares files, terminal
 * or pipe first, then forks; Child puts the streams, working directory, environment and limit in
 * place and becomes the program, while the parent waits. Captured output and standard error go to
 * files in a run directory, read once the child has ended, so the parent need not drain anything
 * while it waits. A terminal run adds a conversation through Tterminal, a hang-up and a wait with
 * a time limit; other runs are waited for without one.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace merantok::process {

namespace {

namespace fs = std::filesystem;

// Exit statuses of a child that could not become the program.
constexpr int kNoDirectory = 120;
constexpr int kNoStdin = 121;
// Also the status when standard error cannot be set up.
constexpr int kNoStdout = 122;
constexpr int kNoProgram = 123;

// A program still running this long after its terminal hung up is ended.
constexpr int kHangUpWaitMs = 20'000;

// The descriptors the child takes over, made before the fork.
struct Tends {
  int terminal = -1;  // the pseudo-terminal's controlling end
  std::string terminal_path;
  int pipe[2] = {-1, -1};
};

// The mode counts only when O_CREAT makes the file.
int Open(const std::string& path, int flags) { return ::open(path.c_str(), flags, 0644); }

// The caller's locale settings, which a run must not inherit: every LC_
// variable, LANG, LANGUAGE and LOCPATH.
std::vector<std::string> LocaleVariables() {
  // Names are copied and returned, not unset here, because unsetenv changes the very array this
  // loop walks.
  std::vector<std::string> names;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view setting = *entry;
    const std::string_view name = setting.substr(0, setting.find('='));
    if (name.starts_with("LC_") || name == "LANG" || name == "LANGUAGE" || name == "LOCPATH") {
      names.emplace_back(name);
    }
  }
  return names;
}

// Runs in the forked child and does not return: it either becomes the program or leaves through
// _exit, which runs no exit handlers and flushes no stream buffers copied from the test.
[[noreturn]] void Child(const Tcommand& c, const Tends& ends, const std::string& out_path,
                        const std::string& err_path) {
  if (c.stdin_kind == Tstdin::kTerminal) {
    // A session of its own without a controlling terminal: the hang-up
    // reaches the program as a failed read, not as a signal. It must not
    // hold the other end open itself.
    ::setsid();
    ::close(ends.terminal);
  }
  // Comes before the files are opened, so that relative stdin_path and stdout_path start from
  // c.dir.
  if (!c.dir.empty() && ::chdir(c.dir.c_str()) != 0) _exit(kNoDirectory);
  switch (c.stdin_kind) {
    case Tstdin::kClosed:
      ::close(0);
      break;
    case Tstdin::kTerminal: {
      // Having called setsid, the child leads a session without a terminal; O_NOCTTY keeps this
      // open from making the terminal its controlling one.
      const int in = Open(ends.terminal_path, O_RDONLY | O_NOCTTY);
      if (in < 0 || ::dup2(in, 0) < 0) _exit(kNoStdin);
      break;
    }
    // Covers kBytes too: Run has already written the input to a file and set stdin_path to it.
    default: {
      const int in = Open(c.stdin_path, O_RDONLY);
      if (in < 0 || ::dup2(in, 0) < 0) _exit(kNoStdin);
    }
  }
  const int err = Open(err_path, O_WRONLY | O_CREAT | O_TRUNC);
  if (err < 0 || ::dup2(err, 2) < 0) _exit(kNoStdout);
  switch (c.stdout_kind) {
    case Tstdout::kClosed:
      ::close(1);
      break;
    case Tstdout::kBrokenPipe:
      ::close(ends.pipe[0]);
      if (::dup2(ends.pipe[1], 1) < 0) _exit(kNoStdout);
      break;
    default: {
      const int mode = c.stdout_kind == Tstdout::kAppend ? O_APPEND : O_TRUNC;
      const int out = Open(out_path, O_WRONLY | O_CREAT | mode);
      if (out < 0 || ::dup2(out, 1) < 0) _exit(kNoStdout);
    }
  }
  // As a shell starts a program: SIGPIPE at its default action.
  ::signal(SIGPIPE, SIG_DFL);
  // The order decides who wins: the caller's locale goes first, then unset_env, and env last, so
  // an LC_ALL given in env survives.
  for (const std::string& name : LocaleVariables()) ::unsetenv(name.c_str());
  for (const std::string& name : c.unset_env) ::unsetenv(name.c_str());
  for (const auto& [name, value] : c.env) ::setenv(name.c_str(), value.c_str(), 1);
  // Setting the hard limit along with the soft one keeps an unprivileged program from raising it
  // again; the limit carries over through execvp.
  if (c.address_space_limit != 0) {
    const rlimit limit{c.address_space_limit, c.address_space_limit};
    ::setrlimit(RLIMIT_AS, &limit);
  }
  std::vector<char*> args;
  for (const std::string& arg : c.argv) args.push_back(const_cast<char*>(arg.c_str()));
  // execvp finds the end of the arguments by this null pointer.
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
  // Reached only when execvp has failed.
  _exit(kNoProgram);
}

// An exit status passes unchanged; an end by signal is given as a shell does, so SIGPIPE, 13,
// becomes 141.
int StatusOf(int wait_status) {
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

int Wait(pid_t child) {
  int wait_status = 0;
  // A signal caught by the test may interrupt the wait, which is then simply repeated.
  while (::waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
  }
  return StatusOf(wait_status);
}

// After the hang-up: the status, or -1 once the program is ended for still
// running.
int WaitAfterHangUp(pid_t child, bool conversed) {
  int wait_status = 0;
  // Polls about once a millisecond. When the conversation gave up, the loop is skipped and the
  // program is killed at once.
  for (int waited = 0; conversed && waited < kHangUpWaitMs; ++waited) {
    if (::waitpid(child, &wait_status, WNOHANG) == child) return StatusOf(wait_status);
    ::usleep(1000);
  }
  ::kill(child, SIGKILL);
  // Collects the killed child so that no zombie stays; its status is dropped in favour of -1.
  Wait(child);
  return -1;
}

bool OpenTerminal(Tends& ends) {
  ends.terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  // The other end can be opened by its path only after it has been granted and unlocked.
  if (ends.terminal < 0 || ::grantpt(ends.terminal) != 0 || ::unlockpt(ends.terminal) != 0) {
    return false;
  }
  termios settings{};
  ::tcgetattr(ends.terminal, &settings);
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);  // nobody reads the echo
  ::tcsetattr(ends.terminal, TCSANOW, &settings);
  // ptsname returns a static buffer, so the path is copied into the string.
  ends.terminal_path = ::ptsname(ends.terminal);
  return true;
}

}  // namespace

bool Tterminal::Shown(const std::string& text) const {
  // Output reaches the test through the file, so the whole file is read again about every
  // millisecond until its end matches.
  for (int waited = 0; waited < kHangUpWaitMs; ++waited) {
    if (ReadFile(shown_path_).ends_with(text)) return true;
    ::usleep(1000);
  }
  return false;
}

bool Tterminal::Type(const std::string& text) const {
  // A write that takes only part of the bytes counts as a failure.
  return ::write(user_end_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

Tresult Run(const Tcommand& command) {
  const std::string files = MakeRunDirectory("merantok-run");
  // A copy, because stdin_path is filled in below for kBytes.
  Tcommand c = command;
  if (c.stdin_kind == Tstdin::kBytes) {
    c.stdin_path = files + "/stdin";
    WriteFile(c.stdin_path, c.input);
  }
  const bool to_path = c.stdout_kind == Tstdout::kPath || c.stdout_kind == Tstdout::kAppend;
  const std::string out_path = to_path ? c.stdout_path : files + "/stdout";
  const std::string err_path = files + "/stderr";
  Tends ends;
  if (c.stdin_kind == Tstdin::kTerminal && !OpenTerminal(ends)) {
    RemoveRunDirectory(files);
    throw std::runtime_error("no pseudo-terminal can be had here");
  }
  if (c.stdout_kind == Tstdout::kBrokenPipe && ::pipe(ends.pipe) != 0) {
    throw std::runtime_error("cannot make a pipe");
  }

  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("cannot start " + c.argv.front());
  if (child == 0) Child(c, ends, out_path, err_path);

  Tresult result;
  if (c.stdout_kind == Tstdout::kBrokenPipe) {
    ::close(ends.pipe[0]);
    ::close(ends.pipe[1]);
  }
  if (c.stdin_kind == Tstdin::kTerminal) {
    Tterminal terminal(ends.terminal, out_path);
    // Without a converse function the terminal hangs up at once, and the program still gets its
    // time to end.
    const bool conversed = !c.converse || c.converse(terminal);
    ::close(ends.terminal);
    result.status = WaitAfterHangUp(child, conversed);
  } else {
    result.status = Wait(child);
  }
  // For the other kinds of standard output, result.out stays empty.
  if (c.stdout_kind == Tstdout::kCapture) result.out = ReadFile(out_path);
  result.err = ReadFile(err_path);
  RemoveRunDirectory(files);
  return result;
}

// Quotes may open in mid-word and join what they touch: a"b c"d is the one word ab cd. An empty
// pair gives an empty word, since in_word is set at the quote; an unclosed quote runs to the
// line's end. Backslashes are ordinary characters.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  char quote = 0;
  for (const char ch : line) {
    if (quote != 0) {
      if (ch == quote) {
        quote = 0;
      } else {
        word += ch;
      }
    } else if (ch == '\'' || ch == '"') {
      quote = ch;
      in_word = true;
    } else if (ch == ' ' || ch == '\t' || ch == '\n') {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += ch;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

bool MakeUnreadable(const std::string& path) {
  fs::permissions(path, fs::perms::none);
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return true;
  ::close(fd);
  return false;
}

std::string MakeRunDirectory(const std::string& prefix) {
  // An empty TMPDIR means the default, as for the shell's mktemp.
  const char* tmpdir = std::getenv("TMPDIR");
  const fs::path base =
      tmpdir != nullptr && *tmpdir == '\0' ? fs::path("/tmp") : fs::temp_directory_path();
  std::string pattern = (base / (prefix + "-XXXXXX")).string();
  // mkdtemp replaces the six X in place, so pattern then holds the real name.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a directory");
  return pattern;
}

void RemoveRunDirectory(const std::string& dir) {
  // Errors of both steps are dropped, so a failed clean-up does not fail the test but may leave
  // the directory behind.
  std::error_code ignored;
  // A test may have taken its permissions away.
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(dir, ignored);
}

}  // namespace merantok::process
