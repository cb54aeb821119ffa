// Every float bit pattern through RenderFixed and through the exact
// expansion, at one precision; too long for the test suite. Stops at the
// first mismatch and prints the value in hex.
//
//   number_format_sweep [precision [milli]]
//
// With "milli" each float is first multiplied by 1000 in extended precision,
// as the report does for the divider current.
#include <atomic>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "resolver/number_format.h"
#include "resolver/number_format_reference.h"

namespace merantok {
namespace {

constexpr std::uint64_t kPatterns = std::uint64_t{1} << 32;
constexpr std::uint64_t kChunk = std::uint64_t{1} << 20;
constexpr std::uint64_t kProgressStep = std::uint64_t{1} << 26;

int Sweep(int precision, bool milli) {
  std::atomic<std::uint64_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex report;
  auto work = [&] {
    char text[kFixedRoom];
    for (std::uint64_t first = next.fetch_add(kChunk); first < kPatterns && !failed;
         first = next.fetch_add(kChunk)) {
      for (std::uint64_t bits = first; bits < first + kChunk; ++bits) {
        const std::uint32_t pattern = static_cast<std::uint32_t>(bits);
        float f;
        std::memcpy(&f, &pattern, sizeof f);
        if (!std::isfinite(f)) continue;
        const Ext x = milli ? X(f) * 1000 : X(f);
        const std::string got(text, RenderFixed(text, x, 2, precision));
        const std::string want = ReferenceFixed(x, 2, precision);
        if (got != want) {
          const std::lock_guard lock(report);
          if (!failed.exchange(true)) {
            std::printf("mismatch at float 0x%08" PRIX32 " (%La): %s != %s\n", pattern,
                        LongDoubleOf(x), got.c_str(), want.c_str());
          }
          return;
        }
      }
      if ((first + kChunk) % kProgressStep == 0) {
        const std::lock_guard lock(report);
        std::printf("%" PRIu64 "/%" PRIu64 "\n", (first + kChunk) / kProgressStep,
                    kPatterns / kProgressStep);
        std::fflush(stdout);
      }
    }
  };
  std::vector<std::thread> threads(std::max(1u, std::thread::hardware_concurrency()));
  for (std::thread& t : threads) t = std::thread(work);
  for (std::thread& t : threads) t.join();
  if (failed) return 1;
  std::printf("all %" PRIu64 " patterns agree at precision %d%s\n", kPatterns, precision,
              milli ? " (times 1000)" : "");
  return 0;
}

}  // namespace
}  // namespace merantok

int main(int argc, char** argv) {
  const int precision = argc > 1 ? std::atoi(argv[1]) : 3;
  const bool milli = argc > 2 && std::strcmp(argv[2], "milli") == 0;
  return merantok::Sweep(precision, milli);
}
