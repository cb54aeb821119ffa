// The tool's output forms: CSV rows, JSON lines, the aligned table of the
// best lines, and the summary's range of each quantity.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/report_line/report_reader.h"
#include "report_tool/decimal.h"
#include "report_tool/ranking.h"
#include "report_tool/report_scan.h"

namespace merantok::report {

// `text` as a JSON string, quotes included, appended to `out`; bytes that
// are no UTF-8 become U+FFFD.
void JsonString(std::string& out, std::string_view text);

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

// The smallest and largest value of each quantity, as printed.
class TrangeSink : public TconfigSink {
 public:
  static constexpr int kQuantities = 6;
  struct Trange {
    bool any = false;
    std::string min_text, max_text;     // as printed
    double min_near = 0, max_near = 0;  // their estimates, when `near`
    bool near = false;
  };
  void Config(const TconfigFields& fields, std::string_view line, std::uint64_t order) override;
  void Merge(const TrangeSink& other);
  const Trange& Range(int quantity) const { return ranges_[quantity]; }

 private:
  void Take(int quantity, std::string_view text);
  Trange ranges_[kQuantities];
};

// The summary command's text.
std::string SummaryText(const std::string& name, const Theader& header, const TscanOutcome& outcome,
                        const TrangeSink& ranges);

}  // namespace merantok::report
