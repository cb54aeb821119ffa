#include "catalogue_maker/log_spread.h"

#include <algorithm>
#include <cmath>

namespace merantok::maker {

std::vector<std::int32_t> LogValues(std::int64_t count, std::int64_t from, std::int64_t to) {
  std::vector<std::int64_t> spread(static_cast<std::size_t>(count));
  const long double low = std::log(static_cast<long double>(from));
  const long double span = std::log(static_cast<long double>(to)) - low;
  const long double steps = static_cast<long double>(count - 1);
  for (std::size_t i = 0; i < spread.size(); ++i) {
    const long double ideal = std::exp(low + span * (static_cast<long double>(i) / steps));
    spread[i] = std::llround(ideal);
  }
  // Near the low end the ideal values lie closer than 1 ohm: push them apart
  // upwards, then pull back whatever that pushed past the high end.
  spread.front() = from;
  for (std::size_t i = 1; i < spread.size(); ++i) {
    spread[i] = std::max(spread[i], spread[i - 1] + 1);
  }
  spread.back() = to;
  for (std::size_t i = spread.size() - 1; i-- > 0;) {
    spread[i] = std::min(spread[i], spread[i + 1] - 1);
  }
  std::vector<std::int32_t> values;
  values.reserve(spread.size());
  for (std::int64_t value : spread) values.push_back(static_cast<std::int32_t>(value));
  return values;
}

}  // namespace merantok::maker
