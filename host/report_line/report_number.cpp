#include "host/report_line/report_number.h"

namespace merantok {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string_view LeadingReportNumber(std::string_view text, std::size_t& end) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const std::size_t start = i;
  if (i < text.size() && text[i] == '-') ++i;
  const std::size_t integer = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  bool good = i > integer;
  if (good && i < text.size() && text[i] == '.') {
    const std::size_t fraction = ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    good = i > fraction;
  }
  good = good && i - start <= kMaxNumberText;
  end = i;
  return good ? text.substr(start, i - start) : std::string_view();
}

std::string_view ReportNumber(std::string_view text) {
  std::size_t end = 0;
  const std::string_view number = LeadingReportNumber(text, end);
  return end == text.size() ? number : std::string_view();
}

}  // namespace merantok
