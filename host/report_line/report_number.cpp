/*
 * Accepts a report number only when it spans the whole text, otherwise returns empty.
 */
#include "host/report_line/report_number.h"

namespace merantok {

std::string_view ReportNumber(std::string_view text) {
  std::size_t end = 0;
  const std::string_view number = LeadingReportNumber(text, end);
  return end == text.size() ? number : std::string_view();
}

}  // namespace merantok
