// The fast search against the exhaustive one on tiny catalogues and arbitrary
// design values: the same console text, report, count, and the same fault
// with the same text before it, whatever the threads and the chunking.
//
// Raw design values seldom accept anything, so an input may instead anchor
// the thresholds at one combination's own quantities, nudged by a few
// roundings or a few percent: that is where a screen that skips combinations
// must decide exactly as the full evaluation does.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "catalogue/element_table.h"
#include "catalogue/parallel_pairs.h"
#include "fuzz/fuzz_input.h"
#include "host/errors.h"
#include "host/out_stream.h"
#include "resolver/crew.h"
#include "resolver/divider_search.h"
#include "resolver/fast_search.h"

namespace {

using namespace merantok;

// Enough singles for every branch, few enough that the pairs stay quick:
// with them, at most 44 elements and 1,936 combinations a search.
constexpr std::size_t kMaxSingles = 8;

struct TsearchRun {
  std::string console;
  std::string report;
  std::int64_t Found = -1;
  std::string fault;  // class and message; empty when the search completed
};

template <typename Search>
TsearchRun Run(Search search) {
  TsearchRun result;
  fuzz::TfuzzConsole console;
  OutStream report;
  try {
    result.Found = search(console.Get(), report);
  } catch (const EFatal& error) {
    result.fault = std::string(error.ClassName()) + ": " + error.Message();
  }
  result.console = console.Screen();
  result.report = report.Collected();
  return result;
}

using fuzz::Take;

// Design values as the dialogue can leave them: finite and not 0.
bool Usable(float v) { return std::isfinite(v) && v != 0; }

// A quantity times 1 + steps * 2^-shift, as a float; 0 when that is no float.
float Nudged(Ext quantity, std::int8_t steps, std::uint8_t shift) {
  const Ext nudged = quantity * (1 + steps * Pow2(-(shift % 32)));
  const float stored = static_cast<float>(nudged);
  return std::isfinite(stored) ? stored : 0;
}

struct Tanchor {
  std::uint8_t upper, lower;
  std::int8_t steps[5];
  std::uint8_t shift[5];
};

// Vout at the unloaded or the loaded output of the anchor combination, the
// accuracy at its deviation, the internal-resistance window around its Ri
// and the power limit at its larger dissipation.
void Anchor(const Tanchor& a, bool loaded, const Txset& table, Tsearch& search) {
  Tdesign& d = search.design;
  const Ext Rupper = X(table.cells[a.upper % table.count].value);
  const Ext Rlower = X(table.cells[a.lower % table.count].value);
  const Ext Vin = X(d.Vin), Rload = X(d.Rload);
  const Ext Vo = Vin * Rlower / (Rlower + Rupper);
  const Ext Rpar = 1 / (1 / Rlower + 1 / Rload);
  const Ext Voload = Vin * Rpar / (Rpar + Rupper);
  const Ext Ri = 1 / (1 / Rlower + 1 / Rupper);
  const Ext Id = Vin / (Rlower + Rupper);
  d.Vout = Nudged(loaded ? Voload : Vo, a.steps[0], a.shift[0]);
  d.Accuracy = Nudged(Abs((loaded ? Vo : Voload) / X(d.Vout) - 1), a.steps[1], a.shift[1]);
  d.RiMax = Nudged(Ri, a.steps[2], a.shift[2]);
  d.RiMin = Nudged(Ri, a.steps[3], a.shift[3]);
  search.limits.Pmax = Nudged(Id * Id * std::max(Abs(Rupper), Abs(Rlower)), a.steps[4], a.shift[4]);
}

void Compare(const char* engine, const TsearchRun& expected, const TsearchRun& got) {
  const char* what = nullptr;
  if (got.fault != expected.fault)
    what = "fault";
  else if (got.Found != expected.Found)
    what = "Found";
  else if (got.console != expected.console)
    what = "console text";
  else if (got.report != expected.report)
    what = "report text";
  if (what == nullptr) return;
  const auto side = [](const TsearchRun& result) {
    return "Found " + std::to_string(result.Found) + ", fault \"" + result.fault + "\"";
  };
  fuzz::Fail(std::string(engine) + " differs in its " + what + "\n  exhaustive: " + side(expected) +
             "\n  fast:       " + side(got));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Tables are made once: under the sanitizer a fresh table costs more than
  // the searches.
  static const std::unique_ptr<Txset> singles = CreateTable();
  static const std::unique_ptr<Txset> pairs = CreateTable();
  static const std::unique_ptr<Txset> MainTable = CreateTable();

  const std::size_t whole = size;
  const auto flags = Take<std::uint8_t>(data, size);
  const auto chunking = Take<std::uint8_t>(data, size);
  Tsearch search;
  float* const design[] = {&search.design.Vin,   &search.design.Vout,  &search.design.Accuracy,
                           &search.design.Rload, &search.design.RiMax, &search.design.RiMin};
  for (float* value : design) *value = Take<float>(data, size);
  search.limits.Pmax = Take<float>(data, size);
  search.limits.TolPercent = Take<float>(data, size);
  const bool anchored = (flags & 8) != 0;
  const auto anchor = anchored ? Take<Tanchor>(data, size) : Tanchor{};

  singles->count = 0;
  singles->names.Clear();
  while (size >= sizeof(std::int32_t) && static_cast<std::size_t>(singles->count) < kMaxSingles) {
    AddSingle(*singles, Take<std::int32_t>(data, size));
  }
  MainTable->count = 0;
  AppendCells(*MainTable, *singles);
  if ((flags & 1) != 0) {
    pairs->names.Clear();
    try {
      DeriveParallels(*singles, *pairs);
    } catch (const EFatal&) {
      return 0;  // a catalogue the run never gets to search
    }
    AppendCells(*MainTable, *pairs);
  }
  if (anchored && MainTable->count > 0) Anchor(anchor, (flags & 16) != 0, *MainTable, search);
  for (float* value : design) {
    if (!Usable(*value)) return 0;
  }
  // The catalogue's limits: a power above 0 (0 skips the search), a tolerance
  // of 0 or more.
  if (!Usable(search.limits.Pmax) || search.limits.Pmax < 0) return 0;
  if (!std::isfinite(search.limits.TolPercent) || search.limits.TolPercent < 0) return 0;

  const TsearchRun expected = Run([&](Console& console, OutStream& report) {
    return SearchDividers(*MainTable, search, console, report);
  });
  // One fast engine an input, picked by the flags: each search costs about as
  // much as the rest of the input. The default engine is the one with the
  // thread count of the machine, which on a fuzzer's one core only adds
  // thread starts. Fifteen inputs in sixteen run the chunks on this thread,
  // as a host without threads does: the same chunking and bytes, without
  // thread starts, which cost several searches each when the fuzzer's
  // process is not held to one core.
  TfastTuning tuning;
  tuning.threads = 1 + ((flags >> 1) & 3);
  tuning.alone = (flags & 0xC0) != 0xC0 || whole % 4 != 0;
  if ((flags & 32) != 0) {
    // Small chunks and blocks put their boundaries inside these tiny tables.
    tuning.chunk_uppers = 1 + (chunking & 7);
    tuning.block_bytes = 1 + static_cast<std::size_t>(chunking >> 3) * 16;
  } else if (tuning.alone) {
    // Half the default block: more than these tables' reports fill, and small
    // enough for the sanitizer's pooled allocator, where a default block is
    // mapped and its pages faulted in afresh for every search.
    tuning.block_bytes = fast::kDefaultBlockBytes / 2;
  }
  if (!tuning.alone && (flags & 32) == 0) {
    Compare("the engine with a thread count", expected,
            Run([&](Console& console, OutStream& report) {
              return SearchDividersFast(*MainTable, search, console, report, tuning.threads);
            }));
  } else {
    Compare(tuning.alone ? "the engine without threads" : "the tuned engine", expected,
            Run([&](Console& console, OutStream& report) {
              return SearchDividersFast(*MainTable, search, console, report, tuning);
            }));
  }
  return 0;
}
