// The fast search against the exhaustive one on tiny catalogues and arbitrary
// design values: the same console text, report, count, and the same fault
// with the same text before it, whatever the threads and the chunking.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "catalogue/element_table.h"
#include "catalogue/parallel_pairs.h"
#include "host/console.h"
#include "host/errors.h"
#include "host/in_stream.h"
#include "host/out_stream.h"
#include "resolver/divider_search.h"
#include "resolver/fast_search.h"

namespace {

using namespace merantok;

// Enough singles for every branch, few enough that the pairs stay quick.
constexpr std::size_t kMaxSingles = 12;

struct Tresult {
  std::string console;
  std::string report;
  std::int64_t Found = -1;
  std::string fault;  // class and message; empty when the search completed
};

template <typename Search>
Tresult Run(Search search) {
  Tresult result;
  InStream keyboard("");
  OutStream screen;
  OutStream report;
  Console console(keyboard, screen);
  try {
    result.Found = search(console, report);
  } catch (const EFatal& error) {
    result.fault = std::string(error.ClassName()) + ": " + error.Message();
  }
  result.console = screen.Collected();
  result.report = report.Collected();
  return result;
}

template <typename T>
T Take(const std::uint8_t*& data, std::size_t& size) {
  T value{};
  const std::size_t n = size < sizeof value ? size : sizeof value;
  std::memcpy(&value, data, n);
  data += n;
  size -= n;
  return value;
}

// Design values as the dialogue can leave them: finite and not 0.
bool Usable(float v) { return std::isfinite(v) && v != 0; }

void Compare(const char* engine, const Tresult& expected, const Tresult& got) {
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
  std::fprintf(stderr,
               "fast_search_fuzz: %s differs in its %s\n  exhaustive: Found %lld, fault \"%s\"\n"
               "  fast:       Found %lld, fault \"%s\"\n",
               engine, what, static_cast<long long>(expected.Found), expected.fault.c_str(),
               static_cast<long long>(got.Found), got.fault.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Tables are made once: creating one touches all its slots.
  static const std::unique_ptr<Txset> singles = CreateTable();
  static const std::unique_ptr<Txset> pairs = CreateTable();
  static const std::unique_ptr<Txset> MainTable = CreateTable();

  const auto flags = Take<std::uint8_t>(data, size);
  const auto chunking = Take<std::uint8_t>(data, size);
  Tsearch search;
  float* const design[] = {&search.design.Vin,   &search.design.Vout,  &search.design.Accuracy,
                           &search.design.Rload, &search.design.RiMax, &search.design.RiMin};
  for (float* value : design) *value = Take<float>(data, size);
  search.limits.Pmax = Take<float>(data, size);
  search.limits.TolPercent = Take<float>(data, size);
  for (float* value : design) {
    if (!Usable(*value)) return 0;
  }
  // The catalogue's limits: a power above 0 (0 skips the search), a tolerance
  // of 0 or more.
  if (!Usable(search.limits.Pmax) || search.limits.Pmax < 0) return 0;
  if (!std::isfinite(search.limits.TolPercent) || search.limits.TolPercent < 0) return 0;

  singles->count = 0;
  singles->names = Tnames();
  while (size >= sizeof(std::int32_t) && static_cast<std::size_t>(singles->count) < kMaxSingles) {
    AddSingle(*singles, Take<std::int32_t>(data, size));
  }
  MainTable->count = 0;
  AppendCells(*MainTable, *singles);
  if ((flags & 1) != 0) {
    pairs->names = Tnames();
    try {
      DeriveParallels(*singles, *pairs);
    } catch (const EFatal&) {
      return 0;  // a catalogue the run never gets to search
    }
    AppendCells(*MainTable, *pairs);
  }

  const Tresult expected = Run([&](Console& console, OutStream& report) {
    return SearchDividers(*MainTable, search, console, report);
  });
  const unsigned threads = 1 + ((flags >> 1) & 3);
  Compare("the default engine", expected, Run([&](Console& console, OutStream& report) {
            return SearchDividersFast(*MainTable, search, console, report);
          }));
  Compare("the engine with a thread count", expected, Run([&](Console& console, OutStream& report) {
            return SearchDividersFast(*MainTable, search, console, report, threads);
          }));
  // Small chunks and blocks put their boundaries inside these tiny tables.
  TfastTuning tuning;
  tuning.threads = threads;
  tuning.chunk_uppers = 1 + (chunking & 7);
  tuning.block_bytes = 1 + static_cast<std::size_t>(chunking >> 3) * 16;
  Compare("the tuned engine", expected, Run([&](Console& console, OutStream& report) {
            return SearchDividersFast(*MainTable, search, console, report, tuning);
          }));
  return 0;
}
