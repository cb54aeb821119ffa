/*
 * Turns the arguments of the feedback job into a request for the design library, and supplies the
 * job's help and run. The parser, the help and the published table all use one option table, made
 * of the job's own options and those the jobs share. ParseFeedbackOptions has ReadShared take the
 * shared options first, then fills the request from the rest, recording each value as written.
 * RunFeedback passes that request and the prepared parts to AnswerJob with this job's design
 * function and output forms.
 */
#include "tools/merantok-design/feedback_options.h"

#include <vector>

#include "design/question.h"
#include "quantity/quantity.h"

namespace merantok::design {

namespace {

// The fourth text names the default. The parser does not apply it: an option left out leaves the
// request's member at its initial value, so the two have to agree.
constexpr cli::Toption kOwnOptions[] = {
    {"--vref", "V", "the regulator's reference voltage: 0.8, 1.25V, 600mV"},
    {"--vref-tolerance", "PCT", "the reference's tolerance: 1 or 1%", "0"},
    {"--reference", "WHERE",
     "bottom: the reference across the lower element (a feedback\n"
     "pin to ground); top: across the upper one (an adjust pin)",
     "bottom"},
    {"--pin-current", "I",
     "the pin's current, or its range MIN..MAX, with its unit:\n"
     "50nA, -0.1uA..0.1uA; into a feedback pin, out of an adjust pin",
     "0"},
    {"--vout", "V", "wanted output voltage"},
    {"--deviation", "PCT", "allowed deviation of the nominal output: 1 or 1%, below 100"},
    {"--worst-within", "PCT", "the worst-case output within PCT of --vout as well"},
    {"--min-current-ratio", "K",
     "the reference element's current at least K times the largest\n"
     "pin current",
     "100 with a pin current"},
};

// Kept apart from the job's own options because JobTable places it between the parts options and
// the output options.
constexpr cli::Toption kBy = {"--by", "KEY", "rank by error, worst, current, parts or new",
                              "error"};

// The first key is what ReadShared takes when --by is absent, so it must match the default in kBy.
// The key new is not listed, as ReadShared accepts it for every job.
constexpr std::string_view kKeys[] = {"error", "worst", "current", "parts"};

// Built at the first call and kept until the program ends, so the span FeedbackOptionTable returns
// stays valid.
const std::vector<cli::Toption>& Table() {
  static const std::vector<cli::Toption> table = JobTable(kOwnOptions, kBy);
  return table;
}

}  // namespace

std::span<const cli::Toption> FeedbackOptionTable() { return Table(); }

TfeedbackOptions ParseFeedbackOptions(std::span<const std::string_view> args) {
  const cli::Targuments parsed = cli::Parse(Table(), args);
  TfeedbackOptions o;
  o.shared = ReadShared(parsed, kKeys);
  // Comes before the required options, so that feedback --help works without --vref.
  if (o.shared.help || o.shared.version) return o;
  TfeedbackRequest& r = o.request;
  // Use it only for an option known to be present, and once for each: it dereferences the value
  // and adds an entry to o.shared.written at every call.
  const auto given = [&](std::string_view name) { return Written(parsed, o.shared, name); };
  std::string plain;
  RequireOption(parsed, "--vref", "--vref 0.8");
  RequireOption(parsed, "--vout", "--vout 3.3");
  RequireOption(parsed, "--deviation", "--deviation 1");
  r.Vref = Voltage("--vref", given("--vref"), plain);
  if (parsed.Has("--vref-tolerance")) {
    r.Vref_tolerance = Fraction("--vref-tolerance", given("--vref-tolerance"));
  }
  if (parsed.Has("--reference")) {
    const std::string_view where = given("--reference");
    if (where == "top") {
      // The word bottom needs no branch that assigns: it leaves the request's initial value. Any
      // third word is refused.
      r.reference = TfeedbackReference::kTop;
    } else if (where != "bottom") {
      throw cli::EUsage("--reference '" + std::string(where) + "': bottom or top");
    }
  }
  if (parsed.Has("--pin-current")) {
    const std::string_view text = given("--pin-current");
    // Two dots mark a range such as -0.1uA..0.1uA. Either sign is allowed, since the current may
    // flow both ways.
    if (text.find("..") != std::string_view::npos) {
      const quantity::Trange range =
          quantity::ReadRange("--pin-current", text, quantity::kCurrent, quantity::Tsign::kAny);
      r.Ipin_min = CurrentAmperes(range.min);
      r.Ipin_max = CurrentAmperes(range.max);
    } else {
      // A single current is a range of no width: 50nA becomes both ends.
      r.Ipin_min = r.Ipin_max = CurrentAmperes(
          quantity::Read("--pin-current", text, quantity::kCurrent, quantity::Tsign::kAny, false));
    }
  }
  r.Vout = Voltage("--vout", given("--vout"), plain);
  r.deviation = Deviation("--deviation", given("--deviation"));
  if (parsed.Has("--worst-within")) {
    r.worst_within = Deviation("--worst-within", given("--worst-within"));
  }
  if (parsed.Has("--min-current-ratio")) {
    r.ratio = Factor("--min-current-ratio", given("--min-current-ratio"));
  }
  r.key = JobKeyNamed<TfeedbackKey>(o.shared.key, kKeys);
  r.top = o.shared.top;
  return o;
}

std::string FeedbackHelpText() {
  return "Usage: merantok-design feedback --vref V --vout V --deviation PCT [OPTIONS] [FILE]\n"
         "The resistor pairs that set a regulator's output from its reference, from a\n"
         "catalogue of resistors (FILE, default rset.in; - reads standard input):\n"
         "  Vout = Vref (1 + R_other / R_ref) + I_pin R_other\n"
         "R_ref is the element the reference stands across (--reference).\n\n" +
         cli::OptionLines(Table()) + "\n" + cli::StatusLines(ExitStatuses());
}

TdesignOutcome RunFeedback(const TfeedbackOptions& options, const TdesignJob& parts) {
  return AnswerJob(options.shared, options.request, parts, DesignFeedback, FeedbackTable,
                   FeedbackCsv, FeedbackJson, FeedbackDiagnosisText);
}

}  // namespace merantok::design
