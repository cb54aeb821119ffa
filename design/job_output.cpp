/*
 * Turns finished design results into text: an aligned table, CSV, JSON, or an account of why
 * nothing passed. Each job has one row maker that turns a design into a row of cells. Rows calls
 * it for each design and Headings calls it once with an empty record, so the columns agree in
 * every form. Table prints the cells' shown text, while Csv and Json print their data. Cells of
 * new values point into the result, so the result must outlive its rows. The public functions at
 * the end pair each job's row maker, limit texts, units and settings with these shared templates.
 */
#include "design/job_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <type_traits>

#include "design/output.h"
#include "host/json_writer.h"
#include "ranking/text_table.h"

namespace merantok::design {

namespace {

// One column of a job's forms: the table's heading with its unit, the CSV
// and JSON name, and the value as the table and as the data forms show it.
struct TjobCell {
  // Views, so the text must outlive the row; the row makers pass string literals.
  std::string_view heading, name;
  std::string shown, data;
  // Goes to TextTable as the column's right flag, and makes Json write data as a number, or as
  // null when data is empty.
  bool number = true;
  // A list of names instead (the new values): data joins them for CSV.
  const std::vector<std::string_view>* names = nullptr;
};
using TjobRow = std::vector<TjobCell>;

// The buffer holds the largest float at six decimals, the most used here: a sign, 39 digits, a
// point, six decimals and the terminator make 48 characters.
std::string Decimals(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Enough digits to give the stored float back.
std::string FloatDigits(float value) {
  // JSON has no infinity or NaN. The empty text becomes null in Json and an empty field in Csv.
  if (!std::isfinite(value)) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

// Seventeen significant digits read back as the same double. Near misses need this form because
// their figures are doubles.
std::string DoubleDigits(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Writes the value twice, rounded for the table and in full for the data forms: 3.3f at five
// decimals is shown as 3.30000, with 3.29999995 as its data.
TjobCell Number(std::string_view heading, std::string_view name, float value, int decimals) {
  return {heading, name, Decimals(value, decimals), FloatDigits(value)};
}

// A number shown with its sign, as a deviation is.
TjobCell Signed(std::string_view heading, std::string_view name, float value, int decimals) {
  TjobCell cell = Number(heading, name, value, decimals);
  // Only the table's text gets the plus, since a JSON number may not begin with one: 0.5 at four
  // decimals is shown as +0.5000 and its data stays 0.5.
  if (value >= 0) cell.shown = "+" + cell.shown;
  return cell;
}

// The columns every two-element job starts and ends with.
template <class Trecord>
TjobRow Lead(const Trecord& d, int rank) {
  // Counts need no rounding, so both texts are the same. The closing false marks a name as text,
  // which Json then writes as a string.
  return {{"#", "rank", std::to_string(rank), std::to_string(rank)},
          {"upper", "upper", std::string(d.upper_name), std::string(d.upper_name), false},
          {"lower", "lower", std::string(d.lower_name), std::string(d.lower_name), false},
          {"parts", "parts", std::to_string(d.parts), std::to_string(d.parts)}};
}
// Appends to the row, so it has to be called after the job's own columns: the order of the pushes
// is the order of the columns in every form.
template <class Trecord>
void Tail(TjobRow& row, const Trecord& d) {
  row.push_back(Number("current mA", "current_ma", d.current, 6));
  row.push_back(Number("P upper W", "p_upper_w", d.Pupper, 6));
  row.push_back(Number("P lower W", "p_lower_w", d.Plower, 6));
}

// Serves for the headings as well as the designs, so a column added here appears in the table, the
// CSV and the JSON together.
TjobRow FeedbackRow(const TfeedbackDesign& d, int rank) {
  TjobRow row = Lead(d, rank);
  row.push_back(Number("Vout V", "vout_v", d.Vout, 5));
  row.push_back(Signed("error %", "error_pct", d.error, 4));
  row.push_back(Number("worst low V", "worst_low_v", d.worst_low, 5));
  row.push_back(Number("worst high V", "worst_high_v", d.worst_high, 5));
  Tail(row, d);
  return row;
}

TjobRow RangeRow(const TinputRangeDesign& d, int rank) {
  TjobRow row = Lead(d, rank);
  row.push_back(Number("Vout at MIN V", "vout_at_min_v", d.Vmin, 5));
  row.push_back(Number("Vout at MAX V", "vout_at_max_v", d.Vmax, 5));
  // The heading is shorter than the data name; the footing in RangeTable tells the reader that the
  // worst case is taken at Vin MAX.
  row.push_back(Number("worst high V", "worst_high_at_max_v", d.worst_high, 5));
  row.push_back(Number("use %", "use_of_full_scale_pct", d.use, 3));
  row.push_back(Number("Ri ohm", "ri_ohm", d.Ri, 3));
  Tail(row, d);
  return row;
}

// Built without Lead and Tail: Lead has no place for a middle element, and Tail adds two
// dissipation columns that this row does not have. Here parts comes last instead of after the
// names.
TjobRow ThresholdsRow(const TthresholdsDesign& d, int rank) {
  return {{"#", "rank", std::to_string(rank), std::to_string(rank)},
          {"upper", "upper", std::string(d.upper_name), std::string(d.upper_name), false},
          {"middle", "middle", std::string(d.middle_name), std::string(d.middle_name), false},
          {"lower", "lower", std::string(d.lower_name), std::string(d.lower_name), false},
          Number("trip1 V", "trip1_v", d.trip1, 5),
          Number("trip2 V", "trip2_v", d.trip2, 5),
          Signed("error1 %", "error1_pct", d.error1, 4),
          Signed("error2 %", "error2_pct", d.error2, 4),
          Number("worst1 low V", "worst1_low_v", d.worst1_low, 5),
          Number("worst1 high V", "worst1_high_v", d.worst1_high, 5),
          Number("worst2 low V", "worst2_low_v", d.worst2_low, 5),
          Number("worst2 high V", "worst2_high_v", d.worst2_high, 5),
          Number("current mA", "current_ma", d.current, 6),
          {"parts", "parts", std::to_string(d.parts), std::to_string(d.parts)}};
}

// The new values' column, where a board list was given.
TjobCell NewValuesCell(const std::vector<std::string_view>& names) {
  // Names as the job's table shows its elements', written out.
  const std::string field = NewValuesField(names);
  // With no new values the table shows a dash and the CSV field stays empty, while Json follows
  // the pointer and writes an empty array. The cell keeps the address of names, so a temporary
  // must not be passed.
  return {"new", "new_values", field.empty() ? "-" : field, field, false, &names};
}

template <class Tresult, class Tmake>
std::vector<TjobRow> Rows(const Tresult& result, Tmake make) {
  std::vector<TjobRow> rows;
  int rank = 0;
  // By reference, because NewValuesCell keeps a pointer to d.new_values; with a copy it would
  // dangle after each turn of the loop.
  for (const auto& d : result.designs) {
    // Ranks count from 1 in the order the designs stand in the result.
    rows.push_back(make(d, ++rank));
    // Added last and under the same test as in Headings; if the two differed, rows and headings
    // would have different lengths.
    if (result.board) rows.back().push_back(NewValuesCell(d.new_values));
  }
  return rows;
}

// The columns' headings, as the rows have them.
template <class Tresult, class Tmake>
TjobRow Headings(const Tresult& result, Tmake make) {
  // The empty record only serves to get the cells; their headings, names and number flags are used
  // and their values ignored. The braces have no type to deduce from, so make must have a fixed
  // record type, as the row functions do.
  TjobRow row = make({}, 0);
  // Static, because the returned cell still points to it after this function ends.
  static const std::vector<std::string_view> kNone;
  if (result.board) row.push_back(NewValuesCell(kNone));
  return row;
}

// Under the table, what its columns mean beyond their headings.
template <class Tresult>
std::string NewValuesFooting(const Tresult& result) {
  return result.board ? std::string(kNewValuesNote) : std::string();
}

std::string Table(const std::vector<TjobRow>& rows, const TjobRow& headings,
                  const std::string& footing) {
  // Starts with one empty row, which takes the headings; the designs' rows follow it.
  std::vector<std::vector<std::string>> cells(1);
  std::vector<bool> right;
  for (const TjobCell& c : headings) {
    cells[0].emplace_back(c.heading);
    right.push_back(c.number);
  }
  for (const TjobRow& row : rows) {
    cells.emplace_back();
    for (const TjobCell& c : row) cells.back().push_back(c.shown);
  }
  return report::TextTable(cells, right) + footing;
}

// A CSV field quoted where its text needs it.
std::string CsvField(std::string_view text) {
  // Commas, quotes and line breaks would split the field, so they force quoting, and a quote
  // inside is doubled: a"b becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string Csv(const std::vector<TjobRow>& rows, const TjobRow& headings) {
  std::string out;
  for (std::size_t i = 0; i < headings.size(); ++i) {
    // The names are literals of letters, digits and underscores, so they need no quoting; the
    // rows' data goes through CsvField.
    out += (i ? "," : "") + std::string(headings[i].name);
  }
  out += "\n";
  for (const TjobRow& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) out += (i ? "," : "") + CsvField(row[i].data);
    out += "\n";
  }
  return out;
}

template <class Tdiagnosed, class Ttext>
void JsonDiagnosis(TjsonWriter& json, const Tdiagnosed& diagnosis, Ttext text) {
  json.Key("diagnosis").BeginObject().Key("rejected").BeginObject();
  // The position in rejected is the limit's enumerator value, so the cast finds its name. decltype
  // does not evaluate near_misses[0], so the list may be empty. Limits that rejected nothing are
  // written too, with 0.
  for (std::size_t i = 0; i < diagnosis.rejected.size(); ++i) {
    json.Key(text(static_cast<decltype(diagnosis.near_misses[0].limit)>(i)).name)
        .Number(std::to_string(diagnosis.rejected[i]));
  }
  json.EndObject().Key("near_misses").BeginArray();
  for (const auto& miss : diagnosis.near_misses) {
    json.BeginObject().Key("upper").String(miss.design.upper_name);
    if constexpr (requires { miss.design.middle_name; }) {
      json.Key("middle").String(miss.design.middle_name);
    }
    // The figures go out in full and without units; DiagnosisText is the form that rounds them and
    // adds units.
    json.Key("lower")
        .String(miss.design.lower_name)
        .Key("limit")
        .String(text(miss.limit).name)
        .Key("value")
        .Number(DoubleDigits(miss.value))
        .Key("threshold")
        .Number(DoubleDigits(miss.threshold))
        .Key("pass_with")
        .Number(DoubleDigits(miss.pass_with))
        .EndObject();
  }
  json.EndArray().EndObject();
}

template <class Tresult, class Ttext>
std::string Json(std::string_view job, const Tresult& result, const std::vector<TjobRow>& rows,
                 const TjobShown& shown, Ttext text) {
  std::string out;
  TjsonWriter json(out);
  json.BeginObject().Key("job").String(job).Key("design").BeginObject();
  // The question is echoed as it was written, so its values are strings even where they read as
  // numbers.
  for (const auto& [option, value] : shown.written) json.Key(option).String(value);
  json.EndObject()
      .Key("key")
      .String(shown.key)
      .Key("elements")
      .Number(std::to_string(shown.elements))
      .Key("designs")
      .BeginArray();
  for (const TjobRow& row : rows) {
    json.BeginObject();
    for (const TjobCell& c : row) {
      json.Key(c.name);
      // Tested before number, because a cell of new values also has number false and would
      // otherwise be written as one joined string.
      if (c.names) {
        json.BeginArray();
        for (const std::string_view name : *c.names) json.String(name);
        json.EndArray();
      } else if (!c.number) {
        json.String(c.data);
      } else if (c.data.empty()) {
        json.Null();
      } else {
        json.Number(c.data);
      }
    }
    json.EndObject();
  }
  json.EndArray();
  if (result.diagnosis) JsonDiagnosis(json, *result.diagnosis, text);
  json.EndObject();
  return out + "\n";
}

// Six digits: enough to tell the near misses apart, short enough to read.
std::string Short(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// Takes a fraction, as the near misses hold it, and writes what the option reads: 0.0125 becomes
// 1.25%.
std::string Percent(double fraction) { return Short(fraction * 100) + "%"; }

// What the setting of a limit's option that would take a near miss reads.
std::string FeedbackPassWith(const TfeedbackNearMiss& miss) {
  // Without a default, a compiler that checks switches over enumerations can report a limit that
  // has no case here. A value outside the list gives an empty string.
  switch (miss.limit) {
    case TfeedbackLimit::kRatio:
      return "--min-current-ratio " + Short(miss.pass_with);
    case TfeedbackLimit::kReferencePower:
    case TfeedbackLimit::kOtherPower:
      return "--power above " + Short(miss.pass_with) + "W";
    case TfeedbackLimit::kAboveWindow:
    case TfeedbackLimit::kBelowWindow:
      return "--deviation " + Percent(miss.pass_with);
    case TfeedbackLimit::kWorstAbove:
    case TfeedbackLimit::kWorstBelow:
      return "--worst-within " + Percent(miss.pass_with);
  }
  return {};
}

// The unit of the measured value and its threshold, not of the setting: kRatio is compared in
// amperes, though its option takes a bare ratio.
std::string_view FeedbackUnit(TfeedbackLimit limit) {
  switch (limit) {
    case TfeedbackLimit::kRatio:
      return "A";
    case TfeedbackLimit::kReferencePower:
    case TfeedbackLimit::kOtherPower:
      return "W";
    default:
      return "V";
  }
}

// Each option has its own form: volts, percent, a bare number, milliamperes or watts. For
// kBelowUse a pass_with of 0.05 reads --deviation 5%.
std::string RangePassWith(const TinputRangeNearMiss& miss) {
  switch (miss.limit) {
    case TinputRangeLimit::kAboveFullScale:
      return "--full-scale " + Short(miss.pass_with) + "V";
    case TinputRangeLimit::kBelowUse:
      return "--deviation " + Percent(miss.pass_with);
    case TinputRangeLimit::kRiAtMax:
      return "--ri-max above " + Short(miss.pass_with);
    case TinputRangeLimit::kCurrentAboveMax:
      return "--max-current " + Short(miss.pass_with) + "mA";
    case TinputRangeLimit::kUpperPower:
    case TinputRangeLimit::kLowerPower:
      return "--power above " + Short(miss.pass_with) + "W";
  }
  return {};
}

// kAboveFullScale and kBelowUse fall to the default, so a design that uses too little of the scale
// is reported in volts although its setting is a percentage.
std::string_view RangeUnit(TinputRangeLimit limit) {
  switch (limit) {
    case TinputRangeLimit::kRiAtMax:
      return "ohm";
    case TinputRangeLimit::kCurrentAboveMax:
      return "mA";
    case TinputRangeLimit::kUpperPower:
    case TinputRangeLimit::kLowerPower:
      return "W";
    default:
      return "V";
  }
}

// Several limits share one option, so the setting alone does not tell which trip point or element
// failed; the limit's words in DiagnosisText do.
std::string ThresholdsPassWith(const TthresholdsNearMiss& miss) {
  switch (miss.limit) {
    case TthresholdsLimit::kTrip1:
    case TthresholdsLimit::kTrip2:
      return "--deviation " + Percent(miss.pass_with);
    case TthresholdsLimit::kWorst1:
    case TthresholdsLimit::kWorst2:
      return "--worst-within " + Percent(miss.pass_with);
    case TthresholdsLimit::kCurrentAboveMax:
      return "--max-current " + Short(miss.pass_with) + "mA";
    case TthresholdsLimit::kUpperPower:
    case TthresholdsLimit::kMiddlePower:
    case TthresholdsLimit::kLowerPower:
      return "--power above " + Short(miss.pass_with) + "W";
  }
  return {};
}

// Both trip points and both worst cases fall to volts, so a new limit in another unit needs its
// own case.
std::string_view ThresholdsUnit(TthresholdsLimit limit) {
  switch (limit) {
    case TthresholdsLimit::kCurrentAboveMax:
      return "mA";
    case TthresholdsLimit::kUpperPower:
    case TthresholdsLimit::kMiddlePower:
    case TthresholdsLimit::kLowerPower:
      return "W";
    default:
      return "V";
  }
}

template <class Tdiagnosed, class Ttext, class Tunit, class Tpass>
std::string DiagnosisText(const Tdiagnosed& diagnosis, const TjobShown& shown, Ttext text,
                          Tunit unit, Tpass pass_with) {
  using Tmiss = std::decay_t<decltype(diagnosis.near_misses[0])>;
  // Decided at compile time by whether the record has a middle_name, so the same text serves
  // designs of two elements and of three.
  constexpr bool kString = requires(const Tmiss& m) { m.design.middle_name; };
  const auto n = static_cast<std::uint64_t>(shown.elements);
  // Each position can take every element: 100 elements make 10000 designs of two or 1000000 of
  // three.
  std::string out =
      "nothing passes: of " + std::to_string(kString ? n * n * n : n * n) + " designs\n";
  using Tkind = decltype(diagnosis.near_misses[0].limit);
  for (std::size_t i = 0; i < diagnosis.rejected.size(); ++i) {
    out += "  " + std::to_string(diagnosis.rejected[i]) +
           " rejected: " + std::string(text(static_cast<Tkind>(i)).words) + "\n";
  }
  // A design can pass every limit and still be left out because the stock cannot supply it, so
  // this count may be above 0 although nothing was listed.
  if (diagnosis.accepted != 0) {
    out += "  " + std::to_string(diagnosis.accepted) + " pass every limit" +
           (shown.stock ? ", but need more of a value than the catalogue lists (--stock)" : "") +
           "\n";
  }
  // Returns early so that the heading below never stands over an empty list.
  if (diagnosis.near_misses.empty()) return out;
  out += "nearest designs that fail one limit:\n";
  for (const auto& miss : diagnosis.near_misses) {
    // Written after both figures, as in "5.2 V against 5 V; passes with --full-scale 5.2V".
    const std::string u(unit(miss.limit));
    std::string names = std::string(miss.design.upper_name) + " / ";
    if constexpr (kString) names += std::string(miss.design.middle_name) + " / ";
    names += miss.design.lower_name;
    out += "  " + names + ": " + std::string(text(miss.limit).words) + ": " + Short(miss.value) +
           " " + u + " against " + Short(miss.threshold) + " " + u + "; passes with " +
           pass_with(miss) + "\n";
  }
  return out;
}

// Takes a percentage as it is; the tolerances in the requests are fractions, which the callers
// multiply by 100 first.
std::string TolText(float percent) { return Decimals(percent, 3); }

}  // namespace

std::string FeedbackTable(const TfeedbackResult& result, const TfeedbackRequest& request,
                          const TjobShown& shown) {
  // With no designs the table is an empty string, without headings or footing, whereas FeedbackCsv
  // still gives its heading line.
  if (result.designs.empty()) return {};
  // Only a range of 0 to 0 counts as no pin current. Otherwise both ends are written in
  // significant digits, since fixed decimals would round a tiny current to 0.
  const std::string pin = request.Ipin_min == 0 && request.Ipin_max == 0
                              ? std::string("no pin current")
                              : "the pin current from " + FloatDigits(request.Ipin_min) + " A to " +
                                    FloatDigits(request.Ipin_max) + " A";
  const std::string footing = "worst case: each resistor at +-" + TolText(shown.TolPercent) +
                              " %, Vref at +-" + Decimals(request.Vref_tolerance * 100.0, 3) +
                              " %, " + pin + "\n";
  // Both calls must get the same row maker, or the headings would not match the cells below them.
  return Table(Rows(result, FeedbackRow), Headings(result, FeedbackRow),
               footing + NewValuesFooting(result));
}

std::string FeedbackCsv(const TfeedbackResult& result) {
  return Csv(Rows(result, FeedbackRow), Headings(result, FeedbackRow));
}

std::string FeedbackJson(const TfeedbackResult& result, const TjobShown& shown) {
  return Json("feedback", result, Rows(result, FeedbackRow), shown, FeedbackLimitText);
}

// Takes the diagnosis itself, so the caller must first check that the result holds one.
std::string FeedbackDiagnosisText(const TfeedbackDiagnosis& diagnosis, const TjobShown& shown) {
  return DiagnosisText(diagnosis, shown, FeedbackLimitText, FeedbackUnit, FeedbackPassWith);
}

std::string RangeTable(const TinputRangeResult& result, const TinputRangeRequest& request,
                       const TjobShown& shown) {
  if (result.designs.empty()) return {};
  // The load is read only when the request has one: 10000 gives "the load of 10000 ohm".
  std::string footing = "worst case at Vin MAX: each resistor at +-" + TolText(shown.TolPercent) +
                        " %, " +
                        (request.Rload ? "the load of " + FloatDigits(*request.Rload) + " ohm"
                                       : std::string("no load")) +
                        "\n";
  return Table(Rows(result, RangeRow), Headings(result, RangeRow),
               footing + NewValuesFooting(result));
}

std::string RangeCsv(const TinputRangeResult& result) {
  return Csv(Rows(result, RangeRow), Headings(result, RangeRow));
}

std::string RangeJson(const TinputRangeResult& result, const TjobShown& shown) {
  return Json("range", result, Rows(result, RangeRow), shown, InputRangeLimitText);
}

std::string RangeDiagnosisText(const TinputRangeDiagnosis& diagnosis, const TjobShown& shown) {
  return DiagnosisText(diagnosis, shown, InputRangeLimitText, RangeUnit, RangePassWith);
}

}  // namespace merantok::design

namespace merantok::design {

std::string ThresholdsTable(const TthresholdsResult& result, const TthresholdsRequest& request,
                            const TjobShown& shown) {
  if (result.designs.empty()) return {};
  // The table has a single current column, so the footing names the trip point it belongs to. The
  // larger is taken whichever comes first: trips of 5 and 12 give 12 V.
  const std::string footing = "worst case: each resistor at +-" + TolText(shown.TolPercent) +
                              " %, each pin at +-" + Decimals(request.pin_tolerance * 100.0, 3) +
                              " %; current and dissipation at the higher trip point, " +
                              FloatDigits(std::max(request.trip1, request.trip2)) + " V\n";
  return Table(Rows(result, ThresholdsRow), Headings(result, ThresholdsRow),
               footing + NewValuesFooting(result));
}

std::string ThresholdsCsv(const TthresholdsResult& result) {
  return Csv(Rows(result, ThresholdsRow), Headings(result, ThresholdsRow));
}

std::string ThresholdsJson(const TthresholdsResult& result, const TjobShown& shown) {
  return Json("thresholds", result, Rows(result, ThresholdsRow), shown, ThresholdsLimitText);
}

// A limit added to this job needs a case in both ThresholdsUnit and ThresholdsPassWith, or its
// line here falls back to volts and an empty setting.
std::string ThresholdsDiagnosisText(const TthresholdsDiagnosis& diagnosis, const TjobShown& shown) {
  return DiagnosisText(diagnosis, shown, ThresholdsLimitText, ThresholdsUnit, ThresholdsPassWith);
}

}  // namespace merantok::design
