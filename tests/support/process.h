// Runs a program as a whole process for a test, with standard streams of the
// test's choosing, and collects its standard output, standard error and exit
// status.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace merantok::process {

enum class Tstdin {
  kBytes,     // `input`, from a file
  kPath,      // the file (or directory) at stdin_path
  kClosed,    // no descriptor 0 at all
  kTerminal,  // a pseudo-terminal; `converse` types and hangs up
};

enum class Tstdout {
  kCapture,     // a file, read back into the result
  kPath,        // the file or device at stdout_path
  kAppend,      // the file at stdout_path, written at its end (">>")
  kClosed,      // no descriptor 1 at all
  kBrokenPipe,  // a pipe whose reader is gone, SIGPIPE at its default
};

class Tterminal;

struct Tcommand {
  std::vector<std::string> argv;  // argv[0] is looked up on PATH when it has no "/"
  std::string dir;  // working directory, where relative paths below start; empty: the test's own
  Tstdin stdin_kind = Tstdin::kBytes;
  std::string input;
  std::string stdin_path;
  Tstdout stdout_kind = Tstdout::kCapture;
  std::string stdout_path;
  // The run starts in the C locale: the caller's LC_*, LANG, LANGUAGE and
  // LOCPATH are cleared before these are applied.
  std::vector<std::string> unset_env;
  std::vector<std::pair<std::string, std::string>> env;
  unsigned long address_space_limit = 0;  // bytes; 0 for none
  // With Tstdin::kTerminal: the user's side while the program runs. The
  // terminal hangs up when it returns; false gives up on the run.
  std::function<bool(Tterminal&)> converse;
};

struct Tresult {
  std::string out;  // with Tstdout::kCapture
  std::string err;
  int status = -1;  // exit status, 128 + signal, or -1 when the run was given up
};

// The user's end of a pseudo-terminal, and what the program has shown.
class Tterminal {
 public:
  Tterminal(int user_end, std::string shown_path)
      : user_end_(user_end), shown_path_(std::move(shown_path)) {}
  // Waits until standard output ends with `text`; false after 20 s.
  bool Shown(const std::string& text) const;
  // Types the bytes.
  bool Type(const std::string& text) const;

 private:
  int user_end_;
  std::string shown_path_;
};

Tresult Run(const Tcommand& command);

// A command line as its words: blanks part them, single or double quotes
// keep blanks inside one ("qemu-aarch64 -L /usr/aarch64-linux-gnu").
std::vector<std::string> Words(const std::string& line);

// The whole file, or "" when it cannot be read.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// Takes every permission from the file; false where it can still be opened
// for reading (a test run as root), so that no unreadable file can be made.
bool MakeUnreadable(const std::string& path);

// A fresh directory under the system's temporary one (TMPDIR; /tmp when it
// is unset or empty), and its removal with everything in it.
std::string MakeRunDirectory(const std::string& prefix);
void RemoveRunDirectory(const std::string& dir);

}  // namespace merantok::process
