// One upper/lower combination: the divider's voltages, current, internal
// resistance and dissipation, the acceptance tests, and the tolerance spread.
#pragma once

#include <cstdint>

#include "catalogue/design.h"
#include "catalogue/element_table.h"
#include "host/float_ops.h"

namespace merantok {

// 0.01 in the extended format: 2^70 / 100 rounded to nearest, times 2^-70.
constexpr Ext kHundredth = ExtConstant(false, 0x3FF8, 0xA3D7'0A3D'70A3'D70A);

// Each formula is evaluated in extended precision from its operands and
// rounded where it is stored under its name; the two relative deviations stay
// unstored. The pieces below are the formulas and tests one by one, in the
// order the search uses them, so that whoever needs every quantity of a
// combination (the reasons of a reject) computes them exactly alike.
namespace divider {

inline float Vo(const Tdesign& d, Ext Rupper, Ext Rlower) {
  return Store(Quot(X(d.Vin) * Rlower, Rlower + Rupper));
}
inline bool AboveWindow(const Tdesign& d, float Vo) {
  return Quot(X(Vo) - X(d.Vout), X(d.Vout)) > X(d.Accuracy);
}
inline float Voload(const Tdesign& d, Ext Rupper, Ext lower_reciprocal) {
  const float Rpar = Store(Quot(1, lower_reciprocal + Quot(1, X(d.Rload))));
  return Store(Quot(X(d.Vin) * X(Rpar), X(Rpar) + Rupper));
}
inline bool BelowWindow(const Tdesign& d, float Voload) {
  return -1 * X(d.Accuracy) > Quot(X(Voload) - X(d.Vout), X(d.Vout));
}
inline float Ri(Ext Rupper, Ext lower_reciprocal) {
  return Store(Quot(1, lower_reciprocal + Quot(1, Rupper)));
}
inline float Id(const Tdesign& d, Ext Rupper, Ext Rlower) {
  return Store(Quot(X(d.Vin), Rlower + Rupper));
}
// A single resistor's dissipation is current-based; a pair's is taken
// across its smaller member. `V` is the voltage across the element.
inline float Dissipation(const Tcell& cell, Ext V, float Id) {
  return cell.single == 0 ? Store(Quot(V * V, X(cell.powerR)))
                          : Store(X(Id) * X(Id) * X(cell.powerR));
}

}  // namespace divider

// Returns whether the combination is accepted.
inline bool EvaluateDivider(const Tcell& upper, const Tcell& lower, const Tsearch& s,
                            Tdivider& out) {
  const Tdesign& d = s.design;
  const Ext Rupper = X(upper.value);
  const Ext Rlower = X(lower.value);

  const float Vo = divider::Vo(d, Rupper, Rlower);
  if (divider::AboveWindow(d, Vo)) return false;

  const Ext lower_reciprocal = Quot(1, Rlower);
  const float Voload = divider::Voload(d, Rupper, lower_reciprocal);
  if (divider::BelowWindow(d, Voload)) return false;

  const float Ri = divider::Ri(Rupper, lower_reciprocal);
  const float Id = divider::Id(d, Rupper, Rlower);
  const float Plower = divider::Dissipation(lower, X(Vo), Id);
  const float Pupper = divider::Dissipation(upper, X(d.Vin) - X(Vo), Id);

  if (Plower >= s.limits.Pmax) return false;
  if (Pupper >= s.limits.Pmax) return false;
  if (Ri <= d.RiMin) return false;
  if (Ri >= d.RiMax) return false;

  const float t = Store(kHundredth * X(s.limits.TolPercent));
  const float k = Store(Quot(Rupper, Rlower));
  const Ext T = X(t);
  const Ext K = X(k);
  out.Vo = Vo;
  out.Voload = Voload;
  out.Id = Id;
  out.Ri = Ri;
  out.SpreadUp = Store((Quot((1 + T) * (1 + K), (1 + K) + (1 - K) * T) - 1) * 100);
  out.SpreadDown = Store((Quot((1 - T) * (1 + K), (1 + K) - (1 - K) * T) - 1) * 100);
  return true;
}

// Every quantity a limit tests, computed even where the search would have
// stopped at an earlier test: for saying why a combination was rejected.
struct Tmeasured {
  float Vo, Voload, Ri, Id, Plower, Pupper;
};

inline Tmeasured MeasureDivider(const Tcell& upper, const Tcell& lower, const Tsearch& s) {
  const Tdesign& d = s.design;
  const Ext Rupper = X(upper.value);
  const Ext Rlower = X(lower.value);
  const Ext lower_reciprocal = Quot(1, Rlower);
  Tmeasured m;
  m.Vo = divider::Vo(d, Rupper, Rlower);
  m.Voload = divider::Voload(d, Rupper, lower_reciprocal);
  m.Ri = divider::Ri(Rupper, lower_reciprocal);
  m.Id = divider::Id(d, Rupper, Rlower);
  m.Plower = divider::Dissipation(lower, X(m.Vo), m.Id);
  m.Pupper = divider::Dissipation(upper, X(d.Vin) - X(m.Vo), m.Id);
  return m;
}

// The limits in the order the search tests them.
enum class Tlimit { kAboveUnloaded, kBelowLoaded, kLowerPower, kUpperPower, kRiAtMin, kRiAtMax };
inline constexpr int kLimits = 6;

// Bit (1 << limit) for every limit the measured combination fails.
inline unsigned FailedLimits(const Tmeasured& m, const Tsearch& s) {
  const Tdesign& d = s.design;
  const bool failed[kLimits] = {divider::AboveWindow(d, m.Vo),
                                divider::BelowWindow(d, m.Voload),
                                m.Plower >= s.limits.Pmax,
                                m.Pupper >= s.limits.Pmax,
                                m.Ri <= d.RiMin,
                                m.Ri >= d.RiMax};
  unsigned bits = 0;
  for (int limit = 0; limit < kLimits; ++limit) bits |= failed[limit] ? 1u << limit : 0u;
  return bits;
}

// Whether upper element i is due a progress line; moves LastProgress on when
// it is. The fraction i / n and the step stay in extended precision.
inline bool ProgressDue(std::int32_t i, std::int32_t n, float& LastProgress) {
  const Ext fraction = Quot(static_cast<Ext>(i), static_cast<Ext>(n));
  if (!(fraction > X(LastProgress) + kHundredth)) return false;
  LastProgress = Store(fraction);
  return true;
}

}  // namespace merantok
