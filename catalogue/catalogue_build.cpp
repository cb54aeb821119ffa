/*
 * Turns a request for a resistor catalogue into its values and then into text. BuildCatalogue
 * hands the request to the series or the log-spread builder, which settles the range, refuses with
 * EUsage what it cannot give, and fills in the values, the tolerance and the core of the remark.
 * BuildCatalogue then adds the power and completes the remark, and RenderCatalogue writes the
 * result as lines. Power and tolerance stay integers in thousandths throughout. The builders read
 * the range without checking that it is set, so the request must be complete beforehand.
 */
#include "catalogue/catalogue_build.h"

#include <algorithm>
#include <cmath>

#include "catalogue/element_table.h"
#include "catalogue/quantities.h"
#include "catalogue/resistor_set.h"
#include "host/tool_cli.h"

namespace merantok::maker {

namespace {

constexpr std::int64_t kDefaultPowerMilli = 250000;       // 250 mW, the common small resistor
constexpr std::int64_t kDefaultLogToleranceMilli = 1000;  // 1 %
// The remark, P and T lines come before the values.
constexpr std::int64_t kHeaderLines = 3;

// Exact integer arithmetic; an exponent of 0 gives 1, and 18 is the largest whose power fits the
// type.
std::int64_t PowerOfTen(int exponent) {
  std::int64_t value = 1;
  for (int i = 0; i < exponent; ++i) value *= 10;
  return value;
}

// Needs at least one value. The ends named are those of the values made, not of the range asked
// for: E96 over decades 2 to 5 reads "100 to 976k ohms", though the range runs to 999999.
std::string RangeText(const std::vector<std::int32_t>& values) {
  const std::string first = FormatOhms(values.front());
  if (values.size() == 1) return first + " ohms";
  return first + " to " + FormatOhms(values.back()) + " ohms";
}

TmadeCatalogue SeriesCatalogue(const Eseries& series, const TcatalogueRequest& options) {
  const std::int64_t lowest = LowestWholeOhms(series);
  std::int64_t from = 0;
  std::int64_t to = 0;
  if (options.first_decade) {
    from = PowerOfTen(*options.first_decade);
    // One below the next power of ten, because the range includes its end: a last decade of 5
    // gives 999999 and keeps 1000000 out.
    to = PowerOfTen(*options.last_decade + 1) - 1;
  } else {
    from = *options.from;
    to = *options.to;
  }
  if (from < lowest) {
    throw EUsage(std::string(series.name) + " values are whole ohms only from " +
                 std::to_string(lowest) + " ohms up: start at --from " + std::to_string(lowest) +
                 " or --decades " + std::to_string(series.digits - 1));
  }
  TmadeCatalogue catalogue;
  catalogue.values = SeriesValues(series, from, to);
  // Has to come before the remark is made, since RangeText reads the first and last value.
  if (catalogue.values.empty()) {
    throw EUsage("no " + std::string(series.name) + " value lies from " + FormatOhms(from) +
                 " to " + FormatOhms(to) + " ohms");
  }
  catalogue.tolerance_milli = options.tolerance_milli.value_or(series.tolerance_milli);
  catalogue.remark = std::string(series.name) + " series, " + RangeText(catalogue.values);
  return catalogue;
}

TmadeCatalogue LogCatalogue(std::int64_t count, const TcatalogueRequest& options) {
  const std::int64_t from = *options.from;
  const std::int64_t to = *options.to;
  const std::int64_t room = kMaxResistorSetLines - kHeaderLines;
  if (count > room) {
    throw EUsage("--log " + std::to_string(count) + ": merantok reads at most " +
                 std::to_string(kMaxResistorSetLines) + " lines, room for " + std::to_string(room) +
                 " values");
  }
  // Both ends count, so 10 to 20 offers 11 values and a request for 12 is refused.
  if (count > to - from + 1) {
    throw EUsage("--log " + std::to_string(count) + ": only " + std::to_string(to - from + 1) +
                 " whole-ohm values lie from " + FormatOhms(from) + " to " + FormatOhms(to) +
                 " ohms");
  }
  TmadeCatalogue catalogue;
  catalogue.values = LogValues(count, from, to);
  catalogue.tolerance_milli = options.tolerance_milli.value_or(kDefaultLogToleranceMilli);
  catalogue.remark = std::to_string(count) + " log-spread values, " + RangeText(catalogue.values);
  return catalogue;
}

}  // namespace

// With self-pairs, n singles make n * (n + 1) / 2 pairs, so 3 singles take 3 + 6 = 9 cells. The
// loop tests n + 1 and stops at the last n that fits.
int MaxPairedSingles() {
  std::int64_t n = 0;
  while ((n + 1) + (n + 1) * (n + 2) / 2 <= kTableCapacity) ++n;
  return static_cast<int>(n);
}

std::int64_t LowestWholeOhms(const Eseries& series) { return PowerOfTen(series.digits - 1); }

std::vector<std::int32_t> SeriesValues(const Eseries& series, std::int64_t from, std::int64_t to) {
  std::vector<std::int32_t> values;
  // The table values read as ohms make the lowest whole-ohm decade; each
  // decade above is ten times the one below.
  for (std::int64_t scale = 1; scale * series.decade.front() <= to; scale *= 10) {
    for (int mantissa : series.decade) {
      // Scales start at 1 whatever `from` is, and values outside the range are dropped here. With
      // `to` at 1000000, scale 100000 contributes only its first value. `to` must keep the values
      // within 32 bits, as the cast does not check.
      const std::int64_t value = scale * mantissa;
      if (value >= from && value <= to) values.push_back(static_cast<std::int32_t>(value));
    }
  }
  return values;
}

TmadeCatalogue BuildCatalogue(const TcatalogueRequest& options) {
  TmadeCatalogue catalogue = options.series ? SeriesCatalogue(*options.series, options)
                                            : LogCatalogue(*options.log, options);
  catalogue.power_milli = options.power_milli.value_or(kDefaultPowerMilli);
  // Comes after the power is settled, because the remark quotes both limits.
  catalogue.remark = "# " + catalogue.remark + ", " + FormatMilli(catalogue.power_milli) + " mW, " +
                     FormatMilli(catalogue.tolerance_milli) + " %";
  return catalogue;
}

std::string RenderCatalogue(const TmadeCatalogue& catalogue) {
  std::string text = catalogue.remark + "\r\n";
  text += 'P';
  // Written without a decimal mark: 62500 thousandths become 625e-1, which reads the same
  // whichever separator the reader expects.
  text += LimitLineNumber(catalogue.power_milli);
  text += "\r\nT";
  text += LimitLineNumber(catalogue.tolerance_milli);
  text += "\r\n";
  for (std::int32_t value : catalogue.values) {
    text += std::to_string(value);
    text += "\r\n";
  }
  return text;
}

}  // namespace merantok::maker
