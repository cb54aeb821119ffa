/*
 * Turns one command-line option at a time, a name and its text, into a setting of the ranking
 * criteria or the list length. TakeRankingOption finds the name's index in kRankingOptions and
 * takes that index as a TrankingOption; a key then goes through KeyNamed, a count through
 * TopCount, and a limit through Limit and QuantityDecimal to an exact decimal. Bad values leave as
 * exceptions, worded by the caller's dialect for keys and counts. CheckRiFilters compares two
 * limits, so it belongs after the last option has been taken.
 */
#include "ranking/ranking_options.h"

#include <iterator>
#include <utility>

#include "report_line/report_number.h"

namespace merantok::report {

namespace {

// KeyNames lists the keys in this order, and the last entry is the one that follows the last
// separator.
constexpr std::pair<std::string_view, Tkey> kKeys[] = {
    {"error", Tkey::kError}, {"worst", Tkey::kWorst}, {"current", Tkey::kCurrent},
    {"ri", Tkey::kRi},       {"parts", Tkey::kParts},
};

// A filter's limit, 0 or above, in the filter's unit.
Tdecimal Limit(std::string_view name, std::string_view value, const TrankingOptionName& option) {
  return QuantityDecimal(quantity::Read(name, value, *option.kind, quantity::Tsign::kNotNegative),
                         option.power);
}

}  // namespace

Tdecimal QuantityDecimal(const quantity::Tscanned& q, int power) {
  const int exponent = quantity::ExponentIn(q, power, power);
  // The length comes from the digits and the exponent before any text is built, so 1e70 is refused
  // without writing out its zeros.
  if (quantity::PlainLength(q.digits, exponent) > kMaxNumberText) {
    quantity::Refuse(q, "more digits than an exact decimal of the report holds");
  }
  return Tdecimal::Of(quantity::PlainDecimal(q.digits, exponent, q.negative));
}

std::optional<Tkey> KeyNamed(std::string_view name) {
  for (const auto& [each, key] : kKeys) {
    if (each == name) return key;
  }
  return std::nullopt;
}

std::string KeyNames(std::string_view last_separator) {
  std::string names;
  for (std::size_t k = 0; k < std::size(kKeys); ++k) {
    if (k > 0) names += k + 1 == std::size(kKeys) ? last_separator : ", ";
    names += kKeys[k].first;
  }
  return names;
}

std::optional<std::size_t> TopCount(std::string_view text) {
  // Stays 0 for empty text, which the range check after the loop refuses.
  std::size_t value = 0;
  for (char c : text) {
    // Past kMaxTop already: no more digits make it a count.
    if (c < '0' || c > '9' || value > kMaxTop) return std::nullopt;
    // value is at most kMaxTop here, so the result is at most 10 * 1000 + 9 = 10009 and cannot
    // overflow.
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  if (value < 1 || value > kMaxTop) return std::nullopt;
  return value;
}

bool TakeRankingOption(std::string_view name, std::string_view value,
                       const TrankingDialect& dialect, Tcriteria& criteria, std::size_t& top) {
  int found = -1;
  for (int k = 0; k < static_cast<int>(std::size(kRankingOptions)); ++k) {
    if (kRankingOptions[k].name == name) found = k;
  }
  if (found < 0) return false;
  // The index serves as the enum's value, so kRankingOptions must keep the order of
  // TrankingOption.
  const auto option = static_cast<TrankingOption>(found);
  const TrankingOptionName& named = kRankingOptions[found];
  Tfilters& filters = criteria.filters;
  switch (option) {
    case TrankingOption::kBy: {
      const std::optional<Tkey> key = KeyNamed(value);
      if (!key) throw cli::EUsage(dialect.not_a_key(value));
      criteria.key = *key;
      return true;
    }
    case TrankingOption::kTop: {
      const std::optional<std::size_t> count = TopCount(value);
      if (!count) throw cli::EUsage(dialect.not_a_count(value));
      top = *count;
      return true;
    }
    case TrankingOption::kSingles:
      filters.singles = true;
      return true;
    case TrankingOption::kMaxSpread:
      filters.max_spread = Limit(name, value, named);
      return true;
    case TrankingOption::kMaxCurrent:
      filters.max_current = Limit(name, value, named);
      return true;
    case TrankingOption::kRiMin:
    case TrankingOption::kRiMax:
      // Returns before Limit reads the value, so a tool with its own --ri-min may give it text
      // that is no resistance.
      if (!dialect.ri_filters) return false;
      (option == TrankingOption::kRiMin ? filters.ri_min : filters.ri_max) =
          Limit(name, value, named);
      return true;
  }
  return false;
}

void CheckRiFilters(const Tfilters& filters) {
  // Both ends are excluded: equal ends leave nothing between them.
  if (filters.ri_min && filters.ri_max && !(*filters.ri_min < *filters.ri_max)) {
    throw cli::EUsage("--ri-min is not below --ri-max: no configuration could pass");
  }
}

}  // namespace merantok::report
