// Why nothing passes: how many combinations each limit rejected first, and
// the nearest combinations that fail one limit only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/design.h"
#include "design/legs.h"
#include "design/stop.h"
#include "resolver/divider.h"

namespace merantok::design {

// The JSON names of the limits, in the order the search tests them.
std::string_view LimitName(Tlimit limit);
// The same in words, for the text.
std::string_view LimitWords(Tlimit limit);

struct TnearMiss {
  std::int32_t upper, lower;
  Tlimit limit;
  Tmeasured measured;
  double value;      // the quantity the limit tests: V, W or ohms
  double threshold;  // the limit's edge in the same unit
  double excess;     // how far beyond it, as a fraction of the threshold
};

struct Tdiagnosis {
  std::uint64_t rejected[kLimits] = {};  // by the first limit that failed
  std::uint64_t accepted = 0;            // 0 when the design has no answer
  std::vector<TnearMiss> near_misses;    // nearest first
};

inline constexpr std::size_t kNearMisses = 5;

// Counts every ordered combination once. The screening's window gives the
// elements certainly rejected by a voltage test without evaluating them;
// the rest, and a few just outside for the near misses, are measured with
// the program's formulas. `stop`, when given, is asked now and then whether
// to give the count up.
Tdiagnosis Diagnose(const Tlegs& legs, const Tsearch& search, Tstop* stop = nullptr);

// The same from every combination measured, for tests.
Tdiagnosis DiagnosePlain(const Tlegs& legs, const Tsearch& search, Tstop* stop = nullptr);

// The unit of the quantity a limit tests: "V", "W" or "ohm".
std::string_view LimitUnit(Tlimit limit);

}  // namespace merantok::design
