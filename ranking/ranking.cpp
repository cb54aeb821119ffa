/*
 * Ranks configuration lines by a chosen criterion and keeps the best ones. KeyOf turns a line's
 * fields into an exact key, smaller being better, either from the full numbers or from the values
 * as they would be printed. TtopList takes lines one by one, keeps its best in a heap with the
 * worst in front, and uses ApproximateKey to discard clear losers before any exact arithmetic.
 * Merge then joins several lists into one sorted result. The rounding helpers produce the printed
 * forms that the printed keys are built from.
 */
#include "ranking/ranking.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace merantok::report {

namespace {

const Tdecimal& Hundred() {
  static const Tdecimal hundred = Tdecimal::Of("100");
  return hundred;
}

const Tdecimal& Ten() {
  static const Tdecimal ten = Tdecimal::Of("10");
  return ten;
}

Tdecimal Whole(std::int64_t n) { return Tdecimal::Of(std::to_string(n)); }

// floor(a / b) for a at or above 0 and b above 0, one decimal digit at a
// time.
Tdecimal Quotient(const Tdecimal& a, const Tdecimal& b) {
  // step grows to the largest b x 10^places not above a, then shrinks by ten per digit. For 1234 /
  // 5 it reaches 500, and the digits 2, 4, 6 leave a rest of 4. A zero b would keep the first loop
  // running for ever.
  Tdecimal step = b;
  int places = 0;
  while (!(a < step * Ten())) {
    step = step * Ten();
    ++places;
  }
  Tdecimal rest = a;
  Tdecimal quotient;
  for (int k = places; k >= 0; --k) {
    int digit = 0;
    // Runs at most nine times, since rest is below ten steps whenever a digit begins.
    while (!(rest < step)) {
      rest = rest - step;
      ++digit;
    }
    quotient = quotient * Ten() + Whole(digit);
    step = step.Divided(1);
  }
  return quotient;
}

// A distance from Vout in thousandths of a percent of |Vout| (above 0),
// rounded with halves away from zero: floor((2e5 distance + |Vout|) /
// (2 |Vout|)).
Tdecimal ErrorThousandths(const Tdecimal& distance, const Tdecimal& Vout) {
  static const Tdecimal kTwice = Tdecimal::Of("200000");
  static const Tdecimal kTwo = Tdecimal::Of("2");
  const Tdecimal magnitude = Vout.Abs();
  // For a distance of 0.14414 at a Vout of 5 this is 28828 + 5 over 10, whose floor is 2883,
  // meaning 2.883 %. Vout must not be zero, or the denominator would be.
  const Tdecimal numerator = distance * kTwice + magnitude;
  const Tdecimal denominator = magnitude * kTwo;
  // The double's quotient is right but in the last place or two; two exact
  // products confirm it, and the digit-by-digit division settles the rest.
  const double estimate = std::floor(numerator.Approximate() / denominator.Approximate());
  // The limit keeps the cast to 64 bits in range, and a NaN or an infinity fails the test and goes
  // to the exact division.
  if (estimate >= 0 && estimate < 1e15) {
    const Tdecimal n = Whole(static_cast<std::int64_t>(estimate));
    const Tdecimal low = n * denominator;
    // n is the floor exactly when the numerator lies from n up to, but not including, n + 1
    // denominators.
    if (!(numerator < low) && numerator < low + denominator) return n;
  }
  return Quotient(numerator, denominator);
}

int PartsOf(const TconfigFields& fields) {
  return ResistorsIn(fields.upper) + ResistorsIn(fields.lower);
}

}  // namespace

// The number of parts outranks the value, and tie_parts is consulted only for equal values. KeyOf
// fills parts for Tkey::kParts alone and tie_parts for printed ties alone.
int Compare(const TrankKey& a, const TrankKey& b) {
  if (a.parts != b.parts) return a.parts < b.parts ? -1 : 1;
  const int order = Compare(a.value, b.value);
  if (order != 0) return order;
  return a.tie_parts == b.tie_parts ? 0 : (a.tie_parts < b.tie_parts ? -1 : 1);
}

// Bounds how far a key made from printed figures can lie from the exact key, in the key's own
// unit. With exact ties there is no such gap.
double PrintedRoom(const Tcriteria& criteria, double printed) {
  if (criteria.ties != Tties::kPrinted) return 0;
  // Half of the last printed unit: 0.0005 % of Vout, 0.000005 V times the
  // key's 100, and half of the fourth significant digit.
  switch (criteria.key) {
    case Tkey::kError:
    case Tkey::kParts:
      return 5e-6 * std::fabs(criteria.Vout.Approximate());
    case Tkey::kWorst:
      return 5e-4;
    case Tkey::kCurrent:
      return 5e-4 * std::fabs(printed);
    case Tkey::kRi:
      // Here printed is a distance from the wanted Ri, so the Ri behind it can be as large as the
      // sum of both magnitudes, and its rounding scales with that sum.
      return 5e-4 * (std::fabs(criteria.Ri.Approximate()) + std::fabs(printed));
  }
  return 0;
}

// Works on the digit string alone, so no binary rounding enters. The sign is set aside first and
// rounding acts on the magnitude. "0.0012345" at 4 digits becomes the digits 12345 with point at
// -2, keeps 1234, and with Trounding::kNearest carries to "0.001235".
std::string RoundedSignificant(std::string_view number, int digits, Trounding rounding) {
  assert(digits > 0 && "a number keeps at least one digit");
  const bool negative = !number.empty() && number.front() == '-';
  if (negative) number.remove_prefix(1);
  std::string all;  // the mantissa's digits
  int point = 0;    // how many of them stand before the point
  bool fraction = false;
  std::size_t pos = 0;
  for (; pos < number.size(); ++pos) {
    const char c = number[pos];
    if (c >= '0' && c <= '9') {
      all += c;
      point += fraction ? 0 : 1;
    } else if (c == '.' && !fraction) {
      fraction = true;
    } else {
      break;
    }
  }
  // An exponent only shifts the point. from_chars takes a minus sign but no plus, so the plus is
  // skipped by hand.
  if (pos + 1 < number.size() && (number[pos] == 'e' || number[pos] == 'E')) {
    ++pos;
    if (number[pos] == '+') ++pos;
    int exponent = 0;
    std::from_chars(number.data() + pos, number.data() + number.size(), exponent);
    point += exponent;
  }
  // Leading zeros only move the point.
  const std::size_t first = all.find_first_not_of('0');
  // Without a nonzero digit there is nothing to count from, so zero is "0" whatever the sign and
  // the number of digits.
  if (first == std::string::npos) return "0";
  all.erase(0, first);
  point -= static_cast<int>(first);
  const auto size = static_cast<std::size_t>(digits);
  std::string kept = all.substr(0, size);
  // Short numbers are filled up with zeros: "5" at 4 digits prints as "5.000".
  kept.resize(size, '0');
  const std::string_view dropped =
      all.size() > size ? std::string_view(all).substr(size) : std::string_view();
  // Nearest looks at the first dropped digit only, so halves move away from zero; kUp carries on
  // any nonzero dropped digit; any other mode cuts off.
  const bool carry = rounding == Trounding::kNearest ? !dropped.empty() && dropped.front() >= '5'
                     : rounding == Trounding::kUp
                         ? dropped.find_first_not_of('0') != std::string_view::npos
                         : false;
  if (carry) {
    int k = digits - 1;
    while (k >= 0 && kept[k] == '9') kept[k--] = '0';
    if (k >= 0) {
      ++kept[k];
    } else {
      // 999 up is 1000: one digit more before the point.
      kept.insert(kept.begin(), '1');
      // Dropping the last zero keeps the digit count: 99996 at 4 digits goes from 9999 to 1000
      // with point at 6, so "100000".
      kept.pop_back();
      ++point;
    }
  }
  std::string text = negative ? "-" : "";
  // The point falls before, behind or inside the kept digits. Zeros fill the gap in the first two
  // cases, as in 123456 at 4 digits, which gives "123500" when rounded to nearest.
  if (point <= 0) {
    text.append("0.").append(static_cast<std::size_t>(-point), '0').append(kept);
  } else if (point >= digits) {
    text.append(kept).append(static_cast<std::size_t>(point - digits), '0');
  } else {
    text.append(kept, 0, static_cast<std::size_t>(point)).append(".").append(kept, point);
  }
  return text;
}

std::string RoundedSignificant(double number, int digits, Trounding rounding) {
  assert(std::isfinite(number) && "only a finite number has digits");
  // printf's "%.17e" digits; to_chars gives the same without printf's cost
  // where the library has it for floating point.
  char text[40];
#if defined(__cpp_lib_to_chars)
  const auto done =
      std::to_chars(text, text + sizeof text, number, std::chars_format::scientific, 17);
  return RoundedSignificant(std::string_view(text, done.ptr - text), digits, rounding);
#else
  std::snprintf(text, sizeof text, "%.17e", number);
  return RoundedSignificant(std::string_view(text), digits, rounding);
#endif
}

std::string TrimmedDecimal(std::string plain) {
  // Whole numbers return untouched, because their trailing zeros count: "100" stays, while "4.500"
  // becomes "4.5" and "7.000" becomes "7".
  if (plain.find('.') == std::string::npos) return plain;
  while (plain.back() == '0') plain.pop_back();
  if (plain.back() == '.') plain.pop_back();
  return plain;
}

std::string ErrorPercent(const Tdecimal& Voload, const Tdecimal& Vout) {
  assert(!(Vout == Tdecimal()) && "an error in percent needs a Vout other than 0");
  Tdecimal distance = Voload - Vout;
  // The sign tells whether Voload falls short of Vout in Vout's own direction, so for a negative
  // Vout a more negative Voload gives "+".
  const bool below = distance.IsNegative() != Vout.IsNegative();
  distance.DropSign();
  const Tdecimal thousandths = ErrorThousandths(distance, Vout);
  const bool zero = thousandths == Tdecimal();
  // An error that rounds to zero prints as "+0.000" from either side.
  std::string text = below && !zero ? "-" : "+";
  return text.append(thousandths.Divided(3).Text(3));
}

std::string RangeEnd(const Tdecimal& Voload, const Tdecimal& spread) {
  // Voload x (100 + spread) is the end of the range times 100.
  return (Voload * (Hundred() + spread)).Divided(2).Text(5);
}

bool RanksAgainstVout(Tkey key) {
  return key == Tkey::kError || key == Tkey::kWorst || key == Tkey::kParts;
}

// Estimates the value KeyOf would compute for exact ties, in the same unit, with a margin on
// either side. Returns false when a number is too long for EstimateNumber, and the caller must
// then use the exact key. For Tkey::kParts the number of parts is not included.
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
      // The margin follows the operands and not their difference, because subtracting close
      // numbers keeps their absolute error: 4.99999 against 5 differs by 1e-5 with a margin of
      // about 1e-11.
      approx.margin = kEstimateError * (std::fabs(a) + std::fabs(target));
      return true;
    case Tkey::kWorst: {
      if (!EstimateNumber(fields.Voload, a) || !EstimateNumber(fields.SpreadUp, b) ||
          !EstimateNumber(fields.SpreadDown, c)) {
        return false;
      }
      // Times 100 like the key in KeyOf, since the two are compared with each other.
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

// A name that opens with a parenthesis, such as "(220||100)", counts as two resistors; any other
// name counts as one, even an empty one.
int ResistorsIn(std::string_view name) { return name.substr(0, 1) == "(" ? 2 : 1; }

// Limits that are not set cost no parsing. A spread or current equal to its maximum still passes.
bool Passes(const Tfilters& filters, const TconfigFields& fields) {
  if (filters.singles && (ResistorsIn(fields.upper) > 1 || ResistorsIn(fields.lower) > 1)) {
    return false;
  }
  if (filters.max_spread) {
    // Spreads are judged by magnitude, so -1.173 weighs as 1.173, and the larger of the two
    // decides.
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
  const bool printed = criteria.ties == Tties::kPrinted;
  // Current and Ri keys do not depend on Voload, so its text is not parsed for them.
  const Tdecimal Voload = criteria.key == Tkey::kCurrent || criteria.key == Tkey::kRi
                              ? Tdecimal()
                              : Tdecimal::Of(fields.Voload);
  switch (criteria.key) {
    case Tkey::kParts:
      key.parts = PartsOf(fields);
      [[fallthrough]];
    case Tkey::kError:
      key.value = Voload - criteria.Vout;
      key.value.DropSign();
      // With a Vout of 0 there is no percentage to round to, so the plain distance stays.
      // Otherwise 0.14414 V at a Vout of 5 becomes 2883 thousandths and then 0.14415 V, and lines
      // showing the same percentage tie.
      if (printed && !(criteria.Vout == Tdecimal())) {
        // The printed thousandths of a percent, in volts again.
        key.value = (ErrorThousandths(key.value, criteria.Vout) * criteria.Vout.Abs()).Divided(5);
      }
      break;
    case Tkey::kWorst: {
      // Both distances times 100, which keeps the order and every digit.
      const Tdecimal target = criteria.Vout * Hundred();
      const Tdecimal SpreadUp = Tdecimal::Of(fields.SpreadUp);
      const Tdecimal SpreadDown = Tdecimal::Of(fields.SpreadDown);
      // The printed form rounds each end to five decimals first and is then multiplied by 100, so
      // both modes yield keys in the same unit.
      Tdecimal up = printed ? Tdecimal::Of(RangeEnd(Voload, SpreadUp)) * Hundred() - target
                            : Voload * (Hundred() + SpreadUp) - target;
      Tdecimal down = printed ? Tdecimal::Of(RangeEnd(Voload, SpreadDown)) * Hundred() - target
                              : Voload * (Hundred() + SpreadDown) - target;
      up.DropSign();
      down.DropSign();
      key.value = down < up ? up : down;
      break;
    }
    case Tkey::kCurrent:
      key.value = Tdecimal::Of(printed ? RoundedSignificant(fields.Id, 4) : std::string(fields.Id));
      break;
    case Tkey::kRi:
      key.value =
          Tdecimal::Of(printed ? RoundedSignificant(fields.Ri, 4) : std::string(fields.Ri)) -
          criteria.Ri;
      key.value.DropSign();
      break;
  }
  // Rounded figures coincide more often, so among equal ones the configuration with fewer
  // resistors goes first.
  if (printed) key.tie_parts = PartsOf(fields);
  return key;
}

// The report order breaks the remaining ties, so lines with distinct order values have one fixed
// ranking. As the heap's comparison it puts the worst kept line in front.
bool RanksBefore(const Tranked& a, const Tranked& b) {
  const int order = Compare(a.key, b.key);
  return order != 0 ? order < 0 : a.order < b.order;
}

void TtopList::Config(const TconfigFields& fields, std::string_view line, std::uint64_t order) {
  // Nothing can be kept, and the code below would read the front of an empty heap.
  if (top_ == 0) return;
  const bool full = heap_.size() == top_;
  // The estimate bounds exact keys only.
  if (full && estimate_ && criteria_.ties == Tties::kExact) {
    // Plainly worse than the worst kept line: even at the estimate's lowest
    // its key is above the kept one's highest.
    Tapprox approx;
    const bool more_parts =
        criteria_.key == Tkey::kParts && PartsOf(fields) > heap_.front().key.parts;
    if (more_parts) return;
    // With fewer parts than the worst kept line the value does not matter, so such a line must
    // skip the estimate and reach the exact key.
    const bool same_parts =
        criteria_.key != Tkey::kParts || PartsOf(fields) == heap_.front().key.parts;
    if (same_parts && ApproximateKey(criteria_, fields, approx) &&
        approx.value - approx.margin > worst_kept_ + kEstimateError * std::fabs(worst_kept_)) {
      return;
    }
  }
  TrankKey key = KeyOf(criteria_, fields);
  // Lines come in report order, so an equal key never displaces a kept line;
  // most lines end here, before the filters are read.
  if (heap_.size() == top_ && Compare(key, heap_.front().key) >= 0) return;
  // The filters are tested before anything is removed, so a rejected line cannot push out a kept
  // one.
  if (!Passes(criteria_.filters, fields)) return;
  if (heap_.size() == top_) {
    // Moves the worst line to the back for removal, which keeps the heap at top_ entries after the
    // push.
    std::pop_heap(heap_.begin(), heap_.end(), RanksBefore);
    heap_.pop_back();
  }
  heap_.push_back(Tranked{std::move(key), order, std::string(line)});
  std::push_heap(heap_.begin(), heap_.end(), RanksBefore);
  // The front can change with each insertion, and the estimate test above depends on this figure
  // matching it.
  worst_kept_ = heap_.front().key.value.Approximate();
}

// A line among the overall best is also among the best of its own list, so lists that each kept at
// least top lines lose nothing. The order values must be comparable across lists for ties to
// resolve in report order. The lists are emptied on the way.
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
