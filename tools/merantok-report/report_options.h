// The command line of merantok-report.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/tool_cli.h"
#include "ranking/decimal.h"
#include "ranking/ranking.h"
#include "ranking/ranking_options.h"

namespace merantok::report {

using EUsage = cli::EUsage;

inline constexpr std::string_view kToolName = "merantok-report";

enum class TreportCommand { kNone, kBest, kCsv, kJson, kSummary };

struct TreportOptions {
  TreportCommand command = TreportCommand::kNone;
  bool help = false;
  bool version = false;
  // The key and the filters; Vout and Ri are decided when the report is read.
  Tcriteria criteria;
  std::size_t top = kDefaultTop;
  bool table = false;
  std::optional<Tdecimal> Vout;  // --vout, volts
  std::optional<Tdecimal> Ri;    // --ri, ohms
  std::string file = "rcon.txt";
};

// The arguments after the program name: a command, then "--flag value" or
// "--flag=value" options and at most one file ("-" for standard input).
// Throws EUsage for anything unknown, repeated, malformed or missing.
TreportOptions ParseArguments(std::span<const std::string_view> args);

// --help for the tool (kNone) or one command.
std::string_view HelpText(TreportCommand command);

// Every option of every command, and the exit statuses, as --help lists them.
std::span<const cli::Toption> OptionTable();
std::span<const cli::Tstatus> ExitStatuses();

}  // namespace merantok::report
