/*
 * Carries the jobs named by a first word from their arguments to an exit status, and holds the
 * option reading they share. JobMain picks a job's parser, help and run function, and RunTool
 * takes them through parsing, reading the catalogue, preparing the parts, running and printing.
 * The parsers use the helpers here: JobTable for their options, ReadShared for the common values,
 * then Written and the number readers for their own. ReadShared returns a fresh TjobOptions, so it
 * has to come before Written, which adds to that object.
 */
#include "tools/merantok-design/jobs.h"

#include <algorithm>
#include <cstdio>

#include "design/question.h"
#include "host/decimal_text.h"
#include "host/errors.h"
#include "host/float_ops.h"
#include "host/os_file.h"
#include "ranking/ranking_options.h"
#include "tools/merantok-design/feedback_options.h"
#include "tools/merantok-design/range_options.h"
#include "tools/merantok-design/thresholds_options.h"

namespace merantok::design {

namespace {

using quantity::Tscanned;
using quantity::Tsign;

constexpr cli::Toption kPartsOptions[] = {
    {"--eseries", "NAME", "a standard series instead of a file: E3 to E192"},
    {"--from", "R", "with --eseries: the lowest value"},
    {"--to", "R", "with --eseries: the highest value"},
    {"--power", "P",
     "maximum dissipation of one resistor: 250mW, 0.25W; a bare\n"
     "number is milliwatts (instead of the P line)"},
    {"--tolerance", "PCT", "the resistors' tolerance: 1 or 1% (instead of the T line)"},
    {"--parallel", "", "add every parallel pair of the values"},
    {"--series", "", "add every series pair of the values"},
    kStockOption,
    kReuseOption,
    kReuseFileOption,
};

constexpr cli::Toption kFormOptions[] = {
    {"--top", "N", "list the N best, 1 to 1000", "10"},
    {"--csv", "", "print CSV rows"},
    {"--json", "", "print one JSON document"},
    {"--help", "", "show this help"},
    {"--version", "", "show the version"},
};

// Beyond these the value is past every float or rounds to 0 whatever its
// digits, as the design question has them.
constexpr int kAboveEveryFloat = 45;
// Both bounds leave room around the range of a float, whose largest value has 39 digits before the
// point. What lies between them is left to Store.
constexpr int kBelowEveryFloat = -60;

// digits x 10^exponent, negated when asked, stored as a float the way the
// design question stores its quantities.
float Stored(const Tscanned& q, int exponent) {
  // The place of the leading digit, so the value is below 10^lead: digits 47 with exponent 2 is
  // 4700 and gives 4. Testing it first keeps extreme exponents away from the conversion.
  const int lead = static_cast<int>(q.digits.size()) + exponent;
  // Too small is not refused here. A caller that needs a value above 0 has to test the result, as
  // Milliamperes and Factor do.
  if (lead < kBelowEveryFloat) return 0;
  if (lead > kAboveEveryFloat) quantity::Refuse(q, "too large");
  Ext value = 0;
  // Digits and exponent go in as one text, 50 nanoamperes as 50e-9, so the decimal is converted in
  // one step and then rounded to a float by Store.
  ParseConsoleNumber(q.digits + "e" + std::to_string(exponent), value);
  try {
    const float stored = Store(value);
    return q.negative ? -stored : stored;
  } catch (const EFatal&) {
    // A value such as 1e39 has lead 40 and passes the test above, yet exceeds every float. The
    // arithmetic's fatal error becomes a message about the option.
    quantity::Refuse(q, "too large");
  }
}

Tscanned Scan(std::string_view option, std::string_view text, const quantity::Tkind& kind,
              Tsign sign) {
  return quantity::Read(option, text, kind, sign, false);
}

}  // namespace

// Only the first word is looked at, and skip tells the caller how many words to drop: feedback
// --vref 0.8 gives kFeedback and 1, while --vin 12 gives kDivider and 0.
TjobName JobNamed(std::span<const std::string_view> args, std::size_t& skip) {
  skip = 1;
  for (const TjobWord& job : Jobs()) {
    if (!args.empty() && args[0] == job.word) return job.name;
  }
  skip = 0;
  return TjobName::kDivider;
}

// The array is static, so the span stays valid after the return.
std::span<const TjobWord> Jobs() {
  // The divider first: it is the job without a word.
  static constexpr TjobWord kJobs[] = {
      {"divider", TjobName::kDivider, "the pair that divides an input to an output under a load"},
      {"feedback", TjobName::kFeedback,
       "the pair that sets a regulator's output from its reference"},
      {"range", TjobName::kRange, "the pair that brings an input's range into an ADC's full scale"},
      {"thresholds", TjobName::kThresholds,
       "the string of three whose two taps trip two pins at two inputs"},
  };
  return kJobs;
}

std::string JobLines() {
  std::size_t width = 0;
  for (const TjobWord& job : Jobs()) width = std::max(width, job.word.size());
  std::string lines =
      "Jobs, named by the first word (none: " + std::string(Jobs()[0].word) + "):\n";
  for (const TjobWord& job : Jobs()) {
    // Pads every word to the longest plus two: thresholds has 10 letters, so range gets 10 + 2 - 5
    // = 7 blanks. The difference cannot go below 2, because width is the maximum.
    lines += "  " + std::string(job.word) + std::string(width + 2 - job.word.size(), ' ') +
             std::string(job.what) + "\n";
  }
  return lines + "Each job's options and exit statuses: merantok-design JOB --help.\n";
}

std::vector<cli::Toption> JobTable(std::span<const cli::Toption> own, const cli::Toption& by) {
  std::vector<cli::Toption> table(own.begin(), own.end());
  table.insert(table.end(), std::begin(kPartsOptions), std::end(kPartsOptions));
  table.push_back(by);
  table.insert(table.end(), std::begin(kFormOptions), std::end(kFormOptions));
  return table;
}

void RequireOption(const cli::Targuments& parsed, std::string_view name, std::string_view example) {
  if (!parsed.Has(name)) {
    throw cli::EUsage("missing " + std::string(name) + ", such as " + std::string(example));
  }
}

// Expects a name that starts with two dashes and an option that is present, since the value is
// dereferenced unchecked. The key drops the dashes in front and turns the others into underscores:
// --min-current-ratio is recorded as min_current_ratio.
std::string_view Written(const cli::Targuments& parsed, TjobOptions& options,
                         std::string_view name) {
  const std::string_view text = *parsed.Value(name);
  std::string key(name.substr(2));
  for (char& c : key) {
    if (c == '-') c = '_';
  }
  options.written.emplace_back(key, std::string(text));
  return text;
}

TjobOptions ReadShared(const cli::Targuments& parsed, std::span<const std::string_view> keys) {
  TjobOptions o;
  o.help = parsed.Has("--help");
  o.version = parsed.Has("--version");
  // Leaves before ReadParts, so a request for help does not fail on a reuse file that cannot be
  // read.
  if (o.help || o.version) return o;
  const auto value = [&](std::string_view name) { return *parsed.Value(name); };

  ReadParts(parsed, o);

  // The caller's list must not be empty; its first key is the default.
  o.key = keys.front();
  if (parsed.Has("--by")) {
    o.key = value("--by");
    // Every job accepts new beside its own keys. The loop also gathers the names for the message,
    // whether or not the key is found.
    bool known = o.key == kNewKey;
    std::string names;
    for (const std::string_view key : keys) {
      known = known || key == o.key;
      names += (names.empty() ? "" : ", ") + std::string(key);
    }
    if (!known) throw cli::EUsage("--by '" + o.key + "': one of " + names + ", new");
    o.by_new = o.key == kNewKey;
  }
  if (parsed.Has("--top")) {
    const std::string_view text = value("--top");
    std::size_t top = 0;
    // Four characters are enough for 1000 and keep the sum far from overflow. If kMaxTop grows
    // past 9999, this length has to grow too.
    bool digits = !text.empty() && text.size() <= 4;
    for (const char c : text) {
      // Once false it stays false, so 1e3 is refused at the e instead of being read as 1.
      digits = digits && c >= '0' && c <= '9';
      if (digits) top = top * 10 + static_cast<std::size_t>(c - '0');
    }
    if (!digits || top < 1 || top > report::kMaxTop) {
      throw cli::EUsage("--top '" + std::string(text) + "': a whole number from 1 to " +
                        std::to_string(report::kMaxTop));
    }
    o.top = top;
  }
  if (parsed.Has("--csv") && parsed.Has("--json")) {
    throw cli::EUsage("--csv and --json exclude each other");
  }
  if (parsed.Has("--csv")) o.output = Toutput::kCsv;
  if (parsed.Has("--json")) o.output = Toutput::kJson;
  return o;
}

float CurrentAmperes(const Tscanned& q) {
  // A bare 50 could mean any unit and is refused, but 0 is the same in all of them and passes.
  if (q.Bare() && !q.Zero()) quantity::Refuse(q, "write it with its unit: 50nA, 0.1uA or 1mA");
  return Stored(q, quantity::ExponentIn(q, 0, 0));
}

float Milliamperes(std::string_view option, std::string_view text) {
  const Tscanned q = Scan(option, text, quantity::kCurrent, Tsign::kAbove0);
  const float mA = Stored(q, quantity::ExponentIn(q, -3, -3));
  // A positive text can still round to 0 as a float, so the sign rule of the scan is not enough.
  if (!(mA > 0)) quantity::Refuse(q, "must be above 0 (after rounding to a float)");
  return mA;
}

float Fraction(std::string_view option, std::string_view text) {
  const float percent = Tolerance(option, text);
  if (!(percent < 100)) {
    // The text is scanned again because Refuse takes a scanned quantity, and Tolerance returns
    // just the number.
    quantity::Refuse(Scan(option, text, quantity::kPercentage, Tsign::kNotNegative),
                     "must be below 100 %");
  }
  // 5 % becomes 0.05, with the quotient taken before Store rounds it to a float.
  return Store(Quot(X(percent), 100));
}

float Factor(std::string_view option, std::string_view text) {
  const Tscanned q = Scan(option, text, quantity::kPercentage, Tsign::kAbove0);
  // The number is scanned as a percentage, so a percent sign gets this far: 100 is accepted and
  // 100% refused.
  if (q.unit != quantity::Tunit::kNone) quantity::Refuse(q, "a plain number, such as 100");
  const float factor = Stored(q, q.exponent);
  if (!(factor > 0)) quantity::Refuse(q, "must be above 0 (after rounding to a float)");
  return factor;
}

// Unlike Milliamperes it lets 0 through. Which signs are allowed was settled when the caller
// scanned the quantity.
float VoltageFromZero(const Tscanned& q) { return Stored(q, quantity::ExponentIn(q, 0, 0)); }

TdesignJob PrepareParts(const TjobOptions& options, std::string_view name,
                        std::string_view catalogue, char decimal_separator) {
  // The request keeps views of name and catalogue, so the caller's strings must outlive its use.
  return PrepareDesign(PartsRequest(options, name, catalogue, decimal_separator));
}

TjobShown ShownOf(const TjobOptions& options, const TdesignJob& parts) {
  return {options.written, options.key, parts.legs.Count(), parts.catalogue.limits.TolPercent,
          parts.on_hand.Stock()};
}

// A null diagnosis means that something was found, and the status keeps its default kFound.
// Otherwise the table form prints the diagnosis in place of the answer, while CSV and JSON still
// print their form and send the diagnosis to standard error, so a program reading the output gets
// data alone.
TdesignOutcome JobOutcome(const std::string& form, const std::string* diagnosis, Toutput output) {
  TdesignOutcome outcome;
  if (diagnosis == nullptr) {
    outcome.out = form;
    return outcome;
  }
  outcome.status = kNothingPasses;
  if (output == Toutput::kTable) {
    outcome.out = *diagnosis;
  } else {
    outcome.out = form;
    outcome.err = *diagnosis;
  }
  return outcome;
}

// Appends to bytes and returns 0 or the system's error code. After a failed read, the part already
// read remains in bytes.
int ReadCatalogueBytes(const std::string& name, std::string& bytes) {
  os::Handle handle = os::StdIn();
  const bool own = name != "-";
  if (own) {
    const int code = os::OpenForReading(name.c_str(), handle);
    if (code != 0) return code;
  }
  // 64 KiB kept off the stack. The buffer is shared by all calls, so two must not run at once.
  static char buffer[1 << 16];
  int code = 0;
  for (;;) {
    std::size_t got = 0;
    code = os::Read(handle, buffer, sizeof buffer, got);
    // A short read is not the end; only a read of no bytes is. Leaving the loop on an error,
    // instead of returning, lets the file be closed below.
    if (code != 0 || got == 0) break;
    bytes.append(buffer, got);
  }
  // Standard input was not opened here and is left open.
  if (own) os::Close(handle);
  return code;
}

namespace {

// One job's tool, its options of type Toptions parsed by Parse, its help
// from Help and its run from Run.
template <class Toptions, class Tparse, class Thelp, class Trun>
int RunTool(std::string_view tool_name, std::span<const std::string_view> args, Tparse parse,
            Thelp help, Trun run) {
  const cli::Ttool tool(tool_name);
  // Version text goes out under the program's plain name, messages under the name with the job's
  // word.
  const cli::Ttool named("merantok-design");
  Toptions options;
  try {
    options = parse(args);
  } catch (const cli::EUsage& error) {
    return tool.Usage(error.what());
  } catch (const EDesignInput& error) {
    // While parsing, a bad value is a mistake in the command line. The same exception from the run
    // below may concern the catalogue, so there it becomes kBadInput with a plain message.
    return tool.Usage(error.what());
  }
  const TjobOptions& shared = options.shared;
  if (shared.help) return tool.Print(help()) == 0 ? 0 : kCantReadOrWrite;
  if (shared.version) return tool.Print(named.VersionText()) == 0 ? 0 : kCantReadOrWrite;
  std::string bytes;
  const std::string name = shared.file == "-" ? "standard input" : shared.file;
  // With --eseries no file is opened and bytes stays empty.
  if (shared.eseries.empty()) {
    const int code = ReadCatalogueBytes(shared.file, bytes);
    if (code != 0) {
      tool.Complain(cli::CantRead(name, code));
      return kCantReadOrWrite;
    }
  }
  TdesignOutcome outcome;
  try {
    // The name and bytes are locals of this function, so the views the request holds stay valid
    // throughout the run.
    outcome = run(options, PrepareParts(shared, name, bytes, os::DecimalSeparator()));
  } catch (const EDesignInput& error) {
    outcome.status = kBadInput;
    outcome.err = std::string(tool_name) + ": " + error.what() + "\n";
  } catch (const EHalt& halt) {
    outcome.status = kBadInput;
    outcome.err = std::string(tool_name) + ": " + halt.Line() + "\n";
  } catch (const EFatal& error) {
    outcome.status = kBadInput;
    outcome.err = std::string(tool_name) +
                  ": the design faults in merantok's arithmetic: " + error.Message() + "\n";
  }
  // Messages go out before the answer. If the answer cannot be printed, kCantReadOrWrite replaces
  // the job's own status.
  if (!outcome.err.empty()) std::fputs(outcome.err.c_str(), stderr);
  if (!outcome.out.empty() && tool.Print(outcome.out) != 0) return kCantReadOrWrite;
  return outcome.status;
}

}  // namespace

int JobMain(TjobName job, std::span<const std::string_view> args) {
  if (job == TjobName::kFeedback) {
    return RunTool<TfeedbackOptions>("merantok-design feedback", args, ParseFeedbackOptions,
                                     FeedbackHelpText, RunFeedback);
  }
  if (job == TjobName::kThresholds) {
    return RunTool<TthresholdsOptions>("merantok-design thresholds", args, ParseThresholdsOptions,
                                       ThresholdsHelpText, RunThresholds);
  }
  // Whatever is neither of the two above runs as range, kDivider included, so the caller has to
  // handle the divider before coming here. A new job needs its own branch as well as its row in
  // Jobs.
  return RunTool<TrangeOptions>("merantok-design range", args, ParseRangeOptions, RangeHelpText,
                                RunRange);
}

}  // namespace merantok::design
