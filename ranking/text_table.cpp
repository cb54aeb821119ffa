/*
 * Makes two passes over the rows: the first finds each column's widest cell, counted in
 * characters, and the second pads the cells to those widths and joins them into lines.
 */
#include "ranking/text_table.h"

#include <algorithm>

namespace merantok::report {

namespace {

// Characters, not bytes: a UTF-8 continuation byte starts none.
std::size_t Width(const std::string& cell) {
  return static_cast<std::size_t>(std::count_if(cell.begin(), cell.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace

std::string TextTable(const std::vector<std::vector<std::string>>& rows,
                      const std::vector<bool>& right) {
  if (rows.empty()) return {};
  std::vector<std::size_t> widths(rows[0].size(), 0);
  for (const auto& row : rows) {
    // The first row sized widths, so no later row may be longer; a shorter one just ends its line
    // early.
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], Width(row[c]));
  }
  std::string text;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) line += "  ";
      // The first pass made widths[c] at least this wide, so the unsigned subtraction can't wrap.
      const std::string blanks(widths[c] - Width(row[c]), ' ');
      line += c < right.size() && right[c] ? blanks + row[c] : row[c] + blanks;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + '\n';
  }
  return text;
}

}  // namespace merantok::report
