// The decimal reader against the C library's strtold, on the numbers a
// catalogue and the console carry, on long digit runs and on far exponents.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "host/decimal_text.h"

namespace merantok {
namespace {

constexpr int kCount = 1024;

// The seed depends on kind alone, so the two benchmarks of a pair time the same texts.
std::vector<std::string> Texts(int kind) {
  std::mt19937_64 random(static_cast<std::uint64_t>(kind) + 1);
  std::vector<std::string> texts;
  for (int k = 0; k < kCount; ++k) {
    switch (kind) {
      case 0:  // catalogue values: 4.7, 2200, 1.5e-3
        // A whole part of 1 to 999, one decimal and an exponent from -3 to 6, as in 47.3e-2.
        texts.push_back(std::to_string(1 + random() % 999) + "." + std::to_string(random() % 10) +
                        "e" + std::to_string(static_cast<int>(random() % 10) - 3));
        break;
      case 1: {  // 20 significant digits
        std::string text = "0.";
        for (int d = 0; d < 20; ++d) text += static_cast<char>('0' + random() % 10);
        texts.push_back(text);
        break;
      }
      case 2:  // anywhere in the extended range
        // Exponents run from -4900 to 4899, just inside the limits of the 80-bit format, which lie
        // near 4932 on both sides.
        texts.push_back("1.25e" + std::to_string(static_cast<int>(random() % 9800) - 4900));
        break;
      default: {  // a catalogue line's worth of digits
        std::string text;
        // 190 digits stay below 1e190, so with e-100 the value is below 1e90: the length of the
        // text is what is tested, not the range.
        for (int d = 0; d < 190; ++d) text += static_cast<char>('0' + random() % 10);
        texts.push_back(text + "e-100");
        break;
      }
    }
  }
  return texts;
}

// The texts are made before the timed loop, so only the conversion is measured.
void ReaderBench(benchmark::State& state, int kind) {
  const std::vector<std::string> texts = Texts(kind);
  for (auto _ : state) {
    for (const std::string& text : texts) {
      Ext value;
      benchmark::DoNotOptimize(ParseConsoleNumber(text, value));
      // The result is handed over as well as the return value; otherwise the compiler could drop
      // the work that computes it.
      benchmark::DoNotOptimize(value);
    }
  }
  // One item is one number, so each iteration counts 1024 of them.
  state.SetItemsProcessed(state.iterations() * texts.size());
}

void StrtoldBench(benchmark::State& state, int kind) {
  const std::vector<std::string> texts = Texts(kind);
  for (auto _ : state) {
    for (const std::string& text : texts) {
      benchmark::DoNotOptimize(std::strtold(text.c_str(), nullptr));
    }
  }
  state.SetItemsProcessed(state.iterations() * texts.size());
}

BENCHMARK_CAPTURE(ReaderBench, catalogue_values, 0);
BENCHMARK_CAPTURE(StrtoldBench, catalogue_values, 0);
BENCHMARK_CAPTURE(ReaderBench, twenty_digits, 1);
BENCHMARK_CAPTURE(StrtoldBench, twenty_digits, 1);
BENCHMARK_CAPTURE(ReaderBench, far_exponents, 2);
BENCHMARK_CAPTURE(StrtoldBench, far_exponents, 2);
BENCHMARK_CAPTURE(ReaderBench, line_of_digits, 3);
BENCHMARK_CAPTURE(StrtoldBench, line_of_digits, 3);

}  // namespace
}  // namespace merantok

BENCHMARK_MAIN();
