/*
 * Turns the command line of merantok-report into a TreportOptions and supplies its help text. One
 * table, kOptions, drives both jobs: ParseArguments matches the arguments against it, and the help
 * builders print index ranges of it, so the order of its rows matters. ParseArguments settles the
 * command first, then takes the options, and checks combinations last, throwing EUsage for a
 * misuse it finds. HelpText joins each command's text with the shared exit statuses and picks one
 * by the command's enum value.
 */
#include "tools/merantok-report/report_options.h"

#include <cassert>
#include <iterator>
#include <vector>

#include "quantity/quantity.h"

namespace merantok::report {

namespace {

// Exit statuses; the text of 3 and 4 also says what each command has written.
constexpr cli::Tstatus kStatuses[] = {
    {0, "done; the report is whole"},
    {1, "the report can't be opened or read, or the output can't be written"},
    {2, "bad arguments"},
    {3,
     "done, but the report is unfinished: no closing summary, a last line cut\n"
     "short, or a count that disagrees with its lines (a warning says which)"},
    {4,
     "no report: an empty file, or a line that is no report line where it\n"
     "stands (the message names its number); best and summary print nothing,\n"
     "csv and json have written the lines before it"},
    {5,
     "out of memory: the report was not read whole; best and summary print\n"
     "nothing, csv and json have written the lines before it"},
};

// Every option; the parts of best's help are slices of it.
constexpr cli::Toption kOptions[] = {
    {"--help", "", "show this help"},
    {"--version", "", "show the version"},
    // best: the order and the form
    RankingOption(TrankingOption::kBy, "the order: error, worst, current, ri or parts (below)"),
    RankingOption(TrankingOption::kTop, "how many configurations, 1 to 1000"),
    {"--vout", "V",
     "the output voltage error, worst and parts rank against,\n"
     "above 0 (default the header's, which keeps two decimals)"},
    {"--ri", "OHMS", "the internal resistance --by ri ranks against"},
    {"--table", "",
     "an aligned table instead: rank, upper, lower, loaded output,\n"
     "its error in %, the worst-case range, current, Ri"},
    // best: the filters
    RankingOption(TrankingOption::kSingles, "no parallel pair on either side"),
    RankingOption(TrankingOption::kMaxSpread,
                  "the larger magnitude of the two tolerance spreads\n"
                  "at most PCT percent"),
    RankingOption(TrankingOption::kMaxCurrent, "Id at most I (1.5mA, 500uA; bare: milliamperes)"),
    RankingOption(TrankingOption::kRiMin, "Ri above OHMS"),
    RankingOption(TrankingOption::kRiMax, "Ri below OHMS"),
};
// Both a count and an index: rows 0 and 1 of kOptions suit every command, and row 2 is the first
// that belongs to best. ParseArguments uses it to refuse best's options elsewhere, so a new common
// option must go before --by and raise this number and kFilters.
constexpr std::size_t kCommonOptions = 2;
// Index of the first filter row, --singles' place in the table: 2 common rows and 5 for order and
// form come before it. Adding or removing a row above the filters without changing this puts
// options under the wrong heading in best's help.
constexpr std::size_t kFilters = 7;

// The range is half open: Slice(2, 7) gives the five rows from --by to --table. It needs from <=
// to <= the table's size, as subspan doesn't check its bounds.
std::span<const cli::Toption> Slice(std::size_t from, std::size_t to) {
  return std::span<const cli::Toption>(kOptions).subspan(from, to - from);
}

// Ends in a blank line, as the other help texts do, because HelpText appends the exit statuses
// directly.
std::string ToolHelp() {
  return "Usage: merantok-report COMMAND [OPTIONS] [FILE]\n"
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
         "\n" +
         cli::OptionLines(Slice(0, kCommonOptions)) + "(-h is --help)\n\n";
}

// The two slices meet at kFilters and the second runs to the table's end, so a row appended to
// kOptions shows up among the filters by itself. The keys, by contrast, are written out here and
// need a matching edit.
std::string BestHelp() {
  return "Usage: merantok-report best [--by KEY] [--top N] [FILTERS] [--table]\n"
         "                            [--vout V] [--ri OHMS] [FILE]\n"
         "The N best configurations, best first, as the report's own lines with LF\n"
         "line ends. Ranks are decided on the numbers exactly as printed; equal\n"
         "ranks keep report order.\n"
         "\n"
         "Options:\n" +
         cli::OptionLines(Slice(kCommonOptions, kFilters)) +
         "\n"
         "Keys (--by):\n"
         "  error    |Voload - Vout|, smallest first (the default)\n"
         "  worst    the larger distance from Vout of Voload x (1 + SpreadUp/100)\n"
         "           and Voload x (1 + SpreadDown/100), smallest first\n"
         "  current  the lowest divider current Id first\n"
         "  ri       the internal resistance nearest --ri OHMS first\n"
         "  parts    the fewest resistors first (a single counts 1, a parallel\n"
         "           pair 2, per element), then error\n"
         "Vout is --vout V, or the report's output voltage: its header keeps two\n"
         "decimals (2.05 for 2.048), and a note on standard error says so.\n"
         "\n"
         "Filters (--max-spread and --max-current are inclusive; --ri-min and\n"
         "--ri-max exclude their ends as merantok's window does, --ri-min below\n"
         "--ri-max):\n" +
         cli::OptionLines(Slice(kFilters, std::size(kOptions))) +
         "\n"
         "Numbers take the units of merantok-design and merantok-catalogue:\n"
         "--vout 5V or 3300mV, --ri 1k or 4k7, --max-spread 1.5%, --max-current\n"
         "1mA or 500uA, exponents such as 1e3. A bare number is volts, ohms,\n"
         "percent or milliamperes, as the report prints them.\n"
         "\n";
}

// This text and the two after it list no options, since csv, json and summary accept just the
// common ones.
constexpr std::string_view kCsvHelp =
    "Usage: merantok-report csv [FILE]\n"
    "Every configuration as CSV with LF line ends: a header row, then one row per\n"
    "line in report order. Columns: upper, lower, vo_v, voload_v, id_ma, ri_ohm,\n"
    "spread_up_pct, spread_down_pct. Numbers as printed, the parts as text.\n"
    "\n";

constexpr std::string_view kJsonHelp =
    "Usage: merantok-report json [FILE]\n"
    "Every configuration as one JSON object per line, in report order, with\n"
    "the members upper and lower (strings) and vo_v, voload_v, id_ma, ri_ohm,\n"
    "spread_up_pct, spread_down_pct (numbers as printed).\n"
    "\n";

constexpr std::string_view kSummaryHelp =
    "Usage: merantok-report summary [FILE]\n"
    "The design from the report's header (its output voltage kept to two\n"
    "decimals), its remarks, the number of configurations, the range of each\n"
    "quantity, and whether the report is complete.\n"
    "\n";

// A quantity of the one grammar as an exact decimal in its unit.
Tdecimal Exact(std::string_view flag, std::string_view text, const quantity::Tkind& kind,
               quantity::Tsign sign) {
  return QuantityDecimal(quantity::Read(flag, text, kind, sign), 0);
}

std::string NotAKey(std::string_view name) {
  return "--by wants " + KeyNames(" or ") + ", not '" + std::string(name) + "'";
}

// The limit comes from kMaxTop, while the row for --top in kOptions spells out 1000; a new limit
// has to change both.
std::string NotACount(std::string_view text) {
  return "--top wants a whole number from 1 to " + std::to_string(kMaxTop) + ", not '" +
         std::string(text) + "'";
}

// Carries the two message builders above to TakeRankingOption.
constexpr TrankingDialect kDialect = {NotAKey, NotACount, true};

// The match is exact, case included: "Best" throws. kNone is never returned; it stays the mark of
// a command line without a command.
TreportCommand CommandNamed(std::string_view name) {
  if (name == "best") return TreportCommand::kBest;
  if (name == "csv") return TreportCommand::kCsv;
  if (name == "json") return TreportCommand::kJson;
  if (name == "summary") return TreportCommand::kSummary;
  throw EUsage("unknown command '" + std::string(name) + "'");
}

}  // namespace

TreportOptions ParseArguments(std::span<const std::string_view> args) {
  TreportOptions options;
  const cli::Targuments parsed = cli::Parse(kOptions, args);
  // Comparing data pointers asks whether the operand is the very first argument, not whether the
  // text is equal. It relies on Parse returning views of the caller's characters, not copies.
  std::span<const std::string_view> operands = parsed.operands;
  // The command is the first word, when it comes before any option.
  if (!args.empty() && !operands.empty() && operands[0].data() == args[0].data() &&
      args[0] != "-") {
    options.command = CommandNamed(operands[0]);
    // For "best --top 5 rcon.txt" this leaves rcon.txt as the one operand, which is then the file.
    operands = operands.subspan(1);
  }
  for (const cli::Tgiven& given : parsed.options) {
    const std::string_view flag = given.option->name;
    const std::string_view value = given.value;
    // A pointer comparison, valid because given.option points into kOptions itself.
    const bool common = given.option < kOptions + kCommonOptions;
    // Parse knows one table for all commands, so "csv --top 5" gets through it and is refused
    // here. Without a command the same message appears, even for --top.
    if (!common && options.command != TreportCommand::kBest) {
      throw EUsage(std::string(flag) + " belongs to the best command");
    }
    if (flag == "--help") {
      options.help = true;
    } else if (flag == "--version") {
      options.version = true;
    } else if (flag == "--table") {
      options.table = true;
    } else if (flag == "--vout") {
      // Ranked against 0 V or below, every error would be relative to nothing.
      options.Vout = Exact(flag, value, quantity::kVoltage, quantity::Tsign::kAbove0);
    } else if (flag == "--ri") {
      options.Ri = Exact(flag, value, quantity::kResistance, quantity::Tsign::kNotNegative);
    } else {
      // The call stands outside the assert because NDEBUG removes the assert's expression, and the
      // option would then be dropped. A new row in kOptions that isn't a ranking option needs its
      // own branch above.
      [[maybe_unused]] const bool ranking =
          TakeRankingOption(flag, value, kDialect, options.criteria, options.top);
      assert(ranking && "every other option of the table is one of the ranking's");
    }
  }
  // Help and version return before the checks below, so they work without a command or a file. A
  // misplaced option or an unknown first word has already thrown by now.
  if (options.help || options.version) return options;
  if (options.command == TreportCommand::kNone) {
    if (!operands.empty()) throw EUsage("unknown command '" + std::string(operands[0]) + "'");
    throw EUsage("no command given");
  }
  if (operands.size() > 1) throw EUsage("only one report at a time");
  // Without an operand the default of TreportOptions stays.
  if (!operands.empty()) options.file = std::string(operands[0]);
  const Tkey key = options.criteria.key;
  // Combinations are checked after the loop, since --by and --ri may come in either order.
  if (key == Tkey::kRi && !options.Ri) throw EUsage("--by ri needs --ri OHMS");
  if (key != Tkey::kRi && options.Ri) {
    throw EUsage("--ri is only for --by ri; it would be ignored here");
  }
  // The table has an error column, so with --table a given Vout counts under every key.
  if (options.Vout && !RanksAgainstVout(key) && !options.table) {
    throw EUsage("--vout is for --by error, worst or parts, or --table; it would be ignored here");
  }
  CheckRiFilters(options.criteria.filters);
  return options;
}

// The strings are static, built once on the first call, so the returned view stays valid after the
// return. The order of texts must follow TreportCommand's values, with kNone as 0 for the tool's
// general help; a new command needs its entry at the matching place.
std::string_view HelpText(TreportCommand command) {
  static const std::string statuses = cli::StatusLines(kStatuses);
  static const std::string texts[] = {
      ToolHelp() + statuses,
      BestHelp() + statuses,
      std::string(kCsvHelp) + statuses,
      std::string(kJsonHelp) + statuses,
      std::string(kSummaryHelp) + statuses,
  };
  return texts[static_cast<int>(command)];
}

std::span<const cli::Toption> OptionTable() { return kOptions; }
std::span<const cli::Tstatus> ExitStatuses() { return kStatuses; }

}  // namespace merantok::report
