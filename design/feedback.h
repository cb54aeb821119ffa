// The feedback job: the divider that sets a regulator's output, the
// regulator holding the tap at its reference.
//
//   Vout = Vref (1 + R_other / R_ref) + I_pin R_other
//
// R_ref is the element the reference stands across: the lower one with the
// reference at the bottom (a feedback pin to ground), the upper one with it
// at the top (between the output and an adjust pin). The pin current adds to
// R_other's current: into a feedback pin, out of an adjust pin.
//
// The arithmetic, as the divider job's: each quantity in extended precision
// from its operands, stored as a float where it is named.
//   Once per question:
//     t        = 0.01 TolPercent                      stored, as the divider job's
//     VrefLow  = Vref (1 - Vref tolerance)            stored
//     VrefHigh = Vref (1 + Vref tolerance)            stored
//     Ipin     = (I_pin MIN + I_pin MAX) / 2          stored: the nominal pin current
//   Once per R_ref element:
//     Iref     = Vref / R_ref                         stored, A
//     Iother   = Iref + Ipin                          stored, A: R_other's current
//     current  = 1000 Iref                            stored, mA
//     P of R_ref: its kind's rule (the divider job's) with Vref across it and Iref through it
//   Per design:
//     Vout     = Vref (1 + R_other / R_ref) + Ipin R_other                stored
//     error    = 100 (Vout - wanted) / wanted                             stored, percent
//     worst_high = the larger of VrefHigh (1 + Rc / (R_ref (1 - t))) + I_pin MAX Rc
//                  over Rc = R_other (1 - t) and R_other (1 + t)          stored
//     worst_low  = the smaller of VrefLow (1 + Rc / (R_ref (1 + t))) + I_pin MIN Rc
//                  over the same two Rc                                   stored
//     P of R_other: its kind's rule with Vout - Vref across it and Iother through it
// The corners' values stay unstored. They are the worst case's extremes:
// Vout rises with Vref (by 1 + R_other / R_ref) and with I_pin (by R_other)
// and falls with R_ref, whatever R_other is, and is linear in R_other, so its
// extremes over the box lie at those corners.
//
// The limits compare the stored values: the deviations (Vout - wanted) /
// wanted and the worst case's alike in extended precision, unstored, against
// the deviation asked (passing at it, as the divider job's window); Iref
// against K times the largest |I_pin| (a product of two floats, exact in
// extended); each dissipation against P (failing at it, as the divider's).
// A stored quantity lies within 2^-21 of the scale of its terms (the sum of
// their magnitudes) of the exact value of its formula from the question's
// floats: at most three stores feed it, each 2^-24, squared at most once.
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

enum class TfeedbackReference { kBottom, kTop };

enum class TfeedbackKey {
  kError,    // |Vout - wanted|
  kWorst,    // the larger distance of worst_low and worst_high from the wanted output
  kCurrent,  // the current through R_ref, least first
  kParts,    // resistors used, then kError
};

// The question, in the units the design question stores (question.h).
struct TfeedbackRequest {
  float Vref = 0;            // V, typical
  float Vref_tolerance = 0;  // a fraction, 0.01 for 1 %
  TfeedbackReference reference = TfeedbackReference::kBottom;
  float Ipin_min = 0, Ipin_max = 0;   // A; one value: both the same
  float Vout = 0;                     // V wanted
  float deviation = 0;                // a fraction: the nominal output's window
  std::optional<float> worst_within;  // a fraction: the worst case's window
  // K: Iref at least K times the largest |I_pin|; 100 when a pin current is
  // given and K is not, no limit without a pin current.
  std::optional<float> ratio;
  Tlimits limits;  // P in W, T in percent
  TfeedbackKey key = TfeedbackKey::kError;
  std::size_t top = 10;
};

struct TfeedbackDesign {
  std::int32_t upper = 0, lower = 0;  // cells of the legs' table
  std::string_view upper_name, lower_name;
  int parts = 0;
  float Vout = 0;                       // V, nominal
  float error = 0;                      // percent of the wanted output
  float worst_low = 0, worst_high = 0;  // V
  float current = 0;                    // mA through R_ref, nominal
  float Pupper = 0, Plower = 0;         // W
  // Its values not on the board, when a board list is given (ElementsOf).
  std::vector<std::string_view> new_values;
};

// In the order the diagnosis counts them. For each: what a near miss's
// value and threshold are, and what pass_with gives.
enum class TfeedbackLimit {
  kRatio,           // Iref below K |I_pin|: A; the largest K with which it passes
  kReferencePower,  // R_ref's dissipation at or above P: W; the dissipation, P must exceed
  kAboveWindow,     // Vout above the window: V; the least deviation (a fraction) that takes it
  kBelowWindow,     // Vout below the window: likewise
  kWorstAbove,      // worst_high above the worst-case window: V; the least worst-within fraction
  kWorstBelow,      // worst_low below it: likewise
  kOtherPower,      // R_other's dissipation at or above P: W; as kReferencePower
};
inline constexpr int kFeedbackLimits = 7;

using TfeedbackNearMiss = TjobNearMiss<TfeedbackDesign, TfeedbackLimit>;
using TfeedbackDiagnosis = TjobDiagnosis<TfeedbackDesign, TfeedbackLimit, kFeedbackLimits>;

// The limit's JSON-style name and its words.
const TjobLimitText& FeedbackLimitText(TfeedbackLimit limit);

using TfeedbackResult = TjobResult<TfeedbackDesign, TfeedbackDiagnosis>;

// The best designs and, when none passes, why. EDesignInput for a question
// out of the ranges the search computes in (voltages from 1 uV to 1 MV,
// pin currents to 1 A, a tolerance below 100 %, ...).
// With `on_hand`, only the designs its stock holds, ranked by new values
// first with its `by_new`, each naming its new values.
TfeedbackResult DesignFeedback(const Tlegs& legs, const TfeedbackRequest& request,
                               TsearchCounts* counts = nullptr, const TpartsOnHand& on_hand = {});

// The same from every design in table order, nothing passed over.
TfeedbackResult DesignFeedbackPlain(const Tlegs& legs, const TfeedbackRequest& request,
                                    const TpartsOnHand& on_hand = {});

// The diagnosis alone, whether or not anything passes.
TfeedbackDiagnosis DiagnoseFeedback(const Tlegs& legs, const TfeedbackRequest& request,
                                    const TpartsOnHand& on_hand = {});
TfeedbackDiagnosis DiagnoseFeedbackPlain(const Tlegs& legs, const TfeedbackRequest& request,
                                         const TpartsOnHand& on_hand = {});

}  // namespace merantok::design
