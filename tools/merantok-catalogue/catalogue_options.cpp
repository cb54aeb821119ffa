/*
 * Turns a command line into one options record and builds the help text from the same tables the
 * parser reads. cli::Parse matches the arguments against kOptions; ParseArguments then settles
 * help and version, next checking or fixing, and only after those converts the values of a
 * catalogue to make. Each value is checked as it is converted, and CheckCombination then judges
 * them together. The order of kOptions matters: the bounds below it cut the table into groups for
 * the help text and decide which options may not stand beside --check or --fix. A bad command line
 * leaves as EUsage.
 */
#include "tools/merantok-catalogue/catalogue_options.h"

#include <iterator>
#include <string>

#include "catalogue/quantities.h"

namespace merantok::maker {

namespace {

// Shown by --help and handed out by ExitStatuses, so the documents can be held to the same
// numbers.
constexpr cli::Tstatus kStatuses[] = {
    {0,
     "the catalogue is written; with --check it reads as meant, with --fix\n"
     "all is put right"},
    {1,
     "the output could not be written; with --check problems are listed\n"
     "(or the file is no catalogue), with --fix something could not be put\n"
     "right (listed on standard error)"},
    {2,
     "bad arguments; with --check or --fix also a file that cannot be read\n"
     "or written, or an output that is the catalogue itself"},
};

// The making options, then checking and fixing, then help and version.
constexpr cli::Toption kOptions[] = {
    {"--eseries",
     "NAME",
     "E3, E6, E12, E24, E48, E96 or E192: the standard\n"
     "preferred values, irregular members included",
     {},
     "--series"},
    {"--from", "OHMS", "lowest value, inclusive"},
    {"--to", "OHMS",
     "highest value, inclusive. OHMS is whole ohms (a bare\n"
     "number is ohms): 470, 4.7k, 4k7, 1M, 220R, 10 kohm,\n"
     "at most 2147483647"},
    {"--decades", "A-B",
     "whole decades instead: from 10^A ohms to the\n"
     "series' last value below 10^(B+1); --decades 3\n"
     "alone is 1k to 9.1k (E24). A and B go from 0 to 8"},
    {"--log", "N",
     "N distinct whole-ohm values spread logarithmically\n"
     "from --from to --to, both ends included (for\n"
     "benchmarks)"},
    {"--power", "P",
     "maximum power of one resistor: 250mW or 0.25W; a bare\n"
     "number is milliwatts, and below 1 it is refused as\n"
     "probably meant in watts",
     "250mW"},
    {"--tolerance", "PERCENT",
     "resistor tolerance in percent (5 or 5%); the default\n"
     "is the one the series is designated for: E3 40, E6 20,\n"
     "E12 10, E24 5, E48 2, E96 1, E192 0.5; 1 with --log.\n"
     "Up to three decimals, written as e.g. T5e-1 so that\n"
     "any decimal separator reads it"},
    {"--check", "",
     "read FILE (default rset.in) as merantok reads it and list\n"
     "every line that does not read as meant"},
    {"--fix", "", "write FILE (default rset.in) put right to standard output"},
    {"--output", "FILE", "with --fix: write to FILE instead of standard output", {}, "-o"},
    {"--in-place", "",
     "with --fix: replace the catalogue itself, through a temporary\n"
     "file beside it"},
    {"--help", "", "show this help", {}, "-h"},
    {"--version", "", "show the tool's version"},
};
// Exclusive ends of the groups in kOptions: entries 0 to 4 choose values, 5 and 6 set limits, 7 to
// 10 check and fix, and the rest are --help and --version. An option added to a group moves that
// group's bound and the later ones; otherwise the help lists options under the wrong heading, and
// kLimitOptions misjudges what may stand beside --check.
constexpr std::size_t kValueOptions = 5;   // --eseries to --log
constexpr std::size_t kLimitOptions = 7;   // then --power and --tolerance
constexpr std::size_t kCheckOptions = 11;  // then --check to --in-place

// Half-open: Slice(5, 7) is --power and --tolerance. subspan requires from <= to <= the table's
// size.
std::span<const cli::Toption> Slice(std::size_t from, std::size_t to) {
  return std::span<const cli::Toption>(kOptions).subspan(from, to - from);
}

// The option and status lists come from the tables, so a changed entry reaches the help by itself.
// Numbers quoted in the prose, such as the decades or the largest line count, have to be changed
// by hand.
std::string Help() {
  return R"(Usage: merantok-catalogue --eseries NAME (--from OHMS --to OHMS | --decades A-B)
                          [--power P] [--tolerance PERCENT]
       merantok-catalogue --log N --from OHMS --to OHMS [--power P] [--tolerance PERCENT]
       merantok-catalogue --check [FILE]
       merantok-catalogue --fix [FILE] [-o FILE | --in-place]
       merantok-catalogue --help | --version

Writes a resistor catalogue for merantok to standard output: a remark line
naming what was generated, the P (power) and T (tolerance) lines, then one
value per line in whole ohms, every line ended with CR LF. Save it as rset.in
in the directory where merantok runs:

  merantok-catalogue --eseries E24 --from 10 --to 1M > rset.in

Values:
)" + cli::OptionLines(Slice(0, kValueOptions)) +
         R"(
Limits:
)" + cli::OptionLines(Slice(kValueOptions, kLimitOptions)) +
         R"(
Whole ohms only: a catalogue cannot hold sub-ohm or fractional values, so
nothing below 1 ohm can be asked for, and a series range must start where
all its values are whole: at 10 ohms for E3 to E24 (--decades 1-...), at
100 ohms for E48 to E192 (--decades 2-...).

merantok reads at most 490700 lines of a catalogue, and with paralleling it
can hold the pairs of at most 989 values: a longer catalogue gets a warning.

Checking a catalogue:
)" + cli::OptionLines(Slice(kLimitOptions, kCheckOptions)) +
         R"(
--check uses this system's decimal separator for P and T lines and lists
each problem as FILE:LINE: problem, and what to do; line numbers are an
editor's (CR LF, LF or CR each end a line). A P value below 1 (milliwatts)
or a T value above 20 or below 0.01 (percent) is listed as probably meant
in other units, with the line to write. It reads in bounded memory, stops
after the lines merantok reads, and says once when a file is no catalogue.

--fix writes CR LF line ends, values in whole ohms (4k7 becomes 4700), no
blanks or tabs where merantok stops at them, P and T in capitals and
without a decimal separator (T0,5 becomes T5e-1), repeated values made
comments; comments and remarks stay. A line it cannot put right (4R7 is
not a whole number of ohms) becomes a comment quoting it, "; not fixed,
...: 4R7", and is listed on standard error like --check lists it; so is a
P or T line whose units look wrong, kept as it stands. Without -o or
--in-place it changes no file:
  merantok-catalogue --fix rset.in -o fixed.in
  merantok-catalogue --fix rset.in --in-place
'merantok-catalogue --fix rset.in > rset.in' would read a catalogue the
shell has already emptied: the tool sees this, writes nothing and says so.

)" + cli::OptionLines(Slice(kCheckOptions, std::size(kOptions))) +
         "\n" + cli::StatusLines(kStatuses);
}

// Takes exactly one digit. The size is tested before text[0] is read, so the empty text after the
// dash in "1-" ends in the error, as "12" does. `whole` is the option's full value, quoted so that
// the user sees what was typed.
int ParseDecade(std::string_view text, std::string_view whole) {
  if (text.size() != 1 || text[0] < '0' || text[0] > '0' + kHighestDecade) {
    throw EUsage("--decades '" + std::string(whole) + "': decades are 0 to " +
                 std::to_string(kHighestDecade) + ", written A-B or A (3-5: from 1k to below 1M)");
  }
  return text[0] - '0';
}

void ParseDecades(std::string_view text, TcatalogueOptions& options) {
  if (options.first_decade) throw EUsage("--decades given twice");
  const std::size_t dash = text.find('-');
  // Without a dash, substr(0, npos) takes the whole text, so "3" becomes 3 to 3. Only the first
  // dash divides: "1-2-3" leaves "2-3" for the last decade, which is refused for its length.
  const int first = ParseDecade(text.substr(0, dash), text);
  const int last =
      dash == std::string_view::npos ? first : ParseDecade(text.substr(dash + 1), text);
  if (last < first) {
    throw EUsage("--decades '" + std::string(text) + "': the first decade is above the last");
  }
  // Set together, so testing first_decade alone tells whether --decades was given.
  options.first_decade = first;
  options.last_decade = last;
}

std::int64_t ParseCount(std::string_view text) {
  std::int64_t count = 0;
  // Nine digits at most, so 999999999 is the largest count and "9999999999" is refused. A sign is
  // no digit either, which turns "-5" away here.
  bool valid = !text.empty() && text.size() <= 9;
  for (char c : text) {
    valid = valid && c >= '0' && c <= '9';
    count = count * 10 + (c - '0');
  }
  if (!valid) throw EUsage("--log '" + std::string(text) + "': not a count of values");
  // 0 and 1 are well-formed numbers, so they get a message of their own: a spread that includes
  // both ends needs two values.
  if (count < 2) throw EUsage("--log '" + std::string(text) + "': at least 2 values");
  return count;
}

// Runs once every option is converted, since options may come in any order. The order of the tests
// picks the message when several apply: an empty command line is told to choose --eseries or
// --log, not that --from is missing.
void CheckCombination(const TcatalogueOptions& options) {
  if (options.series && options.log) throw EUsage("give either --eseries or --log, not both");
  if (!options.series && !options.log) throw EUsage("give --eseries NAME or --log N");
  // One end is enough to conflict: "--decades 1-3 --from 10" is refused for mixing the two forms,
  // not for lacking --to.
  const bool has_range = options.from || options.to;
  if (options.first_decade && has_range) {
    throw EUsage("give either --decades or --from and --to, not both");
  }
  if (options.first_decade && options.log) {
    throw EUsage("--log takes its range from --from and --to, not --decades");
  }
  // Both ends are known to be there before the comparison dereferences them. Equal ends pass here.
  if (!options.first_decade) {
    if (!options.from) throw EUsage("--from is missing");
    if (!options.to) throw EUsage("--to is missing");
    if (*options.from > *options.to) throw EUsage("--from is above --to");
  }
  // Held in thousandths of a milliwatt, 62.5 being 62500. A power that was not given stays empty
  // and is not tested.
  if (options.power_milli && *options.power_milli == 0) {
    throw EUsage("--power must be above 0: merantok needs a power limit");
  }
  // Held in thousandths of a percent: 5% is 5000, so 100000 is 100% itself and is refused, while
  // 99.999% passes.
  if (options.tolerance_milli && *options.tolerance_milli >= 100000) {
    throw EUsage("--tolerance must be below 100 percent");
  }
}

// Serves both a making option beside `flag` and an empty file name after it.
[[noreturn]] void GoesAlone(std::string_view flag) {
  throw EUsage(std::string(flag) + " goes alone: write " + std::string(flag) + " [FILE]");
}

}  // namespace

// Goes from the most decisive option down, returning as soon as one settles the matter. The
// record's file and output are views, so the text they point to must outlive it.
TcatalogueOptions ParseArguments(std::span<const std::string_view> args) {
  TcatalogueOptions options;
  const cli::Targuments parsed = cli::Parse(kOptions, args);
  // Answered before any value is looked at, so "--series E99 --help" shows the help. cli::Parse
  // has already run, so an unknown option still fails.
  if (parsed.Has("--help")) {
    options.help = true;
    return options;
  }
  if (parsed.Has("--version")) {
    options.version = true;
    return options;
  }
  const bool check = parsed.Has("--check");
  const bool fix = parsed.Has("--fix");
  if (check && fix) throw EUsage("give either --check or --fix, not both");
  // Stands before the branch below so that it also covers making a catalogue. The message uses the
  // table's long name, so a stray -o is reported as --output.
  for (const char* name : {"--output", "--in-place"}) {
    if (parsed.Has(name) && !fix) throw EUsage(std::string(name) + " belongs to --fix");
  }
  if (check || fix) {
    const std::string_view action = check ? "--check" : "--fix";
    options.action = check ? Taction::kCheck : Taction::kFix;
    // Relies on given.option pointing into kOptions: an address below the bound means one of
    // --eseries to --tolerance, which describe a catalogue to make.
    for (const cli::Tgiven& given : parsed.options) {
      if (given.option < kOptions + kLimitOptions) GoesAlone(action);
    }
    if (parsed.operands.size() > 1) {
      throw EUsage(std::string(action) + " takes one file at most, not '" +
                   std::string(parsed.operands[1]) + "'");
    }
    // Without an operand the file stays kDefaultCatalogue. An operand that is present but empty is
    // refused, not taken for the default.
    if (!parsed.operands.empty()) {
      if (parsed.operands[0].empty()) GoesAlone(action);
      options.file = parsed.operands[0];
    }
    if (parsed.Has("--output") && parsed.Has("--in-place")) {
      throw EUsage("give either -o FILE or --in-place, not both");
    }
    // An empty output stands for standard output in the record, so an empty name given with -o
    // must be refused here, or it would silently send the catalogue there.
    if (const auto output = parsed.Value("--output")) {
      if (output->empty()) throw EUsage("-o wants a file name");
      options.output = *output;
    }
    options.in_place = parsed.Has("--in-place");
    return options;
  }
  if (!parsed.operands.empty()) {
    throw EUsage("unexpected argument '" + std::string(parsed.operands[0]) + "'");
  }
  // Values are converted in the order typed, so the first bad one is reported. The comparisons use
  // the table's name, which is how --series arrives as --eseries.
  for (const cli::Tgiven& given : parsed.options) {
    const std::string_view name = given.option->name;
    const std::string_view value = given.value;
    if (name == "--eseries") {
      options.series = FindSeries(value);
      if (!options.series) {
        // Quotes the spelling the user typed, so "--series E25" is answered in terms of --series.
        throw EUsage(std::string(given.spelled) + " '" + std::string(value) +
                     "': not a series; use E3, E6, E12, E24, E48, E96 or E192");
      }
    } else if (name == "--log") {
      options.log = ParseCount(value);
    } else if (name == "--from") {
      options.from = ParseOhms(name, value);
    } else if (name == "--to") {
      options.to = ParseOhms(name, value);
    } else if (name == "--decades") {
      ParseDecades(value, options);
    } else if (name == "--power") {
      options.power_milli = ParsePowerMilli(name, value);
    } else if (name == "--tolerance") {
      options.tolerance_milli = ParsePercentMilli(name, value);
    }
  }
  CheckCombination(options);
  return options;
}

// Built on the first call and kept until the program ends. The returned view points into this
// string, so the string has to be static.
std::string_view HelpText() {
  static const std::string text = Help();
  return text;
}

// Both tables have static storage, so the spans stay valid for as long as the program runs.
std::span<const cli::Toption> OptionTable() { return kOptions; }
std::span<const cli::Tstatus> ExitStatuses() { return kStatuses; }

}  // namespace merantok::maker
