#include "tools/merantok-design/design_run.h"

#include <memory>

#include "design/catalogue_text.h"
#include "design/diagnosis.h"
#include "design/full_report.h"
#include "design/legs.h"
#include "design/output.h"
#include "design/question.h"
#include "design/ranked_search.h"
#include "host/errors.h"
#include "host/os_file.h"
#include "host/out_stream.h"

namespace merantok::design {

namespace {

TdesignCatalogue Catalogue(const TdesignOptions& options, std::string_view name,
                           std::string_view bytes, char decimal_separator) {
  TdesignCatalogue catalogue = options.eseries.empty()
                                   ? ReadCatalogue(name, bytes, decimal_separator)
                                   : SeriesCatalogue(options.eseries, options.from, options.to);
  if (options.Pmax) catalogue.limits.Pmax = *options.Pmax;
  if (options.TolPercent) catalogue.limits.TolPercent = *options.TolPercent;
  if (!(catalogue.limits.Pmax > 0)) {
    throw EDesignInput(options.eseries.empty()
                           ? std::string(name) +
                                 " gives no power limit: add a line such as P250 (250 mW) or give "
                                 "--power 250mW"
                           : std::string("--eseries needs --power, such as --power 250mW"));
  }
  if (!(catalogue.limits.TolPercent >= 0)) {
    throw EDesignInput("a negative tolerance means nothing: give --tolerance 1 or fix the T line");
  }
  if (catalogue.singles->count == 0) throw EDesignInput(std::string(name) + " holds no values");
  return catalogue;
}

// "FILE: why" when the report cannot be written.
bool WriteReport(const TdesignOptions& options, const TdesignCatalogue& catalogue,
                 const Tlegs& legs, const Tsearch& search, std::string& err) {
  os::Handle handle = os::kNoHandle;
  const int code = os::CreateForWriting(options.report_file.c_str(), handle);
  if (code != 0) {
    err +=
        "merantok-design: can't create " + options.report_file + ": " + InOutMessage(code) + "\n";
    return false;
  }
  try {
    OutStream report(handle, true);
    WriteFullReport(report, legs, search, catalogue.remarks);
    report.Close();
  } catch (const EFatal& error) {
    err += "merantok-design: can't write " + options.report_file + ": " + error.Message() + "\n";
    return false;
  }
  return true;
}

}  // namespace

TdesignOutcome RunDesign(const TdesignOptions& options, std::string_view name,
                         std::string_view bytes, char decimal_separator) {
  TdesignOutcome outcome;
  try {
    const TdesignCatalogue catalogue = Catalogue(options, name, bytes, decimal_separator);
    const Tlegs legs = BuildLegs(*catalogue.singles, options.parallel, options.series);
    const Tsearch search{options.design, catalogue.limits};
    if (!options.report_file.empty() &&
        !WriteReport(options, catalogue, legs, search, outcome.err)) {
      outcome.status = kCantReadOrWrite;
      return outcome;
    }
    const std::vector<Tfound> best = SearchBest(legs, search, options.criteria, options.top);
    Tdiagnosis diagnosis;
    const bool none = best.empty();
    if (none) {
      diagnosis = Diagnose(legs, search);
      outcome.status = kNothingPasses;
    }
    const Tanswer answer{options.criteria,           options.top, search, legs, best,
                         none ? &diagnosis : nullptr};
    switch (options.output) {
      case Toutput::kTable:
        outcome.out = TableText(answer);
        break;
      case Toutput::kLines:
        outcome.out = LinesText(answer);
        break;
      case Toutput::kCsv:
        outcome.out = CsvText(answer);
        break;
      case Toutput::kJson:
        outcome.out = JsonText(answer);
        break;
    }
    if (none && options.output != Toutput::kTable) outcome.err += DiagnosisText(answer);
  } catch (const EDesignInput& error) {
    outcome.status = kBadInput;
    outcome.err = "merantok-design: " + std::string(error.what()) + "\n";
  } catch (const EHalt& halt) {
    outcome.status = kBadInput;
    outcome.err = "merantok-design: " + halt.Line() + "\n";
  } catch (const EFatal& error) {
    // The program would have ended on it too, with its fatal message.
    outcome.status = kBadInput;
    outcome.err =
        "merantok-design: the design faults in merantok's arithmetic: " + error.Message() + "\n";
  }
  return outcome;
}

}  // namespace merantok::design
