// The parts on hand: a catalogue file's bytes read by the program's rules, or
// a standard series without a file.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/design.h"
#include "catalogue/element_table.h"

namespace merantok::design {

struct TdesignCatalogue {
  std::unique_ptr<Txset> singles;    // in file order, as the program's MainTable before paralleling
  Tlimits limits;                    // 0 where the catalogue sets none
  std::vector<std::string> remarks;  // each "#" line as the report echoes it
};

// Reads value, "P", "T" and remark lines as the program does, except that
// CR LF, LF and CR all end a line. A line the program would stop on, or a
// value of 0 ohms or below that would make the search divide by zero, is a
// EDesignInput "NAME:LINE: problem" with the fix the catalogue check gives.
TdesignCatalogue ReadCatalogue(std::string_view name, std::string_view bytes,
                               char decimal_separator);

// The values of a standard series from `from` to `to` ohms, both given with
// units; the tolerance is the series' own. EDesignInput for an unknown series
// or an empty range.
TdesignCatalogue SeriesCatalogue(std::string_view series, std::string_view from,
                                 std::string_view to);

}  // namespace merantok::design
