// The fast divider search: the same console text, report and count as the
// exhaustive search, faults included, from far fewer evaluations spread over
// every core.
//
// For each upper element only the lower elements whose output can still lie
// in the voltage window (and, where that is safe, the internal-resistance
// window) are evaluated, with the exact per-combination formula, in table
// order. Chunks of upper elements are evaluated in parallel into memory, and
// one writer replays their text in order through the console and report
// streams with the same writes the exhaustive search makes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "catalogue/element_table.h"
#include "host/console.h"
#include "host/out_stream.h"
#include "resolver/divider.h"

namespace merantok {

// How the work is cut up; 0 everywhere picks the defaults. The results do not
// depend on any of it.
struct TfastTuning {
  unsigned threads = 0;           // worker threads; 0: one per core but the writer's
  std::int32_t chunk_uppers = 0;  // upper elements per chunk
  std::size_t block_bytes = 0;    // report text a worker hands over at a time
  bool alone = false;             // no worker threads: the writer searches, as where none can start
  // Read between upper elements, when given: once it is set, the search
  // ends with ESearchGivenUp after the text of the elements before.
  const std::atomic<bool>* give_up = nullptr;
};

// The search given up at its caller's request (TfastTuning::give_up).
class ESearchGivenUp : public std::runtime_error {
 public:
  ESearchGivenUp() : std::runtime_error("the divider search was given up") {}
};

std::int64_t SearchDividersFast(const Txset& MainTable, const Tsearch& search, Console& console,
                                OutStream& report);

std::int64_t SearchDividersFast(const Txset& MainTable, const Tsearch& search, Console& console,
                                OutStream& report, unsigned threads);

std::int64_t SearchDividersFast(const Txset& MainTable, const Tsearch& search, Console& console,
                                OutStream& report, const TfastTuning& tuning);

}  // namespace merantok
