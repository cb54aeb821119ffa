/*
 * Puts the legs in value order for the job scans, decides which of two designs ranks first, and
 * checks a question's limits. OrderLegs sorts once and fills the overall list and the groups'
 * lists in one pass, so all of them come out in value order.
 */
#include "design/job_search.h"

#include <algorithm>
#include <bit>
#include <string>

#include "design/question.h"
#include "host/float_ops.h"
#include "resolver/divider.h"

namespace merantok::design {

TjobOrder OrderLegs(const Tlegs& legs) {
  // Positive floats order as their bit patterns; the cell below them keeps
  // equal values in table order.
  const std::int32_t n = legs.Count();
  std::vector<std::uint64_t> keys(static_cast<std::size_t>(n));
  for (std::int32_t c = 0; c < n; ++c) {
    const float value = legs.table.cells[c].value;
    assert(value > 0 && "the catalogue readers refuse values of 0 ohms and below");
    // The value's bits take the upper half and the cell the lower, so one integer sort orders by
    // value and then by cell: 1.0 in cells 7 and 2 comes out as 2, 7.
    keys[c] = std::uint64_t{std::bit_cast<std::uint32_t>(value)} << 32 | std::uint32_t(c);
  }
  std::sort(keys.begin(), keys.end());
  TjobOrder order;
  order.all.reserve(keys.size());
  for (int g = 0; g < kGroups; ++g) {
    const auto size = static_cast<std::size_t>(legs.begin[g + 1] - legs.begin[g]);
    order.values[g].reserve(size);
    order.cells[g].reserve(size);
  }
  for (const std::uint64_t key : keys) {
    const auto cell = static_cast<std::int32_t>(key & 0xFFFF'FFFFu);
    const auto g = static_cast<int>(legs.GroupOf(cell));
    order.all.push_back(cell);
    order.values[g].push_back(std::bit_cast<float>(static_cast<std::uint32_t>(key >> 32)));
    order.cells[g].push_back(cell);
  }
  return order;
}

bool RanksAhead(const TjobRank& a, const TjobRank& b) {
  if (a.lead != b.lead) return a.lead < b.lead;
  if (a.value != b.value) return a.value < b.value;
  if (a.parts != b.parts) return a.parts < b.parts;
  // Table order differs for any two designs, so complete ties still have one fixed result.
  return a.order < b.order;
}

void RequireInRange(bool holds, std::string_view message) {
  if (!holds) throw EDesignInput(std::string(message));
}

float CheckedTolerance(const Tlimits& limits) {
  // A NaN fails these comparisons as well, and so throws.
  RequireInRange(limits.Pmax > 0 && limits.Pmax <= 1e9f,
                 "the power limit P must lie above 0 W and at most 1 GW");
  RequireInRange(limits.TolPercent >= 0 && limits.TolPercent < 100,
                 "the tolerance T must lie from 0 to below 100 %: at 100 % an element may "
                 "have no resistance at all");
  return Store(kHundredth * X(limits.TolPercent));
}

}  // namespace merantok::design
