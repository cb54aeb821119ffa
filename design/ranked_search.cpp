#include "design/ranked_search.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "design/question.h"
#include "host/out_stream.h"
#include "report_line/report_reader.h"
#include "resolver/divider.h"
#include "resolver/report.h"
#include "resolver/screening.h"

namespace merantok::design {

// How the search skips work.
//
// Every combination that is kept or ranked is decided by the program's own
// evaluation (EvaluateDivider) and by the exact decimal key of its printed
// configuration line (report::KeyOf), so skipping decides nothing; it only
// has to be sure that what it skips would not have ranked.
//
// Most upper elements of a wide catalogue pass with no lower element at all:
// where the value at which the tests from above start to reject lies below
// the value at which those from below stop, one probe between the two that
// the screening rejects both ways settles it without a look at the elements.
//
// For an upper element, the lower elements of one kind (singles, parallel
// pairs, series pairs) are taken in value order. The screening's window
// (resolver/screening.h) leaves out, with its safety margin, every lower
// element that the voltage or internal-resistance tests certainly reject.
// Inside it, the quantity each key measures moves one way with the lower
// element's value: the loaded output and Ri rise with it, the current falls.
// Once the list of the best is full, its last key bounds what can still rank:
// starting where the key's quantity crosses its target, the search walks
// outward and stops in each direction at the first element whose key, even
// at the lowest its double estimate allows, lies beyond that bound; every
// element further out lies further from the target still. The estimate's
// margin covers the float stores of the exact formulas and the rounding of
// the printed digits (half a unit of the last decimal), many times over.
// For `worst`, the farther end of the tolerance range lies at least the
// smaller spread beyond the loaded output, so the same walk on the loaded
// output stops once that distance plus the smallest spread in the window
// passes the bound.
//
// With the design's ties (report::Tties::kPrinted) a kept key is its value
// as the table prints it, and a line printed alike ties it and may win on
// fewer resistors: the bound is the printed value plus half of its last
// unit (report::PrintedRoom), and a list is settled early only once it
// holds lines of two resistors.

namespace {

using report::Tkey;

std::string WithoutLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return std::string(line);
}

// An element the report reader reads the name of.
constexpr Tcell kNamedAlike{1, 1, 1, "1"};

// The printed numbers' last decimals: Voload 5, Ri and the spreads 3, Id in
// milliamperes 6. Each margin is half of that unit and more, plus the
// stores' relative error (2^-21 and below) many times over.
constexpr double kVoltMargin = 8e-6;
constexpr double kOhmMargin = 8e-4;
constexpr double kMilliampMargin = 8e-7;
constexpr double kSpreadMargin = 6e-4;
constexpr double kRelativeMargin = 1e-6;
// Room beyond the screening's own margin (2^-16) for the largest lower
// element a window can hold.
constexpr double kWindowRoom = 1e-4;
// Room around the window's ends as solved in doubles.
constexpr double kHintRoom = 1e-3;
// The most elements a side for which every combination is tried where
// nothing can be passed over: a few seconds' work.
constexpr std::int32_t kPlainElements = 5000;
// A bound taken from an exact key's double, widened past its rounding.
constexpr double kBoundWidening = 1e-9;

class TbestList {
 public:
  TbestList(const Tlegs& legs, const Tsearch& search, const report::Tcriteria& criteria,
            std::size_t top, TsearchCounts& counts, const TpartsOnHand& on_hand)
      : legs_(legs),
        search_(search),
        criteria_(criteria),
        top_(top),
        counts_(counts),
        on_hand_(on_hand),
        Vout_(criteria.Vout.Approximate()) {}

  // The lead of the key's parts for `parts` resistors of this upper element
  // and any lower element of the group: the least it can be.
  int Lead(int parts, std::int32_t upper, Tgroup group) const {
    return on_hand_.by_new ? NewLead(on_hand_.LeastNew(upper, group), parts) : parts;
  }

  bool Full() const { return top_ == 0 || kept_.size() == top_; }
  const Tfound& Worst() const { return kept_.front(); }

  void Try(std::int32_t upper, std::int32_t lower) {
    const std::int32_t cells[] = {upper, lower};
    // By new values first, most combinations that the bound of their group
    // leaves add more new values than every kept one: they cannot rank.
    if (on_hand_.by_new && Full() && top_ > 0) {
      const int parts =
          Tlegs::Resistors(legs_.GroupOf(upper)) + Tlegs::Resistors(legs_.GroupOf(lower));
      if (NewLead(on_hand_.NewCount(cells), parts) > Worst().key.parts) return;
    }
    ++counts_.evaluated;
    const Tcell& up = legs_.table.cells[upper];
    const Tcell& low = legs_.table.cells[lower];
    Tdivider divider;
    if (!EvaluateDivider(up, low, search_, divider)) return;
    ++counts_.accepted;
    if (top_ == 0) return;
    if (Hopeless(divider)) return;
    if (!on_hand_.Fits(cells)) return;
    Tfound found;
    found.order = static_cast<std::uint64_t>(upper) * static_cast<std::uint64_t>(legs_.Count()) +
                  static_cast<std::uint64_t>(lower);
    found.upper = upper;
    found.lower = lower;
    found.divider = divider;
    found.numbers = Line(kNamedAlike, kNamedAlike, divider);
    const TconfigFields fields = FieldsOf(found, legs_);
    found.key = report::KeyOf(criteria_, fields);
    found.key.parts = on_hand_.Lead(cells, found.key.parts, found.key.parts);
    if (Full() && !RanksBefore(found, Worst())) return;
    if (!report::Passes(criteria_.filters, fields)) return;
    found.line = Line(up, low, divider);
    if (Full()) {
      std::pop_heap(kept_.begin(), kept_.end(), RanksBefore);
      kept_.pop_back();
    }
    kept_.push_back(std::move(found));
    std::push_heap(kept_.begin(), kept_.end(), RanksBefore);
    worst_value_ = Worst().key.value.Approximate();
  }

  // Whether an accepted combination's worst-case key, estimated from its
  // stored quantities before they are printed, is beyond what can still
  // rank even if printing moves Voload and each spread by half a unit of its
  // last decimal: the printed lines worth reading are few beside the
  // combinations the walk's wider estimate leaves.
  bool Hopeless(const Tdivider& divider) const {
    if (criteria_.key != Tkey::kWorst || !Full()) return false;
    const double Voload = divider.Voload;
    const double up = divider.SpreadUp;
    const double down = divider.SpreadDown;
    const double target = 100 * Vout_;
    const double key = std::max(std::fabs(Voload * (100 + up) - target),
                                std::fabs(Voload * (100 + down) - target));
    const double spread = std::max(std::fabs(up), std::fabs(down));
    const double slack = kVoltMargin * (100 + spread + kSpreadMargin) +
                         std::fabs(Voload) * kSpreadMargin + kRelativeMargin * std::fabs(key);
    return key - slack > Bound(0, -1);
  }

  // The largest key value a combination of `parts` resistors (NewLead of
  // them with `--by new`) with this upper element may have and still rank;
  // negative when none can.
  double Bound(int parts, std::int32_t upper) const {
    if (!Full()) return std::numeric_limits<double>::infinity();
    if (top_ == 0) return -1;
    const Tfound& worst = Worst();
    if (criteria_.key == Tkey::kParts) {
      if (parts > worst.key.parts) return -1;
      if (parts < worst.key.parts) return std::numeric_limits<double>::infinity();
    }
    double value = worst_value_;
    if (criteria_.ties == report::Tties::kPrinted) {
      // A key printed as the worst kept one ties it and wins with fewer
      // resistors, or with as many from its own upper element (an earlier
      // lower one); any other line needs a key printed lower, which for
      // the error, on its even grid of 0.001 %, lies half a unit lower.
      const int worst_parts = std::max(worst.key.parts, worst.key.tie_parts);
      const bool may_tie = parts < worst_parts || (parts == worst_parts && upper <= worst.upper);
      const double room = report::PrintedRoom(criteria_, value);
      const bool even = criteria_.key == Tkey::kError || criteria_.key == Tkey::kParts;
      value += may_tie ? room : (even ? -room : 0);
    }
    return value + kBoundWidening * std::fabs(value) + 1e-12;
  }

  // Nothing after this upper element can rank: every kept key is the least
  // a key can be, with the fewest resistors where they count, and a later
  // line loses every tie.
  bool Settled(std::int32_t upper) const {
    if (!Full()) return false;
    if (top_ == 0) return true;
    const Tfound& worst = Worst();
    const bool parts_count =
        criteria_.key == Tkey::kParts || criteria_.ties == report::Tties::kPrinted;
    const bool least = criteria_.key != Tkey::kCurrent && worst.key.value == report::Tdecimal() &&
                       (!parts_count || std::max(worst.key.parts, worst.key.tie_parts) == 2);
    return least && upper > worst.upper;
  }

  // The line in a buffer kept for it: most lines are read and forgotten.
  std::string Line(const Tcell& up, const Tcell& low, const Tdivider& divider) {
    scratch_.Clear();
    WriteConfigLine(scratch_, up, low, divider);
    return WithoutLineEnd(scratch_.Collected());
  }

  std::vector<Tfound> Sorted() {
    std::sort(kept_.begin(), kept_.end(), RanksBefore);
    return std::move(kept_);
  }

 private:
  const Tlegs& legs_;
  const Tsearch& search_;
  const report::Tcriteria& criteria_;
  std::size_t top_;
  TsearchCounts& counts_;
  const TpartsOnHand& on_hand_;
  double Vout_;
  std::vector<Tfound> kept_;  // a heap, the worst kept on top
  OutStream scratch_;
  double worst_value_ = 0;
};

// One kind of lower element in value order, for the windows.
// Positions by value in a few steps: the first position of each bucket of
// float bit patterns, which order as the positive floats do.
class Tlocator {
 public:
  void Index(const std::vector<float>& sorted) {
    values_ = sorted.data();
    size_ = static_cast<std::int32_t>(sorted.size());
    if (sorted.empty()) return;
    base_ = Bucket(sorted.front());
    const std::uint32_t top = Bucket(sorted.back());
    start_.assign(top - base_ + 2, 0);
    std::int32_t p = 0;
    for (std::uint32_t b = base_; b <= top + 1; ++b) {
      while (p < size_ && Bucket(sorted[p]) < b) ++p;
      start_[b - base_] = p;
    }
  }

  // The first position whose value is at or above x.
  std::int32_t AtOrAbove(double x) const {
    if (size_ == 0 || !(x > values_[0])) return 0;
    if (!(x <= values_[size_ - 1])) return size_;
    const std::uint32_t b = Bucket(static_cast<float>(x)) - base_;
    // The float nearest x may lie in the next bucket up or down.
    std::int32_t low = start_[b > 0 ? b - 1 : 0];
    std::int32_t high = start_[std::min<std::size_t>(b + 2, start_.size() - 1)];
    if (low > 0 && !(values_[low - 1] < x)) low = 0;
    if (high < size_ && values_[high] < x) high = size_;
    while (low < high) {
      const std::int32_t mid = low + (high - low) / 2;
      if (values_[mid] < x) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    return low;
  }

 private:
  // 2^11 buckets a binade: a few elements each in the largest tables.
  static constexpr int kShift = 12;
  static std::uint32_t Bucket(float value) { return std::bit_cast<std::uint32_t>(value) >> kShift; }

  const float* values_ = nullptr;
  std::int32_t size_ = 0;
  std::uint32_t base_ = 0;
  std::vector<std::int32_t> start_;
};

struct TgroupOrder {
  fast::Tscreen screen;  // its sorted_values and sorted_index hold this kind only
  Tlocator locator;
};

std::vector<TgroupOrder> GroupOrders(const Tlegs& legs, const fast::Tscreen& all) {
  std::vector<TgroupOrder> orders(kGroups);
  for (int g = 0; g < kGroups; ++g) {
    fast::Tscreen& s = orders[g].screen;
    s.active = all.active;
    s.Vin = all.Vin;
    s.Rload = all.Rload;
    s.VoHigh = all.VoHigh;
    s.VoLow = all.VoLow;
    s.RiHigh = all.RiHigh;
    s.RiLow = all.RiLow;
    for (std::size_t p = 0; p < all.sorted_index.size(); ++p) {
      const std::int32_t cell = all.sorted_index[p];
      if (cell >= legs.begin[g] && cell < legs.begin[g + 1]) {
        s.sorted_values.push_back(all.sorted_values[p]);
        s.sorted_index.push_back(cell);
      }
    }
    orders[g].locator.Index(s.sorted_values);
  }
  return orders;
}

// The double estimates of one upper element's quantities.
struct Testimate {
  double Vin, Rload, Rupper, Vout, Ri_target;

  double Voload(double R) const {
    const double Rpar = R * Rload / (R + Rload);
    return Vin * Rpar / (Rpar + Rupper);
  }
  double Ri(double R) const { return Rupper * R / (Rupper + R); }
  double IdMilliamps(double R) const { return 1000 * Vin / (Rupper + R); }
};

// The percent spreads for the ratio k = Rupper / Rlower and the tolerance t.
double SpreadUp(double k, double t) {
  return ((1 + t) * (1 + k) / ((1 + k) + (1 - k) * t) - 1) * 100;
}
double SpreadDown(double k, double t) {
  return ((1 - t) * (1 + k) / ((1 + k) - (1 - k) * t) - 1) * 100;
}

class Tsearcher {
 public:
  Tsearcher(const Tlegs& legs, const Tsearch& search, const fast::Tscreen& screen,
            const report::Tcriteria& criteria, TbestList& list)
      : legs_(legs), search_(search), screen_(screen), criteria_(criteria), list_(list) {
    tolerance_ = 0.01 * static_cast<double>(search.limits.TolPercent);
    // Only for a tolerance from 0 to below 100 % is the up spread at least 0,
    // the down spread at most 0 and both least at the largest lower element;
    // outside it (T1100, a negative T) a worst-case key has no bound from
    // its loaded output, and the walk must not stop early.
    bounded_ = criteria.key != Tkey::kWorst || (tolerance_ >= 0 && tolerance_ < 1);
    estimate_ = Testimate{search.design.Vin, search.design.Rload, 0, criteria.Vout.Approximate(),
                          criteria.Ri.Approximate()};
  }

  // Every kind of lower element against one upper element.
  void Upper(std::int32_t upper, const std::vector<TgroupOrder>& orders) {
    const Tgroup upper_group = legs_.GroupOf(upper);
    if (criteria_.filters.singles && upper_group != Tgroup::kSingles) return;
    const float upper_value = legs_.table.cells[upper].value;
    estimate_.Rupper = upper_value;
    highest_passing_ = HighestPassing();
    lowest_passing_ = LowestPassing();
    target_value_ = TargetValue();
    if (NothingPasses(upper_value)) return;
    for (int g = 0; g < kGroups; ++g) {
      const auto group = static_cast<Tgroup>(g);
      if (criteria_.filters.singles && group != Tgroup::kSingles) continue;
      const int parts =
          list_.Lead(Tlegs::Resistors(upper_group) + Tlegs::Resistors(group), upper, group);
      const double bound = list_.Bound(parts, upper);
      if (bound < 0) continue;
      const fast::Tscreen& screen = orders[g].screen;
      if (screen.sorted_values.empty()) continue;
      if (!Promising(orders[g], bound)) continue;
      const fast::Twindow window = fast::Window(screen, upper_value, WindowHint(orders[g]));
      if (window.first < window.last) Walk(upper, orders[g], window, parts);
    }
  }

 private:
  // The signed distance of the key's quantity from its target, and the
  // estimate's margin; the key is the distance's magnitude.
  double Distance(double R, double& margin) const {
    switch (criteria_.key) {
      case Tkey::kRi: {
        const double Ri = estimate_.Ri(R);
        margin = kOhmMargin + kRelativeMargin * Ri;
        return Ri - estimate_.Ri_target;
      }
      case Tkey::kCurrent: {
        const double Id = estimate_.IdMilliamps(R);
        margin = kMilliampMargin + kRelativeMargin * Id;
        return Id;
      }
      default: {
        const double Voload = estimate_.Voload(R);
        margin = kVoltMargin + kRelativeMargin * Voload;
        return Voload - estimate_.Vout;
      }
    }
  }

  // The value where the voltage or Ri tests from above start to reject, in
  // doubles: Vo = Vin R / (R + Rupper) reaches Vout (1 + Accuracy) or Ri =
  // Rupper R / (Rupper + R) reaches RiMax.
  double HighestPassing() const {
    const Tdesign& d = search_.design;
    const double Ru = estimate_.Rupper;
    const double high = static_cast<double>(d.Vout) * (1 + static_cast<double>(d.Accuracy));
    double top = std::numeric_limits<double>::infinity();
    if (high < d.Vin) top = Ru * high / (d.Vin - high);
    if (Ru > d.RiMax) top = std::min(top, Ru * d.RiMax / (Ru - d.RiMax));
    return top;
  }

  // The value where the tests from below stop rejecting, likewise: Voload
  // reaches Vout (1 - Accuracy) or Ri reaches RiMin.
  double LowestPassing() const {
    const Tdesign& d = search_.design;
    const Testimate& e = estimate_;
    // Voload = Vout (1 - Accuracy) where R || Rload has this value.
    const double low = static_cast<double>(d.Vout) * (1 - static_cast<double>(d.Accuracy));
    double first = 0;
    if (low > 0 && low < e.Vin) {
      const double Rpar = e.Rupper * low / (e.Vin - low);
      first = Rpar < e.Rload ? Rpar * e.Rload / (e.Rload - Rpar)
                             : std::numeric_limits<double>::infinity();
    }
    if (d.RiMin > 0) {
      first = std::max(first, e.Rupper > d.RiMin ? e.Rupper * d.RiMin / (e.Rupper - d.RiMin)
                                                 : std::numeric_limits<double>::infinity());
    }
    return first;
  }

  // The largest lower element the voltage and Ri windows can leave, with
  // room.
  double LargestLower() const { return highest_passing_ * (1 + kWindowRoom); }

  // Whether no lower element of any kind can pass with this upper element:
  // the most common case by far in a wide catalogue, settled by the screening
  // at one value between where the tests from above start to reject and
  // where those from below stop, without looking at a single element.
  bool NothingPasses(float upper_value) const {
    const double top = highest_passing_, bottom = lowest_passing_;
    if (!(bottom > top)) return false;
    const double probe = std::isfinite(bottom) ? std::sqrt(top * bottom) : 2 * top;
    return fast::RejectsEveryValue(screen_, upper_value, static_cast<float>(probe));
  }

  // Where the window's ends should lie, from the thresholds solved for the
  // lower element's value in doubles, with room; the screening checks the
  // positions just outside and searches everything where the guess is off.
  fast::Twindow WindowHint(const TgroupOrder& order) const {
    return {order.locator.AtOrAbove(lowest_passing_ * (1 - kHintRoom)),
            order.locator.AtOrAbove(LargestLower() * (1 + kHintRoom))};
  }

  // Whether any lower element of the kind can rank, before the window is
  // searched for: the cheap test that passes over most upper elements once
  // the bound is tight. Only ever false where the walk would evaluate
  // nothing.
  bool Promising(const TgroupOrder& order, double bound) const {
    if (!bounded_ || !std::isfinite(bound)) return true;
    const double top = LargestLower();
    double margin = 0;
    if (criteria_.key == Tkey::kCurrent) {
      return !(LeastKey(Distance(top, margin), margin, false, {}) > bound);
    }
    const Tspreads spreads = SpreadsAt(top);
    if (criteria_.key == Tkey::kWorst) {
      // The least key at all: the loaded output on its target, where the
      // distance less its margin is least on either side.
      const double on_target = kVoltMargin + kRelativeMargin * estimate_.Vout;
      if (LeastKey(0, on_target, true, spreads) > bound &&
          LeastKey(0, on_target, false, spreads) > bound) {
        return false;
      }
    }
    const float* values = order.screen.sorted_values.data();
    const auto size = static_cast<std::int32_t>(order.screen.sorted_values.size());
    const std::int32_t low = Crossing(order, 0, size);
    if (low < size && !(LeastKey(Distance(values[low], margin), margin, true, spreads) > bound)) {
      return true;
    }
    return low > 0 &&
           !(LeastKey(Distance(values[low - 1], margin), margin, false, spreads) > bound);
  }

  // The lower element's value where the key's quantity meets its target, or
  // infinity where none does.
  double TargetValue() const {
    const Testimate& e = estimate_;
    if (criteria_.key == Tkey::kRi) {
      if (!(e.Rupper > e.Ri_target)) return std::numeric_limits<double>::infinity();
      return e.Rupper * e.Ri_target / (e.Rupper - e.Ri_target);
    }
    // Voload = Vout where R || Rload = Rupper Vout / (Vin - Vout).
    if (!(e.Vin > e.Vout)) return std::numeric_limits<double>::infinity();
    const double Rpar = e.Rupper * e.Vout / (e.Vin - e.Vout);
    if (!(Rpar < e.Rload)) return std::numeric_limits<double>::infinity();
    return Rpar * e.Rload / (e.Rload - Rpar);
  }

  // The first position from `first` to `last` whose distance is at or above
  // 0: found near the target's value, then settled on the distances
  // themselves, which rise with the position.
  std::int32_t Crossing(const TgroupOrder& order, std::int32_t first, std::int32_t last) const {
    const float* values = order.screen.sorted_values.data();
    double margin = 0;
    std::int32_t p = std::clamp(order.locator.AtOrAbove(target_value_), first, last);
    while (p > first && !(Distance(values[p - 1], margin) < 0)) --p;
    while (p < last && Distance(values[p], margin) < 0) ++p;
    return p;
  }

  // The smallest spreads, up and down, that a lower element of the window
  // can print: both grow with Rupper / Rlower, so they are least at the
  // window's largest element.
  struct Tspreads {
    double up = 0, down = 0;  // magnitudes, percent
  };
  Tspreads LeastSpreads(const fast::Tscreen& screen, const fast::Twindow& window) const {
    return SpreadsAt(screen.sorted_values[window.last - 1]);
  }
  Tspreads SpreadsAt(double largest_lower) const {
    if (criteria_.key != Tkey::kWorst) return {};
    const double k = estimate_.Rupper / largest_lower;
    return {std::max(SpreadUp(k, tolerance_) - kSpreadMargin, 0.0),
            std::max(-SpreadDown(k, tolerance_) - kSpreadMargin, 0.0)};
  }

  // The least key an element at this distance can have: at or above the
  // target (`rising`) the least that holds for it and for every element
  // above it, below the target likewise for every element below.
  double LeastKey(double distance, double margin, bool rising, const Tspreads& spreads) const {
    if (criteria_.key != Tkey::kWorst) {
      return rising || criteria_.key == Tkey::kCurrent ? distance - margin : -distance - margin;
    }
    // Printed Voload is at least Vout + distance - margin. Rising, the key is
    // at least Voload (100 + up) - 100 Vout; falling, with b = Vout - Voload
    // at least distance's magnitude less the margin, 100 Vout - Voload (100 -
    // down) = b (100 - down) + Vout down. Both grow the way the walk goes.
    const double Vout = estimate_.Vout;
    if (rising) return 100 * (distance - margin) + (Vout + distance - margin) * spreads.up;
    return (-distance - margin) * (100 - spreads.down) + Vout * spreads.down;
  }

  // The bound the walk stops at: none where the key has no bound from the
  // loaded output.
  double WalkBound(int parts, std::int32_t upper) const {
    return bounded_ ? list_.Bound(parts, upper) : std::numeric_limits<double>::infinity();
  }

  void Walk(std::int32_t upper, const TgroupOrder& order, const fast::Twindow& window, int parts) {
    const fast::Tscreen& screen = order.screen;
    const float* values = screen.sorted_values.data();
    const std::int32_t* cells = screen.sorted_index.data();
    const Tspreads spreads = LeastSpreads(screen, window);
    double margin = 0;
    if (criteria_.key == Tkey::kCurrent) {
      // The least current is at the largest lower element.
      for (std::int32_t p = window.last - 1; p >= window.first; --p) {
        const double distance = Distance(values[p], margin);
        if (LeastKey(distance, margin, false, spreads) > WalkBound(parts, upper)) break;
        list_.Try(upper, cells[p]);
      }
      return;
    }
    // The first element at or above the target, then outward both ways.
    const std::int32_t low = Crossing(order, window.first, window.last);
    for (std::int32_t p = low; p < window.last; ++p) {
      const double distance = Distance(values[p], margin);
      if (LeastKey(distance, margin, true, spreads) > WalkBound(parts, upper)) break;
      list_.Try(upper, cells[p]);
    }
    for (std::int32_t p = low - 1; p >= window.first; --p) {
      const double distance = Distance(values[p], margin);
      if (LeastKey(distance, margin, false, spreads) > WalkBound(parts, upper)) break;
      list_.Try(upper, cells[p]);
    }
  }

  const Tlegs& legs_;
  const Tsearch& search_;
  const fast::Tscreen& screen_;  // every element
  const report::Tcriteria& criteria_;
  TbestList& list_;
  Testimate estimate_{};  // Rupper the upper element's
  // The upper element's HighestPassing, LowestPassing and TargetValue.
  double highest_passing_ = 0, lowest_passing_ = 0, target_value_ = 0;
  double tolerance_ = 0;
  bool bounded_ = true;  // the walk may stop at the list's bound
};

}  // namespace

bool RanksBefore(const Tfound& a, const Tfound& b) {
  const int order = report::Compare(a.key, b.key);
  return order != 0 ? order < 0 : a.order < b.order;
}

TconfigFields FieldsOf(const Tfound& found, const Tlegs& legs) {
  TconfigFields fields = ReadReportLine(found.numbers).config;
  fields.upper = legs.table.cells[found.upper].name;
  fields.lower = legs.table.cells[found.lower].name;
  return fields;
}

std::string ConfigLine(const Tcell& upper, const Tcell& lower, const Tdivider& divider) {
  OutStream text;
  WriteConfigLine(text, upper, lower, divider);
  return WithoutLineEnd(text.Collected());
}

std::vector<Tfound> SearchBest(const Tlegs& legs, const Tsearch& search,
                               const report::Tcriteria& criteria, std::size_t top,
                               TsearchCounts* counts, Tstop* stop, const TpartsOnHand* on_hand) {
  TsearchCounts local;
  TsearchCounts& tally = counts ? *counts : local;
  const fast::Tscreen screen = fast::PlanScreen(legs.table, search);
  const TpartsOnHand none;
  TbestList list(legs, search, criteria, top, tally, on_hand ? *on_hand : none);
  const std::int32_t n = legs.Count();
  if (!screen.active) {
    if (n > kPlainElements) {
      throw EDesignInput(
          "this design leaves every one of " + std::to_string(std::int64_t{n} * n) +
          " combinations to be tried (a deviation of 100 % or more, or a value so extreme "
          "that nothing can be passed over): ask for less than 100 % or use fewer elements");
    }
    // Nothing can be skipped safely: every combination, as the plain search.
    for (std::int32_t i = 0; i < n; ++i) {
      for (std::int32_t j = 0; j < n; ++j) list.Try(i, j);
      Step(stop, static_cast<std::uint64_t>(n));
    }
    return list.Sorted();
  }
  const std::vector<TgroupOrder> orders = GroupOrders(legs, screen);
  Tsearcher searcher(legs, search, screen, criteria, list);
  for (std::int32_t i = 0; i < n && !list.Settled(i); ++i) {
    const std::uint64_t before = tally.evaluated;
    searcher.Upper(i, orders);
    Step(stop, 1 + tally.evaluated - before);
  }
  return list.Sorted();
}

std::vector<Tfound> SearchBestPlain(const Tlegs& legs, const Tsearch& search,
                                    const report::Tcriteria& criteria, std::size_t top,
                                    const TpartsOnHand* on_hand) {
  TsearchCounts counts;
  const TpartsOnHand none;
  TbestList list(legs, search, criteria, top, counts, on_hand ? *on_hand : none);
  const std::int32_t n = legs.Count();
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t j = 0; j < n; ++j) list.Try(i, j);
  }
  return list.Sorted();
}

}  // namespace merantok::design
