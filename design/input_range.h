// The input-range job: the divider that brings an input varying from Vin MIN
// to Vin MAX into an ADC's full scale, using as much of it as it can without
// ever passing it.
//
// The arithmetic, as the divider job's: each quantity in extended precision
// from its operands, stored as a float where it is named. U is the upper
// element, L the lower, Rload the load (the ADC's input resistance) where
// there is one.
//   Once per question:
//     t        = 0.01 TolPercent                          stored, as the divider job's
//   Per design:
//     Rpar     = 1 / (1 / L + 1 / Rload)                  stored; L itself without a load
//     Vmax     = Vin MAX Rpar / (Rpar + U)                stored: the nominal output at MAX
//     Vmin     = Vin MIN Rpar / (Rpar + U)                stored
//     worst_high = Vin MAX Rh / (Rh + U (1 - t)), Rh = 1 / (1 / (L (1 + t)) + 1 / Rload)
//     worst_low  = Vin MAX Rl / (Rl + U (1 + t)), Rl = 1 / (1 / (L (1 - t)) + 1 / Rload)
//                  both stored, Rh and Rl not
//     Id       = Vin MAX / (U + Rpar)                     stored, A: the drain at MAX
//     current  = 1000 Id                                  stored, mA
//     Ri       = 1 / (1 / U + 1 / L + 1 / Rload)          stored
//     use      = 100 Vmax / full scale                    stored, percent
//     Ilower   = Vmax / L                                 stored, A
//     P of L: its kind's rule (the divider job's) with Vmax across it and Ilower through it
//     P of U: its kind's rule with Vin MAX - Vmax across it and Id through it
// The output rises with L and falls with U, and the load is the ADC's own,
// so the worst case's extremes at MAX lie at those corners.
//
// The limits compare the stored values: worst_high against the full scale
// (passing at it), Vmax against full scale (1 - deviation) in extended (passing
// at it), Ri against Ri max (failing at it), the current against the most
// allowed (passing at it), each dissipation against P (failing at it). A
// stored quantity lies within 2^-21 of the scale of its terms (the sum of
// their magnitudes; a difference's operands counted whole) of the exact
// value of its formula from the question's floats: at most three stores
// feed it, each 2^-24, squared at most once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "catalogue/design.h"
#include "design/job_search.h"
#include "design/legs.h"

namespace merantok::design {

enum class TinputRangeKey {
  kError,    // full scale - Vmax: the most of the ADC's codes used
  kWorst,    // the larger distance of worst_low and worst_high at MAX from full scale
  kCurrent,  // the current at MAX, least first
  kRi,       // Ri, least first
  kParts,    // resistors used, then kError
};

// The question, in the units the design question stores (question.h).
struct TinputRangeRequest {
  float Vin_min = 0, Vin_max = 0;    // V
  float full_scale = 0;              // V
  float deviation = 0;               // a fraction: how far below full scale Vmax may lie
  std::optional<float> Rload;        // ohms; none: no load
  std::optional<float> RiMax;        // ohms: the source impedance the ADC allows
  std::optional<float> current_max;  // mA at MAX
  Tlimits limits;                    // P in W, T in percent
  TinputRangeKey key = TinputRangeKey::kError;
  std::size_t top = 10;
};

struct TinputRangeDesign {
  std::int32_t upper = 0, lower = 0;  // cells of the legs' table
  std::string_view upper_name, lower_name;
  int parts = 0;
  float Vmin = 0, Vmax = 0;             // V, nominal, at MIN and at MAX
  float worst_low = 0, worst_high = 0;  // V at MAX
  float use = 0;                        // Vmax in percent of full scale
  float Ri = 0;                         // ohms
  float current = 0;                    // mA at MAX
  float Pupper = 0, Plower = 0;         // W at MAX
  // Its values not on the board, when a board list is given (ElementsOf).
  std::vector<std::string_view> new_values;
};

// In the order the diagnosis counts them. For each: what a near miss's
// value and threshold are, and what pass_with gives.
enum class TinputRangeLimit {
  kAboveFullScale,   // worst_high above full scale: V; the least full scale that takes it
  kBelowUse,         // Vmax below full scale (1 - deviation): V; the least deviation (a fraction)
  kRiAtMax,          // Ri at or above Ri max: ohms; the Ri, Ri max must exceed it
  kCurrentAboveMax,  // the current above the most allowed: mA; the least that allows it
  kUpperPower,       // U's dissipation at or above P: W; the dissipation, P must exceed it
  kLowerPower,       // L's likewise
};
inline constexpr int kInputRangeLimits = 6;

using TinputRangeNearMiss = TjobNearMiss<TinputRangeDesign, TinputRangeLimit>;
using TinputRangeDiagnosis = TjobDiagnosis<TinputRangeDesign, TinputRangeLimit, kInputRangeLimits>;

// The limit's JSON-style name and its words.
const TjobLimitText& InputRangeLimitText(TinputRangeLimit limit);

using TinputRangeResult = TjobResult<TinputRangeDesign, TinputRangeDiagnosis>;

// The best designs and, when none passes, why. EDesignInput for a question
// out of the ranges the search computes in (voltages from 1 uV to 1 MV, Vin
// MIN from 0 to Vin MAX, a deviation up to 100 %, a tolerance below 100 %,
// ...).
// With `on_hand`, only the designs its stock holds, ranked by new values
// first with its `by_new`, each naming its new values.
TinputRangeResult DesignInputRange(const Tlegs& legs, const TinputRangeRequest& request,
                                   TsearchCounts* counts = nullptr,
                                   const TpartsOnHand& on_hand = {});

// The same from every design in table order, nothing passed over.
TinputRangeResult DesignInputRangePlain(const Tlegs& legs, const TinputRangeRequest& request,
                                        const TpartsOnHand& on_hand = {});

// The diagnosis alone, whether or not anything passes.
TinputRangeDiagnosis DiagnoseInputRange(const Tlegs& legs, const TinputRangeRequest& request,
                                        const TpartsOnHand& on_hand = {});
TinputRangeDiagnosis DiagnoseInputRangePlain(const Tlegs& legs, const TinputRangeRequest& request,
                                             const TpartsOnHand& on_hand = {});

}  // namespace merantok::design
