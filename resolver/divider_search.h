// The exhaustive divider search: every upper element against every lower
// element, in table order. It is the reference every faster search matches.
#pragma once

#include <cstdint>

#include "catalogue/element_table.h"
#include "host/console.h"
#include "host/out_stream.h"
#include "resolver/divider.h"

namespace merantok {

// Writes progress lines and a "*" per accepted combination to the console and
// a configuration line per accepted combination to the report; returns how
// many were accepted.
std::int64_t SearchDividers(const Txset& MainTable, const Tsearch& search, Console& console,
                            OutStream& report);

// The console text of a progress line for upper element i of n.
void WriteProgressLine(OutStream& console, std::int32_t i, std::int32_t n);

}  // namespace merantok
