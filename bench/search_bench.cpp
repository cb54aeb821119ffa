// The divider search engines on catalogues like the ones users run: log-spread
// singles, and E96 singles with every parallel pair. The fast engine takes a
// thread count (0: one per core); the console and the report are written to
// the null device, so this is the search and its writes, without the disk.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "catalogue/element_table.h"
#include "catalogue/log_spread.h"
#include "host/console.h"
#include "host/float_ops.h"
#include "host/in_stream.h"
#include "host/os_file.h"
#include "host/out_stream.h"
#include "resolver/divider_search.h"
#include "resolver/fast_search.h"
#include "resolver/test_support.h"

namespace merantok {
namespace {

using test_support::TtestCatalogue;

// count distinct whole-ohm values spread logarithmically from `from` to `to`,
// as the catalogue tool makes them.
std::unique_ptr<TtestCatalogue> LogSpread(int count, std::int32_t from, std::int32_t to) {
  auto catalogue = std::make_unique<TtestCatalogue>();
  const std::vector<std::int32_t> values = maker::LogValues(count, from, to);
  catalogue->Fill({values.begin(), values.end()}, false);
  return catalogue;
}

// E96 from 100 ohm to 10 Mohm (481 values), with every parallel pair.
std::unique_ptr<TtestCatalogue> E96Paralleled() {
  std::vector<int> values;
  for (int decade = 0; decade < 5; ++decade) {
    for (int k = 0; k < 96; ++k) {
      // The E96 values are 10^(k/96) rounded to three digits.
      const double mantissa = std::round(100 * std::pow(10.0, k / 96.0));
      values.push_back(static_cast<int>(mantissa) * static_cast<int>(std::pow(10, decade)));
    }
  }
  values.push_back(10000000);
  auto catalogue = std::make_unique<TtestCatalogue>();
  catalogue->Fill(values, true);
  return catalogue;
}

// 12 V to 5 V, 0.25 W, 1 % tolerance; the accuracy in percent, the load and
// the internal-resistance window in kOhm.
Tsearch Design(float accuracy_percent, float Rload_k, float RiMax_k, float RiMin_k) {
  return {{12, 5, Store(X(accuracy_percent) / 100), Store(X(Rload_k) * 1000),
           Store(X(RiMax_k) * 1000), Store(X(RiMin_k) * 1000)},
          {0.25f, 1}};
}

// An output stream into the null device: every write is made, none is kept.
std::unique_ptr<OutStream> Discard() {
  os::Handle handle = os::kNoHandle;
  if (os::CreateForWriting("/dev/null", handle) != 0) return std::make_unique<OutStream>();
  return std::make_unique<OutStream>(handle, true);
}

template <typename Search>
void RunSearch(benchmark::State& state, const Txset& table, const Tsearch& search, Search engine) {
  InStream typed{""};
  const auto shown = Discard();
  const auto report = Discard();
  Console console{typed, *shown};
  std::int64_t found = 0;
  for (auto _ : state) {
    found = engine(table, search, console, *report);
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = static_cast<double>(found);
  state.counters["combinations/s"] =
      benchmark::Counter(static_cast<double>(table.count) * table.count,
                         benchmark::Counter::kIsIterationInvariantRate);
}

const TtestCatalogue& Singles20k() {
  static const auto catalogue = LogSpread(20000, 10, 10000000);
  return *catalogue;
}

const TtestCatalogue& Pairs116k() {
  static const auto catalogue = E96Paralleled();
  return *catalogue;
}

// The fast engine with the thread count the benchmark's argument names (0: all cores).
void RunFast(benchmark::State& state, const Txset& table, const Tsearch& search) {
  const auto threads = static_cast<unsigned>(state.range(0));
  RunSearch(state, table, search,
            [threads](const Txset& t, const Tsearch& s, Console& c, OutStream& r) {
              return SearchDividersFast(t, s, c, r, threads);
            });
}

void ThreadCounts(benchmark::internal::Benchmark* b) {
  for (int threads : {1, 2, 4, 8, 0}) b->Arg(threads);
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_FastSingles20k(benchmark::State& state) {
  RunFast(state, *Singles20k().MainTable, Design(1, 100, 10, 0.1f));
}
BENCHMARK(BM_FastSingles20k)->Apply(ThreadCounts);

void BM_FastPairs116k(benchmark::State& state) {
  RunFast(state, *Pairs116k().MainTable, Design(0.1f, 1000, 2, 0.1f));
}
BENCHMARK(BM_FastPairs116k)->Apply(ThreadCounts);

// The exhaustive engine on the first 2,000 of the 20,000 singles, for scale.
void BM_ExhaustiveSingles2k(benchmark::State& state) {
  static const auto catalogue = LogSpread(2000, 10, 10000000);
  RunSearch(state, *catalogue->MainTable, Design(1, 100, 10, 0.1f),
            [](const Txset& t, const Tsearch& s, Console& c, OutStream& r) {
              return SearchDividers(t, s, c, r);
            });
}
BENCHMARK(BM_ExhaustiveSingles2k)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace merantok

BENCHMARK_MAIN();
