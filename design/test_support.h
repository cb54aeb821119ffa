// What the design tool's tests share: catalogues of singles as the run reads them.
#pragma once

#include <memory>
#include <vector>

#include "catalogue/element_table.h"

namespace merantok::design {

// A table of the given singles, in the given order.
inline std::unique_ptr<Txset> Singles(const std::vector<int>& values) {
  std::unique_ptr<Txset> table = CreateTable();
  for (int v : values) AddSingle(*table, v);
  return table;
}

}  // namespace merantok::design
