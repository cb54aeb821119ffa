// The command line of `merantok-design thresholds`: its option table, the
// request it makes, its help and its run.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "design/thresholds.h"
#include "tools/merantok-design/jobs.h"

namespace merantok::design {

struct TthresholdsOptions {
  TjobOptions shared;
  TthresholdsRequest request;  // without the parts' limits, which the catalogue gives
};

std::span<const cli::Toption> ThresholdsOptionTable();

// The arguments after the job's word. Throws cli::EUsage or EDesignInput
// for a bad command line.
TthresholdsOptions ParseThresholdsOptions(std::span<const std::string_view> args);

std::string ThresholdsHelpText();

// The answer over the parts, as the tool prints it.
TdesignOutcome RunThresholds(const TthresholdsOptions& options, const TdesignJob& parts);

}  // namespace merantok::design
