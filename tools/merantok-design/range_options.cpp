/*
 * Turns the arguments of the range job into a request and hands it to the runner shared by the
 * jobs. One option table serves the parser, the help text and the public accessor, so what is
 * accepted and what is described come from the same rows. Parsing reads the shared options first,
 * then the required ones, then the optional ones, whose request fields keep their defaults when
 * absent. The run passes the parsed options and the parts to AnswerJob along with this job's
 * solver and its four writers.
 */
#include "tools/merantok-design/range_options.h"

#include <vector>

#include "design/question.h"
#include "quantity/quantity.h"

namespace merantok::design {

namespace {

constexpr cli::Toption kOwnOptions[] = {
    {"--vin", "MIN..MAX", "the input's range: 0..12, 9V..12.6V"},
    {"--full-scale", "V", "the ADC's full scale: 3.3, 2.048V"},
    {"--deviation", "PCT",
     "how far below full scale the output at Vin MAX may lie:\n"
     "1 or 1%, up to 100"},
    {"--load", "R", "the ADC's input resistance across the lower element:\n1M, 100k; none", "none"},
    {"--ri-max", "R", "the divider's internal resistance below R"},
    {"--max-current", "I",
     "the divider's current at Vin MAX at most I: 1mA, 500uA\n"
     "(a bare number is milliamperes)"},
};

constexpr cli::Toption kBy = {"--by", "KEY", "rank by error, worst, current, ri, parts or new",
                              "error"};

constexpr std::string_view kKeys[] = {"error", "worst", "current", "ri", "parts"};

// The static is built on the first call and lives until the program ends, so spans taken from it
// stay valid.
const std::vector<cli::Toption>& Table() {
  static const std::vector<cli::Toption> table = JobTable(kOwnOptions, kBy);
  return table;
}

}  // namespace

std::span<const cli::Toption> RangeOptionTable() { return Table(); }

TrangeOptions ParseRangeOptions(std::span<const std::string_view> args) {
  const cli::Targuments parsed = cli::Parse(Table(), args);
  TrangeOptions o;
  o.shared = ReadShared(parsed, kKeys);
  // Help and version return before the required options are checked, so they work alone; the
  // request then holds only its defaults.
  if (o.shared.help || o.shared.version) return o;
  TinputRangeRequest& r = o.request;
  const auto given = [&](std::string_view name) { return Written(parsed, o.shared, name); };
  RequireOption(parsed, "--vin", "--vin 0..12");
  RequireOption(parsed, "--full-scale", "--full-scale 3.3");
  RequireOption(parsed, "--deviation", "--deviation 10");
  const quantity::Trange vin = quantity::ReadRange("--vin", given("--vin"), quantity::kVoltage,
                                                   quantity::Tsign::kNotNegative);
  r.Vin_min = VoltageFromZero(vin.min);
  r.Vin_max = VoltageFromZero(vin.max);
  std::string plain;
  r.full_scale = Voltage("--full-scale", given("--full-scale"), plain);
  const std::string_view deviation = given("--deviation");
  r.deviation = Fraction("--deviation", deviation);
  // Written as a negated comparison so that a NaN is refused along with zero.
  if (!(r.deviation > 0))
    throw cli::EUsage("--deviation '" + std::string(deviation) + "': must be above 0");
  if (parsed.Has("--load")) {
    // When Load answers kNoLoad, Rload is left as the request initialised it, the same as when the
    // option is not given.
    const float load = Load("--load", given("--load"));
    if (load != kNoLoad) r.Rload = load;
  }
  if (parsed.Has("--ri-max")) r.RiMax = Resistance("--ri-max", given("--ri-max"));
  if (parsed.Has("--max-current")) {
    r.current_max = Milliamperes("--max-current", given("--max-current"));
  }
  r.key = JobKeyNamed<TinputRangeKey>(o.shared.key, kKeys);
  r.top = o.shared.top;
  return o;
}

std::string RangeHelpText() {
  return "Usage: merantok-design range --vin MIN..MAX --full-scale V --deviation PCT\n"
         "                             [OPTIONS] [FILE]\n"
         "The resistor pairs that bring an input into an ADC's full scale, using as much\n"
         "of it as they can without passing it, from a catalogue of resistors (FILE,\n"
         "default rset.in; - reads standard input):\n"
         "  Vout = Vin R_load' / (R_load' + R_upper), R_load' = R_lower parallel to --load\n\n" +
         cli::OptionLines(Table()) + "\n" + cli::StatusLines(ExitStatuses());
}

TdesignOutcome RunRange(const TrangeOptions& options, const TdesignJob& parts) {
  return AnswerJob(options.shared, options.request, parts, DesignInputRange, RangeTable, RangeCsv,
                   RangeJson, RangeDiagnosisText);
}

}  // namespace merantok::design
