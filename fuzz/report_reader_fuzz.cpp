// The report reader and the report tool's rankings and exports on arbitrary
// bytes. The input is the tool's arguments, one a line, then a NUL byte, then
// the report; without a NUL it is all report. The arguments may fail only
// with the tool's usage error; every line the reader calls a configuration
// has fields that rank without a fault; the ranked lines are the best of the
// report's own lines, in order; CSV rows and JSON lines read back as the
// fields they came from. The input's size picks one of the last three for
// each input: the ranking, the CSV rows or the JSON lines.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "ranking/decimal.h"
#include "ranking/exports.h"
#include "ranking/ranking.h"
#include "report_line/report_number.h"
#include "report_line/report_reader.h"
#include "tools/merantok-report/report_options.h"

namespace {

using namespace merantok;
using namespace merantok::report;
using fuzz::Fail;

// About five configuration lines, as many as the longest ranking kept here:
// a longer report only repeats what these reach, and costs each line's
// exports and read-backs.
constexpr std::size_t kMaxBytes = 640;
constexpr std::size_t kMaxExportBytes = 256;
constexpr std::size_t kMaxArguments = 12;

std::vector<std::string_view> Split(std::string_view text, char end) {
  std::vector<std::string_view> parts;
  while (!text.empty()) {
    const std::size_t at = text.find(end);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  return parts;
}

bool Within(std::string_view part, std::string_view whole) {
  return part.empty() ||
         (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

constexpr std::string_view TconfigFields::*kFields[] = {
    &TconfigFields::upper,    &TconfigFields::lower,     &TconfigFields::Vo,
    &TconfigFields::Voload,   &TconfigFields::Id,        &TconfigFields::Ri,
    &TconfigFields::SpreadUp, &TconfigFields::SpreadDown};
constexpr std::size_t kNumberFields = 6;

// A CSV row as RFC 4180 reads it: fields split at commas outside quotes, a
// doubled quote inside quotes standing for one.
std::vector<std::string> ReadCsvRow(std::string_view row, std::string_view line) {
  if (row.empty() || row.back() != '\n') Fail("CSV row not LF ended", line);
  row.remove_suffix(1);
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t k = 0; k < row.size(); ++k) {
    const char c = row[k];
    if (quoted) {
      if (c != '"') {
        fields.back() += c;
      } else if (k + 1 < row.size() && row[k + 1] == '"') {
        fields.back() += '"';
        ++k;
      } else {
        quoted = false;
      }
    } else if (c == ',') {
      fields.emplace_back();
    } else if (c == '"' && fields.back().empty()) {
      quoted = true;
    } else {
      fields.back() += c;
    }
  }
  if (quoted) Fail("CSV quote not closed", line);
  return fields;
}

// Well-formed UTF-8 kept, every other byte one U+FFFD: what a JSON string
// of arbitrary bytes can say.
std::string AsUtf8(std::string_view text) {
  std::string out;
  for (std::size_t k = 0; k < text.size();) {
    const auto c = static_cast<unsigned char>(text[k]);
    std::size_t length = c < 0x80                 ? 1
                         : c >= 0xC2 && c <= 0xDF ? 2
                         : c >= 0xE0 && c <= 0xEF ? 3
                         : c >= 0xF0 && c <= 0xF4 ? 4
                                                  : 0;
    std::uint32_t code = length == 1 ? c : length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 7;
    for (std::size_t i = 1; i < length; ++i) {
      const auto next = k + i < text.size() ? static_cast<unsigned char>(text[k + i]) : 0;
      if ((next & 0xC0) != 0x80) {
        length = 0;
        break;
      }
      code = code << 6 | (next & 0x3F);
    }
    // No overlong form, no surrogate, nothing above U+10FFFF.
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (length > 1 &&
        (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)) {
      length = 0;
    }
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++k;
    } else {
      out += text.substr(k, length);
      k += length;
    }
  }
  return out;
}

// Reads a JSON string at text[at], which must start with '"'; only the
// escapes the exporter writes: \" \\ and \u00XX or \ufffd.
std::string ReadJsonString(std::string_view text, std::size_t& at, std::string_view line) {
  if (at >= text.size() || text[at] != '"') Fail("JSON string expected", line);
  std::string value;
  for (++at; at < text.size() && text[at] != '"'; ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x20) Fail("JSON string with a raw control character", line);
    if (c != '\\') {
      value += static_cast<char>(c);
      continue;
    }
    if (++at >= text.size()) Fail("JSON escape cut", line);
    if (text[at] == '"' || text[at] == '\\') {
      value += text[at];
    } else if (text[at] == 'u' && at + 4 < text.size()) {
      const std::string hex(text.substr(at + 1, 4));
      const unsigned long code = std::strtoul(hex.c_str(), nullptr, 16);
      at += 4;
      if (code == 0xFFFD) {
        value += "\xEF\xBF\xBD";
      } else if (code < 0x80) {
        value += static_cast<char>(code);
      } else {
        Fail("JSON escape the exporter does not write", line);
      }
    } else {
      Fail("JSON escape unknown", line);
    }
  }
  if (at >= text.size()) Fail("JSON string not closed", line);
  ++at;
  return value;
}

// A JSON number: -? (0 | [1-9][0-9]*) (. [0-9]+)?, the only form it may take.
std::string ReadJsonNumber(std::string_view text, std::size_t& at, std::string_view line) {
  const std::size_t start = at;
  if (at < text.size() && text[at] == '-') ++at;
  const std::size_t digits = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  if (at == digits || (text[digits] == '0' && at - digits > 1)) Fail("JSON number malformed", line);
  if (at < text.size() && text[at] == '.') {
    const std::size_t fraction = ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    if (at == fraction) Fail("JSON number without fraction digits", line);
  }
  return std::string(text.substr(start, at - start));
}

// Which checks an input runs besides the reader's own: each export and its
// read-back costs about as much as the reader and the ranking together.
enum class Tcheck { kRanking, kCsv, kJson };

void CheckCsv(const TconfigFields& fields, std::string_view line) {
  const std::vector<std::string> row = ReadCsvRow(CsvRow(fields), line);
  if (row.size() != std::size(kFields)) Fail("CSV row of another width", CsvRow(fields));
  for (std::size_t k = 0; k < row.size(); ++k) {
    if (row[k] != fields.*kFields[k]) Fail("CSV field read back differs", line);
  }
}

void CheckJson(const TconfigFields& fields, std::string_view line) {
  const std::string json = JsonLine(fields);
  if (json.size() < 3 || json.front() != '{' || json.substr(json.size() - 2) != "}\n") {
    Fail("JSON line not one object", line);
  }
  const std::string_view body(json.data(), json.size() - 1);
  std::size_t at = 1;
  for (std::size_t k = 0; k < std::size(kFields); ++k) {
    if (k > 0 && body[at++] != ',') Fail("JSON members not comma separated", line);
    ReadJsonString(body, at, line);
    if (at >= body.size() || body[at++] != ':') Fail("JSON member without colon", line);
    const std::string_view field = fields.*kFields[k];
    if (k < std::size(kFields) - kNumberFields) {
      if (ReadJsonString(body, at, line) != AsUtf8(field))
        Fail("JSON name read back differs", line);
    } else if (CompareNumbers(ReadJsonNumber(body, at, line), field) != 0) {
      Fail("JSON number read back differs", line);
    }
  }
  if (at + 1 != body.size()) Fail("JSON object with more after its members", line);
}

void CheckExport(Tcheck check, const TconfigFields& fields, std::string_view line) {
  if (check == Tcheck::kCsv) CheckCsv(fields, line);
  if (check == Tcheck::kJson) CheckJson(fields, line);
}

Tcriteria CriteriaOf(std::string_view arguments) {
  Tcriteria criteria;
  criteria.Vout = Tdecimal::Of("5");
  criteria.Ri = Tdecimal::Of("1000");
  std::vector<std::string_view> args = Split(arguments, '\n');
  if (args.size() > kMaxArguments) args.resize(kMaxArguments);
  try {
    const TreportOptions options = ParseArguments(args);
    criteria.key = options.criteria.key;
    criteria.filters = options.criteria.filters;
    if (options.Vout) criteria.Vout = *options.Vout;
    if (options.Ri) criteria.Ri = *options.Ri;
  } catch (const EUsage& error) {
    if (std::string_view(error.what()).empty()) Fail("usage error without a message", arguments);
  }
  return criteria;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t top = 1 + size % 5;
  const auto check = static_cast<Tcheck>(size / 5 % 3);
  // An export is checked line by line: two lines reach what more would.
  const std::size_t cap = check == Tcheck::kRanking ? kMaxBytes : kMaxExportBytes;
  std::string_view input = fuzz::Text(data, size, cap);
  std::string_view arguments;
  const std::size_t nul = input.find('\0');
  if (nul != std::string_view::npos) {
    arguments = input.substr(0, nul);
    input.remove_prefix(nul + 1);
  }
  // The arguments only steer the ranking.
  const Tcriteria criteria = check == Tcheck::kRanking ? CriteriaOf(arguments) : Tcriteria{};

  std::set<std::string_view> configs;
  std::vector<Tranked> passing;  // keys and report order, without their text
  TtopList list(criteria, top);
  std::uint64_t order = 0;
  for (std::string_view line : Split(input, '\n')) {
    const TreportLine read = ReadReportLine(line);
    for (std::string_view part : {read.Vin, read.Vout, read.Rload, read.count, read.text}) {
      if (!Within(part, line)) Fail("field outside its line", line);
    }
    if (read.kind != TreportLineKind::kConfig) {
      // The reader lets only digits and pairs through as names; the exports
      // must also hold names of any bytes, here the text around a tab.
      const std::size_t tab = line.find('\t');
      if (tab != std::string_view::npos && check != Tcheck::kRanking) {
        TconfigFields any{
            line.substr(0, tab), line.substr(tab + 1), "0", "-0.5", "10.25", "1", "0.000", "-1.5"};
        CheckExport(check, any, line);
      }
      continue;
    }
    const TconfigFields& fields = read.config;
    for (const auto field : kFields) {
      if (!Within(fields.*field, line)) Fail("configuration field outside its line", line);
    }
    for (std::size_t k = std::size(kFields) - kNumberFields; k < std::size(kFields); ++k) {
      if (ReportNumber(fields.*kFields[k]).empty()) Fail("configuration number unreadable", line);
    }
    CheckExport(check, fields, line);
    if (check != Tcheck::kRanking) continue;
    try {
      ConfigOf(fields);
      if (Passes(criteria.filters, fields)) {
        passing.push_back(Tranked{KeyOf(criteria, fields), order, ""});
      }
      list.Config(fields, line, order++);
    } catch (const std::exception& error) {
      Fail(error.what(), line);
    }
    configs.insert(line);
  }
  if (check != Tcheck::kRanking) return 0;

  std::vector<TtopList> lists;
  lists.push_back(list);
  const std::vector<Tranked> ranked = TtopList::Merge(lists, top);
  if (ranked.size() != std::min(top, passing.size())) Fail("ranking of another length", "");
  for (std::size_t k = 0; k < ranked.size(); ++k) {
    const std::string_view line = ranked[k].line;
    if (configs.count(line) == 0) Fail("ranked line not from the report", line);
    if (k > 0 && RanksBefore(ranked[k], ranked[k - 1])) Fail("ranking out of order", line);
  }
  // Exactly the lines kept rank before the last one kept.
  if (!ranked.empty()) {
    const auto before = std::count_if(passing.begin(), passing.end(), [&](const Tranked& entry) {
      return RanksBefore(entry, ranked.back());
    });
    if (static_cast<std::size_t>(before) != ranked.size() - 1) Fail("a better line left out", "");
  }
  RankTable(ranked, criteria.Vout);
  return 0;
}
