// What the design jobs beyond the loaded divider share: the legs in value
// order, the ranking of designs, the near misses, and the pruned search and
// diagnosis of one "outer" element against every "inner" one, written once
// for every job that describes itself to them (feedback.cpp,
// input_range.cpp); the three-element string of thresholds.cpp shares the
// ranking, the top list and the near misses.
//
// How a job describes itself. Its limits come in three runs, in the order the
// diagnosis counts them: those the outer element decides alone, those whose
// quantity moves one way with the inner element's value (the "monotone"
// ones), and those decided element by element. For an outer element and a
// kind of inner element the job gives, for each monotone limit, where a
// double estimate puts the gap of the stored quantity from the limit's edge
// (TjobGap) and which way it moves with the inner value; for its ranking
// key, lower bounds valid for every inner element at or above a value and
// for every one at or below it. The job's own Measure then decides every
// design it is asked about from its stored floats: the estimates only ever
// pass over work.
//
// Why passing over is safe. A stored quantity lies within a few float
// roundings (2^-21 of the scale of its terms at most; each job's header says
// which stores feed it) of the exact value of its formula, and a double
// estimate within a few roundings of 2^-53 of that. So where an estimate
// clears an edge by kJobMargin of its scale, the stored quantity clears it
// too; and since the exact quantity moves one way with the inner value, at
// least as fast as its scale grows (each job takes a direction as known
// only by kSlopeShare of its terms), every element further on clears it as
// well, however the roundings fall there.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "catalogue/design.h"
#include "design/diagnosis.h"
#include "design/legs.h"
#include "design/parts_on_hand.h"
#include "design/ranked_search.h"

namespace merantok::design {

// The share of its scale by which an estimate must clear an edge to be
// trusted: four times the largest error a stored quantity carries. Looser,
// a quantity that barely moves with the inner element (an output held by a
// heavy load) leaves thousands of elements to measure at each edge.
inline constexpr double kJobMargin = 0x1p-19;
// The share of its scale by which a key's lower bound is taken below its
// estimate: twice the largest error a stored quantity carries, near the
// divider job's walk's.
inline constexpr double kKeyMargin = 0x1p-20;
// The least share of its terms' scale a slope must have for its sign to be
// taken as known: far above the estimate's roundings, and steep enough that
// the quantity outgrows the stored error's growth along the elements.
inline constexpr double kSlopeShare = 0x1p-12;
// The most designs measured for near misses beyond those the counts
// measure: about half a second's work. Within it the diagnosis finds the
// nearest misses every design measured finds; where near misses are so
// scarce that it runs out, the nearest it has found.
inline constexpr std::int64_t kJobNearBudget = std::int64_t{1} << 24;
// The stretches whose near misses are looked for nearest first; should the
// nearest misses lie beyond them, every stretch is walked.
inline constexpr std::size_t kJobWalks = 4096;

// The legs in value order: every cell together (the outer elements' order)
// and each group apart (the inner elements' windows). Equal values keep
// table order.
struct TjobOrder {
  std::vector<std::int32_t> all;
  std::array<std::vector<float>, kGroups> values;
  std::array<std::vector<std::int32_t>, kGroups> cells;
};
TjobOrder OrderLegs(const Tlegs& legs);

// Where a design ranks: by lead (the parts for the `parts` key, else 0),
// then by the key's value, then by parts, then by table order.
struct TjobRank {
  int lead = 0;
  double value = 0;
  int parts = 0;
  std::uint64_t order = 0;  // upper * count + lower
};
bool RanksAhead(const TjobRank& a, const TjobRank& b);

// The table order of a design.
inline std::uint64_t TableOrder(const Tlegs& legs, std::int32_t upper, std::int32_t lower) {
  return static_cast<std::uint64_t>(upper) * static_cast<std::uint64_t>(legs.Count()) +
         static_cast<std::uint64_t>(lower);
}
inline int PartsOf(const Tlegs& legs, std::int32_t cell) {
  return Tlegs::Resistors(legs.GroupOf(cell));
}

// A design that fails one limit only, with what that limit measured.
template <class Trecord, class Tkind>
struct TjobNearMiss {
  Trecord design;
  Tkind limit{};
  double value = 0;      // the quantity the limit tests, in its unit
  double threshold = 0;  // the limit's edge, in the same unit
  double excess = 0;     // how far beyond it, as a fraction of the edge (of 1 where it is 0)
  double pass_with = 0;  // the setting of the limit with which it would pass
};

// Why nothing passes: each design counted once, by the first limit it
// fails, and the kNearMisses nearest misses, nearest first, ties in table
// order (the nearest found within kJobNearBudget designs measured for them).
template <class Trecord, class Tkind, int kCount>
struct TjobDiagnosis {
  std::array<std::uint64_t, kCount> rejected{};
  std::uint64_t accepted = 0;
  std::vector<TjobNearMiss<Trecord, Tkind>> near_misses;
};

// A job's answer: the `top` best designs, best first, and why none passes
// when none does (with a `top` of 0, nothing listed and nothing diagnosed).
// With a board list each design's `new_values` names its values not on the
// board, in the order its elements name them.
template <class Trecord, class Tdiagnosed>
struct TjobResult {
  std::vector<Trecord> designs;
  std::optional<Tdiagnosed> diagnosis;
  bool board = false;  // a board list was given
  bool stock = false;  // designs that need more of a value than is owned were left out
};

// The elements of a design of two, as the parts on hand count them; a job
// of more elements gives its record's own overload.
template <class Trecord>
std::array<std::int32_t, 2> ElementsOf(const Trecord& design) {
  return {design.upper, design.lower};
}

// The excess of a value beyond a threshold, as TjobNearMiss has it.
inline double Excess(double value, double threshold) {
  return threshold != 0 ? std::fabs(value - threshold) / std::fabs(threshold) : std::fabs(value);
}

// A limit's name, JSON-style, and the limit in words.
struct TjobLimitText {
  std::string_view name, words;
};

// One monotone limit for one outer element.
struct TjobMonotone {
  int limit = 0;         // its index among the job's limits
  int slot = 0;          // what the job's Gap computes for it, 0 to kJobSlots - 1
  int sense = 0;         // +1: fails from some inner value up; -1: up to some value; 0: not known
  double threshold = 0;  // the edge, for the excess of its near misses
};

// A monotone limit's gap at one inner value: where the stored quantity's
// gap from the edge (positive on the failing side) lies, between `least`
// and `most` but for kJobMargin of `scale`. An exact estimate has both the
// same; a quantity that the element's kind only brackets (a pair's
// dissipation, taken on one of its members) has the bracket, each end
// moving with the inner value as the limit's sense says.
struct TjobGap {
  double least = 0, most = 0, scale = 0;
};
inline constexpr int kJobSlots = 5;

namespace job {

// The first position from 0 to size at which `holds` is true, searched
// outward from `hint`: the position returned holds (or is size) and the one
// before it does not (or is 0), whatever the predicate does elsewhere.
template <class Tpredicate>
std::int32_t FirstHolding(std::int32_t size, std::int32_t hint, Tpredicate holds) {
  hint = std::clamp(hint, std::int32_t{0}, size);
  // `below` never holds (or is -1), `above` holds (or is size).
  std::int64_t below = -1, above = size;
  if (hint < size && !holds(hint)) {
    below = hint;
    for (std::int64_t step = 1; below + step < size; step *= 2) {
      if (holds(static_cast<std::int32_t>(below + step))) {
        above = below + step;
        break;
      }
      below += step;
    }
  } else {
    above = hint;
    for (std::int64_t step = 1; above - step >= 0; step *= 2) {
      if (!holds(static_cast<std::int32_t>(above - step))) {
        below = above - step;
        break;
      }
      above -= step;
    }
  }
  while (above - below > 1) {
    const std::int64_t mid = below + (above - below) / 2;
    if (holds(static_cast<std::int32_t>(mid))) {
      above = mid;
    } else {
      below = mid;
    }
  }
  return static_cast<std::int32_t>(above);
}

// The three zones of one monotone limit over a group in value order. With
// sense +1: [0, first) certainly passes, [first, second) may go either way,
// [second, size) certainly fails; with sense -1 the other way round, failing
// below `first` and passing from `second`; with sense 0 it may go either
// way everywhere.
struct Tzones {
  int limit = 0;
  int sense = 0;
  std::int32_t first = 0, second = 0;
};
enum class Tzone { kPass, kEither, kFail };

inline Tzone ZoneOf(const Tzones& z, std::int32_t begin, std::int32_t end) {
  if (z.sense == 0) return Tzone::kEither;
  if (end <= z.first) return z.sense > 0 ? Tzone::kPass : Tzone::kFail;
  if (begin >= z.second) return z.sense > 0 ? Tzone::kFail : Tzone::kPass;
  return Tzone::kEither;
}

// A design's elements from the top of the string down: its table order.
template <class Trecord>
auto PlaceOf(const Trecord& d) {
  if constexpr (requires { d.middle; }) {
    return std::tuple(d.upper, d.middle, d.lower);
  } else {
    return std::tuple(d.upper, d.lower);
  }
}

// The nearest near misses, nearest first, ties in table order.
template <class Tmiss>
class TnearList {
 public:
  bool Full() const { return misses_.size() == kNearMisses; }
  // Whether a miss by this much may still be among the nearest.
  bool MayBeNear(double excess) const { return !Full() || excess <= misses_.back().excess; }
  // A design offered again (the diagnosis may walk a stretch twice) is
  // kept once.
  void Offer(const Tmiss& miss) {
    if (Full() && !Nearer(miss, misses_.back())) return;
    for (const Tmiss& kept : misses_) {
      if (PlaceOf(kept.design) == PlaceOf(miss.design)) return;
    }
    misses_.insert(std::upper_bound(misses_.begin(), misses_.end(), miss, Nearer), miss);
    if (misses_.size() > kNearMisses) misses_.pop_back();
  }
  std::vector<Tmiss> Done() { return std::move(misses_); }

 private:
  static bool Nearer(const Tmiss& a, const Tmiss& b) {
    if (a.excess != b.excess) return a.excess < b.excess;
    return PlaceOf(a.design) < PlaceOf(b.design);
  }
  std::vector<Tmiss> misses_;
};

// The `top` best designs, the worst kept on top of a heap.
template <class Trecord>
class TtopDesigns {
 public:
  explicit TtopDesigns(std::size_t top) : top_(top) {}

  bool Full() const { return kept_.size() == top_; }

  // The largest key value a design of this lead may have and still rank:
  // negative when none can, infinite while any can.
  double Bound(int lead) const {
    if (top_ == 0) return -1;
    if (!Full()) return std::numeric_limits<double>::infinity();
    const TjobRank& worst = kept_.front().rank;
    if (lead != worst.lead) return lead > worst.lead ? -1 : std::numeric_limits<double>::infinity();
    return worst.value;
  }

  void Offer(const TjobRank& rank, const Trecord& design) {
    if (top_ == 0) return;
    if (Full()) {
      if (!RanksAhead(rank, kept_.front().rank)) return;
      std::pop_heap(kept_.begin(), kept_.end(), Behind);
      kept_.pop_back();
    }
    kept_.push_back({rank, design});
    std::push_heap(kept_.begin(), kept_.end(), Behind);
  }

  std::vector<Trecord> Sorted() {
    std::sort(kept_.begin(), kept_.end(), Behind);
    std::vector<Trecord> designs;
    for (const auto& k : kept_) designs.push_back(k.design);
    return designs;
  }

 private:
  struct TrankedDesign {
    TjobRank rank;
    Trecord design;
  };
  static bool Behind(const TrankedDesign& a, const TrankedDesign& b) {
    return RanksAhead(a.rank, b.rank);
  }

  std::size_t top_;
  std::vector<TrankedDesign> kept_;
};

// What a job's functions give: its outer element, its design, its near miss.
template <class Tjob>
using TouterOf = decltype(std::declval<const Tjob&>().Outer(0));
template <class Tjob>
using TrecordOf = decltype(std::declval<const Tjob&>().Measure(
    std::declval<const TouterOf<Tjob>&>(), 0, std::declval<unsigned&>()));
template <class Tjob>
using TmissOf = decltype(std::declval<const Tjob&>().Near(
    std::declval<const TouterOf<Tjob>&>(), std::declval<const TrecordOf<Tjob>&>(), 0));
template <class Tjob>
using TdiagnosisOf = TjobDiagnosis<TrecordOf<Tjob>, decltype(TmissOf<Tjob>::limit), Tjob::kLimits>;

// The pruned search and diagnosis of one job over the legs.
template <class Tjob>
class Tscan {
 public:
  using Trecord = TrecordOf<Tjob>;
  using Touter = TouterOf<Tjob>;
  using Tmiss = TmissOf<Tjob>;
  using Tdiagnosed = TdiagnosisOf<Tjob>;

  Tscan(const Tjob& job, const Tlegs& legs, const TjobOrder& order, const TpartsOnHand& on_hand)
      : job_(job), legs_(legs), order_(order), on_hand_(on_hand) {}

  std::vector<Trecord> Search(std::size_t top, TsearchCounts& counts) {
    TtopDesigns<Trecord> best(top);
    const std::vector<std::int32_t>& all = order_.all;
    const auto n = static_cast<std::int64_t>(all.size());
    for (std::int64_t k = 0; k < n; ++k) {
      const std::int32_t cell = all[job_.Descending() ? n - 1 - k : k];
      const Touter outer = job_.Outer(cell);
      if (job_.OuterFailed(outer) != 0) continue;
      const double least = job_.OuterLeast(outer);
      const int count = job_.Monotone(outer, monotone_);
      for (int g = 0; g < kGroups; ++g) {
        const int parts = PartsOf(legs_, cell) + Tlegs::Resistors(Tgroup(g));
        // With `--by new` the least lead of the group: its designs' own
        // leads are never below it.
        const int lead =
            on_hand_.by_new ? NewLead(on_hand_.LeastNew(cell, Tgroup(g)), parts) : job_.Lead(parts);
        const double bound = best.Bound(lead);
        if (bound < 0 || least > bound || Size(g) == 0) continue;
        const auto [first, last] = Window(outer, g, count);
        if (first < last) Walk(outer, g, first, last, lead, best, counts);
      }
    }
    return best.Sorted();
  }

  Tdiagnosed Diagnose() {
    Tdiagnosed result;
    TnearList<Tmiss> near;
    const auto n = static_cast<std::uint64_t>(legs_.Count());
    // Outer elements that fail one limit of their own, with how much by.
    std::vector<std::pair<double, std::int32_t>> outer_misses;
    for (std::int32_t cell : order_.all) {
      const Touter outer = job_.Outer(cell);
      const unsigned failed = job_.OuterFailed(outer);
      if (failed != 0) {
        const int limit = std::countr_zero(failed);
        result.rejected[limit] += n;
        if (std::has_single_bit(failed)) {
          outer_misses.push_back({job_.OuterExcess(outer, limit), cell});
        }
        continue;
      }
      for (int g = 0; g < kGroups; ++g) {
        if (Size(g) > 0) Count(outer, cell, g, &result, near);
      }
    }
    // The stretches counted at once, nearest first.
    std::sort(walks_.begin(), walks_.end(), Nearer);
    for (const Twalk& walk : walks_) {
      if (!near.MayBeNear(walk.least)) break;
      const Touter outer = job_.Outer(walk.cell);
      job_.Monotone(outer, monotone_);
      Neighbours(outer, walk.group, monotone_[walk.monotone], walk.begin, walk.end, near);
    }
    // Each outer element that misses by its own limit is a miss only with
    // an inner element that passes everything else: only its window is
    // measured, nearest first.
    std::sort(outer_misses.begin(), outer_misses.end());
    for (const auto& [excess, cell] : outer_misses) {
      if (!near.MayBeNear(excess)) break;
      const Touter outer = job_.Outer(cell);
      const int count = job_.Monotone(outer, monotone_);
      for (int g = 0; g < kGroups; ++g) {
        const auto [first, last] = Window(outer, g, count);
        for (std::int32_t p = first; p < last && Spend(); ++p) Offer(outer, g, p, near);
      }
    }
    // The stretches passed over may still hold nearer misses: every one is
    // walked, found again as the count found it.
    if (near_budget_ > 0 && near.MayBeNear(passed_over_)) {
      hints_ = {};
      for (std::int32_t cell : order_.all) {
        const Touter outer = job_.Outer(cell);
        if (job_.OuterFailed(outer) != 0) continue;
        for (int g = 0; g < kGroups; ++g) {
          if (Size(g) > 0) Count(outer, cell, g, nullptr, near);
        }
      }
    }
    result.near_misses = near.Done();
    return result;
  }

 private:
  std::int32_t Size(int g) const { return static_cast<std::int32_t>(order_.values[g].size()); }

  // Measures one design, counts it, and offers it as a near miss.
  void Take(const Touter& outer, int g, std::int32_t p, Tdiagnosed& result,
            TnearList<Tmiss>& near) {
    const unsigned failed = Offer(outer, g, p, near);
    if (failed == 0) {
      ++result.accepted;
    } else {
      ++result.rejected[std::countr_zero(failed)];
    }
  }

  // Measures one design and offers it as a near miss when it fails one
  // limit only; gives the limits it fails.
  unsigned Offer(const Touter& outer, int g, std::int32_t p, TnearList<Tmiss>& near) {
    unsigned failed = 0;
    const Trecord design = job_.Measure(outer, order_.cells[g][p], failed);
    if (std::has_single_bit(failed) && on_hand_.Fits(ElementsOf(design))) {
      near.Offer(job_.Near(outer, design, std::countr_zero(failed)));
    }
    return failed;
  }

  // Takes one design from the near misses' budget; false once it is spent.
  bool Spend() { return near_budget_-- > 0; }

  // The positions of group g that no monotone limit certainly rejects.
  std::pair<std::int32_t, std::int32_t> Window(const Touter& outer, int g, int count) {
    std::int32_t first = 0, last = Size(g);
    for (int m = 0; m < count; ++m) {
      const Tzones z = Zones(outer, g, monotone_[m], false);
      if (z.sense > 0) last = std::min(last, z.second);
      if (z.sense < 0) first = std::max(first, z.first);
    }
    return {first, last};
  }

  // The zones of one monotone limit over group g; with `both` false only
  // the certain failures are searched for (the other edge is left as wide
  // as it can be).
  Tzones Zones(const Touter& outer, int g, const TjobMonotone& m, bool both) {
    Tzones z{m.limit, m.sense, 0, 0};
    const std::int32_t size = Size(g);
    if (m.sense == 0) {
      z.first = 0;
      z.second = size;
      return z;
    }
    const float* values = order_.values[g].data();
    auto fails = [&](std::int32_t p) {
      const TjobGap gap = job_.Gap(outer, g, m.slot, values[p]);
      return gap.least > kJobMargin * gap.scale;
    };
    auto passes = [&](std::int32_t p) {
      const TjobGap gap = job_.Gap(outer, g, m.slot, values[p]);
      return gap.most < -kJobMargin * gap.scale;
    };
    std::array<std::int32_t, 2>& hint = hints_[g][m.slot];
    if (m.sense > 0) {
      z.second = FirstHolding(size, hint[1], fails);
      z.first =
          both ? std::min(FirstHolding(size, hint[0], [&](std::int32_t p) { return !passes(p); }),
                          z.second)
               : z.second;
    } else {
      z.first = FirstHolding(size, hint[0], [&](std::int32_t p) { return !fails(p); });
      z.second = both ? std::max(FirstHolding(size, hint[1], passes), z.first) : z.first;
    }
    hint = {z.first, z.second};
    return z;
  }

  // The designs of one outer element and one group that may rank, from the
  // job's start value outward both ways until the key's bound stops it.
  void Walk(const Touter& outer, int g, std::int32_t first, std::int32_t last, int lead,
            TtopDesigns<Trecord>& best, TsearchCounts& counts) {
    const float* values = order_.values[g].data();
    const std::int32_t* cells = order_.cells[g].data();
    const double start_value = job_.StartValue(outer);
    const std::int32_t start =
        static_cast<std::int32_t>(std::lower_bound(values + first, values + last, start_value,
                                                   [](float v, double x) { return v < x; }) -
                                  values);
    auto attempt = [&](std::int32_t p) {
      ++counts.evaluated;
      unsigned failed = 0;
      const Trecord design = job_.Measure(outer, cells[p], failed);
      if (failed != 0) return;
      ++counts.accepted;
      OfferRanked(job_, on_hand_, design, best);
    };
    for (std::int32_t p = start; p < last; ++p) {
      const double bound = best.Bound(lead);
      if (bound < 0 || job_.LowerAbove(outer, values[p]) > bound) break;
      attempt(p);
    }
    for (std::int32_t p = start - 1; p >= first; --p) {
      const double bound = best.Bound(lead);
      if (bound < 0 || job_.LowerBelow(outer, values[p]) > bound) break;
      attempt(p);
    }
  }

  // Counts every design of one outer element and one group: the stretches
  // that a monotone limit certainly rejects first at once, the rest one by
  // one; and keeps the stretches counted at once that may hold near misses,
  // for walking them nearest first. Without a result, only walks every such
  // stretch.
  void Count(const Touter& outer, std::int32_t cell, int g, Tdiagnosed* result,
             TnearList<Tmiss>& near) {
    const std::int32_t size = Size(g);
    const int count = job_.Monotone(outer, monotone_);
    std::array<Tzones, kJobSlots> zones;
    std::array<std::int32_t, 2 * kJobSlots + 2> edges{};
    int edge_count = 0;
    edges[edge_count++] = 0;
    edges[edge_count++] = size;
    for (int m = 0; m < count; ++m) {
      zones[m] = Zones(outer, g, monotone_[m], true);
      edges[edge_count++] = zones[m].first;
      edges[edge_count++] = zones[m].second;
    }
    // A few edges: sorted by insertion (std::sort's bounds on a partly used
    // array are beyond GCC's analysis).
    for (int k = 1; k < edge_count; ++k) {
      for (int j = k; j > 0 && edges[j - 1] > edges[j]; --j) std::swap(edges[j - 1], edges[j]);
    }
    for (int e = 0; e + 1 < edge_count; ++e) {
      const std::int32_t begin = edges[e], end = edges[e + 1];
      if (begin >= end) continue;
      // The first limit in the job's order that does not certainly pass.
      int decisive = -1;
      Tzone zone = Tzone::kPass;
      int failing = 0;
      for (int m = 0; m < count; ++m) {
        const Tzone z = ZoneOf(zones[m], begin, end);
        failing += z == Tzone::kFail;
        if (z != Tzone::kPass && (decisive < 0 || zones[m].limit < zones[decisive].limit)) {
          decisive = m;
          zone = z;
        }
      }
      if (zone != Tzone::kFail) {
        if (!result) continue;
        for (std::int32_t p = begin; p < end; ++p) Take(outer, g, p, *result, near);
        continue;
      }
      if (result)
        result->rejected[zones[decisive].limit] += static_cast<std::uint64_t>(end - begin);
      if (failing != 1) continue;
      if (!result) {
        Neighbours(outer, g, monotone_[decisive], begin, end, near);
        continue;
      }
      const TjobMonotone& m = monotone_[decisive];
      const std::int32_t from = m.sense > 0 ? begin : end - 1;
      Keep({LeastExcess(outer, g, m, from), cell, g, decisive, begin, end});
    }
  }

  // A design that passes every limit, ranked, where the stock holds it: the
  // pruned search's and the plain search's alike.
 public:
  static void OfferRanked(const Tjob& job, const TpartsOnHand& on_hand, const Trecord& design,
                          TtopDesigns<Trecord>& best) {
    const auto elements = ElementsOf(design);
    if (!on_hand.Fits(elements)) return;
    TjobRank rank = job.Rank(design);
    rank.lead = on_hand.Lead(elements, rank.parts, rank.lead);
    best.Offer(rank, design);
  }

 private:
  // A stretch that one monotone limit certainly rejects and no other, and
  // the least excess at its edge.
  struct Twalk {
    double least;
    std::int32_t cell;
    int group, monotone;
    std::int32_t begin, end;
  };
  static bool Nearer(const Twalk& a, const Twalk& b) { return a.least < b.least; }

  // Keeps the kJobWalks nearest stretches, and how near the nearest passed
  // over lies.
  void Keep(const Twalk& walk) {
    if (walks_.size() < kJobWalks) {
      walks_.push_back(walk);
      std::push_heap(walks_.begin(), walks_.end(), Nearer);
      return;
    }
    if (!(walk.least < walks_.front().least)) {
      passed_over_ = std::min(passed_over_, walk.least);
      return;
    }
    passed_over_ = std::min(passed_over_, walks_.front().least);
    std::pop_heap(walks_.begin(), walks_.end(), Nearer);
    walks_.back() = walk;
    std::push_heap(walks_.begin(), walks_.end(), Nearer);
  }

  // How far beyond the limit the element at p lies at the least.
  double LeastExcess(const Touter& outer, int g, const TjobMonotone& m, std::int32_t p) const {
    const TjobGap gap = job_.Gap(outer, g, m.slot, order_.values[g][p]);
    const double beyond = gap.least - kJobMargin * gap.scale;
    return m.threshold != 0 ? beyond / std::fabs(m.threshold) : beyond;
  }

  // The near misses of a stretch that one monotone limit certainly rejects
  // and no other: from its edge outward, while a miss may still be near.
  void Neighbours(const Touter& outer, int g, const TjobMonotone& m, std::int32_t begin,
                  std::int32_t end, TnearList<Tmiss>& near) {
    const std::int32_t step = m.sense > 0 ? 1 : -1;
    const std::int32_t from = m.sense > 0 ? begin : end - 1;
    for (std::int32_t p = from; p >= begin && p < end; p += step) {
      if (!near.MayBeNear(LeastExcess(outer, g, m, p)) || !Spend()) break;
      Offer(outer, g, p, near);
    }
  }

  const Tjob& job_;
  const Tlegs& legs_;
  const TjobOrder& order_;
  const TpartsOnHand& on_hand_;
  std::array<TjobMonotone, kJobSlots> monotone_{};
  // Where each group's zone edges lay for the outer element before: the
  // outer elements come in value order, so the edges move little.
  std::array<std::array<std::array<std::int32_t, 2>, kJobSlots>, kGroups> hints_{};
  std::vector<Twalk> walks_;  // a heap, the farthest on top
  double passed_over_ = std::numeric_limits<double>::infinity();
  std::int64_t near_budget_ = kJobNearBudget;
};

}  // namespace job

// Every design in table order, nothing passed over: the job's `top` best.
template <class Tjob>
std::vector<job::TrecordOf<Tjob>> SearchJobPlain(const Tjob& job, const Tlegs& legs,
                                                 std::size_t top,
                                                 const TpartsOnHand& on_hand = {}) {
  job::TtopDesigns<job::TrecordOf<Tjob>> best(top);
  const std::int32_t n = legs.Count();
  for (std::int32_t upper = 0; upper < n; ++upper) {
    for (std::int32_t lower = 0; lower < n; ++lower) {
      std::int32_t outer = 0, inner = 0;
      job.Split(upper, lower, outer, inner);
      unsigned failed = 0;
      const auto design = job.Measure(job.Outer(outer), inner, failed);
      if (failed == 0) job::Tscan<Tjob>::OfferRanked(job, on_hand, design, best);
    }
  }
  return best.Sorted();
}

// Every design measured and counted.
template <class Tjob>
job::TdiagnosisOf<Tjob> DiagnoseJobPlain(const Tjob& job, const Tlegs& legs,
                                         const TpartsOnHand& on_hand = {}) {
  job::TdiagnosisOf<Tjob> result;
  job::TnearList<job::TmissOf<Tjob>> near;
  const std::int32_t n = legs.Count();
  for (std::int32_t upper = 0; upper < n; ++upper) {
    for (std::int32_t lower = 0; lower < n; ++lower) {
      std::int32_t outer_cell = 0, inner = 0;
      job.Split(upper, lower, outer_cell, inner);
      const auto outer = job.Outer(outer_cell);
      unsigned failed = 0;
      const auto design = job.Measure(outer, inner, failed);
      if (failed == 0) {
        ++result.accepted;
        continue;
      }
      ++result.rejected[std::countr_zero(failed)];
      if (std::has_single_bit(failed) && on_hand.Fits(ElementsOf(design)))
        near.Offer(job.Near(outer, design, std::countr_zero(failed)));
    }
  }
  result.near_misses = near.Done();
  return result;
}

// What the parts on hand add to a job's result: each design's new values.
template <class Tresult>
void NameNewValues(Tresult& result, const TpartsOnHand& on_hand) {
  result.board = on_hand.Board();
  result.stock = on_hand.Stock();
  for (auto& design : result.designs) design.new_values = on_hand.NewValues(ElementsOf(design));
}

// The pruned search and, when nothing passes, the diagnosis: a job's result.
template <class Tresult, class Tjob>
Tresult DesignJob(const Tjob& job, const Tlegs& legs, std::size_t top, TsearchCounts* counts,
                  const TpartsOnHand& on_hand = {}) {
  const TjobOrder order = OrderLegs(legs);
  TsearchCounts local;
  job::Tscan<Tjob> scan(job, legs, order, on_hand);
  Tresult result;
  result.designs = scan.Search(top, counts ? *counts : local);
  if (result.designs.empty() && top > 0) result.diagnosis = scan.Diagnose();
  NameNewValues(result, on_hand);
  return result;
}

// The same from every design.
template <class Tresult, class Tjob>
Tresult DesignJobPlain(const Tjob& job, const Tlegs& legs, std::size_t top,
                       const TpartsOnHand& on_hand = {}) {
  Tresult result;
  result.designs = SearchJobPlain(job, legs, top, on_hand);
  if (result.designs.empty() && top > 0) result.diagnosis = DiagnoseJobPlain(job, legs, on_hand);
  NameNewValues(result, on_hand);
  return result;
}

// The pruned diagnosis alone.
template <class Tjob>
job::TdiagnosisOf<Tjob> DiagnoseJob(const Tjob& job, const Tlegs& legs,
                                    const TpartsOnHand& on_hand = {}) {
  const TjobOrder order = OrderLegs(legs);
  return job::Tscan<Tjob>(job, legs, order, on_hand).Diagnose();
}

// The bit of a limit among a design's failed ones.
template <class Tkind>
unsigned BitOf(Tkind limit) {
  return 1u << static_cast<int>(limit);
}

// An EDesignInput with the message where a question's value is out of range.
void RequireInRange(bool holds, std::string_view message);

// The element tolerance t = 0.01 TolPercent as the divider job stores it,
// once P and T are checked: EDesignInput for a P of 0 or below and for a T
// outside 0 to below 100 %, which would leave an element of no resistance.
float CheckedTolerance(const Tlimits& limits);

}  // namespace merantok::design
