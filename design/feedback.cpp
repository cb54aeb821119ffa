/*
 * Finds and diagnoses pairs of table elements that set an output voltage from a reference, with a
 * current at the pin between them. Each pair is split into an outer element, R_ref, which has the
 * reference voltage across it, and an inner one, R_other. Outer works out once what R_ref fixes by
 * itself, and its result is handed to the other methods. Measure judges a pair with extended
 * arithmetic and float stores, while Gap, StartValue and the key bounds use cheaper estimates in
 * doubles. The entry points build a TfeedbackJob, whose constructor checks the request, and pass
 * it to the shared job templates.
 */
#include "design/feedback.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/float_ops.h"
#include "resolver/divider.h"

namespace merantok::design {

namespace {

// K where a pin current is given and K is not.
constexpr float kDefaultRatio = 100;
// Stands for no bound: negative as a lower bound of the key, positive as an upper bound of a gap.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Everything one R_ref element fixes. The estimates in doubles are linear in
// R_other: Vout = Vref + R_other slope, worst_high = VrefHigh + R_other
// high_slope, worst_low = VrefLow + R_other low_slope; each `terms` the sum
// of its slope's terms' magnitudes, each sense the slope's sign where it is
// known by kSlopeShare of them, else 0.
struct TfeedbackOuter {
  std::int32_t cell = 0;
  Ext R = 0, R_low = 0, R_high = 0;  // R_ref and its tolerance corners
  // Iref flows through R_ref, Iother through R_other (Iref plus the middle pin current), and
  // current is Iref in milliamperes. P is R_ref's dissipation.
  float Iref = 0, Iother = 0, current = 0, P = 0;
  unsigned failed = 0;  // the bits of kRatio and kReferencePower
  double slope = 0, terms = 0;
  double high_slope = 0, high_terms = 0;
  double low_slope = 0, low_terms = 0;
  int sense = 0, high_sense = 0, low_sense = 0;
};

// When the pin current nearly cancels Vref / R_ref, say 10 uA against -10 uA, rounding could
// decide the slope's sign. Such a slope gets 0, and the bounds that rely on a direction are then
// not formed.
int SenseOf(double slope, double terms) {
  if (slope > kSlopeShare * terms) return 1;
  if (slope < -kSlopeShare * terms) return -1;
  return 0;
}

// One feedback question in the form the job templates take. The members are set in the constructor
// and the methods are const, so results depend only on their arguments and the request.
class TfeedbackJob {
 public:
  static constexpr int kLimits = kFeedbackLimits;

  TfeedbackJob(const Tlegs& legs, const TfeedbackRequest& request) : legs_(legs), q_(request) {
    t_ = CheckedTolerance(request.limits);
    // The ranges are written as what must hold, so a NaN fails them too. The positive lower bounds
    // on Vref and Vout also keep the later divisions by the wanted output defined.
    RequireInRange(request.Vref >= 1e-6f && request.Vref <= 1e6f,
                   "the reference voltage must lie from 1 uV to 1 MV");
    RequireInRange(request.Vref_tolerance >= 0 && request.Vref_tolerance < 1,
                   "the reference's tolerance must lie from 0 to below 100 %");
    RequireInRange(std::fabs(request.Ipin_min) <= 1 && std::fabs(request.Ipin_max) <= 1,
                   "a pin current must lie within 1 A either way");
    RequireInRange(request.Ipin_min <= request.Ipin_max,
                   "the pin current's range must run from its lower end to its higher");
    RequireInRange(request.Vout >= 1e-6f && request.Vout <= 1e6f,
                   "the wanted output must lie from 1 uV to 1 MV");
    RequireInRange(request.deviation >= 0 && request.deviation <= 100,
                   "the deviation must lie from 0 to 10000 %");
    RequireInRange(
        !request.worst_within || (*request.worst_within >= 0 && *request.worst_within <= 100),
        "the worst case's window must lie from 0 to 10000 %");
    RequireInRange(!request.ratio || (*request.ratio >= 0 && *request.ratio <= 1e12f),
                   "the current ratio K must lie from 0 to 1e12");
    const Ext T = X(t_);
    Vref_low_ = Store(X(request.Vref) * (1 - X(request.Vref_tolerance)));
    Vref_high_ = Store(X(request.Vref) * (1 + X(request.Vref_tolerance)));
    // The middle of the range serves the nominal output, its ends the worst cases and its largest
    // magnitude the ratio test. From -1 uA to 3 uA these are 1 uA nominal and 3 uA largest.
    Ipin_ = Store(Quot(X(request.Ipin_min) + X(request.Ipin_max), 2));
    Ilargest_ = std::max(std::fabs(request.Ipin_min), std::fabs(request.Ipin_max));
    // A given K wins, even with no pin current, where it can reject nothing. The default applies
    // only when some pin current is possible; otherwise ratio_ stays empty and the ratio test is
    // skipped.
    if (request.ratio) {
      ratio_ = *request.ratio;
    } else if (Ilargest_ > 0) {
      ratio_ = kDefaultRatio;
    }
    one_less_ = 1 - T;
    one_more_ = 1 + T;
    const double Vout = request.Vout, deviation = request.deviation;
    // The deviation is a fraction: 5 V with 0.02 gives edges of 5.1 V and 4.9 V. Above 1 the lower
    // edge is negative, which is harmless to the comparisons.
    above_ = Vout * (1 + deviation);
    below_ = Vout * (1 - deviation);
    if (request.worst_within) {
      worst_above_ = Vout * (1 + static_cast<double>(*request.worst_within));
      worst_below_ = Vout * (1 - static_cast<double>(*request.worst_within));
    }
  }

  TfeedbackOuter Outer(std::int32_t cell) const {
    const Tcell& element = legs_.table.cells[cell];
    TfeedbackOuter o;
    o.cell = cell;
    o.R = X(element.value);
    o.R_low = o.R * one_less_;
    o.R_high = o.R * one_more_;
    // Later quantities start from the stored float, not the unrounded quotient, so each pair sees
    // the same current. With 0.6 V, 10 kOhm and 1 uA at the pin, Iref is 60 uA, Iother 61 uA and
    // current 0.06 mA.
    o.Iref = Store(Quot(X(q_.Vref), o.R));
    o.Iother = Store(X(o.Iref) + X(Ipin_));
    o.current = Store(X(o.Iref) * 1000);
    o.P = divider::Dissipation(element, X(q_.Vref), o.Iref);
    // A current of exactly K times the pin current passes, while a dissipation of exactly Pmax
    // fails. With K at 100 and 1 uA, R_ref must carry at least 100 uA.
    if (ratio_ && X(o.Iref) < X(*ratio_) * X(Ilargest_)) o.failed |= BitOf(TfeedbackLimit::kRatio);
    if (o.P >= q_.limits.Pmax) o.failed |= BitOf(TfeedbackLimit::kReferencePower);

    const double r = element.value, t = t_;
    const double Vref = q_.Vref, Vlow = Vref_low_, Vhigh = Vref_high_;
    const double Ipin = Ipin_, Imin = q_.Ipin_min, Imax = q_.Ipin_max;
    // Expanding Vref (1 + R_other / R_ref) + Ipin R_other and collecting R_other gives this slope.
    // 0.6 V over 10 kOhm with 1 uA adds 61 uV for each ohm.
    o.slope = Vref / r + Ipin;
    o.terms = Vref / r + std::fabs(Ipin);
    // R_ref at its low corner gives the highest current. R_other's own tolerance is folded into
    // the slope: a positive sum is worst with R_other high, a negative one, from a strongly
    // negative pin current, with R_other low, hence the max. The low slope below mirrors this with
    // min.
    const double high = Vhigh / (r * (1 - t)) + Imax;
    o.high_slope = std::max((1 - t) * high, (1 + t) * high);
    o.high_terms = (1 + t) * (Vhigh / (r * (1 - t)) + std::fabs(Imax));
    const double low = Vlow / (r * (1 + t)) + Imin;
    o.low_slope = std::min((1 - t) * low, (1 + t) * low);
    o.low_terms = (1 + t) * (Vlow / (r * (1 + t)) + std::fabs(Imin));
    o.sense = SenseOf(o.slope, o.terms);
    o.high_sense = SenseOf(o.high_slope, o.high_terms);
    o.low_sense = SenseOf(o.low_slope, o.low_terms);
    return o;
  }

  // Limits that R_ref breaks alone, whatever R_other is paired with it.
  unsigned OuterFailed(const TfeedbackOuter& o) const { return o.failed; }

  // R_ref is the lower element when the reference sits at the bottom, else the upper. Measure maps
  // the indices back the same way, so the two must agree.
  void Split(std::int32_t upper, std::int32_t lower, std::int32_t& outer,
             std::int32_t& inner) const {
    const bool bottom = q_.reference == TfeedbackReference::kBottom;
    outer = bottom ? lower : upper;
    inner = bottom ? upper : lower;
  }

  // Overwrites failed with the complete set of broken limits, starting from those of the outer
  // element, and does not stop at the first. The design is filled in even when it fails.
  TfeedbackDesign Measure(const TfeedbackOuter& o, std::int32_t inner, unsigned& failed) const {
    const Tcell& other = legs_.table.cells[inner];
    const Ext O = X(other.value);
    const Ext wanted = X(q_.Vout);
    TfeedbackDesign d;
    // The deviation is then taken from the stored Vout, so the verdict matches the reported
    // figure. 0.6 V with 73.2 kOhm over 10 kOhm and no pin current gives 4.992 V, an error of
    // -0.16 %.
    d.Vout = Store(X(q_.Vref) * (1 + Quot(O, o.R)) + X(Ipin_) * O);
    const Ext deviation = Quot(X(d.Vout) - wanted, wanted);
    d.error = Store(deviation * 100);
    const Ext O_low = O * one_less_, O_high = O * one_more_;
    // A higher reference, a higher pin current and a smaller R_ref each raise the output, so those
    // corners are fixed. R_other is tried at both ends because the current through it can have
    // either sign.
    d.worst_high = Store(std::max(Corner(Vref_high_, q_.Ipin_max, o.R_low, O_low),
                                  Corner(Vref_high_, q_.Ipin_max, o.R_low, O_high)));
    d.worst_low = Store(std::min(Corner(Vref_low_, q_.Ipin_min, o.R_high, O_low),
                                 Corner(Vref_low_, q_.Ipin_min, o.R_high, O_high)));
    d.current = o.current;
    // R_other has the difference between the output and the reference across it. Both voltage and
    // current are the stored values.
    const float Pother = divider::Dissipation(other, X(d.Vout) - X(q_.Vref), o.Iother);

    failed = o.failed;
    // The comparison is strict, so an output exactly on the window's edge passes. It uses relative
    // deviations in extended arithmetic rather than the volt edges kept for the estimates.
    if (deviation > X(q_.deviation)) failed |= BitOf(TfeedbackLimit::kAboveWindow);
    if (-1 * X(q_.deviation) > deviation) failed |= BitOf(TfeedbackLimit::kBelowWindow);
    if (q_.worst_within) {
      const Ext within = X(*q_.worst_within);
      if (Quot(X(d.worst_high) - wanted, wanted) > within) {
        failed |= BitOf(TfeedbackLimit::kWorstAbove);
      }
      if (-1 * within > Quot(X(d.worst_low) - wanted, wanted)) {
        failed |= BitOf(TfeedbackLimit::kWorstBelow);
      }
    }
    if (Pother >= q_.limits.Pmax) failed |= BitOf(TfeedbackLimit::kOtherPower);

    const bool bottom = q_.reference == TfeedbackReference::kBottom;
    d.upper = bottom ? inner : o.cell;
    d.lower = bottom ? o.cell : inner;
    d.upper_name = legs_.table.cells[d.upper].name;
    d.lower_name = legs_.table.cells[d.lower].name;
    d.parts = PartsOf(legs_, d.upper) + PartsOf(legs_, d.lower);
    d.Pupper = bottom ? Pother : o.P;
    d.Plower = bottom ? o.P : Pother;
    return d;
  }

  int Lead(int parts) const { return q_.key == TfeedbackKey::kParts ? parts : 0; }

  // Smaller is better. Distances are in volts, which orders designs as percentages would, since
  // the wanted output is the same for all. With the parts key the count goes into lead and the
  // nominal error into value.
  TjobRank Rank(const TfeedbackDesign& d) const {
    TjobRank rank;
    rank.parts = d.parts;
    rank.lead = Lead(d.parts);
    rank.order = TableOrder(legs_, d.upper, d.lower);
    const double wanted = q_.Vout;
    switch (q_.key) {
      case TfeedbackKey::kError:
      case TfeedbackKey::kParts:
        rank.value = std::fabs(static_cast<double>(d.Vout) - wanted);
        break;
      case TfeedbackKey::kWorst:
        // The larger of the two worst-case distances counts: 5.2 V and 4.9 V around 5 V give 0.2
        // V.
        rank.value = std::max(std::fabs(static_cast<double>(d.worst_high) - wanted),
                              std::fabs(static_cast<double>(d.worst_low) - wanted));
        break;
      case TfeedbackKey::kCurrent:
        rank.value = d.current;
        break;
    }
    return rank;
  }

  // The least current first: R_ref from the largest down.
  bool Descending() const { return q_.key == TfeedbackKey::kCurrent; }

  // The current is the outer element's alone, and exact.
  double OuterLeast(const TfeedbackOuter& o) const {
    // For the other keys R_ref alone says nothing about the distance from the wanted output.
    return q_.key == TfeedbackKey::kCurrent ? o.current : -kInfinity;
  }

  // Each entry names a limit, its slot in Gap, the direction in which its excess grows with
  // R_other, and its threshold. The lower limits negate the sense, as their excess falls when the
  // output rises. Slots keep their numbers when the worst-case entries are left out, so the power
  // test is always 4.
  int Monotone(const TfeedbackOuter& o, std::array<TjobMonotone, kJobSlots>& out) const {
    int count = 0;
    out[count++] = {static_cast<int>(TfeedbackLimit::kAboveWindow), 0, o.sense, above_};
    out[count++] = {static_cast<int>(TfeedbackLimit::kBelowWindow), 1, -o.sense, below_};
    if (q_.worst_within) {
      out[count++] = {static_cast<int>(TfeedbackLimit::kWorstAbove), 2, o.high_sense, worst_above_};
      out[count++] = {static_cast<int>(TfeedbackLimit::kWorstBelow), 3, -o.low_sense, worst_below_};
    }
    out[count++] = {static_cast<int>(TfeedbackLimit::kOtherPower), 4, 1, q_.limits.Pmax};
    return count;
  }

  // A positive gap means the limit is exceeded. The voltage estimates serve as both lower and
  // upper figure; scale adds up the magnitudes involved, so that rounding can be judged even where
  // the difference nearly cancels.
  TjobGap Gap(const TfeedbackOuter& o, int group, int slot, double v) const {
    double scale = 0, gap = 0;
    switch (slot) {
      case 0:
        scale = Scale(v, o) + std::fabs(above_);
        gap = Nominal(v, o) - above_;
        break;
      case 1:
        scale = Scale(v, o) + std::fabs(below_);
        gap = below_ - Nominal(v, o);
        break;
      case 2:
        scale = HighScale(v, o) + std::fabs(worst_above_);
        gap = High(v, o) - worst_above_;
        break;
      case 3:
        scale = LowScale(v, o) + std::fabs(worst_below_);
        gap = worst_below_ - Low(v, o);
        break;
      default:
        return OtherPower(o, static_cast<Tgroup>(group), v);
    }
    return {gap, gap, scale};
  }

  // Where the nominal output meets the wanted one.
  double StartValue(const TfeedbackOuter& o) const {
    // Without a known direction there is no usable crossing, and dividing by a slope near zero
    // would give a wild value. For 5 V from 0.6 V at 61 uV per ohm the start is about 72.1 kOhm; a
    // negative solution becomes 0.
    if (o.sense == 0) return 0;
    return std::max((static_cast<double>(q_.Vout) - q_.Vref) / o.slope, 0.0);
  }

  double LowerAbove(const TfeedbackOuter& o, double v) const { return Least(o, v, 1); }
  double LowerBelow(const TfeedbackOuter& o, double v) const { return Least(o, v, -1); }

  TfeedbackNearMiss Near(const TfeedbackOuter& o, const TfeedbackDesign& d, int limit) const {
    TfeedbackNearMiss miss;
    miss.design = d;
    Missed(o, &d, limit, miss);
    return miss;
  }

  // Works without a design, so limit must be one of the two R_ref decides alone. The others read
  // the design, which is null here.
  double OuterExcess(const TfeedbackOuter& o, int limit) const {
    TfeedbackNearMiss miss;
    Missed(o, nullptr, limit, miss);
    return miss.excess;
  }

 private:
  // The nominal formula at one tolerance corner, left in extended precision so that callers pick
  // the extreme before storing it.
  Ext Corner(float Vref, float Ipin, Ext R_ref, Ext R_other) const {
    return X(Vref) * (1 + Quot(R_other, R_ref)) + X(Ipin) * R_other;
  }

  double Nominal(double v, const TfeedbackOuter& o) const { return q_.Vref + v * o.slope; }
  double Scale(double v, const TfeedbackOuter& o) const { return q_.Vref + v * o.terms; }
  double High(double v, const TfeedbackOuter& o) const { return Vref_high_ + v * o.high_slope; }
  double HighScale(double v, const TfeedbackOuter& o) const {
    return Vref_high_ + v * o.high_terms;
  }
  double Low(double v, const TfeedbackOuter& o) const { return Vref_low_ + v * o.low_slope; }
  double LowScale(double v, const TfeedbackOuter& o) const { return Vref_low_ + v * o.low_terms; }

  // R_other's dissipation from below, for its kind: a single's is Iother^2
  // R_other; a series pair's Iother^2 times its larger member, at least half
  // of it; a parallel pair's the voltage across it squared over its smaller
  // member, at most twice it, the voltage (Vout less Vref, R_other slope)
  // short of the stored Vout's rounding. Each rises with R_other; from
  // above it is left open, the limit being the last and its passing
  // deciding nothing.
  TjobGap OtherPower(const TfeedbackOuter& o, Tgroup group, double v) const {
    const double Pmax = q_.limits.Pmax, Iother = o.Iother;
    double least = 0;
    switch (group) {
      case Tgroup::kSingles:
        least = Iother * Iother * v;
        break;
      case Tgroup::kSeries:
        // 10 kOhm and 30 kOhm in series make 40 kOhm, and the larger member exceeds half of that.
        least = Iother * Iother * v / 2;
        break;
      case Tgroup::kParallel: {
        const double V = v * (std::fabs(o.slope) - 0x1p-20 * o.terms) - 0x1p-20 * q_.Vref;
        // Two equal 10 kOhm members make 5 kOhm, and V^2 / 10 kOhm is exactly V^2 / (2 * 5 kOhm),
        // the least the smaller member can take. At v = 0 the reduced voltage is negative, so the
        // division is never reached.
        least = V > 0 ? V * V / (2 * v) : 0;
        break;
      }
    }
    return {least - Pmax, kInfinity, least + Pmax};
  }

  // A lower bound of the key for every design whose R_other lies at or
  // above v (`side` 1) or at or below it (-1): the largest of the
  // distances from the wanted output that grow that way.
  double Least(const TfeedbackOuter& o, double v, int side) const {
    // If the output rises with R_other and stands at 5.2 V for 5 V wanted, a larger R_other is at
    // least 0.2 V away, less the margin. Toward smaller values the same expression is -0.2 V, a
    // bound that excludes nothing. The margins keep rounding in the estimate from lifting the
    // bound above a real key.
    const double wanted = q_.Vout;
    const double nominal = Nominal(v, o) - wanted;
    double least = -kInfinity;
    if (q_.key == TfeedbackKey::kCurrent) return o.current;
    if (q_.key != TfeedbackKey::kWorst) {
      if (o.sense != 0) least = side * o.sense * nominal - kKeyMargin * Scale(v, o);
      return least;
    }
    // worst_high - wanted and wanted - worst_low are each at most the key;
    // so is the nominal distance, the nominal lying between them.
    if (o.high_sense == side) least = High(v, o) - wanted - kKeyMargin * HighScale(v, o);
    // The low corner adds to the bound only where moving to that side makes it fall. With outputs
    // that rise with R_other this is the side of smaller values.
    if (o.low_sense == -side) {
      least = std::max(least, wanted - Low(v, o) - kKeyMargin * LowScale(v, o));
    }
    if (o.sense != 0) {
      // The nominal distance is set against a key made of the two corner values, so the margin
      // covers the rounding of all three.
      const double all = Scale(v, o) + HighScale(v, o) + LowScale(v, o);
      least = std::max(least, side * o.sense * nominal - kKeyMargin * all);
    }
    return least;
  }

  // Fills in the measured value, its threshold and the request's setting matching that value, in
  // the setting's own terms: a ratio K, a power or a fraction. The design may be null only for
  // kRatio and kReferencePower.
  void Missed(const TfeedbackOuter& o, const TfeedbackDesign* d, int limit,
              TfeedbackNearMiss& miss) const {
    miss.limit = static_cast<TfeedbackLimit>(limit);
    const double wanted = q_.Vout;
    const bool bottom = q_.reference == TfeedbackReference::kBottom;
    switch (miss.limit) {
      case TfeedbackLimit::kRatio:
        miss.value = o.Iref;
        miss.threshold = static_cast<double>(ratio_.value_or(0)) * Ilargest_;
        // The ratio test can fail only with a nonzero pin current, so a failed limit never divides
        // by zero here. 60 uA against 1 uA with K at 100 gives a threshold of 100 uA and a ratio
        // of 60.
        miss.pass_with = o.Iref / static_cast<double>(Ilargest_);
        break;
      case TfeedbackLimit::kReferencePower:
        miss.value = o.P;
        miss.threshold = q_.limits.Pmax;
        miss.pass_with = o.P;
        break;
      case TfeedbackLimit::kAboveWindow:
      case TfeedbackLimit::kBelowWindow:
        miss.value = d->Vout;
        miss.threshold = miss.limit == TfeedbackLimit::kAboveWindow ? above_ : below_;
        // Expressed as the request's deviation is: 5.2 V for 5 V wanted gives 0.04.
        miss.pass_with = std::fabs(miss.value - wanted) / wanted;
        break;
      case TfeedbackLimit::kWorstAbove:
      case TfeedbackLimit::kWorstBelow:
        miss.value = miss.limit == TfeedbackLimit::kWorstAbove ? d->worst_high : d->worst_low;
        miss.threshold = miss.limit == TfeedbackLimit::kWorstAbove ? worst_above_ : worst_below_;
        miss.pass_with = std::fabs(miss.value - wanted) / wanted;
        break;
      case TfeedbackLimit::kOtherPower:
        miss.value = bottom ? d->Pupper : d->Plower;
        miss.threshold = q_.limits.Pmax;
        miss.pass_with = miss.value;
        break;
    }
    miss.excess = Excess(miss.value, miss.threshold);
  }

  // Both are held by reference, so the table and the request must outlive the job. The entry
  // points use it as a temporary within one call.
  const Tlegs& legs_;
  const TfeedbackRequest& q_;
  float t_ = 0, Vref_low_ = 0, Vref_high_ = 0, Ipin_ = 0, Ilargest_ = 0;
  std::optional<float> ratio_;
  Ext one_less_ = 1, one_more_ = 1;  // 1 - t and 1 + t
  // The windows' edges in volts, for the estimates and the near misses.
  double above_ = 0, below_ = 0, worst_above_ = 0, worst_below_ = 0;
};

// In the order of TfeedbackLimit.
constexpr TjobLimitText kLimitTexts[kFeedbackLimits] = {
    {"ratio", "current through the reference's element below K times the pin current"},
    {"reference_power", "reference's element dissipation at or above P"},
    {"above_window", "nominal output above the window"},
    {"below_window", "nominal output below the window"},
    {"worst_above", "worst-case output above its window"},
    {"worst_below", "worst-case output below its window"},
    {"other_power", "other element's dissipation at or above P"},
};

}  // namespace

// Returns a reference into a constant table with static lifetime, so callers may keep it. The
// limit's number is the index, which ties the table's order to the enumeration.
const TjobLimitText& FeedbackLimitText(TfeedbackLimit limit) {
  return kLimitTexts[static_cast<int>(limit)];
}

// The job's constructor runs before the search starts, so a request outside its ranges is turned
// down before any pair is measured.
TfeedbackResult DesignFeedback(const Tlegs& legs, const TfeedbackRequest& request,
                               TsearchCounts* counts, const TpartsOnHand& on_hand) {
  return DesignJob<TfeedbackResult>(TfeedbackJob(legs, request), legs, request.top, counts,
                                    on_hand);
}

// Builds the same job as DesignFeedback, so range checks and formulas are shared and only the
// driving template differs.
TfeedbackResult DesignFeedbackPlain(const Tlegs& legs, const TfeedbackRequest& request,
                                    const TpartsOnHand& on_hand) {
  return DesignJobPlain<TfeedbackResult>(TfeedbackJob(legs, request), legs, request.top, on_hand);
}

// The request's top is not passed on, so it does not limit the diagnosis.
TfeedbackDiagnosis DiagnoseFeedback(const Tlegs& legs, const TfeedbackRequest& request,
                                    const TpartsOnHand& on_hand) {
  return DiagnoseJob(TfeedbackJob(legs, request), legs, on_hand);
}

// Shares the job with DiagnoseFeedback, so a change to Measure or Missed reaches both.
TfeedbackDiagnosis DiagnoseFeedbackPlain(const Tlegs& legs, const TfeedbackRequest& request,
                                         const TpartsOnHand& on_hand) {
  return DiagnoseJobPlain(TfeedbackJob(legs, request), legs, on_hand);
}

}  // namespace merantok::design
