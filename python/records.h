// The package's records as the extension makes them: the record classes the
// package defines in Python (typing.NamedTuple, so that pandas takes their
// fields as columns), filled here without running Python code per record,
// their numbers as merantok.PrintedFloat.
#pragma once

#include <pybind11/pybind11.h>

#include <string_view>

#include "report_line/report_reader.h"

namespace merantok::python {

namespace py = pybind11;

// The classes, given once when the package is imported.
struct TrecordClasses {
  py::object design;         // one ranked configuration of merantok.divider
  py::object configuration;  // one configuration line of a report
  py::object catalogue_error;
  py::object near_miss;      // a divider's near miss
  py::object limit_miss;     // one limit a divider's near miss fails
  py::object change;         // one value of the question changed so that it passes
  py::object feedback;       // one design of merantok.feedback
  py::object range;          // one design of merantok.range
  py::object job_near_miss;  // a near miss of feedback or range
  py::object thresholds;     // one design of merantok.thresholds
  py::object thresholds_near_miss;
};
TrecordClasses& RecordClasses();

// Text from the program's bytes: UTF-8, anything else replaced.
py::str Text(std::string_view bytes);
// A number as printed, kept with its text.
py::object Printed(std::string_view text);
// A record of `type`, a subclass of tuple, holding `items`.
py::object Record(const py::object& type, const py::tuple& items);
// A report's configuration line as merantok.Configuration.
py::object Configuration(const TconfigFields& fields, std::string_view line);

}  // namespace merantok::python
