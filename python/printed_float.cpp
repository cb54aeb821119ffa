/*
 * Defines a Python float subclass that keeps the text its value was read from.
 * MakePrintedFloatType creates the type and stores it in printed_type, so it must succeed before
 * PrintedFloat is called from C++. That function and Python's constructor both end in Make, and
 * text, printing and pickling all go back to the stored string.
 */
#include "python/printed_float.h"

#include <structmember.h>

#include <cstddef>
#include <string>

namespace merantok::python {

namespace {

// The float part must come first: Python's float code reads the object as a PyFloatObject.
struct TprintedFloat {
  PyFloatObject number;
  PyObject* text;  // a str
};

PyTypeObject* printed_type = nullptr;

// Takes `text`'s reference.
PyObject* Make(PyTypeObject* type, double value, PyObject* text) {
  PyObject* self = type->tp_alloc(type, 0);
  if (self == nullptr) {
    // Make owns the reference even when it fails, so callers must not release text afterwards.
    Py_DECREF(text);
    return nullptr;
  }
  reinterpret_cast<TprintedFloat*>(self)->number.ob_fval = value;
  reinterpret_cast<TprintedFloat*>(self)->text = text;
  return self;
}

PyObject* New(PyTypeObject* type, PyObject* args, PyObject* keywords) {
  static const char* names[] = {"text", nullptr};
  PyObject* text = nullptr;
  // "U" accepts only a str and lends its reference, hence the Py_INCREF before Make takes one
  // over.
  if (!PyArg_ParseTupleAndKeywords(args, keywords, "U:PrintedFloat", const_cast<char**>(names),
                                   &text)) {
    return nullptr;
  }
  // float() of a str reads it as a decimal, and says when it is none.
  PyObject* number = PyFloat_FromString(text);
  if (number == nullptr) return nullptr;
  const double value = PyFloat_AS_DOUBLE(number);
  Py_DECREF(number);
  Py_INCREF(text);
  return Make(type, value, text);
}

void Dealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  Py_XDECREF(reinterpret_cast<TprintedFloat*>(self)->text);
  type->tp_free(self);
  // An instance of a heap type holds a reference to its type. It is dropped last, because tp_free
  // is still read from the type.
  Py_DECREF(type);
}

PyObject* Text(PyObject* self) {
  PyObject* text = reinterpret_cast<TprintedFloat*>(self)->text;
  Py_INCREF(text);
  return text;
}

// Pickled and copied as the text it was made from.
PyObject* Reduce(PyObject* self, PyObject*) {
  // Builds (type, (text,)), so unpickling calls the type with the text and reads the value again.
  return Py_BuildValue("(O(O))", reinterpret_cast<PyObject*>(Py_TYPE(self)),
                       reinterpret_cast<TprintedFloat*>(self)->text);
}

PyMemberDef kMembers[] = {
    {const_cast<char*>("text"), T_OBJECT_EX, offsetof(TprintedFloat, text), READONLY,
     const_cast<char*>("The number as the command line prints it.")},
    {nullptr, 0, 0, 0, nullptr},
};

PyMethodDef kMethods[] = {
    {"__reduce__", Reduce, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

constexpr char kDoc[] =
    "PrintedFloat(text)\n--\n\n"
    "A float that keeps the text the command line prints for it: its value is\n"
    "that decimal read as a float; .text, str() and repr() give the digits as\n"
    "printed.";

}  // namespace

PyObject* MakePrintedFloatType() {
  PyType_Slot slots[] = {
      {Py_tp_new, reinterpret_cast<void*>(New)},
      {Py_tp_dealloc, reinterpret_cast<void*>(Dealloc)},
      {Py_tp_repr, reinterpret_cast<void*>(Text)},
      {Py_tp_str, reinterpret_cast<void*>(Text)},
      {Py_tp_members, kMembers},
      {Py_tp_methods, kMethods},
      {Py_tp_doc, const_cast<char*>(kDoc)},
      {0, nullptr},
  };
  // Without Py_TPFLAGS_BASETYPE, Python code can't subclass the type.
  PyType_Spec shape = {"merantok.PrintedFloat", static_cast<int>(sizeof(TprintedFloat)), 0,
                       Py_TPFLAGS_DEFAULT, slots};
  PyObject* bases = PyTuple_Pack(1, reinterpret_cast<PyObject*>(&PyFloat_Type));
  if (bases == nullptr) return nullptr;
  PyObject* type = PyType_FromSpecWithBases(&shape, bases);
  Py_DECREF(bases);
  if (type == nullptr) return nullptr;
  // One reference goes to the caller and this second one stays with printed_type.
  Py_INCREF(type);  // kept for PrintedFloat() as long as the process lives
  printed_type = reinterpret_cast<PyTypeObject*>(type);
  return type;
}

PyObject* PrintedFloat(std::string_view text) {
  // The conversion needs a terminated string, which a string_view does not promise.
  const std::string digits(text);
  const double value = PyOS_string_to_double(digits.c_str(), nullptr, PyExc_ValueError);
  // -1.0 is also a valid number, so only a pending exception marks failure. With no end pointer,
  // trailing characters are an error too.
  if (value == -1.0 && PyErr_Occurred()) return nullptr;
  PyObject* str =
      PyUnicode_FromStringAndSize(digits.data(), static_cast<Py_ssize_t>(digits.size()));
  if (str == nullptr) return nullptr;
  return Make(printed_type, value, str);
}

}  // namespace merantok::python
