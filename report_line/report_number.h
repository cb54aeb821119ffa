// The grammar of a number in a report line, for every reader of reports: what
// the writer's fixed rendering of a stored float can look like.
#pragma once

#include <cstddef>
#include <string_view>

namespace merantok {

// The longest number the writer produces for a stored float, its rendering
// room; longer digit strings are no report numbers.
inline constexpr std::size_t kMaxNumberText = 64;

// The number at the front of `text`: optional blanks of the field width, an
// optional "-", digits, and optionally "." and more digits. Whether it is
// there; `number` is it without the blanks (empty when not there), `end`
// where the scan stopped, past the number when there is one. Inline: a reader
// calls it six times on every configuration line.
inline bool LeadingReportNumber(std::string_view text, std::string_view& number, std::size_t& end) {
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const std::size_t start = i;
  if (i < text.size() && text[i] == '-') ++i;
  const std::size_t integer = i;
  while (i < text.size() && is_digit(text[i])) ++i;
  bool good = i > integer;
  if (good && i < text.size() && text[i] == '.') {
    const std::size_t fraction = ++i;
    while (i < text.size() && is_digit(text[i])) ++i;
    good = i > fraction;
  }
  good = good && i - start <= kMaxNumberText;
  end = i;
  number = good ? text.substr(start, i - start) : std::string_view();
  return good;
}

// A whole text that is one report number, as above; the number without its
// blanks, or an empty view.
std::string_view ReportNumber(std::string_view text);

}  // namespace merantok
