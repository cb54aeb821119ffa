// The design jobs on the command line: which one the first word names, the
// options every job shares, the quantities only the new jobs read, and a
// job's run from its options to what the tool prints.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/design.h"
#include "design/job_output.h"
#include "host/tool_cli.h"
#include "quantity/quantity.h"
#include "tools/merantok-design/design_options.h"
#include "tools/merantok-design/design_run.h"

namespace merantok::design {

enum class TjobName { kDivider, kFeedback, kRange, kThresholds };

// A job's word on the command line and what it designs, for the help.
struct TjobWord {
  std::string_view word;
  TjobName name;
  std::string_view what;
};

// Every job, the divider first.
std::span<const TjobWord> Jobs();

// The job the arguments ask for; `skip` gets how many words named it (0
// without a job word: the divider, as before there were jobs).
TjobName JobNamed(std::span<const std::string_view> args, std::size_t& skip);

// The jobs' list for the divider's help: each word and what it designs, and
// how to get each job's own help.
std::string JobLines();

// What the feedback, range and thresholds jobs share: the parts, the limits, the pairs,
// the ranking's length and the form.
struct TjobOptions : TpartsOptions {
  bool help = false;
  bool version = false;
  std::string key;  // as --by gave it, empty for the job's first
  std::size_t top = 10;
  Toutput output = Toutput::kTable;
  // Each question's option and its text as the user wrote them, in the
  // table's order, for the JSON document's `design`.
  std::vector<std::pair<std::string, std::string>> written;
};

// A job's option table: its own options, then the parts', its --by, and
// the forms'.
std::vector<cli::Toption> JobTable(std::span<const cli::Toption> own, const cli::Toption& by);

// The shared options read from a parsed command line; `keys` are the job's
// --by names, the first its default.
TjobOptions ReadShared(const cli::Targuments& parsed, std::span<const std::string_view> keys);

// The key --by names among the job's `keys`, listed in the order of its key
// type; with `new` the first, which ranks after the new values and parts.
template <class Tkey>
Tkey JobKeyNamed(std::string_view name, std::span<const std::string_view> keys) {
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (keys[k] == name) return static_cast<Tkey>(k);
  }
  return static_cast<Tkey>(0);
}

// An option that must be given, with an example of it.
void RequireOption(const cli::Targuments& parsed, std::string_view name, std::string_view example);

// The option's text, put among those the JSON document repeats.
std::string_view Written(const cli::Targuments& parsed, TjobOptions& options,
                         std::string_view name);

// Quantities of the new jobs, stored as floats as the design question
// stores its own (design/question.h): a current in amperes with its unit
// ("50nA", "-0.1uA"), a current in milliamperes (a bare number is mA), a
// percentage as a fraction (0 allowed), a plain factor above 0.
float CurrentAmperes(const quantity::Tscanned& q);
float Milliamperes(std::string_view option, std::string_view text);
float Fraction(std::string_view option, std::string_view text);
float Factor(std::string_view option, std::string_view text);
// A voltage as Voltage reads it but from 0 up, for a range's low end.
float VoltageFromZero(const quantity::Tscanned& q);

// The whole catalogue, from a file or from standard input for "-"; the I/O
// result code of a failure.
int ReadCatalogueBytes(const std::string& name, std::string& bytes);

// What the forms show of the question and the parts.
TjobShown ShownOf(const TjobOptions& options, const TdesignJob& parts);

// The form asked for; when nothing passes (`diagnosis` given), status 1 and
// the diagnosis: in place of the table, or on standard error beside the
// data forms, which hold data only.
TdesignOutcome JobOutcome(const std::string& form, const std::string* diagnosis, Toutput output);

// A job's answer over the parts: `design` runs the request with the
// catalogue's limits, the form asked for lays the result out, and the
// diagnosis comes when nothing passes.
template <class Trequest, class Tdesign, class Ttable, class Tcsv, class Tjson, class Tdiagnosis>
TdesignOutcome AnswerJob(const TjobOptions& shared, Trequest request, const TdesignJob& parts,
                         Tdesign design, Ttable table, Tcsv csv, Tjson json,
                         Tdiagnosis diagnosis_text) {
  request.limits = parts.catalogue.limits;
  const auto result = design(parts.legs, request, nullptr, parts.on_hand);
  const TjobShown shown = ShownOf(shared, parts);
  std::string form;
  switch (shared.output) {
    case Toutput::kCsv:
      form = csv(result);
      break;
    case Toutput::kJson:
      form = json(result, shown);
      break;
    default:
      form = table(result, request, shown);
  }
  if (!result.diagnosis) return JobOutcome(form, nullptr, shared.output);
  const std::string diagnosis = diagnosis_text(*result.diagnosis, shown);
  return JobOutcome(form, &diagnosis, shared.output);
}

// The parts the shared options name, read or made as the divider job's.
TdesignJob PrepareParts(const TjobOptions& options, std::string_view name,
                        std::string_view catalogue, char decimal_separator);

// The feedback, range and thresholds jobs' whole tool: parse, read the catalogue, run,
// print; the exit status. `args` follow the job's word.
int JobMain(TjobName job, std::span<const std::string_view> args);

}  // namespace merantok::design
