// The command line of merantok-design: the option table its parser and
// --help are made from, and the design it asks for.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/design.h"
#include "design/parts_on_hand.h"
#include "host/tool_cli.h"
#include "ranking/ranking.h"
#include "ranking/ranking_options.h"

namespace merantok::design {

enum class Toutput { kTable, kLines, kCsv, kJson };

// Where every job's parts come from and which pairs join them.
struct TpartsOptions {
  // A file ("-" standard input), or a series.
  std::string file = "rset.in";
  std::string eseries, from, to;
  std::optional<float> Pmax, TolPercent;  // override the catalogue's
  bool parallel = false;
  bool series = false;
  // The parts on hand: --stock, the values of --reuse and --reuse-file
  // together, and whether --by new ranks by them.
  bool stock = false;
  std::optional<std::vector<TboardValue>> board;
  bool by_new = false;
};

// The parts-on-hand options, in every job's table alike.
inline constexpr cli::Toption kStockOption = {
    "--stock", "",
    "the catalogue lists each resistor owned: a value listed k times\n"
    "is used at most k times in one answer"};
inline constexpr cli::Toption kReuseOption = {
    "--reuse", "LIST",
    "values already on the board: 10k,4k7,100k; each answer says\n"
    "which of its values are new"};
inline constexpr cli::Toption kReuseFileOption = {
    "--reuse-file", "FILE", "the same, one value a line (a parts list's value column)"};
// The key --by new: the fewest values not on the board, then the fewest
// resistors, then the job's error.
inline constexpr std::string_view kNewKey = "new";

struct TdesignOptions : TpartsOptions {
  bool help = false;
  bool version = false;
  Tdesign design;
  std::string Vout_text;  // --vout as written, without its unit
  report::Tcriteria criteria;
  std::size_t top = report::kDefaultTop;
  Toutput output = Toutput::kTable;
  std::string report_file;  // empty: no report
  // The question's resistances written bare and below a kilo-ohm, as
  // option and text: perhaps meant in kilo-ohms, which a diagnosis names.
  std::vector<std::pair<std::string, std::string>> bare_ohms;
};

// The catalogue file or series, --power, --tolerance, --parallel,
// --series, --stock, --reuse and --reuse-file (the file read here), as
// every job reads them. Throws cli::EUsage, also for a reuse file that
// cannot be read, and EDesignInput for a line of it that is no resistance.
void ReadParts(const cli::Targuments& parsed, TpartsOptions& parts);

// The options and the exit statuses, as --help lists them.
std::span<const cli::Toption> OptionTable();
std::span<const cli::Tstatus> ExitStatuses();

// The arguments after the program name. Throws cli::EUsage for an
// unknown, repeated or conflicting option, a missing value, or a value out
// of range; EDesignInput texts become usage errors too.
TdesignOptions ParseOptions(std::span<const std::string_view> args);

// The whole --help text.
std::string HelpText();

// The exit statuses.
inline constexpr int kFound = 0;
inline constexpr int kNothingPasses = 1;
inline constexpr int kBadInput = cli::kBadArguments;
inline constexpr int kCantReadOrWrite = 3;

}  // namespace merantok::design
