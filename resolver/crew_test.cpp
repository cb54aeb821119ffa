// A worker of the fast search that runs out of memory: whichever of its
// allocations fails, the search ends with std::bad_alloc on the writer's
// thread at a point the exhaustive search passes, with everything before
// that point written, and the process goes on. The allocations are refused
// by this program's own operator new, which is why these tests are a
// program of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "host/errors.h"
#include "resolver/divider_search.h"
#include "resolver/fast_search.h"
#include "resolver/screening.h"
#include "resolver/test_support.h"

namespace {

// Armed, the allocations of every thread but the writer's count down from
// `countdown`: the one that finds it at 0 is refused, and when `persistent`
// every one after it too, as when memory has run out for good.
std::atomic<bool> armed{false};
std::atomic<std::int64_t> countdown{0};
bool persistent = false;
std::atomic<int> refusals{0};
thread_local bool writer_thread = false;

bool Refused() {
  if (writer_thread || !armed.load(std::memory_order_relaxed)) return false;
  const std::int64_t before = countdown.fetch_sub(1, std::memory_order_relaxed);
  if (before > 0 || (before < 0 && !persistent)) return false;
  refusals.fetch_add(1, std::memory_order_relaxed);
  return true;
}

void* Allocate(std::size_t size) {
  void* memory = Refused() ? nullptr : std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

void* AllocateQuietly(std::size_t size) noexcept {
  return Refused() ? nullptr : std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateQuietly(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateQuietly(size);
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

namespace merantok {
namespace {

using namespace test_support;

struct TcrewOutcome {
  std::string console, report;
  std::int64_t Found = -1;
  std::string fault;  // how it ended instead of counting
};

// One search; `tuning` null for the exhaustive one.
TcrewOutcome Search(const Txset& table, const Tsearch& search, const TfastTuning* tuning) {
  TcrewOutcome outcome;
  InStream typed{""};
  OutStream shown, report;
  Console console{typed, shown};
  try {
    outcome.Found = tuning ? SearchDividersFast(table, search, console, report, *tuning)
                           : SearchDividers(table, search, console, report);
  } catch (const std::bad_alloc&) {
    outcome.fault = "out of memory";
  } catch (const EFatal& error) {
    outcome.fault = error.ClassName();
  }
  outcome.console = std::string(shown.Collected());
  outcome.report = std::string(report.Collected());
  return outcome;
}

TcrewOutcome SearchRefusingFrom(std::int64_t allocation, const Txset& table, const Tsearch& search,
                                const TfastTuning& tuning) {
  countdown = allocation;
  refusals = 0;
  armed = true;
  TcrewOutcome outcome = Search(table, search, &tuning);
  armed = false;
  return outcome;
}

// Where the exhaustive search could have stopped: within its report, at the
// end of a line; within its console, after one of its writes; a mark shown
// for every line written.
void ExpectAPointOfTheExhaustiveSearch(const TcrewOutcome& stopped, const TcrewOutcome& whole) {
  EXPECT_TRUE(whole.report.starts_with(stopped.report));
  EXPECT_TRUE(stopped.report.empty() || stopped.report.ends_with("\r\n"));
  EXPECT_TRUE(whole.console.starts_with(stopped.console));
  EXPECT_TRUE(stopped.console.empty() || stopped.console.ends_with('*') ||
              stopped.console.ends_with("DONE\r\n"))
      << stopped.console;
  const auto lines = std::count(stopped.report.begin(), stopped.report.end(), '\n');
  EXPECT_EQ(std::count(stopped.console.begin(), stopped.console.end(), '*'), lines);
}

TEST(Crew, WorkerOutOfMemoryEndsWhereTheExhaustiveSearchWould) {
  writer_thread = true;
  struct Tcase {
    const char* label;
    TtestCatalogue table;
    Tsearch search;
    // Screened, the workers find the windows and the last of them cuts the
    // chunks; otherwise the chunks are cut before any worker starts.
    bool screened;
    std::string fault;  // of the whole search
  };
  // Upper 5000 over lower -5000, at the end, divides by zero: a fault of the
  // search itself, which a refusal before it comes ahead of and one after it
  // does not. The negative value leaves nothing screened.
  std::vector<int> zero_sum = E12Decades();
  zero_sum.push_back(5000);
  zero_sum.push_back(-5000);
  const Tsearch wide{Typed(12, 5, 20, 1e6f, 1e6f, 0), {1e30f, 1}};
  Tcase cases[] = {
      {"screened", Singles(E12Decades()), wide, true, ""},
      {"unscreened", Singles(zero_sum), wide, false, "EZeroDivide"},
  };
  // Blocks of one line, so that every line is a hand-over, and chunks of
  // one element; larger blocks and chunks; the default cut.
  const TfastTuning tunings[] = {{2, 1, 1}, {3, 2, 300}, {4, 0, 0}};
  for (const Tcase& c : cases) {
    ASSERT_EQ(fast::PlanScreen(*c.table, c.search).active, c.screened) << c.label;
    const TcrewOutcome whole = Search(*c.table, c.search, nullptr);
    ASSERT_EQ(whole.fault, c.fault) << c.label;
    ASSERT_GT(whole.report.size(), 1000u) << c.label;
    for (const TfastTuning& tuning : tunings) {
      for (const bool for_good : {false, true}) {
        persistent = for_good;
        int stopped = 0;
        std::int64_t allocation = 0;
        for (;; ++allocation) {
          SCOPED_TRACE(std::string(c.label) + ", " + std::to_string(tuning.threads) + " threads, " +
                       (for_good ? "every allocation" : "one allocation") +
                       " refused from the worker's allocation " + std::to_string(allocation));
          const TcrewOutcome outcome = SearchRefusingFrom(allocation, *c.table, c.search, tuning);
          if (refusals == 0 || outcome.fault != "out of memory") {
            // Past the workers' last allocation, or beyond the search's own
            // fault: the whole search. A refusal before the end of a search
            // that ends well is never lost.
            EXPECT_TRUE(refusals == 0 || !whole.fault.empty());
            EXPECT_EQ(outcome.fault, whole.fault);
            EXPECT_EQ(outcome.Found, whole.Found);
            EXPECT_TRUE(outcome.console == whole.console);
            EXPECT_TRUE(outcome.report == whole.report);
            if (refusals == 0) break;
          } else {
            ExpectAPointOfTheExhaustiveSearch(outcome, whole);
            stopped += !outcome.report.empty();
          }
          if (HasFailure()) return;
        }
        // Some refusals came after report lines, so the text before them
        // was really written.
        EXPECT_GT(stopped, 0);
        EXPECT_GT(allocation, 0);
      }
    }
  }
}

}  // namespace
}  // namespace merantok
