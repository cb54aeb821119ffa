// The thresholds job: a string of three elements from the input to ground,
// upper, middle and lower, whose two taps drive two comparator pins. The
// input trips pin 1 (the tap above the middle element) and pin 2 (the tap
// above the lower one) at
//
//   trip1 = V1 (U + M + L) / (M + L),   trip2 = V2 (U + M + L) / L
//
// The arithmetic, as the divider job's: each quantity in extended precision
// from its operands, stored as a float where it is named.
//   Once per question:
//     t        = 0.01 TolPercent                       stored, as the divider job's
//     V1low    = V1 (1 - pin tolerance), V1high = V1 (1 + pin tolerance)    stored
//     V2low, V2high likewise                           stored
//     Vtop     = the higher of the two trip targets: where current and dissipation are taken
//   Per design (Uh = U (1 + t), Ul = U (1 - t), and so on, unstored):
//     trip1    = V1 (U + M + L) / (M + L)              stored
//     trip2    = V2 (U + M + L) / L                    stored
//     error1   = 100 (trip1 - target1) / target1       stored, percent; error2 likewise
//     worst1_high = V1high (Uh + Ml + Ll) / (Ml + Ll)  stored
//     worst1_low  = V1low (Ul + Mh + Lh) / (Mh + Lh)   stored
//     worst2_high = V2high (Uh + Mh + Ll) / Ll         stored
//     worst2_low  = V2low (Ul + Ml + Lh) / Lh          stored
//     Id       = Vtop / (U + M + L)                    stored, A
//     current  = 1000 Id                               stored, mA
//     P of each element: its kind's rule (the divider job's) with Id R across it and Id through it
// trip1 rises with U and the pin and falls with M and L; trip2 rises with U,
// M and the pin and falls with L: the worst case's extremes lie at those
// corners.
//
// The limits compare the stored values in extended precision: each trip
// against target (1 -+ deviation) and each worst-case end against target
// (1 -+ worst-within), passing at the edges; the current against the most
// allowed (passing at it); each dissipation against P (failing at it). A
// stored quantity lies within 2^-21 of the scale of its terms of the exact
// value of its formula from the question's floats.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "catalogue/design.h"
#include "design/job_search.h"
#include "design/legs.h"
#include "design/parts_on_hand.h"

namespace merantok::design {

enum class TthresholdsKey {
  kError,    // the larger of |error1| and |error2|
  kWorst,    // the larger distance of a worst-case end from its target, in percent of it
  kCurrent,  // the current at the higher trip point, least first
  kParts,    // resistors used, then kError
};

// The question, in the units the design question stores (question.h).
struct TthresholdsRequest {
  float trip1 = 0, trip2 = 0;         // V at the input
  float pin1 = 0, pin2 = 0;           // V at the taps
  float deviation = 0;                // a fraction: each trip point's nominal window
  float pin_tolerance = 0;            // a fraction: the pins' thresholds' tolerance
  std::optional<float> worst_within;  // a fraction: the worst case's window
  std::optional<float> current_max;   // mA at the higher trip point
  Tlimits limits;                     // P in W, T in percent
  TthresholdsKey key = TthresholdsKey::kError;
  std::size_t top = 10;
};

struct TthresholdsDesign {
  std::int32_t upper = 0, middle = 0, lower = 0;  // cells of the legs' table
  std::string_view upper_name, middle_name, lower_name;
  int parts = 0;
  float trip1 = 0, trip2 = 0;                                              // V, nominal
  float error1 = 0, error2 = 0;                                            // percent of the targets
  float worst1_low = 0, worst1_high = 0, worst2_low = 0, worst2_high = 0;  // V
  float current = 0;                          // mA at the higher trip point
  float Pupper = 0, Pmiddle = 0, Plower = 0;  // W at the higher trip point
  // Its values not on the board, when a board list is given.
  std::vector<std::string_view> new_values;
};

// The string's elements, as the parts on hand count them.
inline std::array<std::int32_t, 3> ElementsOf(const TthresholdsDesign& d) {
  return {d.upper, d.middle, d.lower};
}

// In the order the diagnosis counts them. For each: what a near miss's
// value and threshold are, and what pass_with gives.
enum class TthresholdsLimit {
  kTrip1,   // trip1 outside its window: V, the nearer edge; the least deviation (a fraction)
  kTrip2,   // likewise for trip2
  kWorst1,  // a worst-case end of trip1 outside its window: V; the least worst-within
  kWorst2,  // likewise for trip2
  kCurrentAboveMax,  // the current above the most allowed: mA; the least that allows it
  kUpperPower,       // U's dissipation at or above P: W; the dissipation, P must exceed it
  kMiddlePower,      // M's likewise
  kLowerPower,       // L's likewise
};
inline constexpr int kThresholdsLimits = 8;

using TthresholdsNearMiss = TjobNearMiss<TthresholdsDesign, TthresholdsLimit>;
using TthresholdsDiagnosis = TjobDiagnosis<TthresholdsDesign, TthresholdsLimit, kThresholdsLimits>;

// The limit's JSON-style name and its words.
const TjobLimitText& ThresholdsLimitText(TthresholdsLimit limit);

using TthresholdsResult = TjobResult<TthresholdsDesign, TthresholdsDiagnosis>;

// The best designs and, when none passes, why. EDesignInput for a question
// out of the ranges the search computes in (voltages from 1 uV to 1 MV, a
// pin's threshold at or above its trip point, trips that would need a
// middle element of zero or less, a tolerance below 100 %, ...).
// With `on_hand`, only the strings its stock holds, ranked by new values
// first with its `by_new`, each naming its new values.
TthresholdsResult DesignThresholds(const Tlegs& legs, const TthresholdsRequest& request,
                                   TsearchCounts* counts = nullptr,
                                   const TpartsOnHand& on_hand = {});

// The same from every string in table order, nothing passed over.
TthresholdsResult DesignThresholdsPlain(const Tlegs& legs, const TthresholdsRequest& request,
                                        const TpartsOnHand& on_hand = {});

// The diagnosis alone, whether or not anything passes.
TthresholdsDiagnosis DiagnoseThresholds(const Tlegs& legs, const TthresholdsRequest& request,
                                        const TpartsOnHand& on_hand = {});
TthresholdsDiagnosis DiagnoseThresholdsPlain(const Tlegs& legs, const TthresholdsRequest& request,
                                             const TpartsOnHand& on_hand = {});

}  // namespace merantok::design
