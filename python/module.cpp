// merantok._merantok: the extension the package merantok is written over.
// It calls the libraries and the tools' own option parsers, so that every
// number, message and byte is the command line's.
#include <malloc.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

#include "design/question.h"
#include "host/os_file.h"
#include "host/version.h"
#include "python/design_calls.h"
#include "python/interrupt.h"
#include "python/printed_float.h"
#include "python/records.h"
#include "python/report_calls.h"
#include "resolver/fast_search.h"
#include "tools/merantok/program_main.h"

namespace merantok::python {

namespace {

// Below glibc's largest dynamic threshold (32 MiB) and well above what
// Python's own objects take.
constexpr int kFreshPagesFrom = 4 << 20;
// The heap a design grows below that is kept for the next one: given back
// after every call, it costs a small design a third of its time in brk and
// fresh pages.
constexpr int kKeptHeap = 64 << 20;

// What a program run on this thread gives up on: the engine is a plain
// function, so it finds its caller's flag here.
thread_local const std::atomic<bool>* program_give_up = nullptr;

std::int64_t SearchGivenUpOnFlag(const Txset& MainTable, const Tsearch& search, Console& console,
                                 OutStream& report) {
  TfastTuning tuning;
  tuning.give_up = program_give_up;
  return SearchDividersFast(MainTable, search, console, report, tuning);
}

// The program's console and report bytes and its exit status, run in memory
// with the fast engine, as the program file "merantok" (which fatal messages
// name). Ctrl-C gives the search up and raises KeyboardInterrupt.
py::tuple RunProgram(const py::bytes& rset, const py::bytes& answers, char separator) {
  const std::string catalogue = rset;
  const std::string typed = answers;
  TprogramRun run;
  std::atomic<bool> stop{false};
  RunWatched(
      [&] {
        program_give_up = &stop;
        try {
          run = RunInMemory(catalogue, typed, separator, SearchGivenUpOnFlag, "merantok");
        } catch (const ESearchGivenUp&) {
          // The interrupt is raised by the watch.
        }
        program_give_up = nullptr;
      },
      stop);
  return py::make_tuple(py::bytes(run.console), py::bytes(run.report), run.status);
}

// A filter's value in the command line's grammar as the plain decimal that
// merantok-report takes: `kind` is the quantity ("voltage", "resistance") or
// the one unit allowed ("%", "mA").
std::string PlainQuantity(const std::string& kind, const std::string& option,
                          const std::string& text) {
  try {
    std::string plain;
    if (kind == "voltage") {
      design::Voltage(option, text, plain);
    } else if (kind == "resistance") {
      design::Resistance(option, text, plain);
    } else {
      std::string unit;
      const design::Tquantity q = design::SplitQuantity(option, text, unit);
      if (!unit.empty() && unit != kind) {
        throw design::EDesignInput(option + " '" + text + "': unknown unit");
      }
      plain = design::PlainDecimal(q);
    }
    return plain;
  } catch (const design::EDesignInput& error) {
    throw py::value_error(error.what());
  }
}

// The package's classes by the names of TrecordClasses' members.
void SetClasses(const py::dict& named) {
  TrecordClasses& classes = RecordClasses();
  const std::pair<const char*, py::object*> members[] = {
      {"design", &classes.design},
      {"configuration", &classes.configuration},
      {"catalogue_error", &classes.catalogue_error},
      {"near_miss", &classes.near_miss},
      {"limit_miss", &classes.limit_miss},
      {"change", &classes.change},
      {"feedback", &classes.feedback},
      {"range", &classes.range},
      {"job_near_miss", &classes.job_near_miss},
      {"thresholds", &classes.thresholds},
      {"thresholds_near_miss", &classes.thresholds_near_miss}};
  for (const auto& [name, member] : members) *member = named[name];
}

}  // namespace

}  // namespace merantok::python

PYBIND11_MODULE(_merantok, module) {
  using namespace merantok::python;
  module.doc() = "The C++ side of the merantok package; use merantok, not this module.";
  PyObject* printed = MakePrintedFloatType();
  if (printed == nullptr) throw py::error_already_set();
  module.add_object("PrintedFloat", py::reinterpret_steal<py::object>(printed));
  TsignalWatch::FindMainThread();
  // Every design takes element tables of many megabytes with calloc. Once
  // the first is freed, glibc raises its mmap threshold above them and
  // clears each later one by hand, a quarter of a millisecond a table; a
  // fixed threshold keeps them in fresh pages, which come zeroed.
  mallopt(M_MMAP_THRESHOLD, kFreshPagesFrom);
  mallopt(M_TRIM_THRESHOLD, kKeptHeap);
  module.attr("version") = std::string(merantok::kVersion);
  module.def("set_classes", &SetClasses, py::arg("classes"),
             "The package's record and error classes, by name.");
  module.def("decimal_separator", &merantok::os::DecimalSeparator,
             "The separator the locale gives P and T lines, as the tools read it.");
  module.def("run_program", &RunProgram, py::arg("rset"), py::arg("answers"), py::arg("separator"),
             "(console, report, status) of merantok run in memory.");
  module.def("plain_quantity", &PlainQuantity, py::arg("kind"), py::arg("option"), py::arg("text"),
             "TEXT in the command line's grammar as a plain decimal.");
  BindDesign(module);
  BindReport(module);
}
