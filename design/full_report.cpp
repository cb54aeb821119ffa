/*
 * Writes the full report: remarks, header, a line for each upper and lower pair that passes, then
 * a summary with their number, which is also returned. Screening only shortens the list of lowers
 * tried; EvaluateDivider decides on each pair left.
 */
#include "design/full_report.h"

#include <algorithm>

#include "resolver/divider.h"
#include "resolver/report.h"
#include "resolver/screening.h"

namespace merantok::design {

std::int64_t WriteFullReport(OutStream& report, const Tlegs& legs, const Tsearch& search,
                             const std::vector<std::string>& remarks) {
  for (const std::string& remark : remarks) WriteRemarkLine(report, remark);
  WriteReportHeader(report, search.design);
  const fast::Tscreen screen = fast::PlanScreen(legs.table, search);
  const std::int32_t n = legs.Count();
  std::int64_t Found = 0;
  std::vector<std::int32_t> lowers;
  for (std::int32_t i = 0; i < n; ++i) {
    const Tcell& upper = legs.table.cells[i];
    // The lowers the window leaves, in table order: the report's order.
    lowers.clear();
    if (screen.active) {
      const fast::Twindow window = fast::Window(screen, upper.value);
      // The max keeps the range valid, and empty, should the window end before it starts.
      lowers.assign(screen.sorted_index.begin() + window.first,
                    screen.sorted_index.begin() + std::max(window.first, window.last));
      // sorted_index yields table indices in another order; sorting them gives the same sequence
      // as the unscreened branch.
      std::sort(lowers.begin(), lowers.end());
    } else {
      for (std::int32_t j = 0; j < n; ++j) lowers.push_back(j);
    }
    for (const std::int32_t j : lowers) {
      Tdivider divider;
      if (!EvaluateDivider(upper, legs.table.cells[j], search, divider)) continue;
      WriteConfigLine(report, upper, legs.table.cells[j], divider);
      ++Found;
    }
  }
  WriteSummary(report, Found);
  return Found;
}

}  // namespace merantok::design
