// The tool's output forms: CSV rows, JSON lines, the aligned table of the
// best lines, and the summary's range of each quantity.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ranking/decimal.h"
#include "ranking/ranking.h"
#include "report_line/config_sink.h"
#include "report_line/report_reader.h"

namespace merantok::report {

// The numbers of a configuration line, in the order of its CSV columns.
inline constexpr std::string_view TconfigFields::*kQuantityFields[] = {
    &TconfigFields::Vo, &TconfigFields::Voload,   &TconfigFields::Id,
    &TconfigFields::Ri, &TconfigFields::SpreadUp, &TconfigFields::SpreadDown};

// The CSV header row, LF ended.
std::string_view CsvHeader();
// One configuration as a CSV row, LF ended; fields quoted where they need it.
std::string CsvRow(const TconfigFields& fields);
// One configuration as a JSON object on one line, LF ended.
std::string JsonLine(const TconfigFields& fields);

// The best lines as an aligned table with a header row, LF line ends.
std::string RankTable(const std::vector<Tranked>& ranked, const Tdecimal& Vout);

// Writes every configuration through a callback; a sink for one sequential part.
class TexportSink : public TconfigSink {
 public:
  using Twrite = void (*)(void* context, std::string_view text);
  TexportSink(bool json, Twrite write, void* context)
      : json_(json), write_(write), context_(context) {}
  void Config(const TconfigFields& fields, std::string_view line, std::uint64_t order) override;

 private:
  bool json_;
  Twrite write_;
  void* context_;
};

}  // namespace merantok::report
