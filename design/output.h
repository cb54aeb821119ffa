// What the tool prints, laid out from a design's answer: the aligned table,
// the configuration lines, CSV rows, the JSON document, and the diagnosis
// when nothing passes. Every number comes from the answer's records; these
// only place them.
#pragma once

#include <string>

#include "design/design_job.h"

namespace merantok::design {

// Rank, upper, lower, loaded output, its error, the worst-case range, the
// current, Ri, each element's dissipation against P and the parts, with a
// note on every spread wider than the deviation asked; LF line ends. The
// diagnosis when nothing passes.
std::string TableText(const TdesignAnswer& answer);
// The configuration lines, LF ended, nothing else.
std::string LinesText(const TdesignAnswer& answer);
// merantok-report's CSV header and rows.
std::string CsvText(const TdesignAnswer& answer);
// One JSON document on one line, LF ended.
std::string JsonText(const TdesignAnswer& answer);
// Why nothing passes, in words; nothing when something does.
std::string DiagnosisText(const TdesignAnswer& answer);

}  // namespace merantok::design
