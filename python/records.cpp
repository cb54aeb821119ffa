/*
 * Turns the report's bytes and printed numbers into Python objects; a null from a CPython call is
 * thrown on as pybind11's error_already_set. Configuration joins the steps: Text for strings,
 * Printed for numbers, Record to pack them into the class kept by RecordClasses.
 */
#include "python/records.h"

#include "python/printed_float.h"

namespace merantok::python {

TrecordClasses& RecordClasses() {
  // Released with the interpreter, never by a destructor after it is gone.
  static TrecordClasses* classes = new TrecordClasses();
  return *classes;
}

py::str Text(std::string_view bytes) {
  PyObject* text =
      PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "replace");
  if (text == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

py::object Printed(std::string_view text) {
  PyObject* number = PrintedFloat(text);
  if (number == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(number);
}

py::object Record(const py::object& type, const py::tuple& items) {
  // tuple.__new__(type, items), as a named tuple's own __new__ ends.
  const py::tuple arguments = py::make_tuple(items);
  // Calling the slot skips any __new__ of the class itself, so nothing here checks that the items
  // fit its fields.
  PyObject* record =
      PyTuple_Type.tp_new(reinterpret_cast<PyTypeObject*>(type.ptr()), arguments.ptr(), nullptr);
  if (record == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(record);
}

py::object Configuration(const TconfigFields& fields, std::string_view line) {
  // The order must match the class's fields, since a tuple knows its items by position only.
  return Record(RecordClasses().configuration,
                py::make_tuple(Text(fields.upper), Text(fields.lower), Printed(fields.Vo),
                               Printed(fields.Voload), Printed(fields.Id), Printed(fields.Ri),
                               Printed(fields.SpreadUp), Printed(fields.SpreadDown), Text(line)));
}

}  // namespace merantok::python
