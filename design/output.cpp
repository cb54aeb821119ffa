#include "design/output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/json_writer.h"
#include "host/version.h"
#include "ranking/decimal.h"
#include "ranking/exports.h"
#include "ranking/text_table.h"
#include "report_line/report_reader.h"
#include "resolver/divider.h"
#include "resolver/number_format.h"

namespace merantok::design {

namespace {

using report::Tdecimal;

// One ranked configuration with everything the forms show of it.
struct Trow {
  TconfigFields fields;
  std::string error_percent;  // "+0.123"
  std::string range_low, range_high;
  std::string Pupper, Plower;  // watts, 6 decimals
  int parts = 0;
  bool wide_spread = false;
};

std::string Fixed(float value, int precision) {
  char text[kFixedRoom];
  return std::string(text, RenderFixed(text, value, 1, precision));
}

std::string Number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

Trow RowOf(const Tanswer& answer, const Tfound& found) {
  Trow row;
  row.fields = FieldsOf(found, answer.legs);
  const report::Tconfig config = report::ConfigOf(row.fields);
  const Tdecimal& Vout = answer.criteria.Vout;
  const Tdecimal hundred = Tdecimal::Of("100");
  // The error in percent is only shown, never ranked on: a double is enough.
  char error[32] = "-";
  if (Vout.Approximate() != 0) {
    std::snprintf(error, sizeof error, "%+.3f",
                  (config.Voload - Vout).Approximate() / Vout.Approximate() * 100);
  }
  row.error_percent = error;
  // Voload x (100 + spread) is the end of the range times 100.
  row.range_low = (config.Voload * (hundred + config.SpreadDown)).Divided(2).Text(5);
  row.range_high = (config.Voload * (hundred + config.SpreadUp)).Divided(2).Text(5);
  const Tcell& upper = answer.legs.table.cells[found.upper];
  const Tcell& lower = answer.legs.table.cells[found.lower];
  const Tmeasured m = MeasureDivider(upper, lower, answer.search);
  row.Pupper = Fixed(m.Pupper, 6);
  row.Plower = Fixed(m.Plower, 6);
  row.parts = report::ResistorsIn(upper.name) + report::ResistorsIn(lower.name);
  const double spread = std::max(std::fabs(static_cast<double>(found.divider.SpreadUp)),
                                 std::fabs(static_cast<double>(found.divider.SpreadDown)));
  row.wide_spread = spread > 100 * static_cast<double>(answer.search.design.Accuracy);
  return row;
}

// A report number's digits as a JSON number.
void JsonNumber(std::string& out, std::string_view text) { out += text; }

void Field(std::string& out, std::string_view name, bool& first) {
  if (!first) out += ',';
  first = false;
  JsonString(out, name);
  out += ':';
}

std::string Table(const std::vector<std::vector<std::string>>& rows, std::size_t right_from) {
  std::vector<bool> right(rows[0].size(), false);
  for (std::size_t c = right_from; c < right.size(); ++c) right[c] = true;
  return report::TextTable(rows, right);
}

std::string Percent(double fraction) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", fraction * 100);
  return text;
}

}  // namespace

std::string TableText(const Tanswer& answer) {
  if (answer.best.empty()) return DiagnosisText(answer);
  std::vector<std::vector<std::string>> rows = {{"rank", "upper", "lower", "Voload/V", "error/%",
                                                 "worst-case range/V", "Id/mA", "Ri/ohm",
                                                 "Pupper/W", "Plower/W", "parts"}};
  bool any_wide = false;
  int rank = 0;
  for (const Tfound& found : answer.best) {
    const Trow row = RowOf(answer, found);
    any_wide = any_wide || row.wide_spread;
    rows.push_back({std::to_string(++rank) + (row.wide_spread ? "*" : ""),
                    std::string(row.fields.upper), std::string(row.fields.lower),
                    std::string(row.fields.Voload), row.error_percent,
                    row.range_low + " .. " + row.range_high, std::string(row.fields.Id),
                    std::string(row.fields.Ri), row.Pupper, row.Plower, std::to_string(row.parts)});
  }
  std::string text = Table(rows, 3);
  text += "P = " + Fixed(answer.search.limits.Pmax, 6) + " W per resistor\n";
  if (any_wide) {
    text += "* the worst-case spread of the resistors' tolerance is wider than the deviation of " +
            Percent(answer.search.design.Accuracy) + " % asked\n";
  }
  return text;
}

std::string LinesText(const Tanswer& answer) {
  std::string text;
  for (const Tfound& found : answer.best) text += found.line + "\n";
  return text;
}

std::string CsvText(const Tanswer& answer) {
  std::string text(report::CsvHeader());
  for (const Tfound& found : answer.best) text += report::CsvRow(FieldsOf(found, answer.legs));
  return text;
}

std::string JsonText(const Tanswer& answer) {
  static constexpr std::string_view kKeys[] = {"error", "worst", "current", "ri", "parts"};
  const Tdesign& d = answer.search.design;
  const std::int64_t n = answer.legs.Count();
  std::string out = "{";
  bool first = true;
  Field(out, "tool", first);
  JsonString(out, "merantok-design");
  Field(out, "version", first);
  JsonString(out, kVersion);
  Field(out, "key", first);
  JsonString(out, kKeys[static_cast<int>(answer.criteria.key)]);
  Field(out, "top", first);
  out += std::to_string(answer.top);
  Field(out, "elements", first);
  out += std::to_string(n);
  Field(out, "combinations", first);
  out += std::to_string(n * n);
  Field(out, "design", first);
  {
    out += '{';
    bool inner = true;
    const std::pair<std::string_view, double> values[] = {
        {"vin_v", d.Vin},
        {"vout_v", d.Vout},
        {"deviation_pct", static_cast<double>(d.Accuracy) * 100},
        {"load_ohm", d.Rload},
        {"ri_max_ohm", d.RiMax},
        {"ri_min_ohm", d.RiMin},
        {"pmax_w", answer.search.limits.Pmax},
        {"tolerance_pct", answer.search.limits.TolPercent}};
    for (const auto& [name, value] : values) {
      Field(out, name, inner);
      out += Number(value);
    }
    out += '}';
  }
  Field(out, "results", first);
  out += '[';
  int rank = 0;
  for (const Tfound& found : answer.best) {
    const Trow row = RowOf(answer, found);
    if (rank > 0) out += ',';
    out += '{';
    bool inner = true;
    Field(out, "rank", inner);
    out += std::to_string(++rank);
    Field(out, "upper", inner);
    JsonString(out, row.fields.upper);
    Field(out, "lower", inner);
    JsonString(out, row.fields.lower);
    const std::pair<std::string_view, std::string_view> numbers[] = {
        {"vo_v", row.fields.Vo},
        {"voload_v", row.fields.Voload},
        {"id_ma", row.fields.Id},
        {"ri_ohm", row.fields.Ri},
        {"spread_up_pct", row.fields.SpreadUp},
        {"spread_down_pct", row.fields.SpreadDown},
        {"error_pct",
         row.error_percent == "-" ? std::string_view("null") : std::string_view(row.error_percent)},
        {"range_low_v", row.range_low},
        {"range_high_v", row.range_high},
        {"p_upper_w", row.Pupper},
        {"p_lower_w", row.Plower}};
    for (const auto& [name, text] : numbers) {
      Field(out, name, inner);
      JsonNumber(out, text.front() == '+' ? text.substr(1) : text);
    }
    Field(out, "parts", inner);
    out += std::to_string(row.parts);
    Field(out, "spread_exceeds_deviation", inner);
    out += row.wide_spread ? "true" : "false";
    Field(out, "line", inner);
    JsonString(out, found.line);
    out += '}';
  }
  out += ']';
  Field(out, "diagnosis", first);
  if (!answer.diagnosis) {
    out += "null";
  } else {
    const Tdiagnosis& dx = *answer.diagnosis;
    out += "{\"accepted\":" + std::to_string(dx.accepted) + ",\"rejected\":{";
    bool inner = true;
    for (int limit = 0; limit < kLimits; ++limit) {
      Field(out, LimitName(static_cast<Tlimit>(limit)), inner);
      out += std::to_string(dx.rejected[limit]);
    }
    out += "},\"near_misses\":[";
    bool first_miss = true;
    for (const TnearMiss& miss : dx.near_misses) {
      if (!first_miss) out += ',';
      first_miss = false;
      out += '{';
      bool m = true;
      Field(out, "upper", m);
      JsonString(out, answer.legs.table.cells[miss.upper].name);
      Field(out, "lower", m);
      JsonString(out, answer.legs.table.cells[miss.lower].name);
      Field(out, "limit", m);
      JsonString(out, LimitName(miss.limit));
      Field(out, "value", m);
      out += Number(miss.value);
      Field(out, "threshold", m);
      out += Number(miss.threshold);
      Field(out, "unit", m);
      JsonString(out, LimitUnit(miss.limit));
      Field(out, "excess_pct", m);
      out += Number(miss.excess * 100);
      Field(out, "vo_v", m);
      out += Fixed(miss.measured.Vo, 5);
      Field(out, "voload_v", m);
      out += Fixed(miss.measured.Voload, 5);
      Field(out, "id_ma", m);
      out += Number(static_cast<double>(miss.measured.Id) * 1000);
      Field(out, "ri_ohm", m);
      out += Fixed(miss.measured.Ri, 3);
      out += '}';
    }
    out += "]}";
  }
  out += "}\n";
  return out;
}

std::string DiagnosisText(const Tanswer& answer) {
  if (!answer.diagnosis) return {};
  const Tdiagnosis& dx = *answer.diagnosis;
  const std::int64_t n = answer.legs.Count();
  std::string text =
      dx.accepted == 0
          ? "nothing passes: of " + std::to_string(n * n) + " combinations, rejected first by\n"
          : "nothing passes the filters: of " + std::to_string(n * n) + " combinations, " +
                std::to_string(dx.accepted) + " pass every limit, the others rejected first by\n";
  std::vector<std::vector<std::string>> rows;
  for (int limit = 0; limit < kLimits; ++limit) {
    rows.push_back(
        {std::to_string(dx.rejected[limit]), std::string(LimitWords(static_cast<Tlimit>(limit)))});
  }
  std::string counts = Table(rows, 0);
  text += counts;
  if (!dx.near_misses.empty()) {
    text += "nearest failing one limit only:\n";
    for (const TnearMiss& miss : dx.near_misses) {
      text +=
          "  UpperR" + std::string(answer.legs.table.cells[miss.upper].name) + " LowerR" +
          std::string(answer.legs.table.cells[miss.lower].name) + ": " +
          std::string(LimitWords(miss.limit)) + ", " + Number(miss.value) + " " +
          std::string(LimitUnit(miss.limit)) + " against " + Number(miss.threshold) + " " +
          std::string(LimitUnit(miss.limit)) +
          (miss.excess == 0 ? " (on the limit)\n" : " (" + Percent(miss.excess) + " % beyond)\n");
    }
  }
  return text;
}

}  // namespace merantok::design
