// The screening on its own: every lower element outside an upper element's
// window is rejected by the exact evaluation, the window is narrow where the
// limits are, and nothing is skipped where a skipped combination could fault.
#include "resolver/screening.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "resolver/divider.h"
#include "resolver/test_support.h"

namespace merantok::fast {
namespace {

using namespace test_support;

// Every element of the table outside upper i's window, by table index.
std::vector<std::int32_t> Outside(const Tscreen& screen, std::int32_t i, const Txset& table) {
  const Twindow window = Window(screen, table.cells[i].value);
  EXPECT_LE(0, window.first);
  EXPECT_LE(window.last, table.count);
  std::vector<std::int32_t> outside;
  for (std::int32_t p = 0; p < table.count; ++p) {
    if (p < window.first || p >= window.last) outside.push_back(screen.sorted_index[p]);
  }
  return outside;
}

// Every upper element against every lower element outside its window.
void ExpectOutsideRejected(const Txset& table, const Tsearch& search, const std::string& label) {
  const Tscreen screen = PlanScreen(table, search);
  ASSERT_TRUE(screen.active) << label;
  for (std::int32_t i = 0; i < table.count; ++i) {
    for (const std::int32_t j : Outside(screen, i, table)) {
      Tdivider divider;
      EXPECT_FALSE(EvaluateDivider(table.cells[i], table.cells[j], search, divider))
          << label << ": upper " << table.cells[i].name << ", lower " << table.cells[j].name;
    }
  }
}

TEST(Screening, ElementsOnEveryWindowEdgeOutsideOnlyWhenRejected) {
  for (const TedgeCase& c : WindowEdgeCases()) {
    const auto table = EdgeTable(c.design);
    const Tsearch search{c.design, {1e30f, 1}};
    ExpectOutsideRejected(*table, search, c.label);
    // The groups on the bounding edges lie within the margin, so upper 1000
    // keeps them all; the groups on the other edges it may drop.
    const Tscreen screen = PlanScreen(*table, search);
    const std::vector<std::int32_t> outside = Outside(screen, 0, *table);
    for (const int group : c.binding) {
      for (std::int32_t k = 0; k < kEdgeGroup; ++k) {
        const std::int32_t j = 1 + kEdgeGroup * group + k;
        EXPECT_EQ(std::count(outside.begin(), outside.end(), j), 0)
            << c.label << ", edge " << group << ", element " << k;
      }
    }
  }
}

// A hint too narrow, too wide, misplaced or empty leaves every accepted
// lower element inside, and a hint on the window's own ends finds it.
TEST(Screening, HintedWindowsKeepEveryAcceptedElement) {
  for (const TedgeCase& c : WindowEdgeCases()) {
    const auto table = EdgeTable(c.design);
    const Tsearch search{c.design, {1e30f, 1}};
    const Tscreen screen = PlanScreen(*table, search);
    ASSERT_TRUE(screen.active) << c.label;
    const std::int32_t n = table->count;
    std::vector<std::int32_t> position(static_cast<std::size_t>(n));
    for (std::int32_t p = 0; p < n; ++p) position[screen.sorted_index[p]] = p;
    for (std::int32_t i = 0; i < n; ++i) {
      const Twindow w = Window(screen, table->cells[i].value);
      const Twindow hints[] = {w,
                               {0, n},
                               {w.first + 1, w.last - 1},
                               {0, 0},
                               {n, n},
                               {w.first - 3, w.last + 3},
                               {n / 2, n / 2 + 1},
                               {w.last, w.first}};
      for (const Twindow& hint : hints) {
        const Twindow h = Window(screen, table->cells[i].value, hint);
        if (hint.first == w.first && hint.last == w.last) {
          EXPECT_EQ(h.first, w.first) << c.label;
          EXPECT_EQ(h.last, w.last) << c.label;
        }
        for (std::int32_t j = 0; j < n; ++j) {
          Tdivider divider;
          if (!EvaluateDivider(table->cells[i], table->cells[j], search, divider)) continue;
          EXPECT_TRUE(position[j] >= h.first && position[j] < h.last)
              << c.label << ": upper " << table->cells[i].name << ", lower " << table->cells[j].name
              << ", hint " << hint.first << ".." << hint.last;
        }
      }
    }
  }
}

// 600 whole-ohm values from 10 ohms, a hundred a decade.
std::unique_ptr<Txset> SixDecades() {
  auto table = CreateTable();
  for (int k = 0; k < 600; ++k) {
    const float value = static_cast<float>(std::round(std::pow(10.0, 1 + k / 100.0)));
    AddCell(*table, value, value, 1);
  }
  return table;
}

// Values spread over six decades with every limit in play: the windows skip
// most of the table and nothing that could pass.
TEST(Screening, WindowsAreNarrowAndSound) {
  auto table = SixDecades();
  struct Tcase {
    Tsearch search;
    double most_kept;  // share of the table an upper element keeps at most
    const char* label;
  };
  const std::vector<Tcase> cases = {
      {{Typed(12, 5, 1, 100, 1e6f, 0), {1e30f, 1}}, 0.02, "voltages"},
      {{Typed(12, 5, 10, 1e6f, 2, 1), {1e30f, 1}}, 0.05, "internal resistance"},
      {{Typed(5, 3.3f, 0.5f, 10, 100, 0.01f), {0.25f, 5}}, 0.01, "loaded output"},
  };
  for (const Tcase& c : cases) {
    ExpectOutsideRejected(*table, c.search, c.label);
    const Tscreen screen = PlanScreen(*table, c.search);
    for (std::int32_t i = 0; i < table->count; ++i) {
      const Twindow window = Window(screen, table->cells[i].value);
      EXPECT_LE(window.last - window.first, c.most_kept * table->count)
          << c.label << ", upper " << table->cells[i].name;
    }
  }
}

// A probe proves that nothing passes with an upper element only where
// nothing does: over six decades and every limit, each value of the table
// and a few beyond it as the probe. Some uppers are proven empty so, and
// none with an accepted lower element.
TEST(Screening, AProbeRejectedFromBothSidesProvesNothingPasses) {
  auto table = SixDecades();
  constexpr float inf = std::numeric_limits<float>::infinity();
  std::vector<float> probes = {0,     -100, 1e-30f,
                               1e30f, inf,  std::numeric_limits<float>::quiet_NaN()};
  for (std::int32_t j = 0; j < table->count; ++j) probes.push_back(table->cells[j].value);
  const Tsearch searches[] = {
      {Typed(12, 5, 1, 100, 1e6f, 0), {1e30f, 1}},
      {Typed(12, 5, 10, 1e6f, 2, 1), {1e30f, 1}},
      {Typed(5, 3.3f, 0.5f, 10, 100, 0.01f), {0.25f, 5}},
      {Typed(12, 11.99f, 0.08f, 1e4f, 1e6f, 0), {1e30f, 1}},
  };
  for (const Tsearch& search : searches) {
    const Tscreen screen = PlanScreen(*table, search);
    ASSERT_TRUE(screen.active);
    int proven = 0, empty = 0;
    for (std::int32_t i = 0; i < table->count; ++i) {
      const Tcell& upper = table->cells[i];
      bool any_accepted = false;
      for (std::int32_t j = 0; j < table->count && !any_accepted; ++j) {
        Tdivider divider;
        any_accepted = EvaluateDivider(upper, table->cells[j], search, divider);
      }
      empty += !any_accepted;
      bool proof = false;
      for (const float probe : probes) {
        if (!RejectsEveryValue(screen, upper.value, probe)) continue;
        proof = true;
        EXPECT_FALSE(any_accepted)
            << "Vout " << search.design.Vout << ", upper " << upper.name << ", probe " << probe;
        if (any_accepted) break;
      }
      proven += proof;
    }
    // Most uppers with nothing to pass are proven so by one of the probes.
    EXPECT_GT(proven, empty / 2) << "Vout " << search.design.Vout;
  }
}

// Where a zero, a negative value, a NaN or an extreme magnitude could make a
// skipped combination fault or pass, every combination is evaluated; where
// the current or a dissipation could overflow before the internal-resistance
// tests, only the voltages narrow the window.
TEST(Screening, NothingSkippedWhereASkipCouldHideAFault) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float inf = std::numeric_limits<float>::infinity();
  struct Tcase {
    std::vector<float> values;  // powerR the same
    Tdesign design;
    bool active, ri_narrowed;
    const char* label;
  };
  const Tdesign usual = Typed(12, 5, 5, 100, 10, 0.1f);
  const auto with = [&](auto change) {
    Tdesign d = usual;
    change(d);
    return d;
  };
  const std::vector<float> values = {1000, 2200, 4700};
  const std::vector<Tcase> cases = {
      {values, usual, true, true, "usual"},
      {{}, usual, false, false, "empty table"},
      {{1000, 0, 4700}, usual, false, false, "zero element"},
      {{1000, -2200, 4700}, usual, false, false, "negative element"},
      {{1000, nan, 4700}, usual, false, false, "NaN element"},
      {{1000, inf}, usual, false, false, "infinite element"},
      {{1000, 0x1p121f}, usual, false, false, "element beyond 2^120"},
      {{1e-30f, 1e30f}, usual, false, false, "output below 2^-120"},
      {values, with([](Tdesign& d) { d.Vin = 0; }), false, false, "no input voltage"},
      {values, with([](Tdesign& d) { d.Vin = 1e-44f; }), false, false, "subnormal input"},
      {values, with([](Tdesign& d) { d.Vout = -5; }), false, false, "negative output"},
      {values, with([](Tdesign& d) { d.Rload = -1e5f; }), false, false, "negative load"},
      {values, with([](Tdesign& d) { d.Rload = inf; }), false, false, "infinite load"},
      {values, with([](Tdesign& d) { d.Accuracy = 0; }), false, false, "accuracy 0"},
      {values, with([](Tdesign& d) { d.Accuracy = 1; }), false, false, "accuracy 100 %"},
      {values, with([](Tdesign& d) { d.Accuracy = nan; }), false, false, "accuracy NaN"},
      {values, with([](Tdesign& d) { d.Vin = 1e20f; }), true, false, "dissipation overflows"},
  };
  for (const Tcase& c : cases) {
    auto table = CreateTable();
    for (const float v : c.values) AddCell(*table, v, v, 1);
    const Tscreen screen = PlanScreen(*table, {c.design, {1e30f, 1}});
    EXPECT_EQ(screen.active, c.active) << c.label;
    if (!screen.active) continue;
    EXPECT_EQ(IsFinite(screen.RiHigh) || IsFinite(screen.RiLow), c.ri_narrowed) << c.label;
  }
}

}  // namespace
}  // namespace merantok::fast
