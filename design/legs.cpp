/*
 * Builds one table of candidate legs and leads a pair's cell back to the singles it joins.
 * BuildLegs lays out singles, then parallel pairs, then series pairs, and records where each group
 * starts in begin. MembersOf needs nothing but those bounds, because both kinds of pair follow the
 * same triangular order: member i with each j from i on. A change to that order in BuildLegs or
 * DeriveParallels has to be matched in MembersOf.
 */
#include "design/legs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "catalogue/parallel_pairs.h"
#include "design/question.h"
#include "host/errors.h"
#include "host/float_ops.h"

namespace merantok::design {

Tcell SeriesPair(const Tcell& outer, const Tcell& inner, Tnames& names) {
  Tcell pair;
  pair.value = Store(X(inner.value) + X(outer.value));
  // Both members carry the same current, so the larger resistance dissipates more and sets the
  // limit.
  pair.powerR = inner.value > outer.value ? inner.value : outer.value;
  pair.single = 1;
  pair.name = names.Keep("(", inner.name, "+", outer.name, ")");
  return pair;
}

Tlegs BuildLegs(const Txset& singles, bool parallel, bool series) {
  const std::int32_t n = singles.count;
  if ((parallel || series) && n > kMaxPairedSingles) {
    throw EDesignInput("pairs of " + std::to_string(n) + " values are too many: at most " +
                       std::to_string(kMaxPairedSingles) +
                       " values with --parallel or --series (use --from/--to or a shorter file)");
  }
  // Self-pairs count, so 3 singles give 3 * 4 / 2 = 6 pairs. The product is taken in 64 bits
  // because n has no upper limit when no pairs are asked for.
  const std::int64_t pair_count = std::int64_t{n} * (n + 1) / 2;
  Tlegs legs;
  legs.begin[1] = n;
  legs.begin[2] = legs.begin[1] + static_cast<std::int32_t>(parallel ? pair_count : 0);
  legs.begin[3] = legs.begin[2] + static_cast<std::int32_t>(series ? pair_count : 0);
  // The extra cell keeps the request above zero bytes, where calloc may return null and be taken
  // for exhausted memory.
  legs.table.cells.reset(
      static_cast<Tcell*>(std::calloc(static_cast<std::size_t>(legs.Count()) + 1, sizeof(Tcell))));
  if (!legs.table.cells) ThrowOutOfMemory();

  for (std::int32_t c = 0; c < n; ++c) {
    legs.table.cells[c] = singles.cells[c];
    legs.table.cells[c].name = legs.table.names.Keep(singles.cells[c].name);
  }
  legs.table.count = n;
  if (parallel) {
    // The parallel table stays in legs because the cells copied below still use its names. Its
    // count must equal pair_count, or the series cells would not start at begin[2].
    legs.pairs = CreateTable();
    DeriveParallels(singles, *legs.pairs);
    for (std::int32_t c = 0; c < legs.pairs->count; ++c) {
      legs.table.cells[legs.table.count++] = legs.pairs->cells[c];
    }
  }
  if (series) {
    for (std::int32_t i = 0; i < n; ++i) {
      for (std::int32_t j = i; j < n; ++j) {
        legs.table.cells[legs.table.count++] =
            SeriesPair(singles.cells[i], singles.cells[j], legs.table.names);
      }
    }
  }
  return legs;
}

Tmembers MembersOf(const Tlegs& legs, std::int32_t cell) { return MembersOf(legs.begin, cell); }

Tmembers MembersOf(const std::int32_t (&begin)[kGroups + 1], std::int32_t cell) {
  if (cell < begin[1]) return {1, {cell, cell}};
  const int group = cell < begin[2] ? 1 : 2;
  // Both kinds of pair hold member i with every j from i on, row after row:
  // row i starts at i n - i (i - 1) / 2.
  const std::int64_t n = begin[1];
  const std::int64_t k = cell - begin[group];
  const auto start = [n](std::int64_t i) { return i * n - i * (i - 1) / 2; };
  // The row is the smaller root of start(i) = k, that is of i * i - b * i + 2k = 0. With n = 3 and
  // k = 4, b is 7 and the root (7 - sqrt(17)) / 2 is about 1.44, so i = 1; start(1) = 3 then gives
  // j = 2.
  const double b = 2.0 * static_cast<double>(n) + 1;
  auto i = static_cast<std::int64_t>((b - std::sqrt(b * b - 8.0 * static_cast<double>(k))) / 2);
  // The square root is rounded and may land in a neighbouring row, so the estimate is clamped and
  // then stepped to the row that really holds k.
  i = std::max<std::int64_t>(0, std::min(i, n - 1));
  while (i > 0 && start(i) > k) --i;
  while (i + 1 < n && start(i + 1) <= k) ++i;
  const auto j = static_cast<std::int32_t>(i + (k - start(i)));
  return {2, {static_cast<std::int32_t>(i), j}};
}

}  // namespace merantok::design
