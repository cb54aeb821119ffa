// Reports for Python: every configuration of a report read in order without
// holding the report, and merantok-report best.
#pragma once

#include <pybind11/pybind11.h>

namespace merantok::python {

void BindReport(pybind11::module_& module);

}  // namespace merantok::python
