#include "design/diagnosis.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "resolver/screening.h"

namespace merantok::design {

namespace {

// The most elements on either side of a window measured for near misses
// while fewer than kNearMisses have been found; once that many are, the walk
// stops where the voltage miss alone is no nearer than the last of them.
constexpr std::int32_t kNeighbours = 64;

int Index(Tlimit limit) { return static_cast<int>(limit); }

class Tcollector {
 public:
  Tcollector(const Tlegs& legs, const Tsearch& search) : legs_(legs), search_(search) {}

  // Whether a miss by this much may still be among the nearest.
  bool MayBeNear(double excess) const {
    const auto& misses = result_.near_misses;
    return misses.size() < kNearMisses || excess <= misses.back().excess;
  }

  // Measures one combination; counts it when `count`.
  Tmeasured Take(std::int32_t upper, std::int32_t lower, bool count) {
    const Tmeasured m = MeasureDivider(legs_.table.cells[upper], legs_.table.cells[lower], search_);
    const unsigned failed = FailedLimits(m, search_);
    if (count) {
      if (failed == 0) {
        ++result_.accepted;
      } else {
        ++result_.rejected[std::countr_zero(failed)];
      }
    }
    if (failed != 0 && (failed & (failed - 1)) == 0) {
      Near(upper, lower, static_cast<Tlimit>(std::countr_zero(failed)), m);
    }
    return m;
  }
  void Count(Tlimit limit, std::uint64_t combinations) {
    result_.rejected[Index(limit)] += combinations;
  }
  Tdiagnosis Done() {
    std::sort(result_.near_misses.begin(), result_.near_misses.end(), Nearer);
    return std::move(result_);
  }

 private:
  static bool Nearer(const TnearMiss& a, const TnearMiss& b) {
    if (a.excess != b.excess) return a.excess < b.excess;
    return a.upper != b.upper ? a.upper < b.upper : a.lower < b.lower;
  }

  void Near(std::int32_t upper, std::int32_t lower, Tlimit limit, const Tmeasured& m) {
    const Tdesign& d = search_.design;
    TnearMiss miss{upper, lower, limit, m, 0, 0, 0};
    const double Vout = d.Vout;
    switch (limit) {
      case Tlimit::kAboveUnloaded:
        miss.value = m.Vo;
        miss.threshold = Vout * (1 + static_cast<double>(d.Accuracy));
        break;
      case Tlimit::kBelowLoaded:
        miss.value = m.Voload;
        miss.threshold = Vout * (1 - static_cast<double>(d.Accuracy));
        break;
      case Tlimit::kLowerPower:
        miss.value = m.Plower;
        miss.threshold = search_.limits.Pmax;
        break;
      case Tlimit::kUpperPower:
        miss.value = m.Pupper;
        miss.threshold = search_.limits.Pmax;
        break;
      case Tlimit::kRiAtMin:
        miss.value = m.Ri;
        miss.threshold = d.RiMin;
        break;
      case Tlimit::kRiAtMax:
        miss.value = m.Ri;
        miss.threshold = d.RiMax;
        break;
    }
    miss.excess = miss.threshold != 0
                      ? std::fabs(miss.value - miss.threshold) / std::fabs(miss.threshold)
                      : std::fabs(miss.value);
    auto& misses = result_.near_misses;
    if (misses.size() == kNearMisses && !Nearer(miss, misses.back())) return;
    misses.push_back(miss);
    std::sort(misses.begin(), misses.end(), Nearer);
    if (misses.size() > kNearMisses) misses.pop_back();
  }

  const Tlegs& legs_;
  const Tsearch& search_;
  Tdiagnosis result_;
};

}  // namespace

namespace {

struct TlimitTerms {
  std::string_view name, words, unit;
};

// In the order the search tests the limits.
constexpr TlimitTerms kLimitTexts[kLimits] = {
    {"above_unloaded", "output without load above the window", "V"},
    {"below_loaded", "output under load below the window", "V"},
    {"lower_power", "lower element's dissipation at or above P", "W"},
    {"upper_power", "upper element's dissipation at or above P", "W"},
    {"ri_at_or_below_min", "Ri at or below its minimum", "ohm"},
    {"ri_at_or_above_max", "Ri at or above its maximum", "ohm"},
};

const TlimitTerms& TextOf(Tlimit limit) { return kLimitTexts[static_cast<int>(limit)]; }

}  // namespace

std::string_view LimitName(Tlimit limit) { return TextOf(limit).name; }
std::string_view LimitWords(Tlimit limit) { return TextOf(limit).words; }
std::string_view LimitUnit(Tlimit limit) { return TextOf(limit).unit; }

Tdiagnosis Diagnose(const Tlegs& legs, const Tsearch& search, Tstop* stop) {
  fast::Tscreen screen = fast::PlanScreen(legs.table, search);
  if (!screen.active) return DiagnosePlain(legs, search, stop);
  // Only the voltage tests may decide a count unseen: they come first.
  screen.RiHigh = std::numeric_limits<Ext>::infinity();
  screen.RiLow = -std::numeric_limits<Ext>::infinity();
  Tcollector collector(legs, search);
  const std::int32_t n = legs.Count();
  for (std::int32_t i = 0; i < n; ++i) {
    const fast::Twindow window = fast::Window(screen, legs.table.cells[i].value);
    // From `last` on the unloaded output is certainly too high, the first
    // test made. Below `first` the loaded output is certainly too low, but
    // the unloaded one may still fail first where the two are close.
    const Ext Rupper = X(legs.table.cells[i].value);
    std::int32_t below = window.first;
    while (below > 0 &&
           divider::AboveWindow(
               search.design,
               divider::Vo(search.design, Rupper,
                           X(legs.table.cells[screen.sorted_index[below - 1]].value)))) {
      --below;
      collector.Take(i, screen.sorted_index[below], true);
    }
    collector.Count(Tlimit::kBelowLoaded, static_cast<std::uint64_t>(below));
    collector.Count(Tlimit::kAboveUnloaded, static_cast<std::uint64_t>(n - window.last));
    for (std::int32_t p = window.first; p < window.last; ++p) {
      collector.Take(i, screen.sorted_index[p], true);
    }
    // The voltage misses grow away from the window.
    const Tdesign& d = search.design;
    const double high = static_cast<double>(d.Vout) * (1 + static_cast<double>(d.Accuracy));
    const double low = static_cast<double>(d.Vout) * (1 - static_cast<double>(d.Accuracy));
    for (std::int32_t p = below - 1; p >= 0 && below - p <= kNeighbours; --p) {
      const Tmeasured m = collector.Take(i, screen.sorted_index[p], false);
      if (!collector.MayBeNear((low - m.Voload) / low)) break;
    }
    for (std::int32_t p = window.last; p < n && p - window.last < kNeighbours; ++p) {
      const Tmeasured m = collector.Take(i, screen.sorted_index[p], false);
      if (!collector.MayBeNear((m.Vo - high) / high)) break;
    }
    Step(stop, 1 + static_cast<std::uint64_t>(window.last - below));
  }
  return collector.Done();
}

Tdiagnosis DiagnosePlain(const Tlegs& legs, const Tsearch& search, Tstop* stop) {
  Tcollector collector(legs, search);
  const std::int32_t n = legs.Count();
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t j = 0; j < n; ++j) collector.Take(i, j, true);
    Step(stop, static_cast<std::uint64_t>(n));
  }
  return collector.Done();
}

}  // namespace merantok::design
