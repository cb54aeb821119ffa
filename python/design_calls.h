// The design library for Python: catalogues read or made, their limits, and
// one design from the command line's options to its answer.
#pragma once

#include <pybind11/pybind11.h>

namespace merantok::python {

void BindDesign(pybind11::module_& module);

}  // namespace merantok::python
