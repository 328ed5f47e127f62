// geofind._geofind: the compiled part of the geofind package. It wraps
// geocoder::Locator; the package's Python files give it its public shape
// (keyword arguments, result objects, pandas and GeoPandas frames).

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "geofind/session/BatchColumns.h"
#include "geofind/session/Locator.h"
#include "geofind/gis/LayerLoader.h"
#include "geofind/python/src/PyLocator.h"
#include "geofind/python/src/PyText.h"

namespace py = pybind11;
using geofind_py::PyLocator;

namespace {

// The package's exception classes. Each is also the built-in error a Python
// user expects for its case, so both `except geofind.Error` and
// `except FileNotFoundError` catch a missing file.
struct ErrorClasses {
  // The translator below hands these raw pointers to PyErr_SetObject, so they must outlive every
  // call into the module. The struct never releases them.
  PyObject* error = nullptr;      // geofind.Error(Exception)
  PyObject* input = nullptr;      // geofind.InputError(Error)
  PyObject* notFound = nullptr;   // geofind.SourceNotFoundError(Error, FileNotFoundError)
  PyObject* usage = nullptr;      // geofind.UsageError(Error, ValueError)
};
ErrorClasses errorClasses;  // one reference each, kept for the life of the process

// Puts the public package name in front, although the compiled module is _geofind, so a traceback
// shows geofind.InputError. The classes in `bases` must exist already. A failed creation leaves a
// Python error pending, which error_already_set picks up.
PyObject* NewErrorClass(py::module_& m, const char* name, const char* doc, py::tuple bases) {
  const std::string qualified = std::string("geofind.") + name;
  PyObject* type = PyErr_NewExceptionWithDoc(qualified.c_str(), doc, bases.ptr(), nullptr);
  if (type == nullptr) throw py::error_already_set();
  // The borrow takes an extra reference for the module's attribute. Deleting that attribute from
  // Python therefore cannot free the class while errorClasses still points at it.
  m.add_object(name, py::reinterpret_borrow<py::object>(type));
  return type;  // the reference PyErr_NewExceptionWithDoc gave stays ours
}

// Sets the pending Python error and leaves the raising to pybind11, so the caller must hold the
// GIL. The decoded text is a temporary that lives until the call returns; PyErr_SetObject takes
// its own reference.
void RaiseError(PyObject* type, const char* message) {
  PyErr_SetObject(type, geofind_py::DecodeText(message).ptr());
}

}  // namespace

PYBIND11_MODULE(_geofind, m) {
  m.doc() = "Compiled core of the geofind package; use the geofind package itself.";

  // Error has to come first: the other three name it in their base tuples, and a null pointer
  // there would make no class.
  errorClasses.error = NewErrorClass(
      m, "Error", "Base of the errors geofind raises for input it cannot use.",
      py::make_tuple(py::handle(PyExc_Exception)));
  errorClasses.input = NewErrorClass(
      m, "InputError", "A source that does not load or bind: bad layer, column, field or CRS.",
      py::make_tuple(py::handle(errorClasses.error)));
  errorClasses.notFound = NewErrorClass(
      m, "SourceNotFoundError", "A table or dictionary file that is missing or unreadable.",
      py::make_tuple(py::handle(errorClasses.error), py::handle(PyExc_FileNotFoundError)));
  errorClasses.usage = NewErrorClass(
      m, "UsageError", "Arguments that make no sense together or are out of range.",
      py::make_tuple(py::handle(errorClasses.error), py::handle(PyExc_ValueError)));

  // Registered after all four classes exist. An exception that neither handler catches leaves the
  // lambda again and goes to the next translator, so a py::type_error still arrives in Python as
  // TypeError.
  py::register_exception_translator([](std::exception_ptr pointer) {
    try {
      if (pointer) std::rethrow_exception(pointer);
    } catch (const geocoder::Error& e) {
      switch (e.kind()) {
        case geocoder::Error::Kind::kFileNotFound:
          RaiseError(errorClasses.notFound, e.what());
          break;
        case geocoder::Error::Kind::kUsage:
          RaiseError(errorClasses.usage, e.what());
          break;
        // Every kind other than a missing file or a usage mistake counts as bad input, and so
        // would a kind added to the enum later.
        default:
          RaiseError(errorClasses.input, e.what());
          break;
      }
    } catch (const gis::LoadError& e) {
      // Layer loading has an exception type of its own; it maps to the same Python classes, so
      // callers need not know which layer failed.
      RaiseError(e.kind() == gis::LoadError::Kind::kFileNotFound ? errorClasses.notFound
                                                                 : errorClasses.input,
                 e.what());
    }
  });

  // The settings' Python names, in the settings table's order.
  py::list settingNames;
  // PyLocator::Settings walks the same rows, so the keys of its dict and the names in this tuple
  // agree.
  for (const geocoder::SettingRow& row : geocoder::SettingRows()) settingNames.append(row.python);
  m.attr("SETTINGS") = py::tuple(settingNames);
  m.attr("__version__") = GEOFIND_VERSION;

  // The columns geocode adds, in the batch's order (geofind/session/BatchColumns.h).
  py::list resultColumns;
  // The name is passed with its length because a string view need not end in a null character.
  for (const geocoder::BatchColumnName& entry : geocoder::kBatchColumns)
    resultColumns.append(py::str(entry.name.data(), entry.name.size()));
  m.attr("RESULT_COLUMNS") = py::tuple(resultColumns);

  // The default holder is a unique_ptr, so the object that share returns passes into Python's
  // ownership and lives as long as its references.
  py::class_<PyLocator>(m, "Locator")
      .def(py::init<const py::dict&, const py::dict&>(), py::arg("sources"),
           py::arg("settings"))
      .def("apply", &PyLocator::Apply, py::arg("settings"))
      .def("settings", &PyLocator::Settings)
      .def("has_address_columns", &PyLocator::HasAddressColumns)
      .def("has_region_table", &PyLocator::HasRegionTable)
      .def("find", &PyLocator::Find, py::arg("text"), py::arg("region"), py::arg("restart"),
           py::arg("drain"))
      .def("next_candidate", &PyLocator::NextCandidate)
      .def("drain_candidates", &PyLocator::DrainCandidates)
      .def("normalize", &PyLocator::Normalize, py::arg("text"))
      .def("reverse", &PyLocator::Reverse, py::arg("x"), py::arg("y"), py::arg("options"))
      .def("reverse_many", &PyLocator::ReverseMany, py::arg("x"), py::arg("y"),
           py::arg("options"))
      .def("share", &PyLocator::Share)
      .def("geocode", &PyLocator::Geocode, py::arg("texts"), py::arg("regions"),
           py::arg("threads"))
      .def("table_info", &PyLocator::TableInfo)
      .def("regions_info", &PyLocator::RegionsInfo)
      .def("warnings", &PyLocator::Warnings);

  m.def(
      "score",
      [](const py::object& a, const py::object& b) {
        // Both arguments are copied into C++ strings first, since reading Python objects needs the
        // GIL that is released for the scoring itself. It is held again before the returned score
        // is converted.
        const std::string first = geofind_py::EncodeText(a, "a");
        const std::string second = geofind_py::EncodeText(b, "b");
        py::gil_scoped_release release;
        return geocoder::Locator::Score(first, second);
      },
      py::arg("a"), py::arg("b"));
}
