// The options that choose and filter the best configurations, as the report
// and design tools share them: their names, values and defaults, the keys'
// names, and what each sets in the criteria. Each tool gives them its own
// words in its help and its complaints; the filters' numbers are read in the
// one quantity grammar, with the units of their quantities.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "host/tool_cli.h"
#include "quantity/quantity.h"
#include "ranking/decimal.h"
#include "ranking/ranking.h"

namespace merantok::report {

// How many configurations are listed by default, and at most: a short list
// to read.
inline constexpr std::size_t kDefaultTop = 10;
inline constexpr std::size_t kMaxTop = 1000;

enum class TrankingOption { kBy, kTop, kSingles, kMaxSpread, kMaxCurrent, kRiMin, kRiMax };

// An option's name, its value's placeholder, its default as help shows it,
// and for a filter the quantity its limit is and the power of ten of that
// quantity's unit the limit is counted in (-3: milliamperes), which is also
// what a bare number means.
struct TrankingOptionName {
  std::string_view name;
  std::string_view value;
  std::string_view fallback;
  const quantity::Tkind* kind = nullptr;
  int power = 0;
};

inline constexpr TrankingOptionName kRankingOptions[] = {
    {"--by", "KEY", "error"},
    {"--top", "N", "10"},
    {"--singles", "", ""},
    {"--max-spread", "PCT", "", &quantity::kPercentage, 0},
    {"--max-current", "I", "", &quantity::kCurrent, -3},
    {"--ri-min", "OHMS", "", &quantity::kResistance, 0},
    {"--ri-max", "OHMS", "", &quantity::kResistance, 0},
};
static_assert(kDefaultTop == 10, "--top's default as help shows it");

// The option as a tool's table lists it, with that tool's words for it.
constexpr cli::Toption RankingOption(TrankingOption option, std::string_view meaning) {
  const TrankingOptionName& named = kRankingOptions[static_cast<int>(option)];
  return {named.name, named.value, meaning, named.fallback};
}

// The key a name gives: error, worst, current, ri or parts; none for any
// other name.
std::optional<Tkey> KeyNamed(std::string_view name);
// The keys' names in order, separated by ", " and the last one by
// `last_separator` (" or ").
std::string KeyNames(std::string_view last_separator);
// A count for --top, digits only, 1 to kMaxTop; none for anything else.
std::optional<std::size_t> TopCount(std::string_view text);

// How one tool words what is wrong with the ranking options' values.
struct TrankingDialect {
  // The complaints for a name that is no key and a value that is no count.
  std::string (*not_a_key)(std::string_view name);
  std::string (*not_a_count)(std::string_view text);
  // --ri-min and --ri-max are the filters of Ri, each end excluded as in
  // merantok's own window; without them those names are the tool's own.
  bool ri_filters = false;
};

// A quantity as an exact decimal, counted in units of 10^power of its unit
// (a bare number already is); throws quantity::EQuantity for more digits
// than a report number holds.
Tdecimal QuantityDecimal(const quantity::Tscanned& q, int power);

// Sets what one ranking option asks for: `name` given `value` (empty for
// --singles). False, with nothing set, for a name that is none of the
// dialect's ranking options; throws cli::EUsage for a value they cannot take.
bool TakeRankingOption(std::string_view name, std::string_view value,
                       const TrankingDialect& dialect, Tcriteria& criteria, std::size_t& top);

// Throws cli::EUsage for Ri filters no configuration could pass: --ri-min
// not below --ri-max.
void CheckRiFilters(const Tfilters& filters);

}  // namespace merantok::report
