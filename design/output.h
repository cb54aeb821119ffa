// What the tool prints: the aligned table, the configuration lines, CSV
// rows, the JSON document, and the diagnosis when nothing passes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "catalogue/design.h"
#include "design/diagnosis.h"
#include "design/legs.h"
#include "design/ranked_search.h"
#include "ranking/ranking.h"

namespace merantok::design {

// What every output form is made from.
struct Tanswer {
  const report::Tcriteria& criteria;
  std::size_t top;
  const Tsearch& search;
  const Tlegs& legs;
  const std::vector<Tfound>& best;
  const Tdiagnosis* diagnosis;  // when nothing passes
};

// Rank, upper, lower, loaded output, its error, the worst-case range, the
// current, Ri, each element's dissipation against P and the parts, with a
// note on every spread wider than the deviation asked; LF line ends.
std::string TableText(const Tanswer& answer);
// The configuration lines, LF ended, nothing else.
std::string LinesText(const Tanswer& answer);
// merantok-report's CSV header and rows.
std::string CsvText(const Tanswer& answer);
// One JSON document on one line, LF ended.
std::string JsonText(const Tanswer& answer);
// Why nothing passes, in words.
std::string DiagnosisText(const Tanswer& answer);

}  // namespace merantok::design
