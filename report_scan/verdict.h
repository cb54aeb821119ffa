// What the report tool says once a report is read, and the exit status it
// ends with: the notes and warnings about the report as a whole.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ranking/decimal.h"
#include "ranking/ranking.h"
#include "report_scan/report_scan.h"

namespace merantok::report {

// The exit statuses the reading decides; a report that cannot be read is
// the tool's.
inline constexpr int kReportDone = 0;
// Bad arguments: the key needs a voltage that neither --vout nor the report gives.
inline constexpr int kNoVoltage = 2;
inline constexpr int kReportUnfinished = 3;
inline constexpr int kNotAReport = 4;

struct TreportVerdict {
  std::vector<std::string> messages;  // for standard error in this order, without the tool's name
  int status = kReportDone;
};

// The output voltage best ranks and tabulates against: --vout, or else the
// header's, which keeps two decimals.
struct TvoutChoice {
  Tdecimal Vout;  // 0 when neither gives one
  // The header's voltage as printed, when the key or the table uses it in
  // place of --vout: a note says it has two decimals. Empty otherwise.
  std::string rounded;
  bool ranked = false;  // the key ranks against `rounded`; else only the table's error uses it
  // The key needs a voltage, and configuration lines come without a header.
  std::optional<TreportVerdict> refusal;
};

// `given` is --vout; `configs_ahead` whether the head of the report `name`
// ended at a configuration line (TreportScan::ConfigsAhead).
TvoutChoice ChooseVout(const std::optional<Tdecimal>& given, Tkey key, bool table,
                       const std::string& name, const Theader& header, bool configs_ahead);

// The verdict on the report `name` read to `outcome`: a bad line or an empty
// report, else the note on a rounded voltage (`vout`, empty but for best),
// blank lines after the summary, no configurations (unless `says_count`:
// the output says how many already), a cut line, no summary or a count that
// disagrees.
TreportVerdict Verdict(const std::string& name, const TscanOutcome& outcome,
                       const TvoutChoice& vout, bool says_count);

}  // namespace merantok::report
