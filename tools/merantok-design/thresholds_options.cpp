/*
 * Turns the arguments of the thresholds job into a request for a string of three resistors and
 * runs it through the shared AnswerJob. The same option table feeds parsing, the help text and the
 * public accessor. After the shared options and the five required ones are read, the voltages are
 * checked against each other, so a request no string could meet is refused in terms of the options
 * before any search of the parts starts.
 */
#include "tools/merantok-design/thresholds_options.h"

#include <vector>

#include "design/question.h"
#include "host/float_ops.h"

namespace merantok::design {

namespace {

constexpr cli::Toption kOwnOptions[] = {
    {"--trip1", "V", "the input at which pin 1 (the upper tap) trips: 9, 9V"},
    {"--trip2", "V", "the input at which pin 2 (the lower tap) trips: 14.5V"},
    {"--pin1", "V", "pin 1's threshold: 1.2, 1.2V, 600mV"},
    {"--pin2", "V", "pin 2's threshold"},
    {"--deviation", "PCT", "allowed deviation of each nominal trip point: 1 or 1%, below 100"},
    {"--pin-tolerance", "PCT", "the pins' thresholds' tolerance: 1 or 1%", "0"},
    {"--worst-within", "PCT", "each worst-case trip point within PCT of its target as well"},
    {"--max-current", "I",
     "the string's current at the higher trip point at most I: 1mA,\n"
     "500uA (a bare number is milliamperes)"},
};

constexpr cli::Toption kBy = {"--by", "KEY", "rank by error, worst, current, parts or new",
                              "error"};

constexpr std::string_view kKeys[] = {"error", "worst", "current", "parts"};

const std::vector<cli::Toption>& Table() {
  // Built once, on first use, and kept until the program ends, because ThresholdsOptionTable hands
  // out a span over it.
  static const std::vector<cli::Toption> table = JobTable(kOwnOptions, kBy);
  return table;
}

}  // namespace

std::span<const cli::Toption> ThresholdsOptionTable() { return Table(); }

TthresholdsOptions ParseThresholdsOptions(std::span<const std::string_view> args) {
  const cli::Targuments parsed = cli::Parse(Table(), args);
  TthresholdsOptions o;
  o.shared = ReadShared(parsed, kKeys);
  // Returning here lets help and version be asked for without the five required options, which are
  // checked next.
  if (o.shared.help || o.shared.version) return o;
  TthresholdsRequest& r = o.request;
  const auto given = [&](std::string_view name) { return Written(parsed, o.shared, name); };
  RequireOption(parsed, "--trip1", "--trip1 9");
  RequireOption(parsed, "--trip2", "--trip2 14.5");
  RequireOption(parsed, "--pin1", "--pin1 1.2");
  RequireOption(parsed, "--pin2", "--pin2 1.2");
  RequireOption(parsed, "--deviation", "--deviation 1");
  std::string plain;
  r.trip1 = Voltage("--trip1", given("--trip1"), plain);
  r.trip2 = Voltage("--trip2", given("--trip2"), plain);
  r.pin1 = Voltage("--pin1", given("--pin1"), plain);
  r.pin2 = Voltage("--pin2", given("--pin2"), plain);
  r.deviation = Deviation("--deviation", given("--deviation"));
  if (parsed.Has("--pin-tolerance")) {
    r.pin_tolerance = Fraction("--pin-tolerance", given("--pin-tolerance"));
  }
  if (parsed.Has("--worst-within")) {
    r.worst_within = Deviation("--worst-within", given("--worst-within"));
  }
  if (parsed.Has("--max-current")) {
    r.current_max = Milliamperes("--max-current", given("--max-current"));
  }
  // What the string cannot do at all, said in the options' words.
  if (!(r.pin1 < r.trip1)) throw cli::EUsage("--pin1 must lie below --trip1");
  // A tap only divides the input down: trip2 / pin2 is (U + M + L) / L, above 1 whenever U + M is.
  // Equal voltages are refused too, and so is a NaN, by the negated form.
  if (!(r.pin2 < r.trip2)) throw cli::EUsage("--pin2 must lie below --trip2");
  // With positive pins the products compare trip2 / pin2 with trip1 / pin1 without dividing. The
  // two ratios share the numerator U + M + L, over L and over M + L, so the first is larger only
  // if M is above zero. Trips of 9 and 14.5 with both pins at 1.2 give 17.4 against 10.8 and pass;
  // equal trips with equal pins would need M = 0 and are refused.
  if (!(X(r.trip2) * X(r.pin1) > X(r.trip1) * X(r.pin2))) {
    throw cli::EUsage(
        "--trip2 / --pin2 must lie above --trip1 / --pin1: these trips would need a middle "
        "element of zero or less");
  }
  r.key = JobKeyNamed<TthresholdsKey>(o.shared.key, kKeys);
  r.top = o.shared.top;
  return o;
}

std::string ThresholdsHelpText() {
  return "Usage: merantok-design thresholds --trip1 V --trip2 V --pin1 V --pin2 V\n"
         "                                  --deviation PCT [OPTIONS] [FILE]\n"
         "The strings of three resistors, upper, middle and lower, whose two taps trip two\n"
         "pins at two input voltages, from a catalogue of resistors (FILE, default\n"
         "rset.in; - reads standard input):\n"
         "  trip1 = V1 (U + M + L) / (M + L), trip2 = V2 (U + M + L) / L\n\n" +
         cli::OptionLines(Table()) + "\n" + cli::StatusLines(ExitStatuses());
}

TdesignOutcome RunThresholds(const TthresholdsOptions& options, const TdesignJob& parts) {
  return AnswerJob(options.shared, options.request, parts, DesignThresholds, ThresholdsTable,
                   ThresholdsCsv, ThresholdsJson, ThresholdsDiagnosisText);
}

}  // namespace merantok::design
