/*
 * Picks resistor pairs that divide a varying input into an ADC's full scale. The entry points at
 * the end each build one job object from the legs and the request and hand it to the shared search
 * or diagnosis templates, which work through its methods. The job holds two sets of arithmetic:
 * Measure works in extended precision, stores floats and sets the failure bits, while the private
 * double functions give quick estimates for bounds and limit edges. Both follow the same formulas,
 * so a change to one needs the matching change in the other.
 */
#include "design/input_range.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/float_ops.h"
#include "resolver/divider.h"

namespace merantok::design {

namespace {

// Stands for "no bound" when negated, and for an unbounded starting value in StartValue.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Everything one upper element fixes.
struct TinputRangeOuter {
  // U and u hold the same value: the extended one feeds Measure, the double one the estimates.
  std::int32_t cell = 0;
  Ext U = 0, U_low = 0, U_high = 0;  // U and its tolerance corners
  double u = 0, powerR = 0;
  bool parallel = false;
};

// The upper element is the outer choice and the lower element the inner one. The directions in
// Monotone and the bounds in LowerAbove and LowerBelow rest on that assignment, so Split cannot be
// swapped alone.
class TinputRangeJob {
 public:
  static constexpr int kLimits = kInputRangeLimits;

  // Keeps references to both arguments, so they must outlive the job. The tolerance is checked
  // first, because the corner factors below derive from it.
  TinputRangeJob(const Tlegs& legs, const TinputRangeRequest& request) : legs_(legs), q_(request) {
    t_ = CheckedTolerance(request.limits);
    // The conditions state what is accepted rather than what is refused, so a NaN, which compares
    // false, is refused too.
    RequireInRange(request.Vin_max >= 1e-6f && request.Vin_max <= 1e6f,
                   "the input's highest voltage must lie from 1 uV to 1 MV");
    RequireInRange(request.Vin_min >= 0 && request.Vin_min <= request.Vin_max,
                   "the input's lowest voltage must lie from 0 V to its highest");
    RequireInRange(request.full_scale >= 1e-6f && request.full_scale <= 1e6f,
                   "the full scale must lie from 1 uV to 1 MV");
    RequireInRange(request.deviation >= 0 && request.deviation <= 1,
                   "the deviation below full scale must lie from 0 to 100 %");
    RequireInRange(!request.Rload || (*request.Rload >= 1e-3f && *request.Rload <= 1e15f),
                   "the load must lie from 1 milliohm to 1e15 ohms, or be none");
    RequireInRange(!request.RiMax || (*request.RiMax > 0 && *request.RiMax <= 1e15f),
                   "Ri max must lie above 0 and at most 1e15 ohms");
    RequireInRange(
        !request.current_max || (*request.current_max > 0 && *request.current_max <= 1e9f),
        "the most current must lie above 0 and at most 1e9 mA");
    const Ext T = X(t_);
    one_less_ = 1 - T;
    one_more_ = 1 + T;
    // Without a load both members stay 0. A zero reciprocal simply drops out of a sum, but load_
    // is a divisor, so its uses test q_.Rload first.
    if (request.Rload) {
      load_reciprocal_ = Quot(1, X(*request.Rload));
      load_ = *request.Rload;
    }
    full_ = request.full_scale;
    // The least nominal output allowed: 3.3 V with a deviation of 0.2 gives 2.64 V. This double
    // serves the estimates and the near misses; Measure works the edge out again in extended
    // precision.
    use_edge_ = full_ * (1 - static_cast<double>(request.deviation));
    // The smallest and the largest element, for the least current and Ri
    // any lower element can give.
    least_ = kInfinity;
    for (std::int32_t c = 0; c < legs.Count(); ++c) {
      least_ = std::min(least_, static_cast<double>(legs.table.cells[c].value));
      most_ = std::max(most_, static_cast<double>(legs.table.cells[c].value));
    }
  }

  // Gathers what stays constant while the lower element varies, so that the corners are not
  // recomputed for each pair.
  TinputRangeOuter Outer(std::int32_t cell) const {
    TinputRangeOuter o;
    o.cell = cell;
    o.U = X(legs_.table.cells[cell].value);
    o.U_low = o.U * one_less_;
    o.U_high = o.U * one_more_;
    o.u = legs_.table.cells[cell].value;
    o.powerR = legs_.table.cells[cell].powerR;
    o.parallel = legs_.table.cells[cell].single == 0;
    return o;
  }

  // Each limit's quantity depends on the lower element as well, so the upper one alone rejects
  // nothing.
  unsigned OuterFailed(const TinputRangeOuter&) const { return 0; }
  double OuterExcess(const TinputRangeOuter&, int) const { return 0; }

  void Split(std::int32_t upper, std::int32_t lower, std::int32_t& outer,
             std::int32_t& inner) const {
    outer = upper;
    inner = lower;
  }

  // Gives one pair's exact figures and failure bits. For 30 k over 10 k at 12.6 V, 1 % and no
  // load: Vmax is 3.15 V, worst_high 12.6 * 10100 / 39800 = 3.197 V, worst_low 12.6 * 9900 / 40200
  // = 3.103 V, the current 0.315 mA and Ri 7500 ohms. Against a full scale of 3.3 V, use is about
  // 95.5 %.
  TinputRangeDesign Measure(const TinputRangeOuter& o, std::int32_t inner, unsigned& failed) const {
    const Tcell& upper = legs_.table.cells[o.cell];
    const Tcell& lower = legs_.table.cells[inner];
    const Ext L = X(lower.value);
    const Ext Vin = X(q_.Vin_max), full = X(q_.full_scale);
    TinputRangeDesign d;
    // Rounded to float here, and the rounded value is what the following lines use. Without a load
    // L is taken directly, which avoids rounding a reciprocal twice.
    const float Rpar = q_.Rload ? Store(Quot(1, Quot(1, L) + load_reciprocal_)) : lower.value;
    d.Vmax = Store(Quot(Vin * X(Rpar), X(Rpar) + o.U));
    d.Vmin = Store(Quot(X(q_.Vin_min) * X(Rpar), X(Rpar) + o.U));
    // The output rises with the lower element and falls with the upper, so the high corner pairs a
    // high L with a low U, and the low corner the reverse.
    const Ext high = Parallel(L * one_more_), low = Parallel(L * one_less_);
    d.worst_high = Store(Quot(Vin * high, high + o.U_low));
    d.worst_low = Store(Quot(Vin * low, low + o.U_high));
    // The current and the upper element's dissipation both start from this stored float, not from
    // a fresh quotient.
    const float Id = Store(Quot(Vin, o.U + X(Rpar)));
    d.current = Store(X(Id) * 1000);
    d.Ri = Store(Quot(1, Quot(1, o.U) + Quot(1, L) + load_reciprocal_));
    d.use = Store(Quot(X(d.Vmax), full) * 100);
    const float Ilower = Store(Quot(X(d.Vmax), L));
    d.Plower = divider::Dissipation(lower, X(d.Vmax), Ilower);
    // The drop is taken from the stored Vmax, so its rounding carries into the difference;
    // UpperPower allows for that.
    d.Pupper = divider::Dissipation(upper, Vin - X(d.Vmax), Id);

    // There is no early exit, so one design can carry several bits. Equality passes for the output
    // and current limits but fails for Ri and the dissipations.
    failed = 0;
    if (X(d.worst_high) > full) failed |= BitOf(TinputRangeLimit::kAboveFullScale);
    if (X(d.Vmax) < full * (1 - X(q_.deviation))) failed |= BitOf(TinputRangeLimit::kBelowUse);
    if (q_.RiMax && d.Ri >= *q_.RiMax) failed |= BitOf(TinputRangeLimit::kRiAtMax);
    if (q_.current_max && d.current > *q_.current_max) {
      failed |= BitOf(TinputRangeLimit::kCurrentAboveMax);
    }
    if (d.Pupper >= q_.limits.Pmax) failed |= BitOf(TinputRangeLimit::kUpperPower);
    if (d.Plower >= q_.limits.Pmax) failed |= BitOf(TinputRangeLimit::kLowerPower);

    d.upper = o.cell;
    d.lower = inner;
    d.upper_name = upper.name;
    d.lower_name = lower.name;
    d.parts = PartsOf(legs_, d.upper) + PartsOf(legs_, d.lower);
    return d;
  }

  // Puts the resistor count ahead of the error for kParts and is neutral for the other keys.
  int Lead(int parts) const { return q_.key == TinputRangeKey::kParts ? parts : 0; }

  // Ranks by the stored floats, not by the estimates. kParts shares kError's value, so designs
  // with equal counts can still be told apart by their distance from full scale.
  TjobRank Rank(const TinputRangeDesign& d) const {
    TjobRank rank;
    rank.parts = d.parts;
    rank.lead = Lead(d.parts);
    rank.order = TableOrder(legs_, d.upper, d.lower);
    switch (q_.key) {
      case TinputRangeKey::kError:
      case TinputRangeKey::kParts:
        rank.value = std::fabs(full_ - d.Vmax);
        break;
      case TinputRangeKey::kWorst:
        // The low corner often decides: with 3.103 V and 3.197 V against 3.3 V, the value is
        // 0.197.
        rank.value = std::max(std::fabs(full_ - d.worst_low), std::fabs(full_ - d.worst_high));
        break;
      case TinputRangeKey::kCurrent:
        rank.value = d.current;
        break;
      case TinputRangeKey::kRi:
        rank.value = d.Ri;
        break;
    }
    return rank;
  }

  // The least current first: the largest upper elements draw the least.
  bool Descending() const { return q_.key == TinputRangeKey::kCurrent; }

  // A lower bound of the key over the lower elements this upper one can meet. The largest lower
  // element draws the least current and the smallest gives the least Ri; the margin keeps double
  // rounding from lifting the estimate above a real value. The other keys get no bound.
  double OuterLeast(const TinputRangeOuter& o) const {
    switch (q_.key) {
      case TinputRangeKey::kCurrent:
        return Current(most_, o) * (1 - kKeyMargin);
      case TinputRangeKey::kRi:
        return Ri(least_, o) * (1 - kKeyMargin);
      default:
        return -kInfinity;
    }
  }

  // Each entry holds the limit, its slot in Gap, the direction and the threshold. The direction is
  // the sign of the gap's change as the lower element grows: Vmax rises, so its shortfall falls
  // and gets -1. kLowerPower is absent because that dissipation can rise and then fall as the
  // lower element grows; Measure alone judges it.
  int Monotone(const TinputRangeOuter&, std::array<TjobMonotone, kJobSlots>& out) const {
    int count = 0;
    out[count++] = {static_cast<int>(TinputRangeLimit::kAboveFullScale), 0, 1, full_};
    out[count++] = {static_cast<int>(TinputRangeLimit::kBelowUse), 1, -1, use_edge_};
    // Optional limits are skipped but slot numbers stay fixed, so a slot is not a position in the
    // array.
    if (q_.RiMax) out[count++] = {static_cast<int>(TinputRangeLimit::kRiAtMax), 2, 1, *q_.RiMax};
    if (q_.current_max) {
      out[count++] = {static_cast<int>(TinputRangeLimit::kCurrentAboveMax), 3, -1, *q_.current_max};
    }
    out[count++] = {static_cast<int>(TinputRangeLimit::kUpperPower), 4, -1, q_.limits.Pmax};
    return count;
  }

  // Every quantity here but the upper element's voltage is a sum and ratio
  // of positive terms, its own scale.
  TjobGap Gap(const TinputRangeOuter& o, int, int slot, double v) const {
    // A positive gap lies on the failing side of the limit. The scale sums the magnitudes of both
    // operands, so a gap can be weighed against rounding.
    double gap = 0, scale = 0;
    switch (slot) {
      case 0: {
        const double high = High(v, o);
        gap = high - full_, scale = high + full_;
        break;
      }
      case 1: {
        const double Vmax = Nominal(v, o);
        gap = use_edge_ - Vmax, scale = use_edge_ + Vmax;
        break;
      }
      case 2: {
        const double Ri_v = Ri(v, o);
        gap = Ri_v - *q_.RiMax, scale = Ri_v + *q_.RiMax;
        break;
      }
      case 3: {
        const double current = Current(v, o);
        gap = current - *q_.current_max, scale = current + *q_.current_max;
        break;
      }
      default:
        return UpperPower(o, v);
    }
    // These slots have a single estimate, so both ends of the gap are equal; only the upper
    // element's power has a spread.
    return {gap, gap, scale};
  }

  // Where the nominal output at MAX meets full scale; the least Ri at the
  // smallest lower element, the least current at the largest.
  double StartValue(const TinputRangeOuter& o) const {
    if (q_.key == TinputRangeKey::kRi) return 0;
    // An input no higher than full scale can never bring the nominal output up to it, and the
    // division below would have a zero or negative divisor.
    if (q_.key == TinputRangeKey::kCurrent || !(q_.Vin_max > full_)) return kInfinity;
    // Solves Vin * R / (R + u) = full scale for R: u of 30000 with 12.6 V and 3.3 V gives 30000 *
    // 3.3 / 9.3, about 10645 ohms.
    const double Rpar = o.u * full_ / (q_.Vin_max - full_);
    if (!q_.Rload) return Rpar;
    // Takes the load back out of the parallel value: 10645 ohms with a load of 100000 needs a
    // lower element of about 11913. A parallel value always stays below the load, so a target at
    // or above it is out of reach.
    return Rpar < load_ ? Rpar * load_ / (load_ - Rpar) : kInfinity;
  }

  // Lower bounds of the key for every lower element at or above v, and at
  // or below it: the output and Ri rise with the lower element, the current
  // falls.
  double LowerAbove(const TinputRangeOuter& o, double v) const {
    // From v upwards the output is at least v's, so its overshoot bounds the distance to full
    // scale. The bound is negative while v's output is still below full scale, and then excludes
    // nothing. The current falls in this direction, so v gives no bound for it.
    switch (q_.key) {
      case TinputRangeKey::kError:
      case TinputRangeKey::kParts:
        return Nominal(v, o) * (1 - kKeyMargin) - full_;
      case TinputRangeKey::kWorst:
        return High(v, o) * (1 - kKeyMargin) - full_;
      case TinputRangeKey::kRi:
        return Ri(v, o) * (1 - kKeyMargin);
      case TinputRangeKey::kCurrent:
        break;
    }
    return -kInfinity;
  }
  double LowerBelow(const TinputRangeOuter& o, double v) const {
    // The mirror case: the shortfall at v bounds the distance for smaller elements. The margin
    // enlarges the output here, since that is what lowers the bound.
    switch (q_.key) {
      case TinputRangeKey::kError:
      case TinputRangeKey::kParts:
        return full_ - Nominal(v, o) * (1 + kKeyMargin);
      case TinputRangeKey::kWorst:
        return full_ - Low(v, o) * (1 + kKeyMargin);
      case TinputRangeKey::kCurrent:
        return Current(v, o) * (1 - kKeyMargin);
      case TinputRangeKey::kRi:
        break;
    }
    return -kInfinity;
  }

  // Takes its figures from the design's stored values, so they match what Measure compared.
  TinputRangeNearMiss Near(const TinputRangeOuter&, const TinputRangeDesign& d, int limit) const {
    TinputRangeNearMiss miss;
    miss.design = d;
    miss.limit = static_cast<TinputRangeLimit>(limit);
    switch (miss.limit) {
      case TinputRangeLimit::kAboveFullScale:
        miss.value = d.worst_high;
        miss.threshold = full_;
        miss.pass_with = d.worst_high;
        break;
      case TinputRangeLimit::kBelowUse:
        miss.value = d.Vmax;
        miss.threshold = use_edge_;
        // The deviation that would just admit this output: 2.5 V of 3.3 V gives about 0.242.
        miss.pass_with = 1 - d.Vmax / full_;
        break;
      case TinputRangeLimit::kRiAtMax:
        miss.value = miss.pass_with = d.Ri;
        miss.threshold = *q_.RiMax;
        break;
      case TinputRangeLimit::kCurrentAboveMax:
        miss.value = miss.pass_with = d.current;
        miss.threshold = *q_.current_max;
        break;
      case TinputRangeLimit::kLowerPower:
        miss.value = miss.pass_with = d.Plower;
        miss.threshold = q_.limits.Pmax;
        break;
      case TinputRangeLimit::kUpperPower:
        miss.value = miss.pass_with = d.Pupper;
        miss.threshold = q_.limits.Pmax;
        break;
    }
    miss.excess = Excess(miss.value, miss.threshold);
    return miss;
  }

 private:
  // The extended form used for the corners, left unrounded, unlike the stored Rpar.
  Ext Parallel(Ext R) const { return q_.Rload ? Quot(1, Quot(1, R) + load_reciprocal_) : R; }

  // The upper element's dissipation, falling as the lower element grows: a
  // parallel pair's from the voltage across it, short or over by the stored
  // Vmax's rounding; anything else's from the current.
  TjobGap UpperPower(const TinputRangeOuter& o, double v) const {
    const double Pmax = q_.limits.Pmax;
    if (o.parallel) {
      // The drop is a small difference when most of the input lies across the lower element, so an
      // error in Vmax weighs heavily in it. The room is 2^-20 of the input, about 12 uV at 12.6 V.
      const double V = q_.Vin_max - Nominal(v, o), room = 0x1p-20 * q_.Vin_max;
      // Clamped at 0, because squaring a negative voltage would raise the low end instead of
      // lowering it.
      const double low = std::max(V - room, 0.0), high = V + room;
      return {low * low / o.powerR - Pmax, high * high / o.powerR - Pmax,
              high * high / o.powerR + Pmax};
    }
    // Current returns mA, hence the division to get amperes.
    const double Id = Current(v, o) / 1000, P = Id * Id * o.powerR;
    return {P - Pmax, P - Pmax, P + Pmax};
  }

  // The double estimates at a lower element's value v.
  double ParallelOf(double v) const { return q_.Rload ? 1 / (1 / v + 1 / load_) : v; }
  double Output(double lower, double upper) const {
    const double Rpar = ParallelOf(lower);
    return q_.Vin_max * Rpar / (Rpar + upper);
  }
  double Nominal(double v, const TinputRangeOuter& o) const { return Output(v, o.u); }
  // Uses the same corner pairing as Measure's worst_high, and Low that of worst_low.
  double High(double v, const TinputRangeOuter& o) const {
    return Output(v * (1 + t_), o.u * (1 - t_));
  }
  double Low(double v, const TinputRangeOuter& o) const {
    return Output(v * (1 - t_), o.u * (1 + t_));
  }
  double Ri(double v, const TinputRangeOuter& o) const {
    return 1 / (1 / o.u + 1 / v + (q_.Rload ? 1 / load_ : 0));
  }
  double Current(double v, const TinputRangeOuter& o) const {
    return 1000 * q_.Vin_max / (o.u + ParallelOf(v));
  }

  const Tlegs& legs_;
  const TinputRangeRequest& q_;
  float t_ = 0;
  Ext one_less_ = 1, one_more_ = 1;  // 1 - t and 1 + t
  Ext load_reciprocal_ = 0;          // 1 / Rload, 0 without a load
  double load_ = 0, full_ = 0, use_edge_ = 0;
  double least_ = 0, most_ = 0;  // the legs' smallest and largest value
};

// In the order of TinputRangeLimit.
constexpr TjobLimitText kLimitTexts[kInputRangeLimits] = {
    {"above_full_scale", "worst-case output at the highest input above full scale"},
    {"below_use", "nominal output at the highest input too far below full scale"},
    {"ri_at_or_above_max", "Ri at or above its maximum"},
    {"current_above_max", "current at the highest input above the most allowed"},
    {"upper_power", "upper element's dissipation at or above P"},
    {"lower_power", "lower element's dissipation at or above P"},
};

}  // namespace

// The enum value is the index, so the table must keep the enum's order. The reference is to a
// constant of static duration and stays valid.
const TjobLimitText& InputRangeLimitText(TinputRangeLimit limit) {
  return kLimitTexts[static_cast<int>(limit)];
}

// The job is a temporary that lasts until the call returns, which is as long as its references to
// legs and request are needed.
TinputRangeResult DesignInputRange(const Tlegs& legs, const TinputRangeRequest& request,
                                   TsearchCounts* counts, const TpartsOnHand& on_hand) {
  return DesignJob<TinputRangeResult>(TinputRangeJob(legs, request), legs, request.top, counts,
                                      on_hand);
}

// Uses the same job, and so the same Measure and Rank, which makes it a reference for checking the
// bounds: a result that differs from DesignInputRange's points at the estimates or the search.
TinputRangeResult DesignInputRangePlain(const Tlegs& legs, const TinputRangeRequest& request,
                                        const TpartsOnHand& on_hand) {
  return DesignJobPlain<TinputRangeResult>(TinputRangeJob(legs, request), legs, request.top,
                                           on_hand);
}

// Needs no count of designs to return, so request.top is not passed on.
TinputRangeDiagnosis DiagnoseInputRange(const Tlegs& legs, const TinputRangeRequest& request,
                                        const TpartsOnHand& on_hand) {
  return DiagnoseJob(TinputRangeJob(legs, request), legs, on_hand);
}

// The counterpart for checking DiagnoseInputRange, built on the same job.
TinputRangeDiagnosis DiagnoseInputRangePlain(const Tlegs& legs, const TinputRangeRequest& request,
                                             const TpartsOnHand& on_hand) {
  return DiagnoseJobPlain(TinputRangeJob(legs, request), legs, on_hand);
}

}  // namespace merantok::design
