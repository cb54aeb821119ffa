/*
 * Turns the tuning into a concrete thread count and block size, plans the screen once for the
 * whole table, then has a crew evaluate while the calling thread writes the results out; the
 * shorter overloads only fill in a tuning.
 */
#include "resolver/fast_search.h"

#include <algorithm>
#include <thread>

#include "resolver/crew.h"
#include "resolver/screening.h"

namespace merantok {

std::int64_t SearchDividersFast(const Txset& MainTable, const Tsearch& search, Console& console,
                                OutStream& report, const TfastTuning& tuning) {
  const std::int32_t n = MainTable.count;
  // An empty table writes nothing, and the thread cap below can rely on n being at least 1.
  if (n == 0) return 0;
  unsigned threads = tuning.threads;
  if (threads == 0) {
    // One worker per core but the one the writer needs.
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown; that case also gets one worker.
    threads = cores > 1 ? cores - 1 : 1;
  }
  // No more workers than upper elements: 16 threads for 5 elements become 5.
  threads = static_cast<unsigned>(std::min<std::int64_t>(threads, n));
  const std::size_t block_bytes =
      tuning.block_bytes > 0 ? tuning.block_bytes : fast::kDefaultBlockBytes;

  const fast::Tscreen screen = fast::PlanScreen(MainTable, search);
  fast::Tcrew crew(MainTable, search, screen, threads, std::max(tuning.chunk_uppers, 0),
                   block_bytes);
  // Set before Start, so the flag is in place before a worker runs.
  crew.GiveUpWhen(tuning.give_up);
  if (!tuning.alone) crew.Start(threads);
  return crew.Write(console, report);
}

std::int64_t SearchDividersFast(const Txset& MainTable, const Tsearch& search, Console& console,
                                OutStream& report, unsigned threads) {
  // Passing 0 threads still selects the per-core default.
  TfastTuning tuning;
  tuning.threads = threads;
  return SearchDividersFast(MainTable, search, console, report, tuning);
}

std::int64_t SearchDividersFast(const Txset& MainTable, const Tsearch& search, Console& console,
                                OutStream& report) {
  return SearchDividersFast(MainTable, search, console, report, TfastTuning{});
}

}  // namespace merantok
