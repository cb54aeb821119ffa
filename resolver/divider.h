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
// unstored. Returns whether the combination is accepted.
inline bool EvaluateDivider(const Tcell& upper, const Tcell& lower, const Tsearch& s,
                            Tdivider& out) {
  const Tdesign& d = s.design;
  const Ext Rupper = X(upper.value);
  const Ext Rlower = X(lower.value);

  const float Vo = Store(Quot(X(d.Vin) * Rlower, Rlower + Rupper));
  if (Quot(X(Vo) - X(d.Vout), X(d.Vout)) > X(d.Accuracy)) return false;

  const Ext lower_reciprocal = Quot(1, Rlower);
  const float Rpar = Store(Quot(1, lower_reciprocal + Quot(1, X(d.Rload))));
  const float Voload = Store(Quot(X(d.Vin) * X(Rpar), X(Rpar) + Rupper));
  if (-1 * X(d.Accuracy) > Quot(X(Voload) - X(d.Vout), X(d.Vout))) return false;

  const float Ri = Store(Quot(1, lower_reciprocal + Quot(1, Rupper)));
  const float Id = Store(Quot(X(d.Vin), Rlower + Rupper));

  // A single resistor's dissipation is current-based; a pair's is taken
  // across its smaller member.
  const float Plower = lower.single == 0 ? Store(Quot(X(Vo) * X(Vo), X(lower.powerR)))
                                         : Store(X(Id) * X(Id) * X(lower.powerR));
  const Ext Vupper = X(d.Vin) - X(Vo);
  const float Pupper = upper.single == 0 ? Store(Quot(Vupper * Vupper, X(upper.powerR)))
                                         : Store(X(Id) * X(Id) * X(upper.powerR));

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

// Whether upper element i is due a progress line; moves LastProgress on when
// it is. The fraction i / n and the step stay in extended precision.
inline bool ProgressDue(std::int32_t i, std::int32_t n, float& LastProgress) {
  const Ext fraction = Quot(static_cast<Ext>(i), static_cast<Ext>(n));
  if (!(fraction > X(LastProgress) + kHundredth)) return false;
  LastProgress = Store(fraction);
  return true;
}

}  // namespace merantok
