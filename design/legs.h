// The legs a divider may use in either position: the single resistors, the
// program's parallel pairs, and series pairs, in one element table.
#pragma once

#include <cstdint>
#include <memory>

#include "catalogue/element_table.h"

namespace merantok::design {

// The most singles whose pairs (self-pairs included) the program's pair
// table holds; series pairs keep to the same count.
inline constexpr std::int32_t kMaxPairedSingles = 990;

enum class Tgroup { kSingles, kParallel, kSeries };
inline constexpr int kGroups = 3;

struct Tlegs {
  // Singles, then parallel pairs, then series pairs; cells beyond the
  // program's capacity when both kinds of pairs are asked for.
  Txset table;
  std::unique_ptr<Txset> pairs;          // holds the parallel pairs' names
  std::int32_t begin[kGroups + 1] = {};  // group g is cells begin[g] to begin[g + 1] - 1

  std::int32_t Count() const { return begin[kGroups]; }
  static int Resistors(Tgroup group) { return group == Tgroup::kSingles ? 1 : 2; }
  Tgroup GroupOf(std::int32_t cell) const {
    return cell < begin[1] ? Tgroup::kSingles
                           : (cell < begin[2] ? Tgroup::kParallel : Tgroup::kSeries);
  }
};

// The series pair of cells i and j (j from i on): "(" name(j) "+" name(i) ")",
// the sum in extended precision stored as a float, and the current-based
// dissipation of a single taken on the larger member.
Tcell SeriesPair(const Tcell& outer, const Tcell& inner, Tnames& names);

// EDesignInput when pairs are asked for and there are more than
// kMaxPairedSingles singles.
Tlegs BuildLegs(const Txset& singles, bool parallel, bool series);

// The singles a cell is made of, as cells of the singles' group: the cell
// itself for a single, both members of a pair (the first the earlier in the
// table, which its name gives last).
struct Tmembers {
  std::int32_t count = 0;
  std::int32_t single[2] = {};
};
Tmembers MembersOf(const Tlegs& legs, std::int32_t cell);
// The same from the groups' bounds alone (Tlegs::begin).
Tmembers MembersOf(const std::int32_t (&begin)[kGroups + 1], std::int32_t cell);

}  // namespace merantok::design
