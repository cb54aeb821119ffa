/*
 * Settles which output voltage the configurations are measured against, then turns the outcome of
 * a read into messages and a status. ChooseVout needs only the header and whether configurations
 * follow, so it can run before ReadRest; Verdict takes its choice together with the finished
 * outcome. A bad or empty report gives a single message, while any other gathers its notes and
 * warnings in turn.
 */
#include "report_scan/verdict.h"

namespace merantok::report {

TvoutChoice ChooseVout(const std::optional<Tdecimal>& given, Tkey key, bool table,
                       const std::string& name, const Theader& header, bool configs_ahead) {
  TvoutChoice choice;
  const bool needed = RanksAgainstVout(key);
  // A given voltage wins over the header's, and rounded stays empty, so Verdict adds no note about
  // two decimals.
  if (given) {
    choice.Vout = *given;
    return choice;
  }
  if (header.Vout.empty()) {
    // With no configurations ahead there is nothing to rank, so the missing voltage is no reason
    // to refuse.
    if (needed && configs_ahead) {
      choice.refusal = TreportVerdict{
          {name + " has no header, so no output voltage to rank against: give --vout V"},
          kNoVoltage};
    }
    return choice;
  }
  choice.Vout = Tdecimal::Of(header.Vout);
  if (needed || table) {
    choice.rounded = header.Vout;
    choice.ranked = needed;
  }
  return choice;
}

TreportVerdict Verdict(const std::string& name, const TscanOutcome& outcome,
                       const TvoutChoice& vout, bool says_count) {
  if (outcome.bad) {
    return {{name + ": line " + std::to_string(outcome.bad->line) + ": " + outcome.bad->message},
            kNotAReport};
  }
  if (outcome.lines == 0 && !outcome.cut_line) {
    return {{name + " is empty: no header and no configuration lines, no report"}, kNotAReport};
  }
  TreportVerdict verdict;
  std::vector<std::string>& say = verdict.messages;
  if (!vout.rounded.empty()) {
    // By current or Ri only the table's error and range use the voltage.
    say.push_back(
        std::string(vout.ranked ? "note: ranked against " : "note: the table's error is against ") +
        vout.rounded +
        " V, the output voltage as the report's header keeps it, to two decimals;"
        " give --vout V for the exact one");
  }
  if (outcome.blank_after_summary > 0) {
    say.push_back("warning: " + name + " ends with " + std::to_string(outcome.blank_after_summary) +
                  " blank line(s) after its closing summary; they were passed over");
  }
  if (outcome.complete && outcome.configs == 0 && !says_count) {
    say.push_back("note: " + name +
                  " holds no configurations (SUCCESSFUL CONFIGURATIONS:" + outcome.count + ")");
  }
  if (outcome.cut_line) {
    say.push_back("warning: " + name + ": line " + std::to_string(*outcome.cut_line) +
                  " is cut short and was not read");
    verdict.status = kReportUnfinished;
  }
  // The printed count is checked only when the summary closed the report; a count of 3 over 2
  // lines gives the same status as no summary.
  if (!outcome.complete) {
    say.push_back("warning: " + name + " has no closing summary (the run did not finish); read " +
                  std::to_string(outcome.configs) + " configuration lines");
    verdict.status = kReportUnfinished;
  } else if (outcome.count != std::to_string(outcome.configs)) {
    say.push_back("warning: " + name + " counts " + outcome.count + " configurations but holds " +
                  std::to_string(outcome.configs));
    verdict.status = kReportUnfinished;
  }
  return verdict;
}

}  // namespace merantok::report
