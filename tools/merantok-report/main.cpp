// merantok-report: the best configurations out of a merantok report, and the
// report as CSV, JSON lines or a summary.
#include <cstdio>
#include <new>
#include <span>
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
#include "report_scan/verdict.h"
#include "tools/merantok-report/report_options.h"

namespace {

using namespace merantok;
using namespace merantok::report;

// The tool's own exit statuses; the reading's are in verdict.h.
constexpr int kCantRead = 1;
constexpr int kOutOfMemory = 5;
static_assert(kNoVoltage == cli::kBadArguments);

const cli::Ttool kTool(kToolName);

void Complain(const std::string& text) { kTool.Complain(text); }

// Memory ran out, in this thread or in one reading a part: said without
// asking for more.
int OutOfMemory(std::string_view file) noexcept {
  const std::string_view name = file == "-" ? kStandardInputName : file;
  for (const std::string_view piece :
       {kToolName, std::string_view(": out of memory reading "), name, std::string_view("\n")}) {
    std::fwrite(piece.data(), 1, piece.size(), stderr);
  }
  return kOutOfMemory;
}

// Says what the reading decided; its exit status. Short of a voltage to
// rank against, the command line wants --vout: a usage error, with its hint.
int Say(const TreportVerdict& verdict) {
  for (std::size_t k = 0; k < verdict.messages.size(); ++k) {
    const bool usage = verdict.status == cli::kBadArguments && k + 1 == verdict.messages.size();
    if (usage) return kTool.Usage(verdict.messages[k]);
    Complain(verdict.messages[k]);
  }
  return verdict.status;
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
  TvoutChoice vout;
  switch (options.command) {
    case TreportCommand::kBest: {
      vout = ChooseVout(options.Vout, options.criteria.key, options.table, input.Name(), header,
                        scan.ConfigsAhead());
      if (vout.refusal) return Say(*vout.refusal);
      Tcriteria criteria = options.criteria;
      criteria.Vout = vout.Vout;
      if (options.Ri) criteria.Ri = *options.Ri;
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
  return Say(Verdict(input.Name(), outcome, vout, options.command == TreportCommand::kSummary));
}

// The tool from its arguments to its exit status, the options read into `options`.
int Main(std::span<char* const> argv, TreportOptions& options) {
  const std::span<char* const> words = argv.subspan(argv.empty() ? 0 : 1);
  const std::vector<std::string_view> args(words.begin(), words.end());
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

}  // namespace

int main(int argc, char** argv) {
  TreportOptions options;
  try {
    return Main(std::span<char* const>(argv, static_cast<std::size_t>(argc)), options);
  } catch (const std::bad_alloc&) {
    return OutOfMemory(options.file);
  }
}
