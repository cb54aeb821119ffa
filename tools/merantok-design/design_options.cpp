/*
 * Turns the command line of the divider design into a TdesignOptions and builds the help from the
 * same tables. ParseOptions splits the arguments by kOptions and passes them to Read, which
 * converts the electrical values, lets ReadParts fill in the resistors, and then takes the ranking
 * and the output format. The first fault found ends the work with an exception, so the order of
 * the steps decides which one the user hears of. An EDesignInput thrown on the way leaves
 * ParseOptions as cli::EUsage.
 */
#include "tools/merantok-design/design_options.h"

#include <algorithm>
#include <iterator>

#include "design/catalogue_text.h"
#include "design/question.h"
#include "quantity/quantity.h"
#include "tools/merantok-design/jobs.h"

namespace merantok::design {

namespace {

// Parsing, the help text and the defaults of the ranking options all draw on this table. An empty
// second field marks an option without a value; a fourth one is its default, as "parts" for --by.
// A new entry is accepted and shown in the help at once, but has no effect until Read or ReadParts
// asks for it.
constexpr cli::Toption kOptions[] = {
    {"--vin", "V", "input voltage: 12, 12V, 3.3 V, 500mV (bare: volts)"},
    {"--vout", "V", "wanted output voltage; the error is measured against it as written"},
    {"--deviation", "PCT", "allowed deviation of the output: 1 or 1%, below 100"},
    {"--load", "R",
     "load across the lower element: 100k, 4k7, 1M, 220R, 2.2kΩ,\n"
     "10 kohm, 1e5; a bare number is ohms (--load 100 is 100 ohms,\n"
     "not 100k); none or inf for no load"},
    {"--ri-max", "R", "internal resistance of the divider below R, R excluded"},
    {"--ri-min", "R", "internal resistance of the divider above R, R excluded"},
    {"--eseries", "NAME", "a standard series instead of a file: E3 to E192"},
    {"--from", "R", "with --eseries: the lowest value"},
    {"--to", "R", "with --eseries: the highest value"},
    {"--power", "P",
     "maximum dissipation of one resistor: 250mW, 0.25W; a bare\n"
     "number is milliwatts, below 1 refused as probably watts\n"
     "(instead of the P line)"},
    {"--tolerance", "PCT", "the resistors' tolerance: 1 or 1% (instead of the T line)"},
    {"--parallel", "", "add every parallel pair of the values"},
    {"--series", "", "add every series pair of the values"},
    kStockOption,
    kReuseOption,
    kReuseFileOption,
    {"--by", "KEY", "rank by error, worst, current, ri, parts or new", "parts"},
    {"--ri", "R", "with --by ri: the internal resistance wanted"},
    report::RankingOption(report::TrankingOption::kTop, "list the N best, 1 to 1000"),
    report::RankingOption(report::TrankingOption::kSingles, "no pair on either side"),
    report::RankingOption(report::TrankingOption::kMaxSpread,
                          "the larger tolerance spread at most PCT"),
    report::RankingOption(report::TrankingOption::kMaxCurrent,
                          "the divider current at most I: 1.5mA, 500uA\n"
                          "(a bare number is milliamperes)"),
    {"--lines", "", "print the configuration lines as the report writes them"},
    {"--csv", "", "print CSV rows"},
    {"--json", "", "print one JSON document"},
    {"--report", "FILE", "also write the full report of every passing configuration"},
    {"--help", "", "show this help"},
    {"--version", "", "show the version"},
};

constexpr cli::Tstatus kStatuses[] = {
    {kFound, "configurations found"},
    {kNothingPasses, "nothing passes: the diagnosis says which limits rejected what"},
    {kBadInput, "bad command line or catalogue"},
    {kCantReadOrWrite, "the catalogue cannot be read, or the output or report cannot be written"},
};

// The Tdecimal of the ranking from the plain decimal of `option`'s value; one
// with more digits than a Tdecimal holds (a float's smallest values written
// out with forty digits) is refused.
report::Tdecimal Decimal(std::string_view option, std::string_view text, const std::string& plain) {
  // What is parsed is the plain decimal; the text as typed serves the message alone, so that users
  // see their own spelling.
  report::Tdecimal value;
  if (!report::Tdecimal::Parse(plain, value)) {
    throw cli::EUsage(std::string(option) + " '" + std::string(text) +
                      "': more digits than an exact decimal of the report holds");
  }
  return value;
}

// Below this a bare resistance may have been meant in kilo-ohms, as the
// program's dialogue asks for them.
constexpr float kKiloOhm = 1000;

std::string NotAKey(std::string_view name) {
  // kNewKey is added by hand because Read deals with it itself and doesn't pass it to the report's
  // ranking options.
  return "--by '" + std::string(name) + "': one of " + report::KeyNames(", ") + ", " +
         std::string(kNewKey);
}

std::string NotACount(std::string_view text) {
  // An empty value gets its own words, since quoting it would show just a pair of quotes.
  if (text.empty()) return "--top needs a number";
  return "--top '" + std::string(text) + "': a whole number from 1 to " +
         std::to_string(report::kMaxTop);
}

// The ranking's filters are the report's but for Ri: --ri-min and --ri-max
// are the design's own window.
constexpr report::TrankingDialect kDialect = {NotAKey, NotACount, false};

// Whether a resistance of the question was written without a unit and
// came to less than a kilo-ohm.
bool BareBelowKiloOhm(std::string_view option, std::string_view text, float ohms) {
  // The text is read a second time because the float no longer tells whether a unit was written.
  // So --load 100 counts, while 100R has a unit, 1000 is not below the limit, and none is
  // infinite.
  const quantity::Tscanned q =
      quantity::Read(option, text, quantity::kResistance, quantity::Tsign::kAny, true);
  return !q.infinite && q.Bare() && ohms < kKiloOhm;
}

void Require(const cli::Targuments& parsed, std::string_view name, std::string_view what) {
  if (!parsed.Has(name)) {
    throw cli::EUsage("missing " + std::string(name) + " (" + std::string(what) + ")");
  }
}

TdesignOptions Read(const cli::Targuments& parsed) {
  TdesignOptions o;
  o.help = parsed.Has("--help");
  o.version = parsed.Has("--version");
  // Returns before anything is required, so --help works without the six values. The other fields
  // then keep their defaults and must not be taken for a question.
  if (o.help || o.version) return o;

  // Takes the value without looking whether there is one, so it may be called only after Require
  // or Has has confirmed the option.
  const auto value = [&](std::string_view name) { return *parsed.Value(name); };
  // All six are looked for before the first is converted: with nothing but a malformed --vin, the
  // missing --vout is what gets reported.
  Require(parsed, "--vin", "the input voltage, such as --vin 12");
  Require(parsed, "--vout", "the output voltage, such as --vout 5");
  Require(parsed, "--deviation", "the allowed deviation in percent, such as --deviation 1");
  Require(parsed, "--load", "the load resistance, such as --load 100k");
  Require(parsed, "--ri-max", "the highest internal resistance, such as --ri-max 10k");
  Require(parsed, "--ri-min", "the lowest internal resistance, such as --ri-min 100");
  // Voltage also hands out the plain decimal of what it read. That of the input voltage isn't used
  // again; that of the output voltage is kept in Vout_text for the exact ranking below.
  std::string plain;
  o.design.Vin = Voltage("--vin", value("--vin"), plain);
  o.design.Vout = Voltage("--vout", value("--vout"), o.Vout_text);
  // Equal voltages are refused too: --vin 12 --vout 12 leaves nothing to divide.
  if (!(o.design.Vout < o.design.Vin)) {
    throw cli::EUsage("--vout " + std::string(value("--vout")) + " is not below --vin " +
                      std::string(value("--vin")) + ": a divider only lowers the voltage");
  }
  o.design.Accuracy = Deviation("--deviation", value("--deviation"));
  o.design.Rload = Load("--load", value("--load"));
  o.design.RiMax = Resistance("--ri-max", value("--ri-max"));
  o.design.RiMin = Resistance("--ri-min", value("--ri-min"));
  // Both limits are themselves excluded, so equal ones would leave no resistance between them.
  if (!(o.design.RiMin < o.design.RiMax)) {
    throw cli::EUsage("--ri-min " + std::string(value("--ri-min")) + " is not below --ri-max " +
                      std::string(value("--ri-max")));
  }
  // Such values are kept and not refused. With --load 100 --ri-max 10k --ri-min 100, bare_ohms
  // gets --load and --ri-min, each with its text as typed.
  for (const auto& [name, ohms] :
       {std::pair{"--load", o.design.Rload}, std::pair{"--ri-max", o.design.RiMax},
        std::pair{"--ri-min", o.design.RiMin}}) {
    if (BareBelowKiloOhm(name, value(name), ohms)) {
      o.bare_ohms.emplace_back(name, value(name));
    }
  }

  ReadParts(parsed, o);
  // In the table's order: of two bad values, the one listed first is named.
  // One not given takes the table's default, as help shows it.
  const auto rank = [&](std::string_view name) {
    // The search result is used without a test for the end of the table, so rank may be given only
    // names that stand in kOptions.
    const auto option = std::find_if(std::begin(kOptions), std::end(kOptions),
                                     [&](const cli::Toption& each) { return each.name == name; });
    const std::string_view given = parsed.Value(name).value_or(option->fallback);
    // An option neither given nor provided with a default is passed over and leaves the criteria
    // alone. One given with an empty value still goes on, so that it is refused and not silently
    // ignored.
    if (parsed.Has(name) || !given.empty()) {
      report::TakeRankingOption(name, given, kDialect, o.criteria, o.top);
    }
  };
  // Without --by there is no value to equal the key, and the other branch takes the default from
  // the table.
  if (parsed.Value("--by") == kNewKey) {
    // The new values first, then the parts key.
    o.by_new = true;
    o.criteria.key = report::Tkey::kParts;
  } else {
    rank("--by");
  }
  if (parsed.Has("--ri")) {
    // The key must be settled by now, which is why --by is handled before --ri whatever their
    // order on the command line.
    if (o.criteria.key != report::Tkey::kRi) throw cli::EUsage("--ri goes with --by ri");
    std::string ohms;
    // Called for its checks and for the plain decimal; the float it returns is dropped, because
    // the ranking works with exact decimals.
    Resistance("--ri", value("--ri"), ohms);
    o.criteria.Ri = Decimal("--ri", value("--ri"), ohms);
  } else if (o.criteria.key == report::Tkey::kRi) {
    throw cli::EUsage("--by ri needs --ri R, the internal resistance wanted");
  }
  // Made from the text and not from the float: 3.3 has no exact float, and the error has to be
  // measured against 3.3 as written.
  o.criteria.Vout = Decimal("--vout", value("--vout"), o.Vout_text);
  for (const std::string_view name : {"--top", "--singles", "--max-spread", "--max-current"}) {
    rank(name);
  }

  // Counted because each format given overwrites the one before: --csv --json would quietly end as
  // JSON, but the count of 2 refuses it. With none given the default output stays.
  int outputs = 0;
  for (const auto& [name, kind] :
       {std::pair{"--lines", Toutput::kLines}, std::pair{"--csv", Toutput::kCsv},
        std::pair{"--json", Toutput::kJson}}) {
    if (parsed.Has(name)) {
      o.output = kind;
      ++outputs;
    }
  }
  if (outputs > 1) throw cli::EUsage("--lines, --csv and --json exclude each other");
  if (parsed.Has("--report")) {
    o.report_file = value("--report");
    if (o.report_file.empty()) throw cli::EUsage("--report needs a file name");
  }
  return o;
}

}  // namespace

// Fills in which resistors to use: a series or a file, their limits, pairs, stock and reuse. File,
// limits and board keep what the caller's options held unless the command line names them. An
// EDesignInput from a bad value is not translated here; a caller other than ParseOptions has to
// expect it.
void ReadParts(const cli::Targuments& parsed, TpartsOptions& o) {
  const auto value = [&](std::string_view name) { return *parsed.Value(name); };
  // --from or --to alone is enough to mean a series, so the message names the missing --eseries
  // instead of ignoring the range.
  const bool series_given = parsed.Has("--eseries") || parsed.Has("--from") || parsed.Has("--to");
  if (series_given) {
    if (!parsed.operands.empty()) {
      throw cli::EUsage("give a catalogue file or --eseries, not both");
    }
    Require(parsed, "--eseries", "the series, such as --eseries E24");
    Require(parsed, "--from", "the lowest value, such as --from 10");
    Require(parsed, "--to", "the highest value, such as --to 1M");
    o.eseries = value("--eseries");
    o.from = value("--from");
    o.to = value("--to");
    // Made once here as well, so that a bad series or range is a usage
    // error like every other of the command line.
    SeriesCatalogue(o.eseries, o.from, o.to);
  }
  if (parsed.operands.size() > 1) throw cli::EUsage("more than one catalogue file given");
  // Without an operand the file name already in the options stays.
  if (parsed.operands.size() == 1) o.file = parsed.operands[0];
  if (parsed.Has("--power")) o.Pmax = Power("--power", value("--power"));
  if (parsed.Has("--tolerance")) o.TolPercent = Tolerance("--tolerance", value("--tolerance"));
  o.parallel = parsed.Has("--parallel");
  o.series = parsed.Has("--series");
  o.stock = parsed.Has("--stock");
  if (parsed.Has("--reuse")) o.board = BoardList("--reuse", value("--reuse"));
  if (parsed.Has("--reuse-file")) {
    const std::string file(value("--reuse-file"));
    // Standard input can be read just once; the second reader would find it at its end. With a
    // series no catalogue is read, so the list may come from there.
    if (file == "-" && o.file == "-" && o.eseries.empty()) {
      throw cli::EUsage("standard input holds the catalogue or the reuse list, not both");
    }
    std::string bytes;
    const int code = ReadCatalogueBytes(file, bytes);
    // The list is read during parsing, so a file that can't be read is reported as a usage error,
    // like a bad value given to --reuse.
    if (code != 0) throw cli::EUsage(cli::CantRead(file == "-" ? "standard input" : file, code));
    const std::vector<TboardValue> read = BoardFile(file == "-" ? "standard input" : file, bytes);
    // --reuse may already have made the list, and then the file's values are added behind its own,
    // repeated ones included. An empty list is still a list, not the same as neither option given.
    if (!o.board) o.board.emplace();
    o.board->insert(o.board->end(), read.begin(), read.end());
  }
}

// The table is static, so the span stays valid for the whole run.
std::span<const cli::Toption> OptionTable() { return kOptions; }

std::span<const cli::Tstatus> ExitStatuses() { return kStatuses; }

TdesignOptions ParseOptions(std::span<const std::string_view> args) {
  // Outside the try block: what is translated there are the faults in the values, found once the
  // arguments have been split.
  const cli::Targuments parsed = cli::Parse(kOptions, args);
  try {
    return Read(parsed);
  } catch (const EDesignInput& error) {
    throw cli::EUsage(error.what());
  }
}

std::string HelpText() {
  // Only the usage lines and the introduction are written by hand. An option that becomes required
  // has to be added to them here, while the jobs, options and statuses follow from their tables.
  return "Usage: merantok-design [divider] --vin V --vout V --deviation PCT --load R\n"
         "                                 --ri-max R --ri-min R [OPTIONS] [FILE]\n"
         "       merantok-design JOB [OPTIONS] [FILE]\n"
         "The best voltage dividers from a catalogue of resistors (FILE, default\n"
         "rset.in; - reads standard input), by merantok's own formulas and limits,\n"
         "the fewest resistors first, or what it would take when nothing passes.\n\n" +
         JobLines() + "\n" + cli::OptionLines(kOptions) + "\n" + cli::StatusLines(kStatuses);
}

}  // namespace merantok::design
