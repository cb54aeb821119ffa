// What the design tool's tests share: catalogues of singles as the run reads them,
// and the values an element's name joins.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/element_table.h"

namespace merantok::design {

// A table of the given singles, in the given order.
inline std::unique_ptr<Txset> Singles(const std::vector<int>& values) {
  std::unique_ptr<Txset> table = CreateTable();
  for (int v : values) AddSingle(*table, v);
  return table;
}

// The values a cell's name joins, as the catalogue's lines wrote them:
// "(220+4700)" is 220 and 4700.
inline std::vector<std::string> ValuesNamed(std::string_view name) {
  std::vector<std::string> values;
  std::string digits;
  for (const char c : std::string(name) + ")") {
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (!digits.empty()) {
      values.push_back(digits);
      digits.clear();
    }
  }
  return values;
}

}  // namespace merantok::design
