/*
 * Keeps the smallest and largest value of each quantity over the configuration lines a sink is
 * given, and writes the summary text from them. Config hands each field to Take, which widens that
 * quantity's range, and Merge folds the ranges of a later part into those of an earlier one.
 * SummaryText then prints the ranges with the header and the outcome. The ends are kept as printed
 * text, and doubles serve only to skip comparisons.
 */
#include "report_scan/summary.h"

#include <cmath>

#include "ranking/decimal.h"
#include "ranking/exports.h"

namespace merantok::report {

namespace {

std::string Padded(std::string_view text, std::size_t width) {
  // The subtraction is unsigned and would wrap for a text longer than width, so such a text gets
  // no padding. "Vo/V" at width 14 gets ten spaces.
  return std::string(text) + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

}  // namespace

namespace {

// The estimates of the range's ends, or none when either has too many digits.
void Estimate(TrangeSink::Trange& range) {
  // When this comes out false, one estimate may still have been written, so min_near and max_near
  // count only while near is true.
  range.near = EstimateNumber(range.min_text, range.min_near) &&
               EstimateNumber(range.max_text, range.max_near);
}

}  // namespace

void TrangeSink::Take(int quantity, std::string_view text) {
  Trange& range = ranges_[quantity];
  if (!range.any) {
    range.min_text = range.max_text = text;
    range.any = true;
    Estimate(range);
    return;
  }
  // Most values lie plainly inside the range: no exact comparison needed.
  double value = 0;
  if (range.near && EstimateNumber(text, value)) {
    // The margin covers the error of all three estimates: for 5.0 in a range of 4.9 to 5.1 it is
    // 15 times kEstimateError. A value closer to an end than that goes on to the exact comparison.
    const double margin =
        kEstimateError * (std::fabs(value) + std::fabs(range.min_near) + std::fabs(range.max_near));
    if (value - margin > range.min_near && value + margin < range.max_near) return;
  }
  bool changed = false;
  if (CompareNumbers(text, range.min_text) < 0) {
    range.min_text = text;
    changed = true;
  }
  if (CompareNumbers(range.max_text, text) < 0) {
    range.max_text = text;
    changed = true;
  }
  if (changed) Estimate(range);
}

void TrangeSink::Config(const TconfigFields& fields, std::string_view, std::uint64_t) {
  int k = 0;
  // k follows the order of kQuantityFields, so that order must match kNames in SummaryText.
  for (std::string_view TconfigFields::*field : kQuantityFields) Take(k++, fields.*field);
}

void TrangeSink::Merge(const TrangeSink& other) {
  for (int k = 0; k < kQuantities; ++k) {
    const Trange& theirs = other.ranges_[k];
    if (!theirs.any) continue;
    Trange& mine = ranges_[k];
    // Parts come in report order: on equal values the earlier text stays.
    if (!mine.any || CompareNumbers(theirs.min_text, mine.min_text) < 0) {
      mine.min_text = theirs.min_text;
    }
    if (!mine.any || CompareNumbers(mine.max_text, theirs.max_text) < 0) {
      mine.max_text = theirs.max_text;
    }
    Estimate(mine);
    // Set last, because both tests above use the old value to take the ends of a still empty range
    // without comparing.
    mine.any = true;
  }
}

std::string SummaryText(const std::string& name, const Theader& header, const TscanOutcome& outcome,
                        const TrangeSink& ranges) {
  std::string text = "report: " + name + "\n";
  if (header.Vout.empty()) {
    text += "design: none (the report has no header)\n";
  } else {
    text += "design: input " + header.Vin + " V, output " + header.Vout + " V, load " +
            header.Rload + " ohms\n";
    text += "  the header keeps two decimals: best --vout V ranks against the exact output\n";
  }
  text += "remarks: " + std::to_string(header.remarks.size()) + "\n";
  for (const std::string& remark : header.remarks) text += "  >" + remark + "\n";
  text += "configurations: " + std::to_string(outcome.configs) + "\n";
  static constexpr std::string_view kNames[] = {"Vo/V",   "Voload/V",    "Id/mA",
                                                "Ri/ohm", "spread up/%", "spread down/%"};
  for (int k = 0; k < TrangeSink::kQuantities; ++k) {
    const TrangeSink::Trange& range = ranges.Range(k);
    if (!range.any) continue;
    text += "  " + Padded(kNames[k], 14) + range.min_text + " .. " + range.max_text + "\n";
  }
  // The counts are compared as text, so a printed "02" would not match 2 lines.
  if (outcome.complete && outcome.count != std::to_string(outcome.configs)) {
    text += "complete: no (SUCCESSFUL CONFIGURATIONS:" + outcome.count + " for " +
            std::to_string(outcome.configs) + " lines)\n";
  } else if (outcome.complete) {
    text += "complete: yes (SUCCESSFUL CONFIGURATIONS:" + outcome.count + ")\n";
  } else {
    text += "complete: no (no closing summary)\n";
  }
  return text;
}

}  // namespace merantok::report
