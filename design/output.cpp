#include "design/output.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "design/diagnosis.h"
#include "host/json_writer.h"
#include "host/version.h"
#include "ranking/exports.h"
#include "ranking/text_table.h"

namespace merantok::design {

namespace {

// A quantity of the question or the diagnosis, to nine significant digits.
std::string Number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

// A percentage as the text's sentences give it, to three significant digits.
std::string Percent(double percent) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", percent);
  return text;
}

std::string Table(const std::vector<std::vector<std::string>>& rows, std::size_t right_from) {
  std::vector<bool> right(rows[0].size(), false);
  for (std::size_t c = right_from; c < right.size(); ++c) right[c] = true;
  return report::TextTable(rows, right);
}

// A printed number's digits as a JSON number: JSON has no '+'.
std::string_view Unsigned(std::string_view text) {
  return text.front() == '+' ? text.substr(1) : text;
}

void JsonRow(TjsonWriter& json, const TrankedRow& row) {
  json.BeginObject();
  json.Key("rank").Number(std::to_string(row.rank));
  json.Key("upper").String(row.upper);
  json.Key("lower").String(row.lower);
  // The error is null where Vout is 0 and no error is known.
  const std::pair<std::string_view, const std::string*> numbers[] = {
      {"vo_v", &row.Vo},
      {"voload_v", &row.Voload},
      {"id_ma", &row.Id},
      {"ri_ohm", &row.Ri},
      {"spread_up_pct", &row.SpreadUp},
      {"spread_down_pct", &row.SpreadDown},
      {"error_pct", row.error_percent ? &*row.error_percent : nullptr},
      {"range_low_v", &row.range_low},
      {"range_high_v", &row.range_high},
      {"p_upper_w", &row.Pupper},
      {"p_lower_w", &row.Plower}};
  for (const auto& [name, text] : numbers) {
    json.Key(name);
    if (text) {
      json.Number(Unsigned(*text));
    } else {
      json.Null();
    }
  }
  json.Key("parts").Number(std::to_string(row.parts));
  json.Key("spread_exceeds_deviation").Bool(row.wide_spread);
  json.Key("line").String(row.line);
  json.EndObject();
}

void JsonDiagnosis(TjsonWriter& json, const TdiagnosisRows& diagnosis) {
  json.BeginObject();
  json.Key("accepted").Number(std::to_string(diagnosis.accepted));
  json.Key("rejected").BeginObject();
  for (int limit = 0; limit < kLimits; ++limit) {
    json.Key(LimitName(static_cast<Tlimit>(limit)))
        .Number(std::to_string(diagnosis.rejected[limit]));
  }
  json.EndObject();
  json.Key("near_misses").BeginArray();
  for (const TnearMissRow& miss : diagnosis.near_misses) {
    json.BeginObject();
    json.Key("upper").String(miss.upper);
    json.Key("lower").String(miss.lower);
    json.Key("limit").String(LimitName(miss.limit));
    json.Key("value").Number(Number(miss.value));
    json.Key("threshold").Number(Number(miss.threshold));
    json.Key("unit").String(LimitUnit(miss.limit));
    json.Key("excess_pct").Number(Number(miss.excess_percent));
    json.Key("vo_v").Number(miss.Vo);
    json.Key("voload_v").Number(miss.Voload);
    json.Key("id_ma").Number(Number(miss.Id_mA));
    json.Key("ri_ohm").Number(miss.Ri);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

// The configuration's fields as merantok-report's exports take them.
TconfigFields ExportFields(const TrankedRow& row) {
  return {row.upper, row.lower, row.Vo, row.Voload, row.Id, row.Ri, row.SpreadUp, row.SpreadDown};
}

}  // namespace

std::string TableText(const TdesignAnswer& answer) {
  if (answer.ranked.empty()) return DiagnosisText(answer);
  std::vector<std::vector<std::string>> rows = {{"rank", "upper", "lower", "Voload/V", "error/%",
                                                 "worst-case range/V", "Id/mA", "Ri/ohm",
                                                 "Pupper/W", "Plower/W", "parts"}};
  for (const TrankedRow& row : answer.ranked) {
    rows.push_back({std::to_string(row.rank) + (row.wide_spread ? "*" : ""), row.upper, row.lower,
                    row.Voload, row.error_percent.value_or("-"),
                    row.range_low + " .. " + row.range_high, row.Id, row.Ri, row.Pupper, row.Plower,
                    std::to_string(row.parts)});
  }
  std::string text = Table(rows, 3);
  text += "P = " + answer.question.Pmax_watts + " W per resistor\n";
  if (std::any_of(answer.ranked.begin(), answer.ranked.end(),
                  [](const TrankedRow& row) { return row.wide_spread; })) {
    text += "* the worst-case spread of the resistors' tolerance is wider than the deviation of " +
            Percent(answer.question.deviation_percent) + " % asked\n";
  }
  return text;
}

std::string LinesText(const TdesignAnswer& answer) {
  std::string text;
  for (const TrankedRow& row : answer.ranked) text += row.line + "\n";
  return text;
}

std::string CsvText(const TdesignAnswer& answer) {
  std::string text(report::CsvHeader());
  for (const TrankedRow& row : answer.ranked) text += report::CsvRow(ExportFields(row));
  return text;
}

std::string JsonText(const TdesignAnswer& answer) {
  static constexpr std::string_view kKeys[] = {"error", "worst", "current", "ri", "parts"};
  const TquestionShown& q = answer.question;
  std::string out;
  TjsonWriter json(out);
  json.BeginObject();
  json.Key("tool").String("merantok-design");
  json.Key("version").String(kVersion);
  json.Key("key").String(kKeys[static_cast<int>(answer.key)]);
  json.Key("top").Number(std::to_string(answer.top));
  json.Key("elements").Number(std::to_string(answer.elements));
  json.Key("combinations").Number(std::to_string(answer.combinations));
  json.Key("design").BeginObject();
  const std::pair<std::string_view, double> values[] = {{"vin_v", q.Vin},
                                                        {"vout_v", q.Vout},
                                                        {"deviation_pct", q.deviation_percent},
                                                        {"load_ohm", q.Rload},
                                                        {"ri_max_ohm", q.RiMax},
                                                        {"ri_min_ohm", q.RiMin},
                                                        {"pmax_w", q.Pmax},
                                                        {"tolerance_pct", q.TolPercent}};
  for (const auto& [name, value] : values) json.Key(name).Number(Number(value));
  json.EndObject();
  json.Key("results").BeginArray();
  for (const TrankedRow& row : answer.ranked) JsonRow(json, row);
  json.EndArray();
  json.Key("diagnosis");
  if (answer.diagnosis) {
    JsonDiagnosis(json, *answer.diagnosis);
  } else {
    json.Null();
  }
  json.EndObject();
  out += '\n';
  return out;
}

std::string DiagnosisText(const TdesignAnswer& answer) {
  if (!answer.diagnosis) return {};
  const TdiagnosisRows& dx = *answer.diagnosis;
  const std::string combinations = std::to_string(answer.combinations);
  std::string text =
      dx.accepted == 0
          ? "nothing passes: of " + combinations + " combinations, rejected first by\n"
          : "nothing passes the filters: of " + combinations + " combinations, " +
                std::to_string(dx.accepted) + " pass every limit, the others rejected first by\n";
  std::vector<std::vector<std::string>> rows;
  for (int limit = 0; limit < kLimits; ++limit) {
    rows.push_back(
        {std::to_string(dx.rejected[limit]), std::string(LimitWords(static_cast<Tlimit>(limit)))});
  }
  text += Table(rows, 0);
  if (!dx.near_misses.empty()) {
    text += "nearest failing one limit only:\n";
    for (const TnearMissRow& miss : dx.near_misses) {
      const std::string unit(LimitUnit(miss.limit));
      text += "  UpperR" + miss.upper + " LowerR" + miss.lower + ": " +
              std::string(LimitWords(miss.limit)) + ", " + Number(miss.value) + " " + unit +
              " against " + Number(miss.threshold) + " " + unit +
              (miss.excess_percent == 0 ? " (on the limit)\n"
                                        : " (" + Percent(miss.excess_percent) + " % beyond)\n");
    }
  }
  return text;
}

}  // namespace merantok::design
