// What a catalogue holds, and its text as merantok reads it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue_maker/catalogue_options.h"
#include "catalogue_maker/e_series.h"
#include "catalogue_maker/log_spread.h"

namespace merantok::maker {

// The most singles whose parallel pairs, self-pairs included, still fit the
// element table next to them.
int MaxPairedSingles();

struct Tcatalogue {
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

// The catalogue the options ask for; UsageError when the range cannot give it.
Tcatalogue BuildCatalogue(const Toptions& options);

// Remark, P and T lines, then the values, each line ended with CR LF.
std::string RenderCatalogue(const Tcatalogue& catalogue);

}  // namespace merantok::maker
