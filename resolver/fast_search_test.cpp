// The fast search held against the exhaustive one: the same console text,
// report text, count and fault, byte for byte, for any catalogue, design and
// way of cutting up the work.
#include "resolver/fast_search.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "catalogue/parallel_pairs.h"
#include "host/errors.h"
#include "host/os_file.h"
#include "resolver/divider_search.h"
#include "resolver/test_support.h"

namespace merantok {
namespace {

using namespace test_support;

struct Toutcome {
  std::string console, report, fault;
  std::int64_t Found = -1;
};

using Tengine = std::function<std::int64_t(const Txset&, const Tsearch&, Console&, OutStream&)>;

// One search into the given streams: its count or fault, and what the
// streams still hold.
Toutcome RunInto(const Tengine& engine, const Txset& table, const Tsearch& search, OutStream& shown,
                 OutStream& report) {
  Toutcome out;
  InStream typed{""};
  Console console{typed, shown};
  try {
    out.Found = engine(table, search, console, report);
  } catch (const EFatal& error) {
    out.fault = std::string(error.ClassName()) + ": " + error.Message();
  }
  out.console = std::string(shown.Collected());
  out.report = std::string(report.Collected());
  return out;
}

Toutcome Run(const Tengine& engine, const Txset& table, const Tsearch& search) {
  OutStream shown, report;
  return RunInto(engine, table, search, shown, report);
}

std::int64_t Exhaustive(const Txset& t, const Tsearch& s, Console& c, OutStream& r) {
  return SearchDividers(t, s, c, r);
}

Tengine Fast(TfastTuning tuning) {
  return [tuning](const Txset& t, const Tsearch& s, Console& c, OutStream& r) {
    return SearchDividersFast(t, s, c, r, tuning);
  };
}

// Where two texts part, with some of each around it.
std::string FirstDifference(const std::string& reference, const std::string& fast) {
  const auto at = static_cast<std::size_t>(
      std::mismatch(reference.begin(), reference.begin() + std::min(reference.size(), fast.size()),
                    fast.begin())
          .first -
      reference.begin());
  const std::size_t from = at > 60 ? at - 60 : 0;
  return "byte " + std::to_string(at) + " of " + std::to_string(reference.size()) + " / " +
         std::to_string(fast.size()) + "\n  exhaustive: ..." + reference.substr(from, 120) +
         "\n  fast:       ..." + fast.substr(from, 120);
}

// Thread counts 1, 2 and many, with chunks of one element and blocks of one
// line (so every hand-over and every wait for the writer happens), and the
// defaults; then the writer alone, as where no thread can start.
const std::vector<TfastTuning> kTunings = {{1, 0, 0},  {2, 1, 1},       {3, 2, 700},    {8, 1, 300},
                                           {16, 0, 0}, {1, 1, 1, true}, {3, 0, 0, true}};

// Runs both engines; returns the exhaustive outcome.
Toutcome ExpectSame(const Txset& table, const Tsearch& search, const std::string& label,
                    const std::vector<TfastTuning>& tunings = kTunings) {
  const Toutcome reference = Run(Exhaustive, table, search);
  for (const TfastTuning& tuning : tunings) {
    const Toutcome fast = Run(Fast(tuning), table, search);
    const std::string where = label + " with " + std::to_string(tuning.threads) + " threads, " +
                              std::to_string(tuning.chunk_uppers) + " per chunk" +
                              (tuning.alone ? ", writer alone" : "");
    EXPECT_EQ(fast.Found, reference.Found) << where;
    EXPECT_EQ(fast.fault, reference.fault) << where;
    if (fast.console != reference.console) {
      ADD_FAILURE() << where << ": console " << FirstDifference(reference.console, fast.console);
    }
    if (fast.report != reference.report) {
      ADD_FAILURE() << where << ": report " << FirstDifference(reference.report, fast.report);
    }
  }
  return reference;
}

TEST(FastSearch, WorkedExampleSinglesAndPairs) {
  const std::vector<int> values{1000, 2200, 3300, 4700, 10000};
  const Tsearch search{Typed(12, 5, 5, 100, 10, 0.1f), {0.25f, 1}};
  EXPECT_EQ(ExpectSame(*Singles(values), search, "singles").Found, 1);
  EXPECT_EQ(ExpectSame(*Paralleled(values), search, "pairs").Found, 26);
}

TEST(FastSearch, EmptyAndSingleTables) {
  const Tsearch search{Typed(10, 5, 5, 1e6f, 10, 0.1f), {1e30f, 1}};
  EXPECT_EQ(ExpectSame(*Singles({}), search, "empty").Found, 0);
  EXPECT_EQ(ExpectSame(*Singles({1000}), search, "one").Found, 1);
}

TEST(FastSearch, OutputExactlyOnTheAccuracyLimit) {
  // Exactly 1 % high against an accuracy stored as 0.0099999998: rejected;
  // exactly 5 % high against 0.050000001: accepted.
  const Tlimits generous{1e30f, 1};
  EXPECT_EQ(
      ExpectSame(*Singles({1000, 1000}), {Typed(202, 100, 1, 1e9f, 1e9f, 0), generous}, "1 % high")
          .Found,
      0);
  EXPECT_EQ(
      ExpectSame(*Singles({1000, 1000}), {Typed(10.5f, 5, 5, 1e9f, 1e9f, 0), generous}, "5 % high")
          .Found,
      4);
}

// Lower elements of upper 1000 whose exact quantities lie on each of the four
// window edges: the float nearest to the edge and a few ulps either side,
// where the stored arithmetic decides.
TEST(FastSearch, ElementsOnEveryWindowEdge) {
  for (const TedgeCase& c : WindowEdgeCases()) {
    const auto table = EdgeTable(c.design);
    const Tsearch search{c.design, {1e30f, 1}};
    ExpectSame(*table, search, c.label);
    // Upper 1000 accepts some elements of each bounding edge's group and
    // rejects others, so the edge is really crossed.
    for (const int group : c.binding) {
      int accepted = 0;
      for (std::int32_t k = 0; k < kEdgeGroup; ++k) {
        Tdivider divider;
        accepted += EvaluateDivider(table->cells[0], table->cells[1 + kEdgeGroup * group + k],
                                    search, divider);
      }
      EXPECT_GT(accepted, 0) << c.label << ", edge " << group;
      EXPECT_LT(accepted, kEdgeGroup) << c.label << ", edge " << group;
    }
  }
}

// A value spread over decades, sometimes repeated, sometimes 0 or negative.
std::vector<int> RandomValues(std::mt19937_64& random, int count, bool odd_values) {
  std::uniform_real_distribution<double> decades(0, 6);
  std::uniform_int_distribution<int> pick(0, 19);
  std::vector<int> values;
  for (int k = 0; k < count; ++k) {
    const int kind = pick(random);
    if (!values.empty() && kind == 0) {
      values.push_back(values[random() % values.size()]);
    } else if (odd_values && kind == 1) {
      values.push_back(0);
    } else if (odd_values && kind == 2) {
      values.push_back(-static_cast<int>(std::pow(10.0, decades(random))));
    } else {
      values.push_back(static_cast<int>(std::pow(10.0, decades(random))) + 1);
    }
  }
  return values;
}

Tsearch RandomSearch(std::mt19937_64& random) {
  std::uniform_real_distribution<float> unit(0, 1);
  const auto spread = [&](float from, float to) {
    return from * std::pow(to / from, unit(random));
  };
  const float Vin = spread(0.1f, 1000);
  const float Vout = Vin * spread(0.05f, 1.2f);
  float accuracy = spread(0.001f, 20);
  const int oddity = static_cast<int>(random() % 16);
  if (oddity == 0) accuracy = 150;
  if (oddity == 1) accuracy = -5;
  const float RiMax = spread(0.01f, 1000);
  const float RiMin = RiMax * spread(0.001f, 1.5f);
  Tsearch search{Typed(Vin, Vout, accuracy, spread(0.01f, 1e4f), RiMax, RiMin),
                 {spread(1e-4f, 10), spread(0.1f, 300)}};
  if (oddity == 2) search.design.Vin = 3e37f;  // currents and dissipations overflow
  if (oddity == 3) search.design.Rload = -search.design.Rload;
  if (oddity == 4) search.design.Vin = 1e-44f;  // a subnormal input voltage
  if (oddity == 5) search.design.RiMin = -search.design.RiMin;
  return search;
}

TEST(FastSearch, RandomCataloguesAndDesigns) {
  TtestCatalogue catalogue;
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    std::mt19937_64 random(seed);
    const bool paralleled = seed % 3 == 0;
    const int count = static_cast<int>(random() % (paralleled ? 14 : 90));
    // Pairs of zero or negative values fault before any search.
    const std::vector<int> values = RandomValues(random, count, !paralleled && seed % 4 == 1);
    const Tsearch search = RandomSearch(random);
    // Two of the ways to cut up the work, a different two each time.
    const std::vector<TfastTuning> tunings = {kTunings[seed % kTunings.size()],
                                              kTunings[(seed + 2) % kTunings.size()]};
    ExpectSame(*catalogue.Fill(values, paralleled), search, "seed " + std::to_string(seed),
               tunings);
    if (HasFailure()) return;
  }
}

TEST(FastSearch, ParalleledCatalogue) {
  const auto table = Paralleled(E12Decades());
  ASSERT_EQ(table->count, 48 + 48 * 49 / 2);
  for (const Tsearch& search : {Tsearch{Typed(12, 5, 1, 100, 10, 1), {0.25f, 1}},
                                Tsearch{Typed(5, 3.3f, 0.5f, 1000, 100, 0.01f), {0.063f, 5}},
                                Tsearch{Typed(24, 2.5f, 2, 1000, 2, 0.5f), {0.5f, 0.1f}}}) {
    EXPECT_GT(ExpectSame(*table, search, "E12 pairs").Found, 20) << search.design.Vin;
  }
}

TEST(FastSearch, GivenUpWhenItsCallerAsksAndOnlyThen) {
  const auto table = Paralleled(E12Decades());
  const Tsearch search{Typed(12, 5, 1, 100, 10, 1), {0.25f, 1}};
  const Toutcome reference = merantok::Run(Exhaustive, *table, search);
  ASSERT_GT(reference.Found, 20);
  for (TfastTuning tuning : kTunings) {
    SCOPED_TRACE(std::to_string(tuning.threads) + " threads" + (tuning.alone ? ", alone" : ""));
    // A flag that stays clear changes nothing.
    const std::atomic<bool> clear{false};
    tuning.give_up = &clear;
    const Toutcome watched = merantok::Run(Fast(tuning), *table, search);
    EXPECT_EQ(watched.Found, reference.Found);
    EXPECT_EQ(watched.report, reference.report);
    // A flag already set ends the search before its first element, with the
    // report's text no further than the exhaustive search's.
    const std::atomic<bool> set{true};
    tuning.give_up = &set;
    OutStream shown, report;
    EXPECT_THROW(RunInto(Fast(tuning), *table, search, shown, report), ESearchGivenUp);
    EXPECT_TRUE(reference.report.starts_with(report.Collected()));
    EXPECT_EQ(report.Collected().find("UpperR"), std::string_view::npos);
  }
}

TEST(FastSearch, FaultsAfterEverythingBeforeThem) {
  const Tlimits generous{3e38f, 1};
  // Upper -5000 (index 280) over lower 5000 (index 290): R(j) + R(i) is 0.
  // Every earlier upper element is evaluated in full first.
  std::mt19937_64 random(7);
  std::vector<int> zero_sum = RandomValues(random, 300, false);
  zero_sum[280] = -5000;
  zero_sum[290] = 5000;
  // 1e20 V over 5 + 5 ohm dissipates beyond the float range; larger
  // elements do not. Only the 5 ohm element, late in the table, faults.
  std::vector<int> overflow;
  for (int k = 0; k < 400; ++k) overflow.push_back(10 + 7 * k);
  overflow[333] = 5;
  struct Tcase {
    const char* label;
    std::vector<int> values;
    Tsearch search;
    std::string fault;
    std::size_t report_before;  // report bytes written before the fault, at least
  };
  const std::string zero_divide = "EZeroDivide: Floating point division by zero";
  const std::vector<Tcase> cases = {
      // 1000 over 1000 is accepted, then 1000 over 0 divides by zero.
      {"zero element", {1000, 0}, {Typed(10, 5, 5, 1e6f, 10, 0.1f), generous}, zero_divide, 100},
      {"late zero sum", zero_sum, {Typed(12, 6, 10, 33, 1e6f, 0), generous}, zero_divide, 1000},
      {"late overflow",
       overflow,
       {Typed(1e20f, 5e19f, 5, 1e9f, 1e9f, 0), generous},
       "EOverflow: Floating point overflow",
       1000},
      // A tolerance of 200 %: 3000 over 1000 makes the spread's divisor 0.
      {"tolerance",
       {1000, 1200, 3000, 2000},
       {Typed(10, 2.5f, 5, 1e9f, 1e9f, 0), {1e30f, 200}},
       zero_divide,
       0},
  };
  for (const Tcase& c : cases) {
    const Toutcome reference = ExpectSame(*Singles(c.values), c.search, c.label);
    EXPECT_EQ(reference.fault, c.fault) << c.label;
    EXPECT_GE(reference.report.size(), c.report_before) << c.label;
  }
}

// Every combination of 400 elements accepted: 20 MB of report and 160,000
// marks, so both buffers fill and flush many times.
TtestCatalogue Crowded() {
  std::vector<int> values;
  for (int v = 1000; v < 1400; ++v) values.push_back(v);
  return Singles(values);
}
const Tsearch kCrowdedSearch{Typed(10, 5, 20, 1e6f, 1e6f, 0), {1e30f, 1}};

// Records each write made to a stream as it is made: a sequenced-packet
// socket keeps every write a message of its own.
class TwriteLog {
 public:
  TwriteLog() {
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends_), 0);
    const int room = 1 << 20;
    ::setsockopt(ends_[0], SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
    reader_ = std::thread([this] {
      std::vector<char> message(1 << 20);
      for (;;) {
        const ssize_t got = ::recv(ends_[1], message.data(), message.size(), 0);
        if (got <= 0) break;
        sizes.push_back(static_cast<std::size_t>(got));
        bytes.append(message.data(), static_cast<std::size_t>(got));
      }
    });
  }
  // The writing end, for a stream that closes it.
  os::Handle Handle() const { return ends_[0]; }
  // After the stream is closed.
  void Finish() {
    reader_.join();
    ::close(ends_[1]);
  }

  std::vector<std::size_t> sizes;
  std::string bytes;

 private:
  int ends_[2] = {-1, -1};
  std::thread reader_;
};

// The fast search makes the same writes as the exhaustive one, each of the
// same size, on both streams.
TEST(FastSearch, WritesFlushWhereTheExhaustiveSearchFlushes) {
  const TtestCatalogue table = Crowded();
  const auto run = [&](const Tengine& engine) {
    TwriteLog report_log, console_log;
    {
      InStream typed{""};
      OutStream report(report_log.Handle(), true);
      OutStream shown(console_log.Handle(), true);
      report.Write("header\r\n");
      Console console{typed, shown};
      engine(*table, kCrowdedSearch, console, report);
    }
    report_log.Finish();
    console_log.Finish();
    return std::pair(std::move(report_log), std::move(console_log));
  };
  const auto reference = run(Exhaustive);
  ASSERT_GT(reference.first.sizes.size(), 100u);
  ASSERT_GT(reference.second.sizes.size(), 1u);
  for (const TfastTuning& tuning : {kTunings[0], kTunings[2], kTunings[4]}) {
    const auto fast = run(Fast(tuning));
    EXPECT_EQ(fast.first.sizes, reference.first.sizes) << tuning.threads << " threads";
    EXPECT_EQ(fast.second.sizes, reference.second.sizes) << tuning.threads << " threads";
    EXPECT_TRUE(fast.first.bytes == reference.first.bytes);
    EXPECT_TRUE(fast.second.bytes == reference.second.bytes);
  }
}

// A failing write stops the fast search where it stops the exhaustive one,
// with the same text in the other stream.
TEST(FastSearch, FailedWritesStopWhereTheExhaustiveSearchStops) {
  const TtestCatalogue table = Crowded();
  for (const bool report_fails : {true, false}) {
    SCOPED_TRACE(report_fails ? "report fails" : "console fails");
    const auto run = [&](const Tengine& engine) {
      os::Handle full = os::kNoHandle;
      EXPECT_EQ(os::CreateForWriting("/dev/full", full), 0);
      OutStream memory;
      OutStream device(full, true);
      OutStream& report = report_fails ? device : memory;
      OutStream& shown = report_fails ? memory : device;
      report.Write("header\r\n");
      return RunInto(engine, *table, kCrowdedSearch, shown, report);
    };
    const Toutcome reference = run(Exhaustive);
    EXPECT_EQ(reference.fault, "EInOutError: Disk full");
    for (const TfastTuning& tuning : {kTunings[0], kTunings[2], kTunings[4]}) {
      const Toutcome fast = run(Fast(tuning));
      EXPECT_EQ(fast.fault, reference.fault);
      EXPECT_TRUE(fast.console == reference.console)
          << FirstDifference(reference.console, fast.console);
      EXPECT_TRUE(fast.report == reference.report)
          << FirstDifference(reference.report, fast.report);
    }
  }
}

}  // namespace
}  // namespace merantok
