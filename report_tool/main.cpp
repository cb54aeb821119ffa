// merantok-report: the best configurations out of a merantok report, and the
// report as CSV, JSON lines or a summary.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/errors.h"
#include "host/out_stream.h"
#include "host/version.h"
#include "report_tool/exports.h"
#include "report_tool/ranking.h"
#include "report_tool/report_options.h"
#include "report_tool/report_scan.h"

namespace {

using namespace merantok;
using namespace merantok::report;

// The exit statuses --help lists.
constexpr int kDone = 0;
// Also the status when the output can't be written: both errors fall through to the end of main.
constexpr int kCantRead = 1;
constexpr int kBadArguments = 2;
constexpr int kUnfinished = 3;
constexpr int kNotAReport = 4;

// Messages go to stderr, so that rows sent from stdout to a file or a pipe stay free of them.
void Complain(const std::string& text) {
  std::fputs(("merantok-report: " + text + "\n").c_str(), stderr);
}

// kParts is among these because configurations with equally many resistors are ranked by their
// error, which needs the voltage.
bool NeedsVout(const Toptions& options) {
  return options.key == Tkey::kError || options.key == Tkey::kWorst || options.key == Tkey::kParts;
}

// The pointers lead into `sinks` itself, so the container must neither grow nor go away while the
// scan uses them.
std::vector<TconfigSink*> Pointers(auto& sinks) {
  std::vector<TconfigSink*> pointers;
  for (auto& sink : sinks) pointers.push_back(&sink);
  return pointers;
}

// Reads the report and writes what the command asks for; the exit status.
int Run(const Toptions& options) {
  Tinput input(options.file);
  TreportScan scan(input);
  // The head comes first because the choice of Vout below rests on it; ReadRest then takes the
  // configurations.
  const Theader& header = scan.ReadHead();
  OutStream out(os::StdOut(), false);
  TscanOutcome outcome;
  switch (options.command) {
    case Tcommand::kBest: {
      Tcriteria criteria;
      criteria.key = options.key;
      criteria.filters = options.filters;
      if (options.Ri) criteria.Ri = *options.Ri;
      const bool has_vout = options.Vout || !header.Vout.empty();
      // --vout goes before the header's voltage. With neither, criteria.Vout keeps its default,
      // which is accepted only for keys that don't need it.
      if (options.Vout) {
        criteria.Vout = *options.Vout;
      } else if (!header.Vout.empty()) {
        criteria.Vout = Tdecimal::Of(header.Vout);
      }
      // A scan that has already stopped passes this check, so that its outcome decides the message
      // and the status. The refusal comes before anything is written.
      if (!scan.Stopped() && !has_vout && NeedsVout(options)) {
        Complain(input.Name() + " has no output voltage in its header: give --vout V");
        return kBadArguments;
      }
      // One list for each part read in parallel. Each gets the full options.top, since the best
      // lines may all lie in one part; Merge then cuts the lists down to one.
      std::vector<TtopList> lists(static_cast<std::size_t>(TreportScan::Parallelism()),
                                  TtopList(criteria, options.top));
      outcome = scan.ReadRest(Pointers(lists), true);
      // Leaves before anything is printed: a bad line anywhere means that best shows no ranking.
      // The complaint follows after the switch.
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
    case Tcommand::kCsv:
    case Tcommand::kJson: {
      const bool json = options.command == Tcommand::kJson;
      // The header row must precede the rows, so it goes out before the outcome is known, unless
      // the scan stopped in the head.
      if (!json && !scan.Stopped()) out.Write(CsvHeader());
      // The sink takes a plain function pointer, so the lambda can't capture `out`; the stream
      // travels as the context instead.
      TexportSink sink(
          json, [](void* to, std::string_view text) { static_cast<OutStream*>(to)->Write(text); },
          &out);
      // A single sink, so that the rows come out in report order.
      TconfigSink* sinks[] = {&sink};
      // Progress would mix with rows shown on the same terminal.
      outcome = scan.ReadRest(sinks, !os::IsTerminal(os::StdOut()));
      break;
    }
    case Tcommand::kSummary: {
      std::vector<TrangeSink> ranges(static_cast<std::size_t>(TreportScan::Parallelism()));
      outcome = scan.ReadRest(Pointers(ranges), true);
      if (outcome.bad) break;
      // Everything is gathered in ranges[0], so the loop starts at 1.
      for (std::size_t k = 1; k < ranges.size(); ++k) ranges[0].Merge(ranges[k]);
      out.Write(SummaryText(input.Name(), header, outcome, ranges[0]));
      break;
    }
    case Tcommand::kNone:
      break;
  }
  // Flushed ahead of the complaints below, so that the output is handed over before the warnings
  // about it.
  out.Flush();

  // A bad line returns at once, without the warnings. The csv and json rows before it have been
  // written by now.
  if (outcome.bad) {
    Complain(input.Name() + ": line " + std::to_string(outcome.bad->line) + ": " +
             outcome.bad->message);
    return kNotAReport;
  }
  int status = kDone;
  if (outcome.cut_line) {
    Complain("warning: " + input.Name() + ": line " + std::to_string(*outcome.cut_line) +
             " is cut short and was not read");
    status = kUnfinished;
  }
  // Not an else of the cut line: a report can earn both warnings. The count is compared only when
  // a closing summary exists, as text: "7" against 6 lines read gives a warning.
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
  Toptions options;
  try {
    options = ParseArguments(args);
  } catch (const UsageError& error) {
    Complain(error.what());
    std::fputs("Try 'merantok-report --help'.\n", stderr);
    return kBadArguments;
  }
  if (options.help) {
    // Copied into a string because fputs needs a closing null, which a string_view doesn't
    // promise.
    std::fputs(std::string(HelpText(options.command)).c_str(), stdout);
    return kDone;
  }
  if (options.version) {
    std::printf("merantok-report %s\n", std::string(merantok::kVersion).c_str());
    return kDone;
  }
  try {
    return Run(options);
  } catch (const TinputError& error) {
    Complain(error.what());
  } catch (const EFatal& error) {
    Complain("can't write the output: " + error.Message());
  } catch (const TdecimalRangeError&) {
    // Only hand-made lines carry numbers this long.
    Complain(options.file + ": numbers too long to compare exactly");
    return kNotAReport;
  }
  return kCantRead;
}
