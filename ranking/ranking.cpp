#include "ranking/ranking.h"

#include <algorithm>
#include <cmath>

namespace merantok::report {

namespace {

int CompareKeys(const TrankKey& a, const TrankKey& b) {
  if (a.parts != b.parts) return a.parts < b.parts ? -1 : 1;
  return Compare(a.value, b.value);
}

const Tdecimal& Hundred() {
  static const Tdecimal hundred = Tdecimal::Of("100");
  return hundred;
}

}  // namespace

bool RanksAgainstVout(Tkey key) {
  return key == Tkey::kError || key == Tkey::kWorst || key == Tkey::kParts;
}

bool ApproximateKey(const Tcriteria& criteria, const TconfigFields& fields, Tapprox& approx) {
  double a = 0;
  double b = 0;
  double c = 0;
  double target = 0;
  switch (criteria.key) {
    case Tkey::kError:
    case Tkey::kParts:
      if (!EstimateNumber(fields.Voload, a)) return false;
      target = criteria.Vout.Approximate();
      approx.value = std::fabs(a - target);
      approx.margin = kEstimateError * (std::fabs(a) + std::fabs(target));
      return true;
    case Tkey::kWorst: {
      if (!EstimateNumber(fields.Voload, a) || !EstimateNumber(fields.SpreadUp, b) ||
          !EstimateNumber(fields.SpreadDown, c)) {
        return false;
      }
      target = criteria.Vout.Approximate() * 100;
      approx.value = std::max(std::fabs(a * (100 + b) - target), std::fabs(a * (100 + c) - target));
      approx.margin =
          kEstimateError *
          (std::fabs(a) * (100 + std::max(std::fabs(b), std::fabs(c))) + std::fabs(target));
      return true;
    }
    case Tkey::kCurrent:
      if (!EstimateNumber(fields.Id, a)) return false;
      approx.value = a;
      approx.margin = kEstimateError * std::fabs(a);
      return true;
    case Tkey::kRi:
      if (!EstimateNumber(fields.Ri, a)) return false;
      target = criteria.Ri.Approximate();
      approx.value = std::fabs(a - target);
      approx.margin = kEstimateError * (std::fabs(a) + std::fabs(target));
      return true;
  }
  return false;
}

Tconfig ConfigOf(const TconfigFields& fields) {
  return Tconfig{Tdecimal::Of(fields.Vo),       Tdecimal::Of(fields.Voload),
                 Tdecimal::Of(fields.Id),       Tdecimal::Of(fields.Ri),
                 Tdecimal::Of(fields.SpreadUp), Tdecimal::Of(fields.SpreadDown)};
}

int ResistorsIn(std::string_view name) { return name.substr(0, 1) == "(" ? 2 : 1; }

bool Passes(const Tfilters& filters, const TconfigFields& fields) {
  if (filters.singles && (ResistorsIn(fields.upper) > 1 || ResistorsIn(fields.lower) > 1)) {
    return false;
  }
  if (filters.max_spread) {
    const Tdecimal up = Tdecimal::Of(fields.SpreadUp).Abs();
    const Tdecimal down = Tdecimal::Of(fields.SpreadDown).Abs();
    if (*filters.max_spread < std::max(up, down)) return false;
  }
  if (filters.max_current && *filters.max_current < Tdecimal::Of(fields.Id)) return false;
  if (filters.ri_min || filters.ri_max) {
    const Tdecimal Ri = Tdecimal::Of(fields.Ri);
    // Both ends excluded, as merantok's own window excludes them.
    if (filters.ri_min && !(*filters.ri_min < Ri)) return false;
    if (filters.ri_max && !(Ri < *filters.ri_max)) return false;
  }
  return true;
}

TrankKey KeyOf(const Tcriteria& criteria, const TconfigFields& fields) {
  TrankKey key;
  const Tdecimal Voload = criteria.key == Tkey::kCurrent || criteria.key == Tkey::kRi
                              ? Tdecimal()
                              : Tdecimal::Of(fields.Voload);
  switch (criteria.key) {
    case Tkey::kParts:
      key.parts = ResistorsIn(fields.upper) + ResistorsIn(fields.lower);
      [[fallthrough]];
    case Tkey::kError:
      key.value = Voload - criteria.Vout;
      key.value.DropSign();
      break;
    case Tkey::kWorst: {
      // Both distances times 100, which keeps the order and every digit.
      const Tdecimal target = criteria.Vout * Hundred();
      Tdecimal up = Voload * (Hundred() + Tdecimal::Of(fields.SpreadUp)) - target;
      Tdecimal down = Voload * (Hundred() + Tdecimal::Of(fields.SpreadDown)) - target;
      up.DropSign();
      down.DropSign();
      key.value = down < up ? up : down;
      break;
    }
    case Tkey::kCurrent:
      key.value = Tdecimal::Of(fields.Id);
      break;
    case Tkey::kRi:
      key.value = Tdecimal::Of(fields.Ri) - criteria.Ri;
      key.value.DropSign();
      break;
  }
  return key;
}

bool RanksBefore(const Tranked& a, const Tranked& b) {
  const int order = CompareKeys(a.key, b.key);
  return order != 0 ? order < 0 : a.order < b.order;
}

void TtopList::Config(const TconfigFields& fields, std::string_view line, std::uint64_t order) {
  if (top_ == 0) return;
  const bool full = heap_.size() == top_;
  if (full && estimate_) {
    // Plainly worse than the worst kept line: even at the estimate's lowest
    // its key is above the kept one's highest.
    Tapprox approx;
    const bool more_parts =
        criteria_.key == Tkey::kParts &&
        ResistorsIn(fields.upper) + ResistorsIn(fields.lower) > heap_.front().key.parts;
    if (more_parts) return;
    const bool same_parts =
        criteria_.key != Tkey::kParts ||
        ResistorsIn(fields.upper) + ResistorsIn(fields.lower) == heap_.front().key.parts;
    if (same_parts && ApproximateKey(criteria_, fields, approx) &&
        approx.value - approx.margin > worst_kept_ + kEstimateError * std::fabs(worst_kept_)) {
      return;
    }
  }
  TrankKey key = KeyOf(criteria_, fields);
  // Lines come in report order, so an equal key never displaces a kept line;
  // most lines end here, before the filters are read.
  if (heap_.size() == top_ && CompareKeys(key, heap_.front().key) >= 0) return;
  if (!Passes(criteria_.filters, fields)) return;
  if (heap_.size() == top_) {
    std::pop_heap(heap_.begin(), heap_.end(), RanksBefore);
    heap_.pop_back();
  }
  heap_.push_back(Tranked{std::move(key), order, std::string(line)});
  std::push_heap(heap_.begin(), heap_.end(), RanksBefore);
  worst_kept_ = heap_.front().key.value.Approximate();
}

std::vector<Tranked> TtopList::Merge(std::vector<TtopList>& lists, std::size_t top) {
  std::vector<Tranked> all;
  for (TtopList& list : lists) {
    std::move(list.heap_.begin(), list.heap_.end(), std::back_inserter(all));
    list.heap_.clear();
  }
  std::sort(all.begin(), all.end(), RanksBefore);
  if (all.size() > top) all.resize(top);
  return all;
}

}  // namespace merantok::report
