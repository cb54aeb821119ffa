/*
 * Turns the command line into a Toptions, or throws UsageError with a message for the user.
 * ParseArguments goes over the arguments in three passes: help and version first, then --check and
 * --fix, which ParseCheckOrFix handles by itself, and last the flags that take a value. In that
 * last pass TakeFlag splits off one flag at a time and its parsed value goes into an optional in
 * Toptions; an optional already set gives away a repeated flag. CheckCombination runs after the
 * last flag, because flags may come in any order and only then is it known which were given
 * together.
 */
#include "catalogue_maker/catalogue_options.h"

#include <string>

#include "catalogue_maker/quantities.h"

namespace merantok::maker {

namespace {

// The limits and defaults in this text are typed out, so they do not follow the code: after a
// change to kHighestDecade, for one, the decade range given here has to be changed by hand.
constexpr std::string_view kHelp =
    R"(Usage: merantok-catalogue --series NAME (--from OHMS --to OHMS | --decades A-B)
                          [--power MW] [--tolerance PERCENT]
       merantok-catalogue --log N --from OHMS --to OHMS [--power MW] [--tolerance PERCENT]
       merantok-catalogue --check [FILE]
       merantok-catalogue --fix [FILE]
       merantok-catalogue --help | --version

Writes a resistor catalogue for merantok to standard output: a remark line
naming what was generated, the P (power) and T (tolerance) lines, then one
value per line in whole ohms, every line ended with CR LF. Save it as rset.in
in the directory where merantok runs:

  merantok-catalogue --series E24 --from 10 --to 1M > rset.in

Values:
  --series NAME    E3, E6, E12, E24, E48, E96 or E192: the standard preferred
                   values, irregular members included.
  --from OHMS      lowest value, inclusive;
  --to OHMS        highest value, inclusive. OHMS is whole ohms with an
                   optional k, M or G: 470, 4.7k, 4k7, 1M (at most 2147483647).
  --decades A-B    whole decades instead: from 10^A ohms to the series' last
                   value below 10^(B+1); --decades 3 alone is 1k to 9.1k (E24).
                   A and B go from 0 to 8.
  --log N          N distinct whole-ohm values spread logarithmically from
                   --from to --to, both ends included (for benchmarks).

Limits:
  --power MW       maximum power of one resistor in milliwatts (default 250).
  --tolerance PERCENT
                   resistor tolerance in percent; the default is the one the
                   series is designated for: E3 40, E6 20, E12 10, E24 5,
                   E48 2, E96 1, E192 0.5; 1 with --log. Up to three decimals,
                   written as e.g. T5e-1 so that any decimal separator reads it.

Whole ohms only: a catalogue cannot hold sub-ohm or fractional values, so
nothing below 1 ohm can be asked for, and a series range must start where
all its values are whole: at 10 ohms for E3 to E24 (--decades 1-...), at
100 ohms for E48 to E192 (--decades 2-...).

merantok reads at most 490700 lines of a catalogue, and with paralleling it
can hold the pairs of at most 989 values: a longer catalogue gets a warning.

Checking a catalogue:
  --check [FILE]   reads FILE (default rset.in) as merantok reads it, with
                   this system's decimal separator for P and T lines, and
                   lists every line that does not read as meant, one per line
                   as FILE:LINE: problem, and what to do. Line numbers are an
                   editor's: CR LF, LF or CR each end a line.
  --fix [FILE]     writes FILE put right to standard output: CR LF line ends,
                   values in whole ohms (4k7 becomes 4700), no blanks or tabs
                   where merantok stops at them, P and T in capitals and
                   without a decimal separator (T0,5 becomes T5e-1), repeated
                   values made comments; comments and remarks stay. A line it
                   cannot put right (4R7 is not a whole number of ohms) becomes
                   a comment quoting it, "; not fixed, ...: 4R7", and is listed
                   on standard error like --check lists it. It changes no file:
                     merantok-catalogue --fix rset.in > fixed.in

-h, --help shows this text, --version the tool's version.

Exit status: 0 written, 1 the output could not be written, 2 bad arguments.
With --check: 0 reads as meant, 1 problems listed. With --fix: 0 all put
right, 1 something could not be. For both, 2 bad arguments or a file that
cannot be read or written.
)";

// Both views point into the arguments they were cut from, so a Tflag is usable only as long as
// that text lives.
struct Tflag {
  std::string_view name;
  std::string_view value;
};

// "--flag value" or "--flag=value"; advances i past what it took.
Tflag TakeFlag(std::span<const std::string_view> args, std::size_t& i) {
  const std::string_view arg = args[i++];
  if (!arg.starts_with("--")) {
    throw UsageError("unexpected argument '" + std::string(arg) + "'");
  }
  const std::size_t equals = arg.find('=');
  // Splits at the first '=', so a value may hold further ones; "--from=" passes on an empty value.
  if (equals != std::string_view::npos) return {arg.substr(0, equals), arg.substr(equals + 1)};
  if (i == args.size()) throw UsageError(std::string(arg) + " needs a value");
  // The next argument is taken whatever it looks like: in "--from --to" the value of --from is
  // "--to".
  return {arg, args[i++]};
}

// T is deduced from both slot and value, so a parser must return exactly the type the optional
// holds. The value is parsed before the call: a second --log with a bad count is reported for the
// count, not as given twice.
template <typename T>
void SetOnce(std::optional<T>& slot, std::string_view flag, T value) {
  if (slot) throw UsageError(std::string(flag) + " given twice");
  slot = value;
}

// whole is the full --decades text and serves only the message. Comparing one character with '0' +
// kHighestDecade works as long as that constant is a single digit.
int ParseDecade(std::string_view text, std::string_view whole) {
  if (text.size() != 1 || text[0] < '0' || text[0] > '0' + kHighestDecade) {
    throw UsageError("--decades '" + std::string(whole) + "': decades are 0 to " +
                     std::to_string(kHighestDecade) +
                     ", written A-B or A (3-5: from 1k to below 1M)");
  }
  return text[0] - '0';
}

// Sets both decades together, so CheckCombination need test only first_decade. "3-5" splits into 3
// and 5, and "3" alone gives 3 and 3. In "3-", "-5" and "3-5-7" one part is not a single
// character, which ParseDecade refuses.
void ParseDecades(std::string_view text, Toptions& options) {
  if (options.first_decade) throw UsageError("--decades given twice");
  const std::size_t dash = text.find('-');
  const int first = ParseDecade(text.substr(0, dash), text);
  const int last =
      dash == std::string_view::npos ? first : ParseDecade(text.substr(dash + 1), text);
  if (last < first) {
    throw UsageError("--decades '" + std::string(text) + "': the first decade is above the last");
  }
  options.first_decade = first;
  options.last_decade = last;
}

// Accepts one to nine digits and nothing else, so at most 999999999; a sign, a blank or a suffix
// as in "1k" is refused.
std::int64_t ParseCount(std::string_view text) {
  std::int64_t count = 0;
  bool valid = !text.empty() && text.size() <= 9;
  for (char c : text) {
    valid = valid && c >= '0' && c <= '9';
    count = count * 10 + (c - '0');
  }
  if (!valid) throw UsageError("--log '" + std::string(text) + "': not a count of values");
  // LogValues divides by count - 1, which would be zero for a single value.
  if (count < 2) throw UsageError("--log '" + std::string(text) + "': at least 2 values");
  return count;
}

// What passes has one of two shapes: decades with a series, or both --from and --to with a series
// or a log count. The decade is tested for being set, not for its value, so decade 0 counts as
// given.
void CheckCombination(const Toptions& options) {
  if (options.series && options.log) throw UsageError("give either --series or --log, not both");
  if (!options.series && !options.log) throw UsageError("give --series NAME or --log N");
  const bool has_range = options.from || options.to;
  if (options.first_decade && has_range) {
    throw UsageError("give either --decades or --from and --to, not both");
  }
  if (options.first_decade && options.log) {
    throw UsageError("--log takes its range from --from and --to, not --decades");
  }
  if (!options.first_decade) {
    if (!options.from) throw UsageError("--from is missing");
    if (!options.to) throw UsageError("--to is missing");
    if (*options.from > *options.to) throw UsageError("--from is above --to");
  }
  if (options.power_milli && *options.power_milli == 0) {
    throw UsageError("--power must be above 0: merantok needs a power limit");
  }
  // The unit is a thousandth of a percent: 99999 (99.999 percent) passes and 100000 does not. Zero
  // passes here, while a power of zero is refused above.
  if (options.tolerance_milli && *options.tolerance_milli >= 100000) {
    throw UsageError("--tolerance must be below 100 percent");
  }
}

bool IsCheckOrFix(std::string_view arg) { return arg == "--check" || arg == "--fix"; }

[[noreturn]] void GoesAlone(std::string_view flag) {
  throw UsageError(std::string(flag) + " goes alone: write " + std::string(flag) + " [FILE]");
}

// "--check [FILE]" or "--fix [FILE]", with nothing else.
Toptions ParseCheckOrFix(std::span<const std::string_view> args) {
  Toptions options;
  // Relies on ParseArguments having matched args[0] already: whatever is not --check counts as
  // --fix.
  options.action = args[0] == "--check" ? Taction::kCheck : Taction::kFix;
  if (args.size() == 1) return options;
  // A second argument beginning with "--" is taken for another flag, not a file name; a file with
  // such a name can still be given as ./--name.
  if (args[1].starts_with("--") || args[1].empty()) GoesAlone(args[0]);
  if (args.size() > 2) {
    throw UsageError(std::string(args[0]) + " takes one file at most, not '" +
                     std::string(args[2]) + "'");
  }
  options.file = args[1];
  return options;
}

}  // namespace

Toptions ParseArguments(std::span<const std::string_view> args) {
  Toptions options;
  // Help and version win wherever they stand, even in the place of a value, and mistakes in the
  // other arguments then go unreported. If both are given, the one further left decides.
  for (std::string_view arg : args) {
    if (arg == "-h" || arg == "--help") {
      options.help = true;
      return options;
    }
    if (arg == "--version") {
      options.version = true;
      return options;
    }
  }
  // Runs before any value is parsed, so "--series E24 --check" is told that --check goes alone,
  // not that it needs a value.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (IsCheckOrFix(arg) && i == 0) return ParseCheckOrFix(args);
    if (IsCheckOrFix(arg)) GoesAlone(arg);
  }
  // The loop has no increment because TakeFlag moves i: by one for "--from=10", by two for "--from
  // 10".
  for (std::size_t i = 0; i < args.size();) {
    const Tflag flag = TakeFlag(args, i);
    if (flag.name == "--series") {
      // Tested before the assignment below, which would overwrite the first series and leave no
      // trace of the repetition.
      if (options.series) throw UsageError("--series given twice");
      options.series = FindSeries(flag.value);
      if (!options.series) {
        throw UsageError("--series '" + std::string(flag.value) +
                         "': not a series; use E3, E6, E12, E24, E48, E96 or E192");
      }
    } else if (flag.name == "--log") {
      SetOnce(options.log, flag.name, ParseCount(flag.value));
    } else if (flag.name == "--from") {
      SetOnce(options.from, flag.name, ParseOhms(flag.name, flag.value));
    } else if (flag.name == "--to") {
      SetOnce(options.to, flag.name, ParseOhms(flag.name, flag.value));
    } else if (flag.name == "--decades") {
      ParseDecades(flag.value, options);
    } else if (flag.name == "--power") {
      SetOnce(options.power_milli, flag.name, ParseMilli(flag.name, flag.value));
    } else if (flag.name == "--tolerance") {
      SetOnce(options.tolerance_milli, flag.name, ParseMilli(flag.name, flag.value));
    } else {
      throw UsageError("unknown option '" + std::string(flag.name) + "'");
    }
  }
  CheckCombination(options);
  return options;
}

// The view is of a string literal, so it stays valid for the whole run.
std::string_view HelpText() { return kHelp; }

}  // namespace merantok::maker
