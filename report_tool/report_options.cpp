/*
 * Turns the command line into options and holds the help texts. ParseArguments takes the command
 * from the first argument, then walks the rest once, pairing flags with values and handing these
 * to small converters. Whatever can't be accepted is thrown as a UsageError with a message for the
 * user. Checks that involve several arguments wait until the walk is over, because options may
 * come in any order.
 */
#include "report_tool/report_options.h"

#include <set>
#include <vector>

#include "host/report_line/report_number.h"

namespace merantok::report {

namespace {

// Appended to each help text by HelpText, so that a change to the statuses is made once.
constexpr std::string_view kExitStatuses =
    "Exit status:\n"
    "  0  done; the report is whole\n"
    "  1  the report can't be opened or read, or the output can't be written\n"
    "  2  bad arguments\n"
    "  3  done, but the report is unfinished: no closing summary, a last line cut\n"
    "     short, or a count that disagrees with its lines (a warning says which)\n"
    "  4  a line is no report line where it stands (the message names its\n"
    "     number); best and summary print nothing, csv and json have written\n"
    "     the lines before it\n";

constexpr std::string_view kToolHelp =
    "Usage: merantok-report COMMAND [OPTIONS] [FILE]\n"
    "Reads a merantok report (rcon.txt) and picks out what matters.\n"
    "\n"
    "Commands:\n"
    "  best     the best configurations, as the report's own lines\n"
    "  csv      every configuration as CSV, with a header row\n"
    "  json     every configuration as one JSON object per line\n"
    "  summary  the design, the remarks, the count and each quantity's range\n"
    "\n"
    "FILE is the report: rcon.txt in the working directory by default, or '-'\n"
    "for standard input. 'merantok-report COMMAND --help' tells more.\n"
    "\n"
    "  --help     show this help\n"
    "  --version  show the version\n"
    "\n";

// The limit of 1000 and the key names are plain text here: keep them in step with kMaxTop, which
// Count enforces, and with KeyNamed.
constexpr std::string_view kBestHelp =
    "Usage: merantok-report best [--by KEY] [--top N] [FILTERS] [--table]\n"
    "                            [--vout V] [--ri OHMS] [FILE]\n"
    "The N best configurations (default 10, at most 1000), best first, as the\n"
    "report's own lines with LF line ends. Ranks are decided on the numbers\n"
    "exactly as printed; equal ranks keep report order.\n"
    "\n"
    "Keys (--by):\n"
    "  error    |Voload - Vout|, smallest first (the default)\n"
    "  worst    the larger distance from Vout of Voload x (1 + SpreadUp/100)\n"
    "           and Voload x (1 + SpreadDown/100), smallest first\n"
    "  current  the lowest divider current Id first\n"
    "  ri       the internal resistance nearest --ri OHMS first\n"
    "  parts    the fewest resistors first (a single counts 1, a parallel\n"
    "           pair 2, per element), then error\n"
    "Vout is the report's output voltage, or --vout V.\n"
    "\n"
    "Filters (every limit is inclusive):\n"
    "  --singles          no parallel pair on either side\n"
    "  --max-spread PCT   the larger magnitude of the two tolerance spreads\n"
    "                     at most PCT percent\n"
    "  --max-current MA   Id at most MA milliamperes\n"
    "  --ri-min OHMS      Ri at least OHMS\n"
    "  --ri-max OHMS      Ri at most OHMS\n"
    "\n"
    "  --table  an aligned table instead: rank, upper, lower, loaded output,\n"
    "           its error in %, the worst-case range, current, Ri\n"
    "Numbers are plain decimals such as 5, 3.3 or 0.25.\n"
    "\n";

constexpr std::string_view kCsvHelp =
    "Usage: merantok-report csv [FILE]\n"
    "Every configuration as CSV with LF line ends: a header row, then one row per\n"
    "line in report order. Columns: upper, lower, vo_v, voload_v, id_ma, ri_ohm,\n"
    "spread_up_pct, spread_down_pct. Numbers as printed, the parts as text.\n"
    "\n";

// The member names are the ones JsonLine writes, so renaming one there means changing it here too.
constexpr std::string_view kJsonHelp =
    "Usage: merantok-report json [FILE]\n"
    "Every configuration as one JSON object per line, in report order, with\n"
    "the members upper and lower (strings) and vo_v, voload_v, id_ma, ri_ohm,\n"
    "spread_up_pct, spread_down_pct (numbers as printed).\n"
    "\n";

constexpr std::string_view kSummaryHelp =
    "Usage: merantok-report summary [FILE]\n"
    "The design from the report's header, its remarks, the number of\n"
    "configurations, the range of each quantity, and whether the report is\n"
    "complete.\n"
    "\n";

// Two conditions must hold: ReportNumber gives the text back unchanged, and Tdecimal can parse it.
// The sign is not looked at here; options that can't be negative go through NonNegative.
Tdecimal Number(std::string_view flag, std::string_view text) {
  Tdecimal value;
  if (ReportNumber(text) != text || !Tdecimal::Parse(text, value)) {
    throw UsageError(std::string(flag) + " wants a decimal number such as 3.3, not '" +
                     std::string(text) + "'");
  }
  return value;
}

Tdecimal NonNegative(std::string_view flag, std::string_view text) {
  const Tdecimal value = Number(flag, text);
  if (value.IsNegative()) throw UsageError(std::string(flag) + " can't be negative");
  return value;
}

// Takes digits only, so a sign, a blank or a point is refused, while leading zeros pass: "007" is
// 7. Every kind of bad input ends in the one error below, because a wrong character sets the value
// just past the limit.
std::size_t Count(std::string_view flag, std::string_view text) {
  std::size_t value = 0;
  for (char c : text) {
    // The size is checked before the next multiplication, so however long the text is, the value
    // can't overflow. With a limit of 1000, "100000" reaches 10000 after five digits and stops at
    // the sixth.
    if (c < '0' || c > '9' || value > kMaxTop) {
      value = kMaxTop + 1;
      break;
    }
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  if (text.empty() || value < 1 || value > kMaxTop) {
    throw UsageError(std::string(flag) + " wants a whole number from 1 to " +
                     std::to_string(kMaxTop) + ", not '" + std::string(text) + "'");
  }
  return value;
}

// Names match exactly, in lower case. The error lists them by hand, so a new key goes there as
// well.
Tkey KeyNamed(std::string_view name) {
  if (name == "error") return Tkey::kError;
  if (name == "worst") return Tkey::kWorst;
  if (name == "current") return Tkey::kCurrent;
  if (name == "ri") return Tkey::kRi;
  if (name == "parts") return Tkey::kParts;
  throw UsageError("--by wants error, worst, current, ri or parts, not '" + std::string(name) +
                   "'");
}

// Reached for a first argument without a leading dash, so a file name in that place, as in
// "merantok-report rcon.txt", is reported as an unknown command.
Tcommand CommandNamed(std::string_view name) {
  if (name == "best") return Tcommand::kBest;
  if (name == "csv") return Tcommand::kCsv;
  if (name == "json") return Tcommand::kJson;
  if (name == "summary") return Tcommand::kSummary;
  throw UsageError("unknown command '" + std::string(name) + "'");
}

}  // namespace

// The first error found ends the parsing, so with several mistakes the leftmost one is usually
// what the user sees.
Toptions ParseArguments(std::span<const std::string_view> args) {
  Toptions options;
  std::size_t i = 0;
  // An argument with a dash leaves the command unset, which lets --help and --version stand alone.
  // In "--help best" the word best is therefore taken as the file, not as the command.
  if (i < args.size() && !args[i].starts_with("-")) options.command = CommandNamed(args[i++]);
  // Holds flags without their values, so "--top=5 --top 3" counts as a repetition.
  std::set<std::string, std::less<>> seen;
  bool file_given = false;
  bool only_files = false;
  for (; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // Three things name the report: whatever follows "--", a lone "-" for standard input, and an
    // argument that doesn't start with two dashes.
    if (only_files || arg == "-" || !arg.starts_with("--")) {
      // Short options don't exist, so "-x" is an error here instead of a file name; "-- -x" still
      // reaches a file called that.
      if (!only_files && arg.starts_with("-") && arg != "-") {
        throw UsageError("unknown option '" + std::string(arg) + "'");
      }
      if (file_given) throw UsageError("only one report at a time");
      options.file = std::string(arg);
      file_given = true;
      continue;
    }
    if (arg == "--") {
      only_files = true;
      continue;
    }
    std::string_view flag = arg;
    std::optional<std::string_view> value;
    // Splits at the first equals sign, so later ones belong to the value. "--top=5" becomes the
    // flag --top with the value 5.
    if (const std::size_t equals = arg.find('='); equals != std::string_view::npos) {
      flag = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    }
    if (!seen.insert(std::string(flag)).second) {
      throw UsageError(std::string(flag) + " given twice");
    }
    const bool is_switch =
        flag == "--help" || flag == "--version" || flag == "--table" || flag == "--singles";
    // The switches must be known before the value is looked for: otherwise "--table rcon.txt"
    // would swallow the file name as the value of --table.
    if (is_switch) {
      if (value) throw UsageError(std::string(flag) + " takes no value");
    } else if (!value) {
      if (i + 1 == args.size()) throw UsageError(std::string(flag) + " needs a value");
      // The next argument is taken whatever it looks like, dash included, and the step of `i`
      // keeps it from being read again as a file or a flag.
      value = args[++i];
    }
    const bool best_only = flag != "--help" && flag != "--version";
    if (best_only && options.command != Tcommand::kBest) {
      // The flags are spelled out so that an unknown one isn't said to belong to best; it falls
      // through to the error at the end of the chain. A new option of best has to be added here
      // too.
      if (flag == "--table" || flag == "--singles" || flag == "--by" || flag == "--top" ||
          flag == "--vout" || flag == "--ri" || flag == "--max-spread" || flag == "--max-current" ||
          flag == "--ri-min" || flag == "--ri-max") {
        throw UsageError(std::string(flag) + " belongs to the best command");
      }
    }
    if (flag == "--help") {
      options.help = true;
    } else if (flag == "--version") {
      options.version = true;
    } else if (flag == "--table") {
      options.table = true;
    } else if (flag == "--singles") {
      options.filters.singles = true;
    } else if (flag == "--by") {
      options.key = KeyNamed(*value);
    } else if (flag == "--top") {
      options.top = Count(flag, *value);
    } else if (flag == "--vout") {
      // The one numeric option for which a negative value isn't refused; the limits and --ri below
      // go through NonNegative.
      options.Vout = Number(flag, *value);
    } else if (flag == "--ri") {
      options.Ri = NonNegative(flag, *value);
    } else if (flag == "--max-spread") {
      options.filters.max_spread = NonNegative(flag, *value);
    } else if (flag == "--max-current") {
      options.filters.max_current = NonNegative(flag, *value);
    } else if (flag == "--ri-min") {
      options.filters.ri_min = NonNegative(flag, *value);
    } else if (flag == "--ri-max") {
      options.filters.ri_max = NonNegative(flag, *value);
    } else {
      throw UsageError("unknown option '" + std::string(flag) + "'");
    }
  }
  // Help and version need neither a command nor a complete set of options, so they return before
  // the last checks. Errors met during the walk have been thrown by then, even with --help
  // present.
  if (options.help || options.version) return options;
  if (options.command == Tcommand::kNone) throw UsageError("no command given");
  // Can't be decided inside the loop, since --ri may come after --by.
  if (options.key == Tkey::kRi && !options.Ri) throw UsageError("--by ri needs --ri OHMS");
  return options;
}

// The texts are joined once, on the first call, and being static they outlive it, so the returned
// view stays valid. The command's number is the index, so the order here must follow that of
// Tcommand, with the tool's own help in the place of kNone.
std::string_view HelpText(Tcommand command) {
  static const std::string texts[] = {
      std::string(kToolHelp) + std::string(kExitStatuses),
      std::string(kBestHelp) + std::string(kExitStatuses),
      std::string(kCsvHelp) + std::string(kExitStatuses),
      std::string(kJsonHelp) + std::string(kExitStatuses),
      std::string(kSummaryHelp) + std::string(kExitStatuses),
  };
  return texts[static_cast<int>(command)];
}

}  // namespace merantok::report
