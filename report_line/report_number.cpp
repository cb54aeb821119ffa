/*
 * Runs the leading-number scan and accepts its result only when nothing follows it.
 */
#include "report_line/report_number.h"

namespace merantok {

std::string_view ReportNumber(std::string_view text) {
  std::string_view number;
  std::size_t end = 0;
  return LeadingReportNumber(text, number, end) && end == text.size() ? number : std::string_view();
}

}  // namespace merantok
