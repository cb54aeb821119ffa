// The feedback, range and thresholds jobs' answers laid out: an aligned table with
// units and what the worst case includes under it, CSV rows, one JSON
// document, and the diagnosis when nothing passes. They only lay out the
// records of design/feedback.h, design/input_range.h and design/thresholds.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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

// One column of a job's forms: the table's heading with its unit, the CSV
// and JSON name, and the value as the table and as the data forms show it
// (the data empty for a number that is not finite).
struct TjobCell {
  std::string_view heading, name;
  std::string shown, data;
  bool number = true;
  // A list of names instead (the new values): data joins them for CSV.
  const std::vector<std::string_view>* names = nullptr;
};
using TjobRow = std::vector<TjobCell>;

// A design's columns, ranked `rank` (from 1).
TjobRow FeedbackRow(const TfeedbackDesign& design, int rank);
TjobRow RangeRow(const TinputRangeDesign& design, int rank);
TjobRow ThresholdsRow(const TthresholdsDesign& design, int rank);
// A design's CSV row, without its line end.
std::string CsvRow(const TjobRow& row);

// A near miss's value, threshold and setting as the JSON document gives
// them: enough digits to give the double back.
std::string DoubleDigits(double value);

// What would let a near miss pass, as the diagnosis says it.
struct TjobPass {
  std::string_view unit;        // of the miss's value and threshold
  std::string_view option;      // the command line's option to change
  std::string_view bound;       // "at least", "at most", or "above" where it must exceed
  std::string value;            // six significant digits in `value_unit`
  std::string_view value_unit;  // "%", "V", "W", "mA", "ohm", or "" for a plain factor
};
TjobPass FeedbackPass(const TfeedbackNearMiss& miss);
TjobPass RangePass(const TinputRangeNearMiss& miss);
TjobPass ThresholdsPass(const TthresholdsNearMiss& miss);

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
