// RenderFixed against the C library's snprintf at the same precision, on the
// kinds of values a report line carries: volts 2:5, milliamperes 4:6 (the
// extended product of a stored current and 1000) and ohms 2:3.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "resolver/number_format.h"
#include "resolver/number_format_reference.h"

namespace merantok {
namespace {

struct Tsample {
  std::vector<Ext> values;
  int width;
  int precision;
};

constexpr int kCount = 4096;

// The fixed seed makes each call return the same values, so both formatters are timed on equal
// input.
Tsample Volts() {
  std::mt19937 random(1);
  std::uniform_real_distribution<float> volts(0.001f, 12.0f);
  Tsample s{{}, 2, 5};
  for (int k = 0; k < kCount; ++k) s.values.push_back(X(volts(random)));
  return s;
}

Tsample Milliamperes() {
  std::mt19937 random(2);
  // The exponent is drawn evenly, not the current, so each decade from 1e-6 to 0.1 gets a like
  // share; an even draw of currents would leave hardly any small ones.
  std::uniform_real_distribution<float> decades(-6.0f, -1.0f);
  Tsample s{{}, 4, 6};
  for (int k = 0; k < kCount; ++k) {
    const float Id = std::pow(10.0f, decades(random));
    // The product stays in extended precision. Storing it as a float first would round it and give
    // the formatter other digits to produce.
    s.values.push_back(X(Id) * 1000);
  }
  return s;
}

Tsample Ohms() {
  std::mt19937 random(3);
  // Exponents from 0 to 6 spread the values evenly by decade from 1 ohm to 1 Mohm.
  std::uniform_real_distribution<float> decades(0.0f, 6.0f);
  Tsample s{{}, 2, 3};
  for (int k = 0; k < kCount; ++k) s.values.push_back(X(std::pow(10.0f, decades(random))));
  return s;
}

void RenderFixedBench(benchmark::State& state, Tsample (*make)()) {
  const Tsample s = make();
  char text[kFixedRoom];
  for (auto _ : state) {
    for (const Ext x : s.values) {
      benchmark::DoNotOptimize(RenderFixed(text, x, s.width, s.precision));
      // Makes the compiler treat the buffer as read, so the characters must really be written on
      // each pass.
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * s.values.size());
}

// The floats are passed as double (exact); the extended product as itself.
void SnprintfBench(benchmark::State& state, Tsample (*make)(), bool extended) {
  const Tsample s = make();
  std::vector<long double> values;
  // Converted ahead of the timed loop, so that snprintf is not charged for it.
  for (const Ext x : s.values) values.push_back(LongDoubleOf(x));
  char text[kFixedRoom];
  for (auto _ : state) {
    for (const long double x : values) {
      if (extended) {
        // The L modifier requires a long double argument, and the plain form below a double; the
        // flag must therefore choose the format and the argument together.
        benchmark::DoNotOptimize(
            std::snprintf(text, sizeof text, "%*.*Lf", s.width, s.precision, x));
      } else {
        // The width is only a minimum: with 5 decimals even 0.00100 takes 7 characters, so a width
        // of 2 adds no padding.
        benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%*.*f", s.width, s.precision,
                                               static_cast<double>(x)));
      }
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * s.values.size());
}

BENCHMARK_CAPTURE(RenderFixedBench, volts_2_5, Volts);
BENCHMARK_CAPTURE(SnprintfBench, volts_2_5, Volts, false);
BENCHMARK_CAPTURE(RenderFixedBench, milliamperes_4_6, Milliamperes);
BENCHMARK_CAPTURE(SnprintfBench, milliamperes_4_6, Milliamperes, true);
BENCHMARK_CAPTURE(RenderFixedBench, ohms_2_3, Ohms);
BENCHMARK_CAPTURE(SnprintfBench, ohms_2_3, Ohms, false);

}  // namespace
}  // namespace merantok

BENCHMARK_MAIN();
