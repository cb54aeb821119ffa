// What the tool prints, laid out from a design's answer: the aligned table,
// the configuration lines, CSV rows, the JSON document, and the diagnosis
// when nothing passes. Every number comes from the answer's records; these
// only place them.
#pragma once

#include <string>
#include <string_view>

#include "design/design_job.h"

namespace merantok::design {

// The key the rows are ranked by, in a line; then rank, upper, lower,
// loaded output, its error, the worst-case range, the current, Ri, each
// element's dissipation and the parts, for people: resistances, currents
// and powers in engineering notation. Under it P and the tolerance used,
// and a note on every spread wider than the deviation asked; LF line ends.
// The diagnosis when nothing passes.
std::string TableText(const TdesignAnswer& answer);
// The configuration lines, LF ended, nothing else.
std::string LinesText(const TdesignAnswer& answer);
// merantok-report's CSV header and rows.
std::string CsvText(const TdesignAnswer& answer);
// One JSON document on one line, LF ended.
std::string JsonText(const TdesignAnswer& answer);
// Why nothing passes, in words, with what would make each near miss pass;
// nothing when something does.
std::string DiagnosisText(const TdesignAnswer& answer);

// A plain non-negative decimal in a unit of 10^power (-3 for milliamperes)
// in engineering notation: its point moved by whole thousands so that one
// to three digits stand before it, that power's prefix ("p" to "T") and
// `unit`, after a blank where there is a unit. With `significant` digits
// exactly, halves away from zero ("999.95" to 4 is "1.000k"); with 0 every
// digit but the zeros that end a fraction ("357000" is "357k"). Zero is
// "0" and the unit.
std::string Engineering(std::string_view plain, int power, int significant, std::string_view unit);
// An element's name with each value in it so: "(1800||470)" is
// "(1.8k||470)".
std::string EngineeringName(std::string_view name);

// An answer's values not on the board as a table's `new` column shows
// them, each in engineering notation, blank between them; "-" for none.
template <class Tnames>
std::string NewValuesShown(const Tnames& names) {
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : " ") + EngineeringName(name);
  return text.empty() ? "-" : text;
}
// The same for a CSV field: the names as written, blank between them.
template <class Tnames>
std::string NewValuesField(const Tnames& names) {
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : " ") + std::string(name);
  return text;
}
// What the `new` column means, in a line under the table.
inline constexpr std::string_view kNewValuesNote =
    "new: each answer's values not on the board (--reuse), to be added; - for none\n";

}  // namespace merantok::design
