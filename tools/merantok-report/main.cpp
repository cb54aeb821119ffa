// merantok-report: the best configurations out of a merantok report, and the
// report as CSV, JSON lines or a summary.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/errors.h"
#include "host/out_stream.h"
#include "host/tool_cli.h"
#include "ranking/exports.h"
#include "ranking/ranking.h"
#include "report_scan/report_scan.h"
#include "report_scan/summary.h"
#include "tools/merantok-report/report_options.h"

namespace {

using namespace merantok;
using namespace merantok::report;

// The exit statuses --help lists.
constexpr int kDone = 0;
constexpr int kCantRead = 1;
constexpr int kBadArguments = 2;
constexpr int kUnfinished = 3;
constexpr int kNotAReport = 4;

const cli::Ttool kTool(kToolName);

void Complain(const std::string& text) { kTool.Complain(text); }

bool NeedsVout(const TreportOptions& options) {
  return options.key == Tkey::kError || options.key == Tkey::kWorst || options.key == Tkey::kParts;
}

bool HeadEmpty(const Theader& header) {
  return header.remarks.empty() && header.title.empty() && header.Vout.empty() &&
         header.Rload.empty();
}

std::vector<TconfigSink*> Pointers(auto& sinks) {
  std::vector<TconfigSink*> pointers;
  for (auto& sink : sinks) pointers.push_back(&sink);
  return pointers;
}

// Reads the report and writes what the command asks for; the exit status.
int Run(const TreportOptions& options) {
  Tinput input(options.file);
  TreportScan scan(input);
  const Theader& header = scan.ReadHead();
  OutStream out(os::StdOut(), false);
  TscanOutcome outcome;
  std::string rounded_Vout;  // the header's, when best ranks or tabulates against it
  bool ranked_on_Vout = false;
  switch (options.command) {
    case TreportCommand::kBest: {
      Tcriteria criteria;
      criteria.key = options.key;
      criteria.filters = options.filters;
      if (options.Ri) criteria.Ri = *options.Ri;
      const bool has_vout = options.Vout || !header.Vout.empty();
      if (options.Vout) {
        criteria.Vout = *options.Vout;
      } else if (!header.Vout.empty()) {
        criteria.Vout = Tdecimal::Of(header.Vout);
      }
      if (!scan.Stopped() && !has_vout && NeedsVout(options) && scan.ConfigsAhead()) {
        Complain(input.Name() +
                 " has no header, so no output voltage to rank against: give --vout V");
        return kBadArguments;
      }
      if (!options.Vout && has_vout && (NeedsVout(options) || options.table)) {
        rounded_Vout = header.Vout;
        ranked_on_Vout = NeedsVout(options);
      }
      std::vector<TtopList> lists(static_cast<std::size_t>(TreportScan::Parallelism()),
                                  TtopList(criteria, options.top));
      outcome = scan.ReadRest(Pointers(lists), true);
      if (outcome.bad) break;
      const std::vector<Tranked> best = TtopList::Merge(lists, options.top);
      if (options.table) {
        out.Write(RankTable(best, criteria.Vout));
      } else {
        for (const Tranked& entry : best) {
          out.Write(entry.line);
          out.Put('\n');
        }
      }
      break;
    }
    case TreportCommand::kCsv:
    case TreportCommand::kJson: {
      const bool json = options.command == TreportCommand::kJson;
      if (!json && !scan.Stopped() && (scan.ConfigsAhead() || !HeadEmpty(header))) {
        out.Write(CsvHeader());
      }
      TexportSink sink(
          json, [](void* to, std::string_view text) { static_cast<OutStream*>(to)->Write(text); },
          &out);
      TconfigSink* sinks[] = {&sink};
      // Progress would mix with rows shown on the same terminal.
      outcome = scan.ReadRest(sinks, !os::IsTerminal(os::StdOut()));
      break;
    }
    case TreportCommand::kSummary: {
      std::vector<TrangeSink> ranges(static_cast<std::size_t>(TreportScan::Parallelism()));
      outcome = scan.ReadRest(Pointers(ranges), true);
      if (outcome.bad || outcome.lines == 0) break;
      for (std::size_t k = 1; k < ranges.size(); ++k) ranges[0].Merge(ranges[k]);
      out.Write(SummaryText(input.Name(), header, outcome, ranges[0]));
      break;
    }
    case TreportCommand::kNone:
      break;
  }
  out.Flush();

  if (outcome.bad) {
    Complain(input.Name() + ": line " + std::to_string(outcome.bad->line) + ": " +
             outcome.bad->message);
    return kNotAReport;
  }
  if (outcome.lines == 0 && !outcome.cut_line) {
    Complain(input.Name() + " is empty: no header and no configuration lines, no report");
    return kNotAReport;
  }
  int status = kDone;
  if (!rounded_Vout.empty()) {
    // By current or Ri only the table's error and range use the voltage.
    Complain(std::string(ranked_on_Vout ? "note: ranked against "
                                        : "note: the table's error is against ") +
             rounded_Vout +
             " V, the output voltage as the report's header keeps it, to two decimals;"
             " give --vout V for the exact one");
  }
  if (outcome.blank_after_summary > 0) {
    Complain("warning: " + input.Name() + " ends with " +
             std::to_string(outcome.blank_after_summary) +
             " blank line(s) after its closing summary; they were passed over");
  }
  if (outcome.complete && outcome.configs == 0 && options.command != TreportCommand::kSummary) {
    Complain("note: " + input.Name() +
             " holds no configurations (SUCCESSFUL CONFIGURATIONS:" + outcome.count + ")");
  }
  if (outcome.cut_line) {
    Complain("warning: " + input.Name() + ": line " + std::to_string(*outcome.cut_line) +
             " is cut short and was not read");
    status = kUnfinished;
  }
  if (!outcome.complete) {
    Complain("warning: " + input.Name() +
             " has no closing summary (the run did not finish); read " +
             std::to_string(outcome.configs) + " configuration lines");
    status = kUnfinished;
  } else if (outcome.count != std::to_string(outcome.configs)) {
    Complain("warning: " + input.Name() + " counts " + outcome.count +
             " configurations but holds " + std::to_string(outcome.configs));
    status = kUnfinished;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  TreportOptions options;
  try {
    options = ParseArguments(args);
  } catch (const EUsage& error) {
    return kTool.Usage(error.what());
  }
  if (options.help) return kTool.Print(HelpText(options.command));
  if (options.version) return kTool.Print(kTool.VersionText());
  try {
    return Run(options);
  } catch (const EReportInput& error) {
    Complain(error.what());
  } catch (const EFatal& error) {
    return kTool.WriteFailed("the output", error);
  } catch (const EDecimalRange&) {
    // Only hand-made lines carry numbers this long.
    Complain(options.file + ": numbers too long to compare exactly");
    return kNotAReport;
  }
  return kCantRead;
}
