// Why nothing passes: how many combinations each limit rejected first, and
// the nearest combinations that fail one or two limits, each with the least
// change of the question that makes it pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/design.h"
#include "design/legs.h"
#include "design/parts_on_hand.h"
#include "design/stop.h"
#include "resolver/divider.h"

namespace merantok::design {

// The JSON names of the limits, in the order the search tests them.
std::string_view LimitName(Tlimit limit);
// The same in words, for the text.
std::string_view LimitWords(Tlimit limit);
// The unit of the quantity a limit tests: "V", "W" or "ohm".
std::string_view LimitUnit(Tlimit limit);

// A value of the question that a near miss may change, as the command line
// names it.
enum class Tsetting { kPower, kLoad, kRiMin, kRiMax, kDeviation };
// "power", "load", "ri_min", "ri_max", "deviation".
std::string_view SettingName(Tsetting setting);
// The unit its value is in: "W", "ohm" or "%".
std::string_view SettingUnit(Tsetting setting);

// One value changed: the least with three significant digits that the tool,
// reading it back as it reads its options, makes the combination pass with.
struct TsettingChange {
  Tsetting setting;
  std::string value;  // a plain decimal in SettingUnit(setting)
  float stored;       // as the tool stores it
  double relative;    // (stored - the value asked) / the value asked
};

struct TnearMiss {
  std::int32_t upper, lower;
  unsigned failed;  // bit (1 << limit) for each limit it fails: one or two
  Tmeasured measured;
  // It fails under load only: without the load its output lies in the window.
  bool load_is_cause;
  std::vector<TsettingChange> changes;  // all of them together make it pass
  double size;                          // the largest |relative| of the changes
};

struct Tdiagnosis {
  std::uint64_t rejected[kLimits] = {};  // by the first limit that failed
  std::uint64_t accepted = 0;            // 0 when the design has no answer
  std::vector<TnearMiss> near_misses;    // the smallest change first
};

inline constexpr std::size_t kNearMisses = 5;

// Counts every ordered combination once. The screening's window gives the
// elements certainly rejected by a voltage test without evaluating them;
// the rest, and a few just outside for the near misses, are measured with
// the program's formulas. `stop`, when given, is asked now and then whether
// to give the count up. With `on_hand`, a near miss is one its stock holds.
Tdiagnosis Diagnose(const Tlegs& legs, const Tsearch& search, Tstop* stop = nullptr,
                    const TpartsOnHand* on_hand = nullptr);

// The same from every combination measured, for tests.
Tdiagnosis DiagnosePlain(const Tlegs& legs, const Tsearch& search, Tstop* stop = nullptr,
                         const TpartsOnHand* on_hand = nullptr);

// The search with one value of the question changed as the tool would store
// `value` (a plain decimal in SettingUnit(setting)). EDesignInput where the
// tool would refuse the value.
Tsearch WithSetting(const Tsearch& search, Tsetting setting, std::string_view value);

}  // namespace merantok::design
