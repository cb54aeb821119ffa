// What a catalogue holds, and its text as merantok reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/e_series.h"
#include "catalogue/log_spread.h"

namespace merantok::maker {

// The most singles whose parallel pairs, self-pairs included, still fit the
// element table next to them.
int MaxPairedSingles();

struct TmadeCatalogue {
  std::string remark;  // "# E24 series, 10 to 1M ohms, 250 mW, 5 %"
  std::int64_t power_milli = 0;
  std::int64_t tolerance_milli = 0;
  std::vector<std::int32_t> values;  // ascending, whole ohms
};

// The lowest value of a series that is a whole number of ohms with every
// value above it: 10 for two-digit series, 100 for three-digit ones.
std::int64_t LowestWholeOhms(const Eseries& series);

// Every value of the series from `from` to `to`, both included; `from` must
// be at least LowestWholeOhms.
std::vector<std::int32_t> SeriesValues(const Eseries& series, std::int64_t from, std::int64_t to);

// What a catalogue is made of: a series over a range of ohms or of decades,
// or a log spread over a range, with its power and tolerance.
struct TcatalogueRequest {
  const Eseries* series = nullptr;
  std::optional<std::int64_t> log;              // values, for a log spread
  std::optional<std::int64_t> from;             // ohms
  std::optional<std::int64_t> to;               // ohms
  std::optional<int> first_decade;              // values from 10^first_decade ...
  std::optional<int> last_decade;               // ... to below 10^(last_decade + 1)
  std::optional<std::int64_t> power_milli;      // thousandths of a milliwatt
  std::optional<std::int64_t> tolerance_milli;  // thousandths of a percent
};

// The catalogue asked for; EUsage when the range cannot give it.
TmadeCatalogue BuildCatalogue(const TcatalogueRequest& request);

// Remark, P and T lines, then the values, each line ended with CR LF.
std::string RenderCatalogue(const TmadeCatalogue& catalogue);

}  // namespace merantok::maker
