#include "ranking/exports.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/json_writer.h"
#include "ranking/text_table.h"

namespace merantok::report {

namespace {

struct Tcolumn {
  std::string_view name;
  std::string_view TconfigFields::*field;
};

// The columns of the CSV and the members of the JSON lines, in this order.
constexpr Tcolumn kColumns[] = {
    {"upper", &TconfigFields::upper},
    {"lower", &TconfigFields::lower},
    {"vo_v", &TconfigFields::Vo},
    {"voload_v", &TconfigFields::Voload},
    {"id_ma", &TconfigFields::Id},
    {"ri_ohm", &TconfigFields::Ri},
    {"spread_up_pct", &TconfigFields::SpreadUp},
    {"spread_down_pct", &TconfigFields::SpreadDown},
};
constexpr int kTextColumns = 2;

void CsvField(std::string& out, std::string_view text) {
  const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// A report number's digits as JSON allows them: without the leading zeros
// of the whole part (the writer never prints any).
std::string JsonDigits(std::string_view text) {
  std::string digits;
  if (text.front() == '-') {
    digits += '-';
    text.remove_prefix(1);
  }
  while (text.size() > 1 && text[0] == '0' && text[1] != '.') text.remove_prefix(1);
  digits += text;
  return digits;
}

}  // namespace

std::string_view CsvHeader() {
  return "upper,lower,vo_v,voload_v,id_ma,ri_ohm,spread_up_pct,spread_down_pct\n";
}

std::string CsvRow(const TconfigFields& fields) {
  std::string row;
  for (const Tcolumn& column : kColumns) {
    // By column, not by text so far: a row may start with empty fields.
    if (&column != kColumns) row += ',';
    CsvField(row, fields.*column.field);
  }
  row += '\n';
  return row;
}

std::string JsonLine(const TconfigFields& fields) {
  std::string line;
  TjsonWriter json(line);
  json.BeginObject();
  int k = 0;
  for (const Tcolumn& column : kColumns) {
    json.Key(column.name);
    if (k++ < kTextColumns) {
      json.String(fields.*column.field);
    } else {
      json.Number(JsonDigits(fields.*column.field));
    }
  }
  json.EndObject();
  line += '\n';
  return line;
}

void TexportSink::Config(const TconfigFields& fields, std::string_view, std::uint64_t) {
  const std::string text = json_ ? JsonLine(fields) : CsvRow(fields);
  write_(context_, text);
}

std::string RankTable(const std::vector<Tranked>& ranked, const Tdecimal& Vout) {
  const Tdecimal hundred = Tdecimal::Of("100");
  std::vector<std::vector<std::string>> rows = {
      {"rank", "upper", "lower", "Voload/V", "error/%", "worst-case range/V", "Id/mA", "Ri/ohm"}};
  int rank = 0;
  for (const Tranked& entry : ranked) {
    const TconfigFields f = ReadReportLine(entry.line).config;
    const Tconfig config = ConfigOf(f);
    // The error in percent is only shown, never ranked on: a double is enough.
    const double Vout_value = Vout.Approximate();
    char error[32] = "-";
    if (Vout_value != 0) {
      std::snprintf(error, sizeof error, "%+.3f",
                    (config.Voload - Vout).Approximate() / Vout_value * 100);
    }
    // Voload x (100 + spread) is the end of the range times 100.
    const Tdecimal low = (config.Voload * (hundred + config.SpreadDown)).Divided(2);
    const Tdecimal high = (config.Voload * (hundred + config.SpreadUp)).Divided(2);
    rows.push_back({std::to_string(++rank), std::string(f.upper), std::string(f.lower),
                    std::string(f.Voload), error, low.Text(5) + " .. " + high.Text(5),
                    std::string(f.Id), std::string(f.Ri)});
  }
  // The upper and lower names start on the left; the numbers end on the right.
  return TextTable(rows, {true, false, false, true, true, true, true, true});
}

}  // namespace merantok::report
