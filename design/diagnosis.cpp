#include "design/diagnosis.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "design/question.h"
#include "ranking/ranking.h"
#include "resolver/screening.h"

namespace merantok::design {

namespace {

// The most elements on either side of a window measured for near misses
// while fewer than kCandidates have been found; once that many are, the walk
// stops where the change the voltage alone needs is no smaller than the
// last of theirs.
constexpr std::int32_t kNeighbours = 64;
// Near misses kept while measuring, by the change their doubles estimate;
// the exact changes of these decide the few shown.
constexpr std::size_t kCandidates = 4 * kNearMisses;
// A suggested value has three significant digits: a value to type, not a
// reading.
constexpr int kSuggestedDigits = 3;
// The walk from the estimate to the suggestion: steps of a fraction no
// larger than a unit of the third digit (at least 1/1000 of the value), so
// that no value of three digits is passed over, started farther back than
// the doubles stray from the program's floats.
constexpr double kStep = 5e-4;
constexpr int kMostSteps = 200;
constexpr double kStartRoom = 1e-5;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

unsigned Bit(Tlimit limit) { return 1u << static_cast<int>(limit); }

constexpr unsigned kVoltages = (1u << static_cast<int>(Tlimit::kAboveUnloaded)) |
                               (1u << static_cast<int>(Tlimit::kBelowLoaded));
constexpr unsigned kPowers =
    (1u << static_cast<int>(Tlimit::kLowerPower)) | (1u << static_cast<int>(Tlimit::kUpperPower));

// The limits a setting moves.
unsigned Governed(Tsetting setting) {
  switch (setting) {
    case Tsetting::kPower:
      return kPowers;
    case Tsetting::kLoad:
      return Bit(Tlimit::kBelowLoaded);
    case Tsetting::kRiMin:
      return Bit(Tlimit::kRiAtMin);
    case Tsetting::kRiMax:
      return Bit(Tlimit::kRiAtMax);
    case Tsetting::kDeviation:
      return kVoltages;
  }
  return 0;
}

// (to - from) / from; infinite where it means nothing, never NaN.
double Relative(double to, double from) {
  if (!(from > 0)) return kInfinity;
  const double relative = (to - from) / from;
  return std::isnan(relative) ? kInfinity : relative;
}

// Where a search holds the setting's value.
template <class Tsearched>
auto& Field(Tsearched& search, Tsetting setting) {
  switch (setting) {
    case Tsetting::kPower:
      return search.limits.Pmax;
    case Tsetting::kLoad:
      return search.design.Rload;
    case Tsetting::kRiMin:
      return search.design.RiMin;
    case Tsetting::kRiMax:
      return search.design.RiMax;
    case Tsetting::kDeviation:
      break;
  }
  return search.design.Accuracy;
}

// A setting's value that passes, estimated in doubles from the stored
// quantities, in SettingUnit, and the relative change it is.
struct TsettingNeed {
  Tsetting setting;
  double value;
  double relative;
};

bool LoadIsCause(const Tsearch& search, const Tmeasured& m, unsigned failed) {
  return (failed & kVoltages) == Bit(Tlimit::kBelowLoaded) &&
         !divider::BelowWindow(search.design, m.Vo);
}

TsettingNeed DeviationNeed(const Tsearch& search, const Tmeasured& m, unsigned failed) {
  const Tdesign& d = search.design;
  const double Vout = d.Vout;
  double need = d.Accuracy;
  if (!(Vout > 0)) {
    need = kInfinity;
  } else {
    if (failed & Bit(Tlimit::kAboveUnloaded)) need = std::max(need, (m.Vo - Vout) / Vout);
    if (failed & Bit(Tlimit::kBelowLoaded)) need = std::max(need, (Vout - m.Voload) / Vout);
  }
  return {Tsetting::kDeviation, 100 * need, Relative(need, d.Accuracy)};
}

// The load at which the loaded output reaches the window's lower edge:
// R || Rload = Rupper low / (Vin - low); infinite where no load does.
TsettingNeed LoadNeed(const Tsearch& search, const Tcell& upper, const Tcell& lower) {
  const Tdesign& d = search.design;
  const double low = static_cast<double>(d.Vout) * (1 - static_cast<double>(d.Accuracy));
  double load = kInfinity;
  if (low > 0 && low < d.Vin) {
    const double Rpar = upper.value * low / (d.Vin - low);
    if (lower.value > Rpar) load = Rpar * lower.value / (lower.value - Rpar);
  }
  return {Tsetting::kLoad, load, Relative(load, d.Rload)};
}

// What each failed limit needs changed, the smaller of the two ways where
// the load pulls the output below the window: one setting for the voltages,
// one for the powers and one for Ri at most. Measured for every near
// combination, so kept without the heap.
struct TsettingNeeds {
  TsettingNeed need[3];
  int count = 0;

  const TsettingNeed* begin() const { return need; }
  const TsettingNeed* end() const { return need + count; }
  void Add(const TsettingNeed& one) { need[count++] = one; }
  double Size() const {
    double size = 0;
    for (const TsettingNeed& one : *this) size = std::max(size, std::fabs(one.relative));
    return size;
  }
};

TsettingNeeds Needs(const Tsearch& search, const Tcell& upper, const Tcell& lower,
                    const Tmeasured& m, unsigned failed) {
  TsettingNeeds needs;
  if (failed & kVoltages) {
    TsettingNeed need = DeviationNeed(search, m, failed);
    if (LoadIsCause(search, m, failed)) {
      const TsettingNeed load = LoadNeed(search, upper, lower);
      if (load.relative < need.relative) need = load;
    }
    needs.Add(need);
  }
  if (failed & kPowers) {
    double P = 0;
    if (failed & Bit(Tlimit::kLowerPower)) P = std::max<double>(P, m.Plower);
    if (failed & Bit(Tlimit::kUpperPower)) P = std::max<double>(P, m.Pupper);
    needs.Add({Tsetting::kPower, P, Relative(P, search.limits.Pmax)});
  }
  if (failed & Bit(Tlimit::kRiAtMin)) {
    needs.Add({Tsetting::kRiMin, m.Ri, Relative(m.Ri, search.design.RiMin)});
  }
  if (failed & Bit(Tlimit::kRiAtMax)) {
    needs.Add({Tsetting::kRiMax, m.Ri, Relative(m.Ri, search.design.RiMax)});
  }
  return needs;
}

// The least value of three significant digits at or beyond the estimate
// (the largest below it, for a minimum to lower) that the tool reads back
// as passing every limit the setting moves.
std::optional<TsettingChange> Suggest(const Tcell& upper, const Tcell& lower, const Tsearch& search,
                                      const TsettingNeed& need) {
  const bool down = need.setting == Tsetting::kRiMin;
  const double start = need.value * (down ? 1 + kStartRoom : 1 - kStartRoom);
  if (!(start > 0) || !std::isfinite(start)) return std::nullopt;
  std::string tried;
  for (int k = 0; k <= kMostSteps; ++k) {
    const double value = start * std::pow(down ? 1 - kStep : 1 + kStep, k);
    const std::string text = report::TrimmedDecimal(report::RoundedSignificant(
        value, kSuggestedDigits, down ? report::Trounding::kDown : report::Trounding::kUp));
    if (text == tried) continue;
    tried = text;
    Tsearch changed;
    try {
      changed = WithSetting(search, need.setting, text);
    } catch (const EDesignInput&) {
      // Too large to store, or rounded to 0: nothing further on is taken.
      return std::nullopt;
    }
    const Tmeasured m = MeasureDivider(upper, lower, changed);
    if ((FailedLimits(m, changed) & Governed(need.setting)) == 0) {
      const float stored = Field(changed, need.setting);
      return TsettingChange{need.setting, text, stored,
                            Relative(stored, Field(search, need.setting))};
    }
  }
  return std::nullopt;
}

// A combination that fails one or two limits, with the estimate of the
// change it needs.
struct TnearCandidate {
  std::int32_t upper, lower;
  unsigned failed;
  Tmeasured measured;
  double size;
};

bool CandidateBefore(const TnearCandidate& a, const TnearCandidate& b) {
  if (a.size != b.size) return a.size < b.size;
  const int a_limits = std::popcount(a.failed), b_limits = std::popcount(b.failed);
  if (a_limits != b_limits) return a_limits < b_limits;
  return a.upper != b.upper ? a.upper < b.upper : a.lower < b.lower;
}

class Tcollector {
 public:
  Tcollector(const Tlegs& legs, const Tsearch& search, const TpartsOnHand* on_hand)
      : legs_(legs), search_(search), on_hand_(on_hand) {}

  // Whether a combination needing a change this large may still be among
  // the nearest.
  bool MayBeNear(double size) const {
    return candidates_.size() < kCandidates || size <= candidates_.back().size;
  }

  // Measures one combination; counts it when `count`.
  Tmeasured Take(std::int32_t upper, std::int32_t lower, bool count) {
    const Tmeasured m = MeasureDivider(Cell(upper), Cell(lower), search_);
    const unsigned failed = FailedLimits(m, search_);
    if (count) {
      if (failed == 0) {
        ++result_.accepted;
      } else {
        ++result_.rejected[std::countr_zero(failed)];
      }
    }
    const std::int32_t cells[] = {upper, lower};
    if (failed != 0 && std::popcount(failed) <= 2 && (!on_hand_ || on_hand_->Fits(cells))) {
      Near({upper, lower, failed, m, Needs(search_, Cell(upper), Cell(lower), m, failed).Size()});
    }
    return m;
  }

  // The least change a combination that fails a voltage limit needs.
  double VoltageSize(std::int32_t upper, std::int32_t lower, const Tmeasured& m) const {
    const unsigned failed = FailedLimits(m, search_) & kVoltages;
    return Needs(search_, Cell(upper), Cell(lower), m, failed).Size();
  }

  void Count(Tlimit limit, std::uint64_t combinations) {
    result_.rejected[static_cast<int>(limit)] += combinations;
  }

  Tdiagnosis Done() {
    std::vector<std::pair<TnearMiss, double>> settled;  // with the estimate, for ties
    for (const TnearCandidate& candidate : candidates_) {
      std::optional<TnearMiss> miss = Settle(candidate);
      if (miss) settled.emplace_back(std::move(*miss), candidate.size);
    }
    std::stable_sort(settled.begin(), settled.end(), [](const auto& a, const auto& b) {
      if (a.first.size != b.first.size) return a.first.size < b.first.size;
      return a.second < b.second;
    });
    for (auto& [miss, estimate] : settled) {
      if (result_.near_misses.size() == kNearMisses) break;
      result_.near_misses.push_back(std::move(miss));
    }
    return std::move(result_);
  }

 private:
  const Tcell& Cell(std::int32_t cell) const { return legs_.table.cells[cell]; }

  void Near(const TnearCandidate& candidate) {
    if (candidates_.size() == kCandidates && !CandidateBefore(candidate, candidates_.back())) {
      return;
    }
    candidates_.insert(
        std::upper_bound(candidates_.begin(), candidates_.end(), candidate, CandidateBefore),
        candidate);
    if (candidates_.size() > kCandidates) candidates_.pop_back();
  }

  // The exact changes; none where the tool cannot be given one that passes.
  std::optional<TnearMiss> Settle(const TnearCandidate& c) const {
    const Tcell& upper = Cell(c.upper);
    const Tcell& lower = Cell(c.lower);
    TnearMiss miss{
        c.upper, c.lower, c.failed, c.measured, LoadIsCause(search_, c.measured, c.failed), {}, 0};
    Tsearch changed = search_;
    for (const TsettingNeed& need : Needs(search_, upper, lower, c.measured, c.failed)) {
      std::optional<TsettingChange> change = Suggest(upper, lower, search_, need);
      if (!change && need.setting == Tsetting::kLoad) {
        change = Suggest(upper, lower, search_, DeviationNeed(search_, c.measured, c.failed));
      }
      if (!change) return std::nullopt;
      changed = WithSetting(changed, change->setting, change->value);
      miss.size = std::max(miss.size, std::fabs(change->relative));
      miss.changes.push_back(std::move(*change));
    }
    const Tmeasured m = MeasureDivider(upper, lower, changed);
    if (FailedLimits(m, changed) != 0) return std::nullopt;
    return miss;
  }

  const Tlegs& legs_;
  const Tsearch& search_;
  const TpartsOnHand* on_hand_;             // none: every combination fits
  std::vector<TnearCandidate> candidates_;  // the nearest first
  Tdiagnosis result_;
};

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

struct TsettingTerms {
  std::string_view name, unit, option;
};

constexpr TsettingTerms kSettingTexts[] = {
    {"power", "W", "--power"},     {"load", "ohm", "--load"},         {"ri_min", "ohm", "--ri-min"},
    {"ri_max", "ohm", "--ri-max"}, {"deviation", "%", "--deviation"},
};

}  // namespace

std::string_view LimitName(Tlimit limit) { return TextOf(limit).name; }
std::string_view LimitWords(Tlimit limit) { return TextOf(limit).words; }
std::string_view LimitUnit(Tlimit limit) { return TextOf(limit).unit; }

std::string_view SettingName(Tsetting setting) {
  return kSettingTexts[static_cast<int>(setting)].name;
}
std::string_view SettingUnit(Tsetting setting) {
  return kSettingTexts[static_cast<int>(setting)].unit;
}

Tsearch WithSetting(const Tsearch& search, Tsetting setting, std::string_view value) {
  Tsearch changed = search;
  float& field = Field(changed, setting);
  const std::string_view option = kSettingTexts[static_cast<int>(setting)].option;
  switch (setting) {
    case Tsetting::kPower:
      field = Power(option, std::string(value) + "W");
      break;
    case Tsetting::kLoad:
    case Tsetting::kRiMin:
    case Tsetting::kRiMax:
      field = Resistance(option, value);
      break;
    case Tsetting::kDeviation:
      field = Deviation(option, value);
      break;
  }
  return changed;
}

Tdiagnosis Diagnose(const Tlegs& legs, const Tsearch& search, Tstop* stop,
                    const TpartsOnHand* on_hand) {
  fast::Tscreen screen = fast::PlanScreen(legs.table, search);
  if (!screen.active) return DiagnosePlain(legs, search, stop);
  // Only the voltage tests may decide a count unseen: they come first.
  screen.RiHigh = std::numeric_limits<Ext>::infinity();
  screen.RiLow = -std::numeric_limits<Ext>::infinity();
  Tcollector collector(legs, search, on_hand);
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
    // The change the voltage needs (a wider deviation, or a larger load
    // where the load is the cause) grows away from the window.
    for (std::int32_t p = below - 1; p >= 0 && below - p <= kNeighbours; --p) {
      const std::int32_t lower = screen.sorted_index[p];
      const Tmeasured m = collector.Take(i, lower, false);
      if (!collector.MayBeNear(collector.VoltageSize(i, lower, m))) break;
    }
    for (std::int32_t p = window.last; p < n && p - window.last < kNeighbours; ++p) {
      const std::int32_t lower = screen.sorted_index[p];
      const Tmeasured m = collector.Take(i, lower, false);
      if (!collector.MayBeNear(collector.VoltageSize(i, lower, m))) break;
    }
    Step(stop, 1 + static_cast<std::uint64_t>(window.last - below));
  }
  return collector.Done();
}

Tdiagnosis DiagnosePlain(const Tlegs& legs, const Tsearch& search, Tstop* stop,
                         const TpartsOnHand* on_hand) {
  Tcollector collector(legs, search, on_hand);
  const std::int32_t n = legs.Count();
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t j = 0; j < n; ++j) collector.Take(i, j, true);
    Step(stop, static_cast<std::uint64_t>(n));
  }
  return collector.Done();
}

}  // namespace merantok::design
