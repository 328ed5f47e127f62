/*
 * Turns geocoder results into Python objects and Python strings into UTF-8 bytes. Candidates are
 * built from rows, rows from field values, and the text among them goes through DecodeText.
 * Everything here touches Python objects, so the caller must hold the interpreter lock; failures
 * inside Python leave as C++ exceptions.
 */
#include "geofind/python/src/PyText.h"

#include <variant>

namespace geofind_py {

py::str DecodeText(const std::string& bytes) {
  PyObject* text = PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()),
                                        "replace");
  if (text == nullptr) throw py::error_already_set();
  // The decoder returns a new reference; stealing it takes over that one count, where borrowing
  // would leak the string.
  return py::reinterpret_steal<py::str>(text);
}

std::string EncodeText(const py::handle& text, const char* what) {
  if (!PyUnicode_Check(text.ptr())) {
    throw py::type_error(std::string(what) + " must be a str, not " +
                         std::string(py::str(py::type::handle_of(text).attr("__name__"))));
  }
  Py_ssize_t size = 0;
  // The buffer belongs to the str object, so the bytes are copied out by length, which also keeps
  // embedded NULs.
  const char* data = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
  if (data == nullptr) throw py::error_already_set();  // lone surrogates
  return std::string(data, static_cast<std::size_t>(size));
}

py::object FieldToPython(const geocoder::FieldValue& value) {
  if (const auto* integer = std::get_if<int64_t>(&value)) return py::int_(*integer);
  if (const auto* real = std::get_if<double>(&value)) return py::float_(*real);
  if (const auto* text = std::get_if<std::string>(&value)) return DecodeText(*text);
  return py::none();
}

py::object RowToPython(const std::optional<geocoder::RowData>& row) {
  if (!row) return py::none();
  py::dict fields;
  for (const auto& [name, value] : row->fields) fields[DecodeText(name)] = FieldToPython(value);
  py::dict result;
  result["fid"] = py::int_(row->fid);
  result["fields"] = fields;
  return std::move(result);
}

py::dict CandidateToPython(const geocoder::Candidate& candidate) {
  py::dict result;
  result["name"] = DecodeText(candidate.name);
  result["score"] = py::int_(candidate.score);
  result["row"] = RowToPython(candidate.row);
  return result;
}

}  // namespace geofind_py
