/*
 * Gives Python the design library as module functions and one class that holds an answer. Design
 * parses the option words, runs the search without the interpreter's lock and returns a Tanswer;
 * the methods bound on it build records, tuples or text from that stored answer, so another form
 * needs no second search. The catalogue and limit functions return plain Python values. Input
 * errors become ValueError, or CatalogueError when a catalogue is read on its own. The Python
 * classes come from RecordClasses, which has to be filled before records or catalogue errors are
 * made.
 */
#include "python/design_calls.h"

#include <pybind11/stl.h>

#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "design/catalogue_text.h"
#include "design/design_job.h"
#include "design/diagnosis.h"
#include "design/output.h"
#include "design/question.h"
#include "design/stop.h"
#include "host/errors.h"
#include "host/tool_cli.h"
#include "python/interrupt.h"
#include "python/records.h"
#include "tools/merantok-design/design_options.h"
#include "tools/merantok-design/design_run.h"

namespace merantok::python {

namespace {

using design::TdesignAnswer;

// A stored float as the shortest decimal that reads back to it: 0.25 for
// P250, 0.1 for P100 rather than the double nearest the float.
py::object Limit(float value) {
  // Zero comes out as None, the mark of no limit. Tolerance, for which zero is a real value, deals
  // with it before calling here.
  if (value == 0) return py::none();
  char text[32];
  // The argument has to stay a float: as a double, 0.1f would be written 0.10000000149011612. The
  // shortest form of a float is well under 32 characters, so the error can't arise.
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  (void)error;
  return py::float_(std::stod(std::string(text, end)));
}

// Values keep the order of the singles table. Each name goes through Python's int, so 16777217
// stays exact where a float would hold 16777216.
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
  // Matching the whole name, rather than looking for the first colon, keeps a name that itself
  // contains colons from being cut short.
  const std::string prefix = name + ":";
  if (message.starts_with(prefix)) {
    const std::size_t digits = prefix.size();
    const std::size_t colon = message.find(": ", digits);
    if (colon != std::string::npos) {
      // For the name "r.txt" and "r.txt:12: bad value", digits is 6 and colon is 8, so the line is
      // 12 and the fix is "bad value".
      line = std::stol(message.substr(digits, colon - digits));
      fix = message.substr(colon + 2);
    }
  }
  const py::object& type = RecordClasses().catalogue_error;
  const py::object error = type(Text(message), line, Text(fix));
  // The class is defined in Python, so there is no C++ exception type to throw for it. The
  // finished instance is set as the pending error, and error_already_set carries it out through
  // pybind11.
  PyErr_SetObject(type.ptr(), error.ptr());
  throw py::error_already_set();
}

py::tuple ReadCatalogue(const std::string& name, const py::bytes& data, char separator) {
  const std::string bytes = data;
  try {
    return CatalogueTuple(design::ReadCatalogue(name, bytes, separator));
  } catch (const design::EDesignInput& error) {
    // This call does not return, which is why the function needs no value after the catch.
    RaiseCatalogueError(name, error.what());
  }
}

py::tuple SeriesCatalogue(const std::string& series, const std::string& from,
                          const std::string& to) {
  try {
    return CatalogueTuple(design::SeriesCatalogue(series, from, to));
  } catch (const design::EDesignInput& error) {
    // A series is made from arguments and not from text, so there is no line to report and a plain
    // ValueError is enough.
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
    // Limit would turn zero into None, which reads as no tolerance at all.
    if (value == 0) return py::float_(0.0);
    return Limit(value);
  } catch (const design::EDesignInput& error) {
    throw py::value_error(error.what());
  }
}

// One design's answer, kept for the forms made from it on demand.
struct Tanswer {
  TdesignAnswer answer;
};

// The fields are handed over by position only, so the order of the tuple has to match the Python
// record class. A field added or moved here must be added or moved there too.
py::list Records(const Tanswer& held) {
  py::list records;
  const py::object& type = RecordClasses().design;
  for (const design::TrankedRow& row : held.answer.ranked) {
    // The error is optional in a row; its absence becomes None and not a zero, which would read as
    // an exact hit.
    const py::object error = row.error_percent ? Printed(*row.error_percent) : py::none();
    py::list fresh;
    for (const std::string& name : row.new_values) fresh.append(Text(name));
    records.append(Record(
        type,
        py::make_tuple(row.rank, Text(row.upper), Text(row.lower), Printed(row.Vo),
                       Printed(row.Voload), Printed(row.Id), Printed(row.Ri), Printed(row.SpreadUp),
                       Printed(row.SpreadDown), error, Printed(row.range_low),
                       Printed(row.range_high), Printed(row.Pupper), Printed(row.Plower), row.parts,
                       row.wide_spread, Text(row.line), py::tuple(fresh))));
  }
  return records;
}

// (accepted, ((limit, rejected), ...), near misses as tuples), or None.
py::object Diagnosis(const Tanswer& held) {
  if (!held.answer.diagnosis) return py::none();
  const design::TdiagnosisRows& rows = *held.answer.diagnosis;
  py::list rejected;
  // Walks the whole range of limits, so those that rejected nothing are listed too, with their
  // count.
  for (int limit = 0; limit < kLimits; ++limit) {
    rejected.append(py::make_tuple(std::string(design::LimitName(static_cast<Tlimit>(limit))),
                                   rows.rejected[limit]));
  }
  py::list near;
  for (const design::TnearMissRow& miss : rows.near_misses) {
    // The first limit it fails, as the command line's near miss names it.
    const design::TlimitMissRow& first = miss.fails.front();
    near.append(py::make_tuple(
        Text(miss.upper), Text(miss.lower), std::string(design::LimitName(first.limit)),
        Printed(first.value), Printed(first.threshold), std::string(design::LimitUnit(first.limit)),
        Printed(first.excess_percent), Printed(miss.Vo), Printed(miss.Voload), Printed(miss.Id),
        Printed(miss.Ri)));
  }
  return py::make_tuple(rows.accepted, py::tuple(rejected), py::tuple(near));
}

// Position is the only key to these eight values; note that RiMax comes before RiMin.
py::tuple Question(const Tanswer& held) {
  const design::TquestionShown& q = held.answer.question;
  return py::make_tuple(Printed(q.Vin), Printed(q.Vout), Printed(q.deviation_percent),
                        Printed(q.Rload), Printed(q.RiMax), Printed(q.RiMin), Printed(q.Pmax),
                        Printed(q.TolPercent));
}

// The text is made afresh from the held answer at each call, and an unknown form name raises
// ValueError.
std::string Form(const Tanswer& held, const std::string& form) {
  if (form == "table") return design::TableText(held.answer);
  if (form == "lines") return design::LinesText(held.answer);
  if (form == "csv") return design::CsvText(held.answer);
  if (form == "json") return design::JsonText(held.answer);
  if (form == "diagnosis") return design::DiagnosisText(held.answer);
  throw py::value_error("no form '" + form + "': table, lines, csv, json or diagnosis");
}

// The command line's options to the answer, the search run without the lock
// and given up when Ctrl-C raises.
std::unique_ptr<Tanswer> Design(const std::vector<std::string>& args, const std::string& name,
                                const py::bytes& data, char separator) {
  // The words are views into args, which lives until this call returns.
  const std::vector<std::string_view> words(args.begin(), args.end());
  design::TdesignOptions options;
  try {
    options = design::ParseOptions(words);
  } catch (const cli::EUsage& error) {
    throw py::value_error(error.what());
  }
  // A copy in C++ memory, so that the search reads no Python object while the lock is released.
  const std::string bytes = data;
  const design::TdesignRequest request = design::RequestOf(options, name, bytes, separator);
  auto held = std::make_unique<Tanswer>();
  // Built on the thread that goes on to run the search, because the watch decides at construction
  // whether it is on the interpreter's main thread. The search polls it through stop.
  TsignalWatch watch;
  design::Tstop stop([&watch] { return watch.Raised(); });
  // Python exceptions can't be created without the lock, so the outcome is only noted inside the
  // block and raised after it, when the lock is held again.
  std::string failure;
  bool stopped = false;
  {
    const py::gil_scoped_release unlocked;
    try {
      // The answer goes straight into the C++ holder; no Python object is touched here.
      held->answer = design::AnswerDesign(design::PrepareDesign(request), &stop);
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
  // The signal check has already set Python's exception, such as KeyboardInterrupt; this throw
  // only passes it on. Raising a ValueError first would lose it.
  if (stopped) throw py::error_already_set();
  if (!failure.empty()) throw py::value_error(failure);
  return held;
}

}  // namespace

// No constructor is bound for _Answer, so Python gets one only from design(), whose unique_ptr
// hands ownership to the Python object. The class is registered before that function so that the
// generated signature can name it.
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
}

}  // namespace merantok::python
