#include "design/ranked_search.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/out_stream.h"
#include "resolver/divider.h"
#include "resolver/report.h"
#include "resolver/report_reader.h"
#include "resolver/screening.h"

namespace merantok::design {

// How the search skips work.
//
// Every combination that is kept or ranked is decided by the program's own
// evaluation (EvaluateDivider) and by the exact decimal key of its printed
// configuration line (report::KeyOf), so skipping decides nothing; it only
// has to be sure that what it skips would not have ranked.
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
// A bound taken from an exact key's double, widened past its rounding.
constexpr double kBoundWidening = 1e-9;

class TtopList {
 public:
  TtopList(const Tlegs& legs, const Tsearch& search, const report::Tcriteria& criteria,
           std::size_t top, TsearchCounts& counts)
      : legs_(legs), search_(search), criteria_(criteria), top_(top), counts_(counts) {}

  bool Full() const { return top_ == 0 || kept_.size() == top_; }
  const Tfound& Worst() const { return kept_.front(); }

  void Try(std::int32_t upper, std::int32_t lower) {
    ++counts_.evaluated;
    const Tcell& up = legs_.table.cells[upper];
    const Tcell& low = legs_.table.cells[lower];
    Tdivider divider;
    if (!EvaluateDivider(up, low, search_, divider)) return;
    ++counts_.accepted;
    if (top_ == 0) return;
    Tfound found;
    found.order = static_cast<std::uint64_t>(upper) * static_cast<std::uint64_t>(legs_.Count()) +
                  static_cast<std::uint64_t>(lower);
    found.upper = upper;
    found.lower = lower;
    found.divider = divider;
    found.numbers = Line(kNamedAlike, kNamedAlike, divider);
    const TconfigFields fields = FieldsOf(found, legs_);
    found.key = report::KeyOf(criteria_, fields);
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

  // The largest key value a combination of `parts` resistors may have and
  // still rank; negative when none can.
  double Bound(int parts) const {
    if (!Full()) return std::numeric_limits<double>::infinity();
    if (top_ == 0) return -1;
    const Tfound& worst = Worst();
    if (criteria_.key == Tkey::kParts) {
      if (parts > worst.key.parts) return -1;
      if (parts < worst.key.parts) return std::numeric_limits<double>::infinity();
    }
    return worst_value_ + kBoundWidening * std::fabs(worst_value_) + 1e-12;
  }

  // Nothing after this upper element can rank: every kept key is the least
  // a key can be, and a later line loses every tie.
  bool Settled(std::int32_t upper) const {
    if (!Full()) return false;
    if (top_ == 0) return true;
    const Tfound& worst = Worst();
    const bool least = criteria_.key != Tkey::kCurrent && worst.key.value == report::Tdecimal() &&
                       (criteria_.key != Tkey::kParts || worst.key.parts == 2);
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
  std::vector<Tfound> kept_;  // a heap, the worst kept on top
  OutStream scratch_;
  double worst_value_ = 0;
};

// One kind of lower element in value order, for the windows.
struct TgroupOrder {
  fast::Tscreen screen;  // its sorted_values and sorted_index hold this kind only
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
  Tsearcher(const Tlegs& legs, const Tsearch& search, const report::Tcriteria& criteria,
            TtopList& list)
      : legs_(legs), search_(search), criteria_(criteria), list_(list) {
    tolerance_ = 0.01 * static_cast<double>(search.limits.TolPercent);
  }

  // Every kind of lower element against one upper element.
  void Upper(std::int32_t upper, const std::vector<TgroupOrder>& orders) {
    const Tgroup upper_group = legs_.GroupOf(upper);
    if (criteria_.filters.singles && upper_group != Tgroup::kSingles) return;
    const float upper_value = legs_.table.cells[upper].value;
    estimate_ = Testimate{search_.design.Vin, search_.design.Rload, upper_value,
                          criteria_.Vout.Approximate(), criteria_.Ri.Approximate()};
    for (int g = 0; g < kGroups; ++g) {
      const auto group = static_cast<Tgroup>(g);
      if (criteria_.filters.singles && group != Tgroup::kSingles) continue;
      const int parts = Tlegs::Resistors(upper_group) + Tlegs::Resistors(group);
      if (list_.Bound(parts) < 0) continue;
      const fast::Tscreen& screen = orders[g].screen;
      if (screen.sorted_values.empty()) continue;
      if (!Promising(screen, list_.Bound(parts))) continue;
      const fast::Twindow window = fast::Window(screen, upper_value);
      if (window.first < window.last) Walk(upper, screen, window, parts);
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

  // The largest lower element the voltage and Ri windows can leave, from
  // above and with room: Vo = Vin R / (R + Rupper) below Vout (1 + Accuracy),
  // Ri = Rupper R / (Rupper + R) below RiMax.
  double LargestLower() const {
    const Tdesign& d = search_.design;
    const double Ru = estimate_.Rupper;
    const double high = static_cast<double>(d.Vout) * (1 + static_cast<double>(d.Accuracy));
    double top = std::numeric_limits<double>::infinity();
    if (high < d.Vin) top = Ru * high / (d.Vin - high);
    if (Ru > d.RiMax) top = std::min(top, Ru * d.RiMax / (Ru - d.RiMax));
    return top * (1 + kWindowRoom);
  }

  // Whether any lower element of the kind can rank, before the window is
  // searched for: the cheap test that passes over most upper elements once
  // the bound is tight. Only ever false where the walk would evaluate
  // nothing.
  bool Promising(const fast::Tscreen& screen, double bound) const {
    if (!std::isfinite(bound)) return true;
    const double top = LargestLower();
    double margin = 0;
    if (criteria_.key == Tkey::kCurrent) {
      return !(LeastKey(Distance(top, margin), margin, false, {}) > bound);
    }
    const Tspreads spreads = SpreadsAt(top);
    const float* values = screen.sorted_values.data();
    std::int32_t low = 0, high = static_cast<std::int32_t>(screen.sorted_values.size());
    while (low < high) {
      const std::int32_t mid = low + (high - low) / 2;
      if (Distance(values[mid], margin) < 0) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    const auto size = static_cast<std::int32_t>(screen.sorted_values.size());
    if (low < size && !(LeastKey(Distance(values[low], margin), margin, true, spreads) > bound)) {
      return true;
    }
    return low > 0 &&
           !(LeastKey(Distance(values[low - 1], margin), margin, false, spreads) > bound);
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

  void Walk(std::int32_t upper, const fast::Tscreen& screen, const fast::Twindow& window,
            int parts) {
    const float* values = screen.sorted_values.data();
    const std::int32_t* cells = screen.sorted_index.data();
    const Tspreads spreads = LeastSpreads(screen, window);
    double margin = 0;
    if (criteria_.key == Tkey::kCurrent) {
      // The least current is at the largest lower element.
      for (std::int32_t p = window.last - 1; p >= window.first; --p) {
        const double distance = Distance(values[p], margin);
        if (LeastKey(distance, margin, false, spreads) > list_.Bound(parts)) break;
        list_.Try(upper, cells[p]);
      }
      return;
    }
    // The first element at or above the target, then outward both ways.
    std::int32_t low = window.first, high = window.last;
    while (low < high) {
      const std::int32_t mid = low + (high - low) / 2;
      if (Distance(values[mid], margin) < 0) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    for (std::int32_t p = low; p < window.last; ++p) {
      const double distance = Distance(values[p], margin);
      if (LeastKey(distance, margin, true, spreads) > list_.Bound(parts)) break;
      list_.Try(upper, cells[p]);
    }
    for (std::int32_t p = low - 1; p >= window.first; --p) {
      const double distance = Distance(values[p], margin);
      if (LeastKey(distance, margin, false, spreads) > list_.Bound(parts)) break;
      list_.Try(upper, cells[p]);
    }
  }

  const Tlegs& legs_;
  const Tsearch& search_;
  const report::Tcriteria& criteria_;
  TtopList& list_;
  Testimate estimate_{};
  double tolerance_ = 0;
};

}  // namespace

bool RanksBefore(const Tfound& a, const Tfound& b) {
  if (a.key.parts != b.key.parts) return a.key.parts < b.key.parts;
  const int order = Compare(a.key.value, b.key.value);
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
                               TsearchCounts* counts) {
  TsearchCounts local;
  TsearchCounts& tally = counts ? *counts : local;
  const fast::Tscreen screen = fast::PlanScreen(legs.table, search);
  TtopList list(legs, search, criteria, top, tally);
  const std::int32_t n = legs.Count();
  if (!screen.active) {
    // Nothing can be skipped safely: every combination, as the plain search.
    for (std::int32_t i = 0; i < n; ++i) {
      for (std::int32_t j = 0; j < n; ++j) list.Try(i, j);
    }
    return list.Sorted();
  }
  const std::vector<TgroupOrder> orders = GroupOrders(legs, screen);
  Tsearcher searcher(legs, search, criteria, list);
  for (std::int32_t i = 0; i < n && !list.Settled(i); ++i) searcher.Upper(i, orders);
  return list.Sorted();
}

std::vector<Tfound> SearchBestPlain(const Tlegs& legs, const Tsearch& search,
                                    const report::Tcriteria& criteria, std::size_t top) {
  TsearchCounts counts;
  TtopList list(legs, search, criteria, top, counts);
  const std::int32_t n = legs.Count();
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t j = 0; j < n; ++j) list.Try(i, j);
  }
  return list.Sorted();
}

}  // namespace merantok::design
