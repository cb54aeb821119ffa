// merantok-design's options and catalogue reading on arbitrary bytes: the
// input is command-line words, one a line, up to an empty line, then the
// catalogue. Bad input must end in a message and status 2, never a fault;
// and wherever the catalogue is small, the pruned search and the window's
// diagnosis must equal every combination tried. A first word "feedback",
// "range" or "thresholds" runs that job's options and answer the same way;
// --stock, --reuse and --by new with them (never --reuse-file, which reads a
// file).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "design/design_job.h"
#include "design/diagnosis.h"
#include "design/question.h"
#include "design/ranked_search.h"
#include "fuzz/fuzz_input.h"
#include "host/errors.h"
#include "tools/merantok-design/design_options.h"
#include "tools/merantok-design/design_run.h"
#include "tools/merantok-design/feedback_options.h"
#include "tools/merantok-design/jobs.h"
#include "tools/merantok-design/range_options.h"
#include "tools/merantok-design/thresholds_options.h"

namespace {

using namespace merantok;
using namespace merantok::design;
using fuzz::Fail;

// A few dozen catalogue lines reach every path; more only make runs slow.
constexpr std::size_t kMaxCatalogue = 600;
constexpr std::size_t kMaxWords = 40;
// Up to this many elements the plain enumeration is cheap enough to compare.
constexpr std::int32_t kComparedElements = 120;

// The answer the tool printed from, against every combination tried and
// measured. The options and catalogue made a job for the tool already.
void Compare(const TdesignOptions& options, std::string_view catalogue) {
  const TdesignJob job = PrepareDesign(RequestOf(options, "fuzz.in", catalogue, '.'));
  if (job.catalogue.singles->count > 15 || job.legs.Count() > kComparedElements) return;
  try {
    const TdesignAnswer answer = AnswerDesign(job);
    std::vector<std::string> answered, plain;
    for (const TrankedRow& row : answer.ranked) answered.push_back(row.line);
    for (const Tfound& f :
         SearchBestPlain(job.legs, job.search, job.criteria, job.top, &job.on_hand)) {
      plain.push_back(f.line);
    }
    if (answered != plain) Fail("the pruned search differs from every combination");
    if (answer.diagnosis.has_value() == !answer.ranked.empty()) {
      Fail("a diagnosis beside configurations, or none without them");
    }
    const Tdiagnosis window = Diagnose(job.legs, job.search, nullptr, &job.on_hand);
    const Tdiagnosis all = DiagnosePlain(job.legs, job.search, nullptr, &job.on_hand);
    for (int limit = 0; limit < kLimits; ++limit) {
      if (window.rejected[limit] != all.rejected[limit]) Fail("the diagnosis counts differ");
      if (answer.diagnosis && answer.diagnosis->rejected[limit] != all.rejected[limit]) {
        Fail("the answer's diagnosis counts differ");
      }
    }
    if (window.accepted != all.accepted) Fail("the diagnosis acceptances differ");
    if (answer.diagnosis && answer.diagnosis->accepted != all.accepted) {
      Fail("the answer's diagnosis acceptances differ");
    }
  } catch (const EFatal&) {
    // The program's arithmetic faults on this design too.
  }
}

// The designs' cells and every float the forms print, in rank order.
template <class Trecord>
std::vector<std::vector<float>> Ranked(const std::vector<Trecord>& designs) {
  std::vector<std::vector<float>> ranked;
  for (const Trecord& d : designs) {
    if constexpr (requires { d.middle; }) {
      ranked.push_back({static_cast<float>(d.upper), static_cast<float>(d.middle),
                        static_cast<float>(d.lower), d.trip1, d.trip2, d.worst1_low, d.worst1_high,
                        d.worst2_low, d.worst2_high, d.current, d.Pupper, d.Pmiddle, d.Plower});
    } else {
      ranked.push_back({static_cast<float>(d.upper), static_cast<float>(d.lower), d.worst_low,
                        d.worst_high, d.current, d.Pupper, d.Plower});
    }
  }
  return ranked;
}

// One of the new jobs from its options to its outcome, and on a small
// catalogue its pruned answer against every design tried.
template <class Toptions, class Tparse, class Trun, class Tsearch, class Tplain>
void FuzzJob(std::span<const std::string_view> args, std::string_view catalogue, Tparse parse,
             Trun run, Tsearch search, Tplain plain, std::int32_t compared = kComparedElements) {
  Toptions options;
  try {
    options = parse(args);
  } catch (const cli::EUsage& error) {
    if (std::string_view(error.what()).empty()) Fail("a usage error without a message");
    return;
  } catch (const EDesignInput& error) {
    if (std::string_view(error.what()).empty()) Fail("a bad question without a message");
    return;
  }
  if (options.shared.help || options.shared.version || !options.shared.eseries.empty()) return;
  try {
    const TdesignJob parts = PrepareParts(options.shared, "fuzz.in", catalogue, '.');
    const TdesignOutcome outcome = run(options, parts);
    if (outcome.status == kFound && outcome.out.empty()) Fail("designs found, nothing printed");
    if (outcome.status == kNothingPasses &&
        (outcome.out + outcome.err).find("nothing passes") == std::string::npos) {
      Fail("nothing passes without the diagnosis");
    }
    if (parts.catalogue.singles->count > 15 || parts.legs.Count() > compared) return;
    auto request = options.request;
    request.limits = parts.catalogue.limits;
    const auto pruned = search(parts.legs, request, parts.on_hand);
    const auto every = plain(parts.legs, request, parts.on_hand);
    if (Ranked(pruned.designs) != Ranked(every.designs)) {
      Fail("the job's pruned search differs from every design");
    }
    if (pruned.diagnosis.has_value() != every.diagnosis.has_value() ||
        (pruned.diagnosis && pruned.diagnosis->rejected != every.diagnosis->rejected)) {
      Fail("the job's diagnosis differs from every design's");
    }
  } catch (const EDesignInput& error) {
    if (std::string_view(error.what()).empty()) Fail("a bad question without a message");
  } catch (const EHalt&) {
    // A catalogue line the program stops on: the tool's status 2.
  } catch (const EFatal&) {
    // The program's arithmetic faults on this design too.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzz::Text(data, size);
  const std::size_t split = input.find("\n\n");
  const std::string_view words_text = input.substr(0, split);
  const std::string_view catalogue =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 2);
  if (catalogue.size() > kMaxCatalogue) return 0;

  std::vector<std::string> words;
  for (std::size_t pos = 0; pos <= words_text.size() && words.size() < kMaxWords;) {
    const std::size_t end = std::min(words_text.find('\n', pos), words_text.size());
    words.emplace_back(words_text.substr(pos, end - pos));
    pos = end + 1;
  }
  // A reuse file is read from the disk: no input names files to read.
  for (const std::string& word : words) {
    if (word == "--reuse-file") return 0;
  }
  const std::vector<std::string_view> args(words.begin(), words.end());
  std::size_t skip = 0;
  const TjobName job = JobNamed(args, skip);
  const std::span<const std::string_view> rest = std::span(args).subspan(skip);
  if (job == TjobName::kFeedback) {
    FuzzJob<TfeedbackOptions>(
        rest, catalogue, ParseFeedbackOptions, RunFeedback,
        [](const Tlegs& legs, const TfeedbackRequest& r, const TpartsOnHand& h) {
          return DesignFeedback(legs, r, nullptr, h);
        },
        [](const Tlegs& legs, const TfeedbackRequest& r, const TpartsOnHand& h) {
          return DesignFeedbackPlain(legs, r, h);
        });
    return 0;
  }
  if (job == TjobName::kRange) {
    FuzzJob<TrangeOptions>(
        rest, catalogue, ParseRangeOptions, RunRange,
        [](const Tlegs& legs, const TinputRangeRequest& r, const TpartsOnHand& h) {
          return DesignInputRange(legs, r, nullptr, h);
        },
        [](const Tlegs& legs, const TinputRangeRequest& r, const TpartsOnHand& h) {
          return DesignInputRangePlain(legs, r, h);
        });
    return 0;
  }
  if (job == TjobName::kThresholds) {
    // The string's every design is cubic in the elements: a few dozen.
    constexpr std::int32_t kComparedStringElements = 30;
    FuzzJob<TthresholdsOptions>(
        rest, catalogue, ParseThresholdsOptions, RunThresholds,
        [](const Tlegs& legs, const TthresholdsRequest& r, const TpartsOnHand& h) {
          return DesignThresholds(legs, r, nullptr, h);
        },
        [](const Tlegs& legs, const TthresholdsRequest& r, const TpartsOnHand& h) {
          return DesignThresholdsPlain(legs, r, h);
        },
        kComparedStringElements);
    return 0;
  }
  TdesignOptions options;
  try {
    options = ParseOptions(rest);
  } catch (const cli::EUsage& error) {
    if (std::string_view(error.what()).empty()) Fail("a usage error without a message");
    return 0;
  }
  // No files written, no series larger than a catalogue of the input's size.
  if (options.help || options.version || !options.report_file.empty()) return 0;
  if (!options.eseries.empty()) return 0;

  const TdesignOutcome outcome = RunDesign(options, "fuzz.in", catalogue, '.');
  switch (outcome.status) {
    case kFound:
      if (outcome.out.empty()) Fail("configurations found but nothing printed");
      break;
    case kNothingPasses:
      if (options.output == Toutput::kTable && outcome.out.find("nothing passes") == 0) break;
      if (options.output != Toutput::kTable &&
          outcome.err.find("nothing passes") == std::string::npos) {
        Fail("nothing passes without the diagnosis");
      }
      break;
    case kBadInput:
      if (outcome.err.rfind("merantok-design: ", 0) != 0) Fail("bad input without a message");
      return 0;
    default:
      Fail("status " + std::to_string(outcome.status));
  }
  Compare(options, catalogue);
  return 0;
}
