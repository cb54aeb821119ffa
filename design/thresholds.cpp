#include "design/thresholds.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "host/float_ops.h"
#include "resolver/divider.h"

namespace merantok::design {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The ratios a string's trips allow: S / (M + L) from A1 to B1 and S / L
// from A2 to B2, S = U + M + L, and S at least `least` (from the current).
// Each already widened by kJobMargin: a stored trip lies within 2^-21 of
// its exact value, a double estimate far closer, so a string outside them
// certainly fails or certainly cannot rank.
struct TstringWindow {
  double A1 = 0, B1 = 0, A2 = 0, B2 = 0;
  double least = 0;
  bool Empty() const { return !(A1 <= B1) || !(A2 <= B2); }
};

// The values of one group in order, with their cells.
struct TgroupLine {
  const float* values = nullptr;
  const std::int32_t* cells = nullptr;
  std::int32_t size = 0;

  std::int32_t From(double x) const {
    return static_cast<std::int32_t>(
        std::lower_bound(values, values + size, x, [](float v, double b) { return v < b; }) -
        values);
  }
  std::int32_t Beyond(double x) const {
    return static_cast<std::int32_t>(
        std::upper_bound(values, values + size, x, [](double b, float v) { return b < v; }) -
        values);
  }
};

class TthresholdsJob {
 public:
  TthresholdsJob(const Tlegs& legs, const TthresholdsRequest& request) : legs_(legs), q_(request) {
    t_ = CheckedTolerance(request.limits);
    for (const float v : {request.trip1, request.trip2, request.pin1, request.pin2}) {
      RequireInRange(v >= 1e-6f && v <= 1e6f,
                     "the trip points and the pins' thresholds must lie from 1 uV to 1 MV");
    }
    RequireInRange(request.pin1 < request.trip1, "pin 1's threshold must lie below its trip point");
    RequireInRange(request.pin2 < request.trip2, "pin 2's threshold must lie below its trip point");
    // trip2 / pin2 = S / L and trip1 / pin1 = S / (M + L): products of two
    // floats, exact in extended.
    RequireInRange(X(request.trip2) * X(request.pin1) > X(request.trip1) * X(request.pin2),
                   "the trips need a middle element of zero or less: trip2 / pin2 must lie "
                   "above trip1 / pin1");
    RequireInRange(request.deviation >= 0 && request.deviation <= 1,
                   "the deviation must lie from 0 to 100 %");
    RequireInRange(request.pin_tolerance >= 0 && request.pin_tolerance < 1,
                   "the pins' tolerance must lie from 0 to below 100 %");
    RequireInRange(
        !request.worst_within || (*request.worst_within >= 0 && *request.worst_within <= 1),
        "the worst case's window must lie from 0 to 100 %");
    RequireInRange(
        !request.current_max || (*request.current_max > 0 && *request.current_max <= 1e9f),
        "the most current must lie above 0 and at most 1e9 mA");
    const Ext T = X(t_);
    one_less_ = 1 - T;
    one_more_ = 1 + T;
    const Ext p = X(request.pin_tolerance);
    pin_low_ = {Store(X(request.pin1) * (1 - p)), Store(X(request.pin2) * (1 - p))};
    pin_high_ = {Store(X(request.pin1) * (1 + p)), Store(X(request.pin2) * (1 + p))};
    target_ = {request.trip1, request.trip2};
    pin_ = {request.pin1, request.pin2};
    top_ = std::max(request.trip1, request.trip2);
    k_ = (1.0 + t_) / (1.0 - t_);
    n_ = static_cast<std::uint64_t>(legs.Count());
  }

  // Everything of one string, and in `failed` the limits it fails.
  TthresholdsDesign Measure(std::int32_t upper, std::int32_t middle, std::int32_t lower,
                            unsigned& failed) const {
    const Tcell& cu = legs_.table.cells[upper];
    const Tcell& cm = legs_.table.cells[middle];
    const Tcell& cl = legs_.table.cells[lower];
    const Ext U = X(cu.value), M = X(cm.value), L = X(cl.value);
    const Ext S = U + M + L;
    TthresholdsDesign d;
    d.trip1 = Store(Quot(X(q_.pin1) * S, M + L));
    d.trip2 = Store(Quot(X(q_.pin2) * S, L));
    const Ext T1 = X(q_.trip1), T2 = X(q_.trip2);
    d.error1 = Store(Quot(X(d.trip1) - T1, T1) * 100);
    d.error2 = Store(Quot(X(d.trip2) - T2, T2) * 100);
    const Ext Uh = U * one_more_, Ul = U * one_less_;
    const Ext Mh = M * one_more_, Ml = M * one_less_;
    const Ext Lh = L * one_more_, Ll = L * one_less_;
    d.worst1_high = Store(Quot(X(pin_high_[0]) * (Uh + Ml + Ll), Ml + Ll));
    d.worst1_low = Store(Quot(X(pin_low_[0]) * (Ul + Mh + Lh), Mh + Lh));
    d.worst2_high = Store(Quot(X(pin_high_[1]) * (Uh + Mh + Ll), Ll));
    d.worst2_low = Store(Quot(X(pin_low_[1]) * (Ul + Ml + Lh), Lh));
    const float Id = Store(Quot(X(top_), S));
    d.current = Store(X(Id) * 1000);
    d.Pupper = divider::Dissipation(cu, X(Id) * U, Id);
    d.Pmiddle = divider::Dissipation(cm, X(Id) * M, Id);
    d.Plower = divider::Dissipation(cl, X(Id) * L, Id);

    failed = 0;
    const Ext dev = X(q_.deviation);
    if (Outside(X(d.trip1), X(d.trip1), T1, dev)) failed |= BitOf(TthresholdsLimit::kTrip1);
    if (Outside(X(d.trip2), X(d.trip2), T2, dev)) failed |= BitOf(TthresholdsLimit::kTrip2);
    if (q_.worst_within) {
      const Ext W = X(*q_.worst_within);
      if (Outside(X(d.worst1_low), X(d.worst1_high), T1, W)) {
        failed |= BitOf(TthresholdsLimit::kWorst1);
      }
      if (Outside(X(d.worst2_low), X(d.worst2_high), T2, W)) {
        failed |= BitOf(TthresholdsLimit::kWorst2);
      }
    }
    if (q_.current_max && d.current > *q_.current_max) {
      failed |= BitOf(TthresholdsLimit::kCurrentAboveMax);
    }
    if (d.Pupper >= q_.limits.Pmax) failed |= BitOf(TthresholdsLimit::kUpperPower);
    if (d.Pmiddle >= q_.limits.Pmax) failed |= BitOf(TthresholdsLimit::kMiddlePower);
    if (d.Plower >= q_.limits.Pmax) failed |= BitOf(TthresholdsLimit::kLowerPower);

    d.upper = upper;
    d.middle = middle;
    d.lower = lower;
    d.upper_name = cu.name;
    d.middle_name = cm.name;
    d.lower_name = cl.name;
    d.parts = PartsOf(legs_, upper) + PartsOf(legs_, middle) + PartsOf(legs_, lower);
    return d;
  }

  int Lead(int parts) const { return q_.key == TthresholdsKey::kParts ? parts : 0; }

  TjobRank Rank(const TthresholdsDesign& d) const {
    TjobRank rank;
    rank.parts = d.parts;
    rank.lead = Lead(d.parts);
    rank.order =
        (static_cast<std::uint64_t>(d.upper) * n_ + static_cast<std::uint64_t>(d.middle)) * n_ +
        static_cast<std::uint64_t>(d.lower);
    switch (q_.key) {
      case TthresholdsKey::kError:
      case TthresholdsKey::kParts:
        rank.value = std::max(std::fabs(double{d.error1}), std::fabs(double{d.error2}));
        break;
      case TthresholdsKey::kWorst:
        rank.value = std::max(Worst(d.worst1_low, d.worst1_high, target_[0]),
                              Worst(d.worst2_low, d.worst2_high, target_[1]));
        break;
      case TthresholdsKey::kCurrent:
        rank.value = d.current;
        break;
    }
    return rank;
  }

  // The least current comes from the largest strings: the largest lower
  // elements first.
  bool Descending() const { return q_.key == TthresholdsKey::kCurrent; }

  // The windows a string must lie in to pass and, when the list is full,
  // to rank with a key value of at most `bound`.
  //
  // How the worst case narrows the nominal window: with x = trip / V - 1
  // (U / (M + L) for trip1, (U + M) / L for trip2), a worst-case end over
  // the nominal trip is exactly (1 + p) (1 + x k) / (1 + x) above and
  // (1 - p) (1 + x / k) / (1 + x) below, k = (1 + t) / (1 - t), p the pin
  // tolerance: the first rises with x, the second falls, so over the
  // deviation's window both are bounded by their values at its lowest x.
  TstringWindow Window(double bound) const {
    std::array<double, 2> low{}, high{};
    const double d = q_.deviation, p = q_.pin_tolerance;
    for (int i = 0; i < 2; ++i) {
      const double target = target_[i];
      double lo = 1 - d, hi = 1 + d;
      const double x = std::max(target * (1 - d) * (1 - kJobMargin) / pin_[i] - 1, 0.0);
      const double up = (1 + p) * (1 + x * k_) / (1 + x);
      const double down = (1 - p) * (1 + x / k_) / (1 + x);
      if (q_.worst_within) {
        lo = std::max(lo, (1 - double{*q_.worst_within}) / down);
        hi = std::min(hi, (1 + double{*q_.worst_within}) / up);
      }
      if (std::isfinite(bound) && q_.key == TthresholdsKey::kWorst) {
        lo = std::max(lo, (1 - bound / 100) / down);
        hi = std::min(hi, (1 + bound / 100) / up);
      }
      if (std::isfinite(bound) &&
          (q_.key == TthresholdsKey::kError || q_.key == TthresholdsKey::kParts)) {
        lo = std::max(lo, 1 - bound / 100);
        hi = std::min(hi, 1 + bound / 100);
      }
      low[i] = target * lo * (1 - kJobMargin) / pin_[i];
      high[i] = target * hi * (1 + kJobMargin) / pin_[i];
    }
    TstringWindow w{low[0], high[0], low[1], high[1], 0};
    // current = 1000 top / S at most the limit and the bound.
    double most = q_.current_max ? double{*q_.current_max} : kInfinity;
    if (q_.key == TthresholdsKey::kCurrent) most = std::min(most, bound);
    if (std::isfinite(most)) w.least = 1000 * top_ / most * (1 - kJobMargin);
    return w;
  }

  // Double estimates of the trips.
  double Trip1(double u, double m, double l) const { return pin_[0] * (u + m + l) / (m + l); }
  double Trip2(double u, double m, double l) const { return pin_[1] * (u + m + l) / l; }

  // The nominal windows' edges, as the near misses show them.
  double Edge(int trip, bool above) const {
    const double d = q_.deviation;
    return target_[trip] * (above ? 1 + d : 1 - d);
  }

  TthresholdsNearMiss Near(const TthresholdsDesign& d, int limit) const {
    TthresholdsNearMiss miss;
    miss.design = d;
    miss.limit = static_cast<TthresholdsLimit>(limit);
    switch (miss.limit) {
      case TthresholdsLimit::kTrip1:
      case TthresholdsLimit::kTrip2: {
        const int i = miss.limit == TthresholdsLimit::kTrip1 ? 0 : 1;
        const double trip = i == 0 ? d.trip1 : d.trip2;
        miss.value = trip;
        miss.threshold = Edge(i, trip > target_[i]);
        miss.pass_with = std::fabs(trip - target_[i]) / target_[i];
        break;
      }
      case TthresholdsLimit::kWorst1:
      case TthresholdsLimit::kWorst2: {
        const int i = miss.limit == TthresholdsLimit::kWorst1 ? 0 : 1;
        const float lo = i == 0 ? d.worst1_low : d.worst2_low;
        const float hi = i == 0 ? d.worst1_high : d.worst2_high;
        const double W = *q_.worst_within, target = target_[i];
        const bool above = X(hi) > X(i == 0 ? q_.trip1 : q_.trip2) * (1 + X(*q_.worst_within));
        miss.value = above ? hi : lo;
        miss.threshold = target * (above ? 1 + W : 1 - W);
        miss.pass_with = Worst(lo, hi, target) / 100;
        break;
      }
      case TthresholdsLimit::kCurrentAboveMax:
        miss.value = miss.pass_with = d.current;
        miss.threshold = *q_.current_max;
        break;
      case TthresholdsLimit::kUpperPower:
      case TthresholdsLimit::kMiddlePower:
      case TthresholdsLimit::kLowerPower: {
        // The elements' dissipations in the limits' order.
        const float P[] = {d.Pupper, d.Pmiddle, d.Plower};
        miss.value = miss.pass_with = P[limit - static_cast<int>(TthresholdsLimit::kUpperPower)];
        miss.threshold = q_.limits.Pmax;
        break;
      }
    }
    miss.excess = Excess(miss.value, miss.threshold);
    return miss;
  }

 private:
  // Whether [low, high] leaves target (1 -+ window), passing at its edges.
  static bool Outside(Ext low, Ext high, Ext target, Ext window) {
    return low < target * (1 - window) || high > target * (1 + window);
  }

  // The larger distance of a worst-case end from the target, in percent.
  static double Worst(float low, float high, double target) {
    return std::max(high - target, target - low) / target * 100;
  }

  const Tlegs& legs_;
  const TthresholdsRequest& q_;
  float t_ = 0;
  Ext one_less_ = 1, one_more_ = 1;  // 1 - t and 1 + t
  std::array<float, 2> pin_low_{}, pin_high_{};
  std::array<double, 2> target_{}, pin_{};
  float top_ = 0;
  double k_ = 1;
  std::uint64_t n_ = 0;
};

// A string that passes every limit, ranked, where the stock holds it: the
// pruned search's and the plain search's alike.
void OfferRanked(const TthresholdsJob& job, const TpartsOnHand& on_hand, const TthresholdsDesign& d,
                 job::TtopDesigns<TthresholdsDesign>& best) {
  const auto elements = ElementsOf(d);
  if (!on_hand.Fits(elements)) return;
  TjobRank rank = job.Rank(d);
  rank.lead = on_hand.Lead(elements, rank.parts, rank.lead);
  best.Offer(rank, d);
}

// The pruned search and diagnosis over strings.
class TstringScan {
 public:
  TstringScan(const TthresholdsJob& job, const Tlegs& legs, const TpartsOnHand& on_hand)
      : job_(job), legs_(legs), order_(OrderLegs(legs)), on_hand_(on_hand) {
    for (int g = 0; g < kGroups; ++g) {
      lines_[g] = {order_.values[g].data(), order_.cells[g].data(),
                   static_cast<std::int32_t>(order_.values[g].size())};
    }
  }

  // For each lower element L, the trip2 window fixes S = U + M + L to
  // [L A2, L B2] and trip1 fixes M + L to [S / B1, S / A1]; with the
  // upper group's smallest and largest values, that bounds M, found by
  // binary search among the middle group's sorted values. For each such M,
  // U lies in [(A1 - 1)(M + L), (B1 - 1)(M + L)] and [S - M - L], found
  // the same way among the upper group's. The windows narrow to what can
  // still rank as the list fills (the key's bound in `Window`), and every
  // string inside them is decided by the exact Measure.
  std::vector<TthresholdsDesign> Search(std::size_t top, TsearchCounts& counts) {
    job::TtopDesigns<TthresholdsDesign> best(top);
    for (const auto& [gu, gm, gl] : GroupTriples()) {
      const TgroupLine& U = lines_[gu];
      const TgroupLine& M = lines_[gm];
      const TgroupLine& L = lines_[gl];
      if (U.size == 0 || M.size == 0 || L.size == 0) continue;
      const int parts = Tlegs::Resistors(Tgroup(gu)) + Tlegs::Resistors(Tgroup(gm)) +
                        Tlegs::Resistors(Tgroup(gl));
      const double u_least = U.values[0], u_most = U.values[U.size - 1];
      for (std::int32_t k = 0; k < L.size; ++k) {
        const std::int32_t pl = job_.Descending() ? L.size - 1 - k : k;
        // With `--by new` the least lead of the lower element's strings of
        // these groups: their own leads are never below it.
        const int lead = on_hand_.by_new
                             ? NewLead(std::max(on_hand_.LeastNew(L.cells[pl], Tgroup(gm)),
                                                on_hand_.LeastNew(L.cells[pl], Tgroup(gu))),
                                       parts)
                             : job_.Lead(parts);
        const double bound = best.Bound(lead);
        if (bound < 0) {
          if (on_hand_.by_new) continue;
          break;
        }
        TstringWindow w = job_.Window(bound);
        if (w.Empty()) {
          if (on_hand_.by_new) continue;
          break;
        }
        const double l = L.values[pl];
        double s_low = std::max(l * w.A2, w.least), s_high = l * w.B2;
        if (s_low > s_high) {
          // The bound holds for every smaller lower element, unless its
          // lead may be better.
          if (job_.Descending() && !on_hand_.by_new) break;
          continue;
        }
        double m_low = std::max({s_low / w.B1 - l, s_low - l - u_most, u_least / (w.B1 - 1) - l});
        double m_high = std::min(s_high / w.A1 - l, s_high - l - u_least);
        if (w.A1 > 1) m_high = std::min(m_high, u_most / (w.A1 - 1) - l);
        if (m_low > m_high) continue;
        const std::int32_t m_end = M.Beyond(m_high);
        for (std::int32_t pm = M.From(m_low); pm < m_end; ++pm) {
          const double now = best.Bound(lead);
          if (now < 0) break;
          if (now != bound) w = job_.Window(now);
          if (w.Empty()) break;
          s_low = std::max(l * w.A2, w.least);
          s_high = l * w.B2;
          const double m = M.values[pm];
          const double u_low = std::max((w.A1 - 1) * (m + l), s_low - m - l);
          const double u_high = std::min((w.B1 - 1) * (m + l), s_high - m - l);
          if (u_low > u_high) continue;
          const std::int32_t u_end = U.Beyond(u_high);
          for (std::int32_t pu = U.From(u_low); pu < u_end; ++pu) {
            ++counts.evaluated;
            unsigned failed = 0;
            const TthresholdsDesign d = job_.Measure(U.cells[pu], M.cells[pm], L.cells[pl], failed);
            if (failed != 0) continue;
            ++counts.accepted;
            OfferRanked(job_, on_hand_, d, best);
          }
        }
      }
    }
    return best.Sorted();
  }

  // Every string counted once: for each lower and middle element, the
  // upper elements split by value into those that certainly fail trip1,
  // those that certainly pass it but certainly fail trip2 (counted at once),
  // and the rest, measured. The near misses of the stretches counted at
  // once lie at their edges: walked outward from there while they may be
  // near.
  TthresholdsDiagnosis Diagnose() {
    TthresholdsDiagnosis result;
    job::TnearList<TthresholdsNearMiss> near;
    const double lo1 = job_.Edge(0, false), hi1 = job_.Edge(0, true);
    const double lo2 = job_.Edge(1, false), hi2 = job_.Edge(1, true);
    const double less = 1 - kJobMargin, more = 1 + kJobMargin;
    auto count = [&](std::int32_t begin, std::int32_t end, TthresholdsLimit limit) {
      if (end > begin) result.rejected[static_cast<int>(limit)] += std::uint64_t(end - begin);
    };
    for (const std::int32_t lower : order_.all) {
      const double l = legs_.table.cells[lower].value;
      for (const std::int32_t middle : order_.all) {
        const double m = legs_.table.cells[middle].value;
        for (int g = 0; g < kGroups; ++g) {
          const TgroupLine& U = lines_[g];
          if (U.size == 0) continue;
          auto trip1 = [&](std::int32_t p) { return job_.Trip1(U.values[p], m, l); };
          auto trip2 = [&](std::int32_t p) { return job_.Trip2(U.values[p], m, l); };
          auto edge = [&](int e, auto holds) {
            hints_[g][e] = job::FirstHolding(U.size, hints_[g][e], holds);
            return hints_[g][e];
          };
          const std::int32_t p1a = edge(0, [&](std::int32_t p) { return trip1(p) >= lo1 * less; });
          const std::int32_t p1b = edge(3, [&](std::int32_t p) { return trip1(p) > hi1 * more; });
          count(0, p1a, TthresholdsLimit::kTrip1);
          count(p1b, U.size, TthresholdsLimit::kTrip1);
          auto take = [&](std::int32_t begin, std::int32_t end) {
            for (std::int32_t p = begin; p < end; ++p) {
              const unsigned failed = Offer(U.cells[p], middle, lower, near);
              if (failed == 0) {
                ++result.accepted;
              } else {
                ++result.rejected[std::countr_zero(failed)];
              }
            }
          };
          // Outward from an edge, while the least excess may still be near.
          auto walk = [&](std::int32_t from, std::int32_t to, auto least) {
            const std::int32_t step = to > from ? 1 : -1;
            for (std::int32_t p = from; p != to; p += step) {
              if (!near.MayBeNear(least(p)) || !Spend()) break;
              Offer(U.cells[p], middle, lower, near);
            }
          };
          walk(p1a - 1, -1, [&](std::int32_t p) { return (lo1 - trip1(p) * more) / lo1; });
          walk(p1b, U.size, [&](std::int32_t p) { return (trip1(p) * less - hi1) / hi1; });
          // Most lines of a sparse catalogue hold no upper element in trip1's window.
          if (p1a >= p1b) continue;
          const std::int32_t q1a = edge(1, [&](std::int32_t p) { return trip1(p) >= lo1 * more; });
          const std::int32_t q1b = edge(2, [&](std::int32_t p) { return trip1(p) > hi1 * less; });
          if (q1a >= q1b) {
            take(p1a, p1b);
            continue;
          }
          take(p1a, q1a);
          take(q1b, p1b);
          const std::int32_t p2a =
              std::clamp(edge(4, [&](std::int32_t p) { return trip2(p) >= lo2 * less; }), q1a, q1b);
          const std::int32_t p2b =
              std::clamp(edge(5, [&](std::int32_t p) { return trip2(p) > hi2 * more; }), q1a, q1b);
          count(q1a, p2a, TthresholdsLimit::kTrip2);
          count(p2b, q1b, TthresholdsLimit::kTrip2);
          take(p2a, p2b);
          walk(p2a - 1, q1a - 1, [&](std::int32_t p) { return (lo2 - trip2(p) * more) / lo2; });
          walk(p2b, q1b, [&](std::int32_t p) { return (trip2(p) * less - hi2) / hi2; });
        }
      }
    }
    result.near_misses = near.Done();
    return result;
  }

 private:
  // Every combination of the three positions' groups, fewest resistors
  // first, so that the `parts` key's list fills from the strings that lead.
  static std::vector<std::array<int, 3>> GroupTriples() {
    std::vector<std::array<int, 3>> triples;
    for (int gu = 0; gu < kGroups; ++gu) {
      for (int gm = 0; gm < kGroups; ++gm) {
        for (int gl = 0; gl < kGroups; ++gl) triples.push_back({gu, gm, gl});
      }
    }
    auto parts = [](const std::array<int, 3>& t) {
      return Tlegs::Resistors(Tgroup(t[0])) + Tlegs::Resistors(Tgroup(t[1])) +
             Tlegs::Resistors(Tgroup(t[2]));
    };
    std::stable_sort(triples.begin(), triples.end(),
                     [&](const auto& a, const auto& b) { return parts(a) < parts(b); });
    return triples;
  }

  unsigned Offer(std::int32_t upper, std::int32_t middle, std::int32_t lower,
                 job::TnearList<TthresholdsNearMiss>& near) {
    unsigned failed = 0;
    const TthresholdsDesign d = job_.Measure(upper, middle, lower, failed);
    if (std::has_single_bit(failed) && on_hand_.Fits(ElementsOf(d))) {
      near.Offer(job_.Near(d, std::countr_zero(failed)));
    }
    return failed;
  }

  bool Spend() { return near_budget_-- > 0; }

  const TthresholdsJob& job_;
  const Tlegs& legs_;
  const TjobOrder order_;
  const TpartsOnHand& on_hand_;
  std::array<TgroupLine, kGroups> lines_{};
  // Where each group's six edges lay for the string before.
  std::array<std::array<std::int32_t, 6>, kGroups> hints_{};
  std::int64_t near_budget_ = kJobNearBudget;
};

// Every string in table order.
template <class Tvisit>
void EveryString(const Tlegs& legs, Tvisit visit) {
  const std::int32_t n = legs.Count();
  for (std::int32_t upper = 0; upper < n; ++upper) {
    for (std::int32_t middle = 0; middle < n; ++middle) {
      for (std::int32_t lower = 0; lower < n; ++lower) visit(upper, middle, lower);
    }
  }
}

TthresholdsDiagnosis DiagnosePlain(const TthresholdsJob& job, const Tlegs& legs,
                                   const TpartsOnHand& on_hand) {
  TthresholdsDiagnosis result;
  job::TnearList<TthresholdsNearMiss> near;
  EveryString(legs, [&](std::int32_t upper, std::int32_t middle, std::int32_t lower) {
    unsigned failed = 0;
    const TthresholdsDesign d = job.Measure(upper, middle, lower, failed);
    if (failed == 0) {
      ++result.accepted;
      return;
    }
    ++result.rejected[std::countr_zero(failed)];
    if (std::has_single_bit(failed) && on_hand.Fits(ElementsOf(d))) {
      near.Offer(job.Near(d, std::countr_zero(failed)));
    }
  });
  result.near_misses = near.Done();
  return result;
}

// In the order of TthresholdsLimit.
constexpr TjobLimitText kLimitTexts[kThresholdsLimits] = {
    {"trip1_outside", "trip point 1 outside its window"},
    {"trip2_outside", "trip point 2 outside its window"},
    {"worst1_outside", "worst-case trip point 1 outside its window"},
    {"worst2_outside", "worst-case trip point 2 outside its window"},
    {"current_above_max", "current at the higher trip point above the most allowed"},
    {"upper_power", "upper element's dissipation at or above P"},
    {"middle_power", "middle element's dissipation at or above P"},
    {"lower_power", "lower element's dissipation at or above P"},
};

}  // namespace

const TjobLimitText& ThresholdsLimitText(TthresholdsLimit limit) {
  return kLimitTexts[static_cast<int>(limit)];
}

TthresholdsResult DesignThresholds(const Tlegs& legs, const TthresholdsRequest& request,
                                   TsearchCounts* counts, const TpartsOnHand& on_hand) {
  const TthresholdsJob job(legs, request);
  TstringScan scan(job, legs, on_hand);
  TsearchCounts local;
  TthresholdsResult result;
  result.designs = scan.Search(request.top, counts ? *counts : local);
  if (result.designs.empty() && request.top > 0) result.diagnosis = scan.Diagnose();
  NameNewValues(result, on_hand);
  return result;
}

TthresholdsResult DesignThresholdsPlain(const Tlegs& legs, const TthresholdsRequest& request,
                                        const TpartsOnHand& on_hand) {
  const TthresholdsJob job(legs, request);
  job::TtopDesigns<TthresholdsDesign> best(request.top);
  EveryString(legs, [&](std::int32_t upper, std::int32_t middle, std::int32_t lower) {
    unsigned failed = 0;
    const TthresholdsDesign d = job.Measure(upper, middle, lower, failed);
    if (failed == 0) OfferRanked(job, on_hand, d, best);
  });
  TthresholdsResult result;
  result.designs = best.Sorted();
  if (result.designs.empty() && request.top > 0) {
    result.diagnosis = DiagnosePlain(job, legs, on_hand);
  }
  NameNewValues(result, on_hand);
  return result;
}

TthresholdsDiagnosis DiagnoseThresholds(const Tlegs& legs, const TthresholdsRequest& request,
                                        const TpartsOnHand& on_hand) {
  const TthresholdsJob job(legs, request);
  return TstringScan(job, legs, on_hand).Diagnose();
}

TthresholdsDiagnosis DiagnoseThresholdsPlain(const Tlegs& legs, const TthresholdsRequest& request,
                                             const TpartsOnHand& on_hand) {
  return DiagnosePlain(TthresholdsJob(legs, request), legs, on_hand);
}

}  // namespace merantok::design
