// The feedback, range and thresholds jobs' answers laid out: an aligned table with
// units and what the worst case includes under it, CSV rows, one JSON
// document, and the diagnosis when nothing passes. They only lay out the
// records of design/feedback.h, design/input_range.h and design/thresholds.h.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "design/feedback.h"
#include "design/input_range.h"
#include "design/thresholds.h"

namespace merantok::design {

// What the forms show besides the designs.
struct TjobShown {
  // Each question's option (without its dashes) and its text as written.
  std::vector<std::pair<std::string, std::string>> written;
  std::string key;
  std::int64_t elements = 0;  // legs in either position
  float TolPercent = 0;       // the resistors' tolerance the worst case takes
  bool stock = false;         // designs beyond the stock were left out
};

std::string FeedbackTable(const TfeedbackResult& result, const TfeedbackRequest& request,
                          const TjobShown& shown);
std::string FeedbackCsv(const TfeedbackResult& result);
std::string FeedbackJson(const TfeedbackResult& result, const TjobShown& shown);
std::string FeedbackDiagnosisText(const TfeedbackDiagnosis& diagnosis, const TjobShown& shown);

std::string RangeTable(const TinputRangeResult& result, const TinputRangeRequest& request,
                       const TjobShown& shown);
std::string RangeCsv(const TinputRangeResult& result);
std::string RangeJson(const TinputRangeResult& result, const TjobShown& shown);
std::string RangeDiagnosisText(const TinputRangeDiagnosis& diagnosis, const TjobShown& shown);

std::string ThresholdsTable(const TthresholdsResult& result, const TthresholdsRequest& request,
                            const TjobShown& shown);
std::string ThresholdsCsv(const TthresholdsResult& result);
std::string ThresholdsJson(const TthresholdsResult& result, const TjobShown& shown);
std::string ThresholdsDiagnosisText(const TthresholdsDiagnosis& diagnosis, const TjobShown& shown);

}  // namespace merantok::design
