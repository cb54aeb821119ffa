/*
 * Evaluates every ordered pair on the calling thread, an element with itself included, and writes
 * each accepted pair's text before trying the next.
 */
#include "resolver/divider_search.h"

#include "resolver/number_format.h"
#include "resolver/report.h"

namespace merantok {

void WriteProgressLine(OutStream& console, std::int32_t i, std::int32_t n) {
  // p advances unchecked, so the 32 bytes must cover the longest line; one showing 100.0 takes 13.
  char* p = console.Room(32);
  *p++ = '\r';
  *p++ = '\n';
  p = RenderProgress(p, i, n);
  for (char c : {'D', 'O', 'N', 'E', '\r', '\n'}) *p++ = c;
  console.Commit(p);
}

std::int64_t SearchDividers(const Txset& MainTable, const Tsearch& search, Console& console,
                            OutStream& report) {
  const std::int32_t n = MainTable.count;
  float LastProgress = 0;
  std::int64_t Found = 0;
  Tdivider divider;
  for (std::int32_t i = 0; i < n; ++i) {
    // At i = 0 the fraction 0 is not past 0.01, so the first element shows no line.
    if (ProgressDue(i, n, LastProgress)) {
      WriteProgressLine(console.Out(), i, n);
      console.Show();
    }
    const Tcell& upper = MainTable.cells[i];
    for (std::int32_t j = 0; j < n; ++j) {
      const Tcell& lower = MainTable.cells[j];
      if (!EvaluateDivider(upper, lower, search, divider)) continue;
      WriteConfigLine(report, upper, lower, divider);
      console.Out().Put('*');
      console.Show();
      ++Found;
    }
  }
  return Found;
}

}  // namespace merantok
