// A table of text laid out in columns for the terminal: every column as wide
// as its widest cell, two blanks between columns, no blanks at a line's end.
// A cell is as wide as its UTF-8 characters ("µA" is two).
#pragma once

#include <string>
#include <vector>

namespace merantok::report {

// The rows (the first one fixes the number of columns) as lines; the cells of
// a column marked in `right` end on the column's right edge, the others start
// on its left edge.
std::string TextTable(const std::vector<std::vector<std::string>>& rows,
                      const std::vector<bool>& right);

}  // namespace merantok::report
