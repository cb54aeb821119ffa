// The summary command: the range of each quantity over a whole report, and
// its text.
#pragma once

#include <string>
#include <string_view>

#include "report_line/config_sink.h"
#include "report_scan/report_scan.h"

namespace merantok::report {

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
