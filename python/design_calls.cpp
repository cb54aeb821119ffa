#include "python/design_calls.h"

#include <pybind11/stl.h>

#include <charconv>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "design/catalogue_text.h"
#include "design/design_job.h"
#include "design/diagnosis.h"
#include "design/job_output.h"
#include "design/output.h"
#include "design/question.h"
#include "design/stop.h"
#include "host/errors.h"
#include "host/tool_cli.h"
#include "python/interrupt.h"
#include "python/records.h"
#include "tools/merantok-design/design_options.h"
#include "tools/merantok-design/design_run.h"
#include "tools/merantok-design/feedback_options.h"
#include "tools/merantok-design/jobs.h"
#include "tools/merantok-design/range_options.h"
#include "tools/merantok-design/thresholds_options.h"

namespace merantok::python {

namespace {

using design::TdesignAnswer;

// A stored float as the shortest decimal that reads back to it: 0.25 for
// P250, 0.1 for P100 rather than the double nearest the float.
py::object Limit(float value) {
  if (value == 0) return py::none();
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  (void)error;
  return py::float_(std::stod(std::string(text, end)));
}

py::tuple CatalogueTuple(const design::TdesignCatalogue& catalogue) {
  py::list values;
  for (std::int32_t k = 0; k < catalogue.singles->count; ++k) {
    // The name is the value's digits; the float may round a large one.
    values.append(py::int_(py::str(std::string(catalogue.singles->cells[k].name))));
  }
  py::list remarks;
  for (const std::string& remark : catalogue.remarks) remarks.append(Text(remark));
  return py::make_tuple(py::tuple(values), Limit(catalogue.limits.Pmax),
                        Limit(catalogue.limits.TolPercent), py::tuple(remarks));
}

// "NAME:LINE: fix" as merantok.CatalogueError(message, line, fix).
[[noreturn]] void RaiseCatalogueError(const std::string& name, const std::string& message) {
  long line = 0;
  std::string fix = message;
  const std::string prefix = name + ":";
  if (message.starts_with(prefix)) {
    const std::size_t digits = prefix.size();
    const std::size_t colon = message.find(": ", digits);
    if (colon != std::string::npos) {
      line = std::stol(message.substr(digits, colon - digits));
      fix = message.substr(colon + 2);
    }
  }
  const py::object& type = RecordClasses().catalogue_error;
  const py::object error = type(Text(message), line, Text(fix));
  PyErr_SetObject(type.ptr(), error.ptr());
  throw py::error_already_set();
}

py::tuple ReadCatalogue(const std::string& name, const py::bytes& data, char separator) {
  const std::string bytes = data;
  try {
    return CatalogueTuple(design::ReadCatalogue(name, bytes, separator));
  } catch (const design::EDesignInput& error) {
    RaiseCatalogueError(name, error.what());
  }
}

py::tuple SeriesCatalogue(const std::string& series, const std::string& from,
                          const std::string& to) {
  try {
    return CatalogueTuple(design::SeriesCatalogue(series, from, to));
  } catch (const design::EDesignInput& error) {
    throw py::value_error(error.what());
  }
}

// The limits a catalogue's P and T lines would set from the command line's
// --power and --tolerance.
py::object Power(const std::string& text) {
  try {
    return Limit(design::Power("--power", text));
  } catch (const design::EDesignInput& error) {
    throw py::value_error(error.what());
  }
}

py::object Tolerance(const std::string& text) {
  try {
    const float value = design::Tolerance("--tolerance", text);
    if (value == 0) return py::float_(0.0);
    return Limit(value);
  } catch (const design::EDesignInput& error) {
    throw py::value_error(error.what());
  }
}

// The values not on the board, as a tuple of their names.
template <class Tnames>
py::object NewValues(const Tnames& names) {
  py::list values;
  for (const auto& name : names) values.append(Text(name));
  return py::tuple(values);
}

// One design's answer, kept for the forms made from it on demand.
struct Tanswer {
  TdesignAnswer answer;
};

py::list Records(const Tanswer& held) {
  py::list records;
  const py::object& type = RecordClasses().design;
  for (const design::TrankedRow& row : held.answer.ranked) {
    const py::object error = row.error_percent ? Printed(*row.error_percent) : py::none();
    records.append(Record(
        type, py::make_tuple(row.rank, Text(row.upper), Text(row.lower), Printed(row.Vo),
                             Printed(row.Voload), Printed(row.Id), Printed(row.Ri),
                             Printed(row.SpreadUp), Printed(row.SpreadDown), error,
                             Printed(row.range_low), Printed(row.range_high), Printed(row.Pupper),
                             Printed(row.Plower), row.parts, row.wide_spread, Text(row.line),
                             held.answer.board ? NewValues(row.new_values) : py::none())));
  }
  return records;
}

// A limit a near miss fails: limit, value, threshold, unit, excess_pct.
py::tuple LimitMissItems(const design::TlimitMissRow& miss) {
  return py::make_tuple(std::string(design::LimitName(miss.limit)), Printed(miss.value),
                        Printed(miss.threshold), std::string(design::LimitUnit(miss.limit)),
                        Printed(miss.excess_percent));
}

// A near miss as merantok.NearMiss, the members of --json's in their order:
// the first limit it fails, every one, whether the load is the cause, the
// changes that together make it pass, and its configuration's numbers.
py::object NearMiss(const design::TnearMissRow& miss) {
  const TrecordClasses& classes = RecordClasses();
  py::list fails;
  for (const design::TlimitMissRow& fail : miss.fails) {
    fails.append(Record(classes.limit_miss, LimitMissItems(fail)));
  }
  py::list changes;
  for (const design::TchangeRow& change : miss.passes_with) {
    changes.append(Record(
        classes.change,
        py::make_tuple(std::string(design::SettingName(change.setting)), Printed(change.value),
                       std::string(design::SettingUnit(change.setting)), Printed(change.from),
                       Printed(change.change_percent))));
  }
  const design::TlimitMissRow& first = miss.fails.front();
  return Record(classes.near_miss,
                py::make_tuple(
                    Text(miss.upper), Text(miss.lower), std::string(design::LimitName(first.limit)),
                    Printed(first.value), Printed(first.threshold),
                    std::string(design::LimitUnit(first.limit)), Printed(first.excess_percent),
                    py::tuple(fails), py::bool_(miss.load_is_cause), py::tuple(changes),
                    Printed(miss.Vo), Printed(miss.Voload), Printed(miss.Id), Printed(miss.Ri)));
}

// (accepted, ((limit, rejected), ...), near misses), or None.
py::object Diagnosis(const Tanswer& held) {
  if (!held.answer.diagnosis) return py::none();
  const design::TdiagnosisRows& rows = *held.answer.diagnosis;
  py::list rejected;
  for (int limit = 0; limit < kLimits; ++limit) {
    rejected.append(py::make_tuple(std::string(design::LimitName(static_cast<Tlimit>(limit))),
                                   rows.rejected[limit]));
  }
  py::list near;
  for (const design::TnearMissRow& miss : rows.near_misses) near.append(NearMiss(miss));
  return py::make_tuple(rows.accepted, py::tuple(rejected), py::tuple(near));
}

py::tuple Question(const Tanswer& held) {
  const design::TquestionShown& q = held.answer.question;
  return py::make_tuple(Printed(q.Vin), Printed(q.Vout), Printed(q.deviation_percent),
                        Printed(q.Rload), Printed(q.RiMax), Printed(q.RiMin), Printed(q.Pmax),
                        Printed(q.TolPercent));
}

std::string Form(const Tanswer& held, const std::string& form) {
  if (form == "table") return design::TableText(held.answer);
  if (form == "lines") return design::LinesText(held.answer);
  if (form == "csv") return design::CsvText(held.answer);
  if (form == "json") return design::JsonText(held.answer);
  if (form == "diagnosis") return design::DiagnosisText(held.answer);
  throw py::value_error("no form '" + form + "': table, lines, csv, json or diagnosis");
}

// A design's work run without the lock and given up when Ctrl-C raises;
// what the tool would refuse raises ValueError with its message.
void RunDesignWork(const std::function<void(design::Tstop&)>& work) {
  TsignalWatch watch;
  design::Tstop stop([&watch] { return watch.Raised(); });
  std::string failure;
  bool stopped = false;
  {
    const py::gil_scoped_release unlocked;
    try {
      work(stop);
    } catch (const design::EDesignStopped&) {
      stopped = true;
    } catch (const design::EDesignInput& error) {
      failure = error.what();
    } catch (const EHalt& halt) {
      failure = halt.Line();
    } catch (const EFatal& error) {
      failure = "the design faults in merantok's arithmetic: " + error.Message();
    }
  }
  if (stopped) throw py::error_already_set();
  if (!failure.empty()) throw py::value_error(failure);
}

// The command line's options to the answer.
std::unique_ptr<Tanswer> Design(const std::vector<std::string>& args, const std::string& name,
                                const py::bytes& data, char separator) {
  const std::vector<std::string_view> words(args.begin(), args.end());
  design::TdesignOptions options;
  try {
    options = design::ParseOptions(words);
  } catch (const cli::EUsage& error) {
    throw py::value_error(error.what());
  }
  const std::string bytes = data;
  const design::TdesignRequest request = design::RequestOf(options, name, bytes, separator);
  auto held = std::make_unique<Tanswer>();
  RunDesignWork([&](design::Tstop& stop) {
    held->answer = design::AnswerDesign(design::PrepareDesign(request), &stop);
  });
  return held;
}

// What the feedback and range jobs differ in, for the one answer type and
// the one run below: the tool's parser, the library's search, the forms'
// columns, limits, passes and texts, and the package's record class.
template <auto kParse, auto kAnswer, auto kRow, auto kLimitText, auto kPass, auto kTable, auto kCsv,
          auto kJson, auto kDiagnosis, py::object TrecordClasses::*kClass>
struct TjobKind {
  using Toptions = decltype(kParse(std::span<const std::string_view>()));
  using Trequest = decltype(Toptions::request);
  using Tresult =
      decltype(kAnswer(std::declval<const design::Tlegs&>(), std::declval<const Trequest&>(),
                       nullptr, std::declval<const design::TpartsOnHand&>()));
  static Toptions Parse(std::span<const std::string_view> words) { return kParse(words); }
  static Tresult Answer(const design::TdesignJob& parts, const Trequest& request) {
    return kAnswer(parts.legs, request, nullptr, parts.on_hand);
  }
  template <class Tdesign>
  static design::TjobRow Row(const Tdesign& d, int rank) {
    return kRow(d, rank);
  }
  template <class Tlimit>
  static std::string_view LimitName(Tlimit limit) {
    return kLimitText(limit).name;
  }
  template <class Tmiss>
  static design::TjobPass Pass(const Tmiss& miss) {
    return kPass(miss);
  }
  static std::string Table(const Tresult& r, const Trequest& q, const design::TjobShown& shown) {
    return kTable(r, q, shown);
  }
  static std::string Csv(const Tresult& r) { return kCsv(r); }
  static std::string Json(const Tresult& r, const design::TjobShown& shown) {
    return kJson(r, shown);
  }
  static std::string Diagnosis(const Tresult& r, const design::TjobShown& shown) {
    return kDiagnosis(*r.diagnosis, shown);
  }
  static const py::object& Class() { return RecordClasses().*kClass; }
  // A string of three elements rather than a pair.
  static constexpr bool kString =
      requires(const typename decltype(Tresult::designs)::value_type& d) {
    d.middle_name;
  };
};

using TfeedbackKind =
    TjobKind<&design::ParseFeedbackOptions, &design::DesignFeedback, &design::FeedbackRow,
             &design::FeedbackLimitText, &design::FeedbackPass, &design::FeedbackTable,
             &design::FeedbackCsv, &design::FeedbackJson, &design::FeedbackDiagnosisText,
             &TrecordClasses::feedback>;
using TrangeKind = TjobKind<&design::ParseRangeOptions, &design::DesignInputRange,
                            &design::RangeRow, &design::InputRangeLimitText, &design::RangePass,
                            &design::RangeTable, &design::RangeCsv, &design::RangeJson,
                            &design::RangeDiagnosisText, &TrecordClasses::range>;
using TthresholdsKind =
    TjobKind<&design::ParseThresholdsOptions, &design::DesignThresholds, &design::ThresholdsRow,
             &design::ThresholdsLimitText, &design::ThresholdsPass, &design::ThresholdsTable,
             &design::ThresholdsCsv, &design::ThresholdsJson, &design::ThresholdsDiagnosisText,
             &TrecordClasses::thresholds>;

// One job's answer, kept for the forms made from it on demand. The designs'
// names point into `names`, not into the legs, which are let go.
template <class Tkind>
struct TjobAnswer {
  typename Tkind::Trequest request;
  typename Tkind::Tresult result;
  design::TjobShown shown;
  std::deque<std::string> names;

  template <class Tdesign>
  void KeepNames(Tdesign& d) {
    d.upper_name = names.emplace_back(d.upper_name);
    if constexpr (Tkind::kString) d.middle_name = names.emplace_back(d.middle_name);
    d.lower_name = names.emplace_back(d.lower_name);
    for (std::string_view& name : d.new_values) name = names.emplace_back(name);
  }
};

template <class Tkind>
std::unique_ptr<TjobAnswer<Tkind>> RunJob(const std::vector<std::string>& args,
                                          const std::string& name, const py::bytes& data,
                                          char separator) {
  const std::vector<std::string_view> words(args.begin(), args.end());
  typename Tkind::Toptions options;
  try {
    options = Tkind::Parse(words);
  } catch (const cli::EUsage& error) {
    throw py::value_error(error.what());
  } catch (const design::EDesignInput& error) {
    throw py::value_error(error.what());
  }
  const std::string bytes = data;
  auto held = std::make_unique<TjobAnswer<Tkind>>();
  RunDesignWork([&](design::Tstop& stop) {
    const design::TdesignJob parts = design::PrepareParts(options.shared, name, bytes, separator);
    held->request = options.request;
    held->request.limits = parts.catalogue.limits;
    held->request.stop = &stop;
    held->result = Tkind::Answer(parts, held->request);
    held->request.stop = nullptr;
    held->shown = design::ShownOf(options.shared, parts);
    for (auto& d : held->result.designs) held->KeepNames(d);
    if (held->result.diagnosis) {
      for (auto& miss : held->result.diagnosis->near_misses) held->KeepNames(miss.design);
    }
  });
  return held;
}

// The job's designs as its record class: the columns of --json, the new
// values (None without a board list), then the CSV row.
template <class Tkind>
py::list JobRecords(const TjobAnswer<Tkind>& held) {
  py::list records;
  int rank = 0;
  for (const auto& d : held.result.designs) {
    const design::TjobRow row = Tkind::Row(d, ++rank);
    py::list items;
    for (const design::TjobCell& cell : row) {
      if (!cell.number) {
        items.append(Text(cell.data));
      } else if (cell.data.empty()) {
        items.append(py::none());
      } else if (cell.name == "rank" || cell.name == "parts") {
        items.append(py::int_(std::stol(cell.data)));
      } else {
        items.append(Printed(cell.data));
      }
    }
    items.append(held.result.board ? NewValues(d.new_values) : py::object(py::none()));
    items.append(Text(design::CsvRow(row)));
    records.append(Record(Tkind::Class(), py::tuple(items)));
  }
  return records;
}

// An option's keyword: --min-current-ratio as min_current_ratio.
std::string Keyword(std::string_view option) {
  std::string name(option.substr(2));
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
}

// (accepted, ((limit, rejected), ...), near misses as merantok.JobNearMiss),
// or None.
template <class Tkind>
py::object JobDiagnosis(const TjobAnswer<Tkind>& held) {
  if (!held.result.diagnosis) return py::none();
  const auto& diagnosis = *held.result.diagnosis;
  py::list rejected;
  using Tlimit = decltype(diagnosis.near_misses[0].limit);
  for (std::size_t i = 0; i < diagnosis.rejected.size(); ++i) {
    rejected.append(py::make_tuple(std::string(Tkind::LimitName(static_cast<Tlimit>(i))),
                                   diagnosis.rejected[i]));
  }
  py::list near;
  for (const auto& miss : diagnosis.near_misses) {
    const design::TjobPass pass = Tkind::Pass(miss);
    py::list items;
    items.append(Text(miss.design.upper_name));
    if constexpr (Tkind::kString) items.append(Text(miss.design.middle_name));
    items.append(Text(miss.design.lower_name));
    items.append(py::str(std::string(Tkind::LimitName(miss.limit))));
    items.append(Printed(design::DoubleDigits(miss.value)));
    items.append(Printed(design::DoubleDigits(miss.threshold)));
    items.append(Printed(design::DoubleDigits(miss.pass_with)));
    items.append(py::str(std::string(pass.unit)));
    items.append(py::str(Keyword(pass.option)));
    items.append(py::str(std::string(pass.bound)));
    items.append(Printed(pass.value));
    items.append(py::str(std::string(pass.value_unit)));
    const TrecordClasses& classes = RecordClasses();
    near.append(Record(Tkind::kString ? classes.thresholds_near_miss : classes.job_near_miss,
                       py::tuple(items)));
  }
  return py::make_tuple(diagnosis.accepted, py::tuple(rejected), py::tuple(near));
}

template <class Tkind>
std::string JobForm(const TjobAnswer<Tkind>& held, const std::string& form) {
  if (form == "table") return Tkind::Table(held.result, held.request, held.shown);
  if (form == "csv") return Tkind::Csv(held.result);
  if (form == "json") return Tkind::Json(held.result, held.shown);
  if (form == "diagnosis") {
    return held.result.diagnosis ? Tkind::Diagnosis(held.result, held.shown) : std::string();
  }
  throw py::value_error("no form '" + form + "': table, csv, json or diagnosis");
}

template <class Tkind>
void BindJob(py::module_& module, const char* type, const char* run, const char* doc) {
  using Theld = TjobAnswer<Tkind>;
  py::class_<Theld>(module, type, "One design job's answer, as the design library gives it.")
      .def("records", &JobRecords<Tkind>, "The ranked designs as the package's records.")
      .def("diagnosis", &JobDiagnosis<Tkind>,
           "Why nothing passes, as tuples and records; None when something does.")
      .def("form", &JobForm<Tkind>, py::arg("form"), "The table, csv, json or diagnosis text.")
      .def(
          "written",
          [](const Theld& held) {
            py::dict written;
            for (const auto& [option, text] : held.shown.written) written[py::str(option)] = text;
            return written;
          },
          "The question's options as written, as --json's design gives them.")
      .def_property_readonly("elements", [](const Theld& held) { return held.shown.elements; })
      .def_property_readonly("combinations", [](const Theld& held) {
        const std::int64_t n = held.shown.elements;
        return Tkind::kString ? n * n * n : n * n;
      });
  module.def(run, &RunJob<Tkind>, py::arg("args"), py::arg("name"), py::arg("data"),
             py::arg("separator"), doc);
}

}  // namespace

void BindDesign(py::module_& module) {
  py::class_<Tanswer>(module, "_Answer", "One design's answer, as the design library gives it.")
      .def("records", &Records, "The ranked configurations as merantok.Design records.")
      .def("diagnosis", &Diagnosis, "Why nothing passes, as tuples; None when something does.")
      .def("question", &Question,
           "Vin, Vout, deviation %, load, Ri max and min, P in W, tolerance %, as --json gives "
           "them.")
      .def("form", &Form, py::arg("form"), "The table, lines, csv, json or diagnosis text.")
      .def_property_readonly("elements", [](const Tanswer& held) { return held.answer.elements; })
      .def_property_readonly("combinations",
                             [](const Tanswer& held) { return held.answer.combinations; })
      .def_property_readonly("evaluated",
                             [](const Tanswer& held) { return held.answer.searched.evaluated; })
      .def_property_readonly("accepted",
                             [](const Tanswer& held) { return held.answer.searched.accepted; });
  module.def("read_catalogue", &ReadCatalogue, py::arg("name"), py::arg("data"),
             py::arg("separator"),
             "(values, power W, tolerance %, remarks) of a catalogue's bytes, or CatalogueError.");
  module.def("series_catalogue", &SeriesCatalogue, py::arg("series"), py::arg("low"),
             py::arg("high"), "(values, None, tolerance %, ()) of a standard series.");
  module.def("power", &Power, py::arg("text"), "Pmax in watts as --power TEXT sets it.");
  module.def("tolerance", &Tolerance, py::arg("text"),
             "The tolerance in percent as --tolerance TEXT sets it.");
  module.def("design", &Design, py::arg("args"), py::arg("name"), py::arg("data"),
             py::arg("separator"), "merantok-design's options ARGS over the catalogue DATA.");
  BindJob<TfeedbackKind>(module, "_FeedbackAnswer", "feedback",
                         "merantok-design feedback's options ARGS over the catalogue DATA.");
  BindJob<TrangeKind>(module, "_RangeAnswer", "range",
                      "merantok-design range's options ARGS over the catalogue DATA.");
  BindJob<TthresholdsKind>(module, "_ThresholdsAnswer", "thresholds",
                           "merantok-design thresholds' options ARGS over the catalogue DATA.");
}

}  // namespace merantok::python
