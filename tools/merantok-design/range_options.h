// The command line of `merantok-design range`: its option table, the
// request it makes, its help and its run.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "design/input_range.h"
#include "tools/merantok-design/jobs.h"

namespace merantok::design {

struct TrangeOptions {
  TjobOptions shared;
  TinputRangeRequest request;  // without the parts' limits, which the catalogue gives
};

std::span<const cli::Toption> RangeOptionTable();

// The arguments after the job's word. Throws cli::EUsage or EDesignInput
// for a bad command line.
TrangeOptions ParseRangeOptions(std::span<const std::string_view> args);

std::string RangeHelpText();

// The answer over the parts, as the tool prints it.
TdesignOutcome RunRange(const TrangeOptions& options, const TdesignJob& parts);

}  // namespace merantok::design
