// The design jobs (regulator feedback, ADC input range and the thresholds
// string) on arbitrary
// questions and small catalogues: a question out of range must end in an
// input error with a message, never a fault; any other must give, from the
// pruned search and diagnosis, exactly what every design tried gives.
//
// The input: a byte choosing the job, the key, the optional quantities and
// the catalogue's kinds of pairs; a byte for the list's length (from 240
// up, the thresholds job instead, whatever the first byte says); a byte for
// the parts on hand (the stock, a board list, ranking by new values); four bytes
// of flags, one a quantity, asking for it as raw float bits (anything, NaN
// and infinities included) rather than spread over its range; the
// quantities, two bytes each (four raw); then the catalogue's values, two
// bytes each, at most kMaxValues.
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "design/feedback.h"
#include "design/input_range.h"
#include "design/legs.h"
#include "design/parts_on_hand.h"
#include "design/question.h"
#include "design/thresholds.h"
#include "fuzz/fuzz_input.h"

namespace {

using namespace merantok;
using namespace merantok::design;
using fuzz::Take;

// Beyond a dozen values (some 170 elements with both pairs) the plain
// enumeration is too slow to compare at a fuzzer's pace.
constexpr int kMaxValues = 12;
// The string's plain enumeration is cubic: five values (35 elements with
// both pairs) at the most.
constexpr int kMaxStringValues = 5;
// The list-length bytes that ask for the thresholds job.
constexpr std::uint8_t kThresholdsFrom = 240;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "design_jobs_fuzz: %s\n", what.c_str());
  std::abort();
}

class Tquantities {
 public:
  Tquantities(const std::uint8_t*& data, std::size_t& size) : data_(data), size_(size) {
    raw_ = Take<std::uint32_t>(data_, size_);
  }
  // A value from `low` to `high`, spread evenly in its logarithm, or where
  // the flag asks any float at all.
  float Next(double low, double high) {
    if ((raw_ >> (taken_++ % 32)) & 1)
      return std::bit_cast<float>(Take<std::uint32_t>(data_, size_));
    const double share = Take<std::uint16_t>(data_, size_) / 65535.0;
    return static_cast<float>(low * std::pow(high / low, share));
  }
  // A value that may be 0: the lowest of its range means 0.
  float NextOrZero(double low, double high) {
    const float v = Next(low, high);
    return v == static_cast<float>(low) ? 0 : v;
  }

 private:
  const std::uint8_t*& data_;
  std::size_t& size_;
  std::uint32_t raw_ = 0;
  int taken_ = 0;
};

std::array<float, 7> Stored(const TfeedbackDesign& d) {
  return {d.Vout, d.error, d.worst_low, d.worst_high, d.current, d.Pupper, d.Plower};
}
std::array<float, 9> Stored(const TinputRangeDesign& d) {
  return {d.Vmin, d.Vmax, d.worst_low, d.worst_high, d.use, d.Ri, d.current, d.Pupper, d.Plower};
}
std::array<float, 12> Stored(const TthresholdsDesign& d) {
  return {d.trip1,      d.trip2,       d.error1,  d.error2, d.worst1_low, d.worst1_high,
          d.worst2_low, d.worst2_high, d.current, d.Pupper, d.Pmiddle,    d.Plower};
}

// The same elements with the same stored floats, bit for bit.
template <class Trecord>
bool SameDesigns(const std::vector<Trecord>& a, const std::vector<Trecord>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (job::PlaceOf(a[k]) != job::PlaceOf(b[k])) return false;
    const auto mine = Stored(a[k]), theirs = Stored(b[k]);
    for (std::size_t f = 0; f < mine.size(); ++f) {
      if (std::bit_cast<std::uint32_t>(mine[f]) != std::bit_cast<std::uint32_t>(theirs[f])) {
        return false;
      }
    }
  }
  return true;
}

// The catalogue from the rest of the input, and the parts on hand over it
// as `hand` asks: bit 0 the stock (repeated values merged, each owned as
// often as listed), bit 1 a board of every third value from the one bits
// 4 and 5 pick, bit 2 ranking by new values with it.
struct ThandLegs {
  Tlegs legs;
  TpartsOnHand on_hand;
};
ThandLegs Legs(const std::uint8_t*& data, std::size_t& size, bool parallel, bool series,
               std::uint8_t hand, int most = kMaxValues) {
  auto table = CreateTable();
  while (size >= 2 && table->count < most) AddSingle(*table, 1 + Take<std::uint16_t>(data, size));
  std::vector<std::int32_t> owned;
  if (hand & 1) {
    TstockedSingles stocked = MergeRepeated(*table);
    table = std::move(stocked.singles);
    owned = std::move(stocked.owned);
  }
  ThandLegs made{BuildLegs(*table, parallel, series), {}};
  std::vector<TboardValue> board;
  for (std::int32_t c = (hand >> 4) % 3; c < table->count; c += 3) {
    board.push_back({std::string(table->cells[c].name), table->cells[c].value});
  }
  made.on_hand = TpartsOnHand(made.legs, std::move(owned), board, (hand & 2) != 0);
  made.on_hand.by_new = (hand & 6) == 6;
  return made;
}

template <class Tdiagnosed>
bool SameDiagnosis(const Tdiagnosed& a, const Tdiagnosed& b) {
  if (a.rejected != b.rejected || a.accepted != b.accepted) return false;
  if (a.near_misses.size() != b.near_misses.size()) return false;
  for (std::size_t k = 0; k < a.near_misses.size(); ++k) {
    const auto &x = a.near_misses[k], &y = b.near_misses[k];
    if (job::PlaceOf(x.design) != job::PlaceOf(y.design) || x.limit != y.limit ||
        std::bit_cast<std::uint64_t>(x.excess) != std::bit_cast<std::uint64_t>(y.excess)) {
      return false;
    }
  }
  return true;
}

// Runs both searches and both diagnoses; an input error from either must
// come from both, with a message.
template <class Tquestion, class Tresult, class Tdiagnosed>
void Compare(const Tlegs& legs, const Tquestion& q, const TpartsOnHand& on_hand,
             Tresult (*design)(const Tlegs&, const Tquestion&, TsearchCounts*, const TpartsOnHand&),
             Tresult (*plain)(const Tlegs&, const Tquestion&, const TpartsOnHand&),
             Tdiagnosed (*diagnose)(const Tlegs&, const Tquestion&, const TpartsOnHand&),
             Tdiagnosed (*diagnose_plain)(const Tlegs&, const Tquestion&, const TpartsOnHand&)) {
  Tresult pruned, every;
  try {
    pruned = design(legs, q, nullptr, on_hand);
  } catch (const EDesignInput& error) {
    if (std::string(error.what()).empty()) Fail("an input error without a message");
    try {
      plain(legs, q, on_hand);
    } catch (const EDesignInput&) {
      return;
    }
    Fail("the plain search takes a question the pruned one refuses");
  }
  every = plain(legs, q, on_hand);
  if (!SameDesigns(pruned.designs, every.designs)) Fail("the pruned search differs from all");
  if (pruned.diagnosis.has_value() != every.diagnosis.has_value()) Fail("a diagnosis missing");
  if (every.diagnosis && !SameDiagnosis(*pruned.diagnosis, *every.diagnosis)) {
    Fail("the diagnosis differs from every design measured");
  }
  if (!SameDiagnosis(diagnose(legs, q, on_hand), diagnose_plain(legs, q, on_hand))) {
    Fail("the diagnosis alone differs from every design measured");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto choice = Take<std::uint8_t>(data, size);
  const auto length = Take<std::uint8_t>(data, size);
  const std::size_t top = 1 + length % 40;
  const auto hand = Take<std::uint8_t>(data, size);
  Tquantities take(data, size);
  Tlimits limits{take.Next(1e-6, 10), take.NextOrZero(0.001, 60)};
  const bool parallel = choice & 0x40, series = choice & 0x80;

  if (length >= kThresholdsFrom) {
    TthresholdsRequest q;
    q.pin1 = take.Next(0.1, 10);
    q.pin2 = choice & 1 ? q.pin1 : take.Next(0.1, 10);
    // Mostly trips the string can meet, now and then a pin at or above its
    // trip point or trips that need no middle element.
    q.trip1 = q.pin1 * take.Next(0.9, 30);
    q.trip2 = q.trip1 * q.pin2 / q.pin1 * take.Next(0.9, 10);
    q.deviation = take.NextOrZero(1e-5, 2);
    q.pin_tolerance = take.NextOrZero(1e-4, 1);
    if (choice & 2) q.worst_within = take.NextOrZero(1e-4, 2);
    if (choice & 4) q.current_max = take.Next(1e-4, 1e3);
    q.limits = limits;
    q.key = static_cast<TthresholdsKey>((choice >> 3 & 7) % 4);
    q.top = top;
    const ThandLegs made = Legs(data, size, parallel, series, hand, kMaxStringValues);
    if (made.legs.Count() == 0) return 0;
    Compare(made.legs, q, made.on_hand, DesignThresholds, DesignThresholdsPlain, DiagnoseThresholds,
            DiagnoseThresholdsPlain);
    return 0;
  }

  if (choice & 1) {
    TinputRangeRequest q;
    q.Vin_max = take.Next(0.1, 1000);
    q.Vin_min = q.Vin_max * take.NextOrZero(0.001, 1);
    q.full_scale = q.Vin_max * take.Next(0.01, 2);
    q.deviation = take.NextOrZero(1e-4, 1);
    if (choice & 2) q.Rload = take.Next(1, 1e9);
    if (choice & 4) q.RiMax = take.Next(1, 1e7);
    if ((choice ^ (choice >> 1)) & 4) q.current_max = take.Next(1e-4, 1e3);
    q.limits = limits;
    q.key = static_cast<TinputRangeKey>((choice >> 3 & 7) % 5);
    q.top = top;
    const ThandLegs made = Legs(data, size, parallel, series, hand);
    if (made.legs.Count() == 0) return 0;
    Compare(made.legs, q, made.on_hand, DesignInputRange, DesignInputRangePlain, DiagnoseInputRange,
            DiagnoseInputRangePlain);
    return 0;
  }
  TfeedbackRequest q;
  q.Vref = take.Next(0.1, 10);
  q.Vref_tolerance = take.NextOrZero(1e-4, 0.5);
  q.reference = choice & 2 ? TfeedbackReference::kTop : TfeedbackReference::kBottom;
  const float pin = take.NextOrZero(1e-10, 1e-3) * (choice & 4 ? -1 : 1);
  q.Ipin_min = std::fmin(pin, pin * take.NextOrZero(1e-3, 1));
  q.Ipin_max = std::fmax(pin, pin * take.NextOrZero(1e-3, 1));
  q.Vout = q.Vref * take.Next(0.5, 50);
  q.deviation = take.NextOrZero(1e-5, 2);
  if (choice & 0x20) q.worst_within = take.NextOrZero(1e-4, 2);
  if ((choice ^ (choice >> 2)) & 2) q.ratio = take.NextOrZero(0.1, 1000);
  q.limits = limits;
  q.key = static_cast<TfeedbackKey>((choice >> 3 & 7) % 4);
  q.top = top;
  const ThandLegs made = Legs(data, size, parallel, series, hand);
  if (made.legs.Count() == 0) return 0;
  Compare(made.legs, q, made.on_hand, DesignFeedback, DesignFeedbackPlain, DiagnoseFeedback,
          DiagnoseFeedbackPlain);
  return 0;
}
