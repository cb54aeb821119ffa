// Which lower elements the fast search evaluates for an upper element: the
// window of the elements sorted by value whose voltages (and, where that is
// safe, internal resistance) can still pass. The margins that make skipping
// an element safe are argued in screening.cpp, beside the arithmetic.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "catalogue/design.h"
#include "catalogue/element_table.h"
#include "host/float_ops.h"

namespace merantok::fast {

// What the screening compares with, and the elements sorted by value.
struct Tscreen {
  bool active = false;  // false: every combination is evaluated
  Ext Vin = 0, Rload = 0;
  Ext VoHigh = 0;  // unloaded outputs at or above are certainly rejected
  Ext VoLow = 0;   // loaded outputs at or below are certainly rejected
  Ext RiHigh = std::numeric_limits<Ext>::infinity(), RiLow = -std::numeric_limits<Ext>::infinity();
  std::vector<float> sorted_values;  // ascending
  std::vector<std::int32_t> sorted_index;
  std::vector<float> values;  // by table index
};

// Decides what may be skipped. A combination is skipped only when it is
// certain to be rejected before anything in its evaluation can fault, so
// wherever a zero, a negative value or an extreme magnitude could make a
// skipped combination fault or pass, nothing is skipped (active is false).
Tscreen PlanScreen(const Txset& MainTable, const Tsearch& search);

// Positions in value order, last excluded.
struct Twindow {
  std::int32_t first, last;
};

// The lower elements of an active screen that an upper element of this value
// may pass with; every element outside is certainly rejected.
Twindow Window(const Tscreen& screen, float upper_value);

// The same window, with each boundary searched for only within `hint` when
// the positions just outside it are found rejected (hint.last itself, and
// the one before hint.first); where they are not, that search covers every
// element as above. Elements outside the result are as certainly rejected.
Twindow Window(const Tscreen& screen, float upper_value, Twindow hint);

// Whether an active screen certainly rejects every lower element of any value
// with this upper element: `probe`, a value the tests reject both from above
// and from below, proves it, since every larger value is then rejected from
// above and every smaller one from below; at or beyond the table's largest
// value the test from below is enough, at or below its smallest the one from
// above. Any other probe proves nothing.
bool RejectsEveryValue(const Tscreen& screen, float upper_value, float probe);

}  // namespace merantok::fast
