// merantok.PrintedFloat: a float that keeps the text the command line prints
// for it. Its value is that decimal read as a float, so that arithmetic,
// NumPy and pandas see a plain number, and `.text`, str() and repr() give
// the digits as printed ("5.00000", "+0.123").
#pragma once

#include <Python.h>

#include <string_view>

namespace merantok::python {

// Creates the type; null with Python's exception set when it cannot be made.
PyObject* MakePrintedFloatType();

// A new reference to the number printed as `text`; null with Python's
// exception set when `text` is no number.
PyObject* PrintedFloat(std::string_view text);

}  // namespace merantok::python
