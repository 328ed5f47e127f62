// Text crossing between Python and the geocoder. The component works on
// byte strings and cuts them at fixed buffer sizes, which can split a UTF-8
// sequence; tables read from files may hold bytes that are not UTF-8 at all.
// Decoding therefore never fails: a bad sequence becomes U+FFFD.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "geofind/session/Locator.h"

namespace geofind_py {

namespace py = pybind11;

// A Python str for `bytes`, bad UTF-8 replaced. Requires the GIL.
py::str DecodeText(const std::string& bytes);

// The UTF-8 bytes of a Python str. Throws py::type_error for anything else.
std::string EncodeText(const py::handle& text, const char* what);

// One attribute value: None, int, float or str.
py::object FieldToPython(const geocoder::FieldValue& value);

// {"fid": ..., "fields": {name: value, ...}}, or None when unset.
py::object RowToPython(const std::optional<geocoder::RowData>& row);

// {"name": ..., "score": ..., "row": ...}.
py::dict CandidateToPython(const geocoder::Candidate& candidate);

}  // namespace geofind_py
