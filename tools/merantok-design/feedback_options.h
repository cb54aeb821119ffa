// The command line of `merantok-design feedback`: its option table, the
// request it makes, its help and its run.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "design/feedback.h"
#include "tools/merantok-design/jobs.h"

namespace merantok::design {

struct TfeedbackOptions {
  TjobOptions shared;
  TfeedbackRequest request;  // without the parts' limits, which the catalogue gives
};

std::span<const cli::Toption> FeedbackOptionTable();

// The arguments after the job's word. Throws cli::EUsage or EDesignInput
// for a bad command line.
TfeedbackOptions ParseFeedbackOptions(std::span<const std::string_view> args);

std::string FeedbackHelpText();

// The answer over the parts, as the tool prints it.
TdesignOutcome RunFeedback(const TfeedbackOptions& options, const TdesignJob& parts);

}  // namespace merantok::design
