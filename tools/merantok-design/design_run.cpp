#include "tools/merantok-design/design_run.h"

#include "design/full_report.h"
#include "design/output.h"
#include "design/question.h"
#include "host/errors.h"
#include "host/in_stream.h"
#include "host/os_file.h"
#include "host/out_stream.h"

namespace merantok::design {

namespace {

// "FILE: why" when the report cannot be written.
bool WriteReport(const std::string& file, const TdesignJob& job, std::string& err) {
  os::Handle handle = os::kNoHandle;
  const int code = os::CreateForWriting(file.c_str(), handle);
  if (code != 0) {
    err += "merantok-design: can't create " + file + ": " + InOutMessage(code) + "\n";
    return false;
  }
  try {
    OutStream report(handle, true);
    WriteFullReport(report, job.legs, job.search, job.catalogue.remarks);
    report.Close();
  } catch (const EFatal& error) {
    err += "merantok-design: can't write " + file + ": " + error.Message() + "\n";
    return false;
  }
  return true;
}

// The number of the first line that ends with LF alone, counted as an
// editor counts lines (CR LF, LF or CR each end one); 0 for none. merantok
// ends a catalogue's line at CR only, so it reads such a line and the next
// as one.
std::size_t FirstLfAlone(std::string_view catalogue) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    if (catalogue[i] == static_cast<char>(InStream::kEndMark)) return 0;
    if (catalogue[i] == '\n') return line;
    if (catalogue[i] == '\r') {
      if (i + 1 < catalogue.size() && catalogue[i + 1] == '\n') ++i;
      ++line;
    }
  }
  return 0;
}

std::string LfWarning(const TdesignOptions& options, std::string_view name,
                      std::string_view catalogue) {
  const std::size_t line = FirstLfAlone(catalogue);
  if (line == 0) return {};
  const std::string fix = options.file == "-"
                              ? "merantok-catalogue --fix FILE -o rset.in"
                              : "merantok-catalogue --fix " + options.file + " --in-place";
  return "merantok-design: warning: " + std::string(name) + ":" + std::to_string(line) +
         ": the line ends with LF alone, which merantok does not take for a line end: it "
         "would not read this catalogue as this answer did; put it right with '" +
         fix + "'\n";
}

// For a question whose resistances were written bare below a kilo-ohm and
// that nothing passes: they were read as ohms, which may not be what was
// meant.
std::string BareOhmsNotes(const TdesignOptions& options) {
  std::string notes;
  for (const auto& [option, text] : options.bare_ohms) {
    notes += "merantok-design: note: " + option + " " + text + " is " + text +
             " ohms: a bare resistance is in ohms; for kilo-ohms write " + option + " " + text +
             "k\n";
  }
  return notes;
}

std::string Form(Toutput output, const TdesignAnswer& answer) {
  switch (output) {
    case Toutput::kTable:
      return TableText(answer);
    case Toutput::kLines:
      return LinesText(answer);
    case Toutput::kCsv:
      return CsvText(answer);
    case Toutput::kJson:
      return JsonText(answer);
  }
  return {};
}

}  // namespace

TdesignRequest PartsRequest(const TpartsOptions& options, std::string_view name,
                            std::string_view catalogue, char decimal_separator) {
  TdesignRequest request;
  request.catalogue_name = name;
  request.catalogue = catalogue;
  request.decimal_separator = decimal_separator;
  request.eseries = options.eseries;
  request.from = options.from;
  request.to = options.to;
  request.Pmax = options.Pmax;
  request.TolPercent = options.TolPercent;
  request.parallel = options.parallel;
  request.series = options.series;
  request.stock = options.stock;
  request.board = options.board;
  request.by_new = options.by_new;
  return request;
}

TdesignRequest RequestOf(const TdesignOptions& options, std::string_view name,
                         std::string_view catalogue, char decimal_separator) {
  TdesignRequest request = PartsRequest(options, name, catalogue, decimal_separator);
  request.design = options.design;
  request.criteria = options.criteria;
  request.top = options.top;
  return request;
}

TdesignOutcome RunDesign(const TdesignOptions& options, std::string_view name,
                         std::string_view catalogue, char decimal_separator) {
  TdesignOutcome outcome;
  try {
    const TdesignJob job = PrepareDesign(RequestOf(options, name, catalogue, decimal_separator));
    if (options.eseries.empty()) outcome.err += LfWarning(options, name, catalogue);
    if (!options.report_file.empty() && !WriteReport(options.report_file, job, outcome.err)) {
      outcome.status = kCantReadOrWrite;
      return outcome;
    }
    const TdesignAnswer answer = AnswerDesign(job);
    outcome.out = Form(options.output, answer);
    if (answer.diagnosis) {
      outcome.status = kNothingPasses;
      // The table holds the diagnosis; the other forms hold data only.
      if (options.output != Toutput::kTable) outcome.err += DiagnosisText(answer);
      outcome.err += BareOhmsNotes(options);
    }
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
