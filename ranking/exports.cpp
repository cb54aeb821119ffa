#include "ranking/exports.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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

// A report number as a JSON number: the same digits, without the leading
// zeros JSON does not allow (the writer never prints any).
void JsonNumber(std::string& out, std::string_view text) {
  if (text.front() == '-') {
    out += '-';
    text.remove_prefix(1);
  }
  while (text.size() > 1 && text[0] == '0' && text[1] != '.') text.remove_prefix(1);
  out += text;
}

// Length of the well-formed UTF-8 sequence at the front of text, 0 if none.
std::size_t Utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned low = 0x80;
  unsigned high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

void JsonString(std::string& out, std::string_view text) {
  out += '"';
  while (!text.empty()) {
    const unsigned char c = static_cast<unsigned char>(text.front());
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else if (c >= 0x80) {
      const std::size_t length = Utf8Length(text);
      if (length == 0) {
        out += "\\ufffd";
      } else {
        out += text.substr(0, length);
        text.remove_prefix(length);
        continue;
      }
    } else {
      out += static_cast<char>(c);
    }
    text.remove_prefix(1);
  }
  out += '"';
}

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
  std::string line = "{";
  int k = 0;
  for (const Tcolumn& column : kColumns) {
    if (k > 0) line += ',';
    JsonString(line, column.name);
    line += ':';
    if (k++ < kTextColumns) {
      JsonString(line, fields.*column.field);
    } else {
      JsonNumber(line, fields.*column.field);
    }
  }
  line += "}\n";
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
