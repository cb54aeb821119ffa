// What the companion tools share on their command lines: one table of
// options per tool, from which both the parser and --help are made; the
// complaint, the exit status of bad arguments, the version text, and
// writing to standard output the way standard tools do.
#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/errors.h"

namespace merantok::cli {

// The exit status of bad arguments in every tool.
inline constexpr int kBadArguments = 2;
// The exit status when help, the version or a result cannot be written.
inline constexpr int kWriteFailed = 1;

// One option: its name ("--top"), the placeholder of its value ("N", empty
// for a switch), what it does (lines separated by '\n'), its default as
// help shows it (empty: none) and another name for it: a short form ("-o")
// or an older long name ("--series"), empty for none.
struct Toption {
  std::string_view name;
  std::string_view value;
  std::string_view meaning;
  std::string_view fallback = {};
  std::string_view alias = {};
};

// One exit status and what it means (lines separated by '\n').
struct Tstatus {
  int code;
  std::string_view meaning;
};

// A command line that cannot be followed; the text says why.
class EUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Tgiven {
  const Toption* option;
  std::string_view value;    // empty for a switch
  std::string_view spelled;  // the name as given: the option's, or its alias
};

struct Targuments {
  std::vector<Tgiven> options;             // in command-line order
  std::vector<std::string_view> operands;  // everything that is no option

  bool Has(std::string_view name) const;
  std::optional<std::string_view> Value(std::string_view name) const;
};

// Reads the arguments after the program name against a table: "--flag value"
// and "--flag=value" wherever they stand, an option's alias ("-o FILE") in
// its place, "-h" for "--help" when the table has it, "--" before operands only, "-" an operand.
// Anything else that starts with "-" and is not in the table is an unknown option, before any value
// is looked for, and so is a long option where a value is looked for. Throws EUsage for an
// unknown or repeated option, a switch given a value, or a value missing (at the end, or an option
// in its place).
Targuments Parse(std::span<const Toption> table, std::span<const std::string_view> args);

// The options as --help lists them, aligned, with their defaults.
std::string OptionLines(std::span<const Toption> table);
// "Exit status:" and one entry per status.
std::string StatusLines(std::span<const Tstatus> statuses);

// "can't read NAME: why" for a file a tool cannot read, in every tool's
// words alike: a directory said to be one, anything else by the I/O result
// code of the failure.
std::string CantRead(std::string_view name, int code);

// One tool's voice: its name in front of every message.
class Ttool {
 public:
  explicit Ttool(std::string_view name) : name_(name) {}
  std::string_view Name() const { return name_; }

  // "<tool>: message" on standard error.
  void Complain(std::string_view message) const;
  // The complaint and "Try '<tool> --help'."; returns kBadArguments.
  int Usage(std::string_view message) const;
  // "<tool> " and the release, with a line end.
  std::string VersionText() const;
  // Writes text to standard output: 0, or kWriteFailed after saying why it
  // could not be written. A reader that has gone ends the process quietly.
  int Print(std::string_view text) const;
  // For a failed write of `what` ("the output"): ends the process quietly
  // when the reader of a pipe has gone, otherwise says "can't write WHAT:
  // why" and returns kWriteFailed.
  int WriteFailed(std::string_view what, const EFatal& error) const;

 private:
  std::string_view name_;
};

}  // namespace merantok::cli
