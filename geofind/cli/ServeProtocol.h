// The serve protocol: one JSON request in, one JSON answer out, over a
// session. Separate from the stream handling so that it can be tested and
// fuzzed line by line.
//
// Requests (one JSON object per line):
//   {"op":"set", "<setting>": value, ...}   settings by their field names
//   {"op":"get"}                            all settings, hasAddressColumns,
//                                           hasRegionTable
//   {"op":"find", "text":..., "region":..., "restart":true}
//                                           absent text or region: that
//                                           buffer stays; restart defaults
//                                           to true; no candidates in the
//                                           answer (they stay for next)
//   {"op":"reverse", "x":..., "y":..., "lonlat":false, "maxDistance":m,
//    "addressDistance":m, "candidates":n}  the reverse JSON (candidates
//                                           only when asked for)
//   {"op":"next"}                           {"candidate": {...} or null}
//   {"op":"candidates"}                     {"candidates": [...]}, drained
//   {"op":"normalize", "text":...}          {"changed", "text"}
//   {"op":"score", "a":..., "b":...}        {"score"}
// Every answer carries "ok"; a request that cannot be carried out answers
// {"ok":false,"error":"..."} and changes nothing. A request's "id", of any
// JSON type, is echoed in its answer.
#pragma once

#include <string>

#include "geofind/session/Locator.h"

namespace geofind {

// The answer to one request line, without a line end. Never throws.
std::string HandleServeLine(geocoder::Locator& locator, const std::string& line);

}  // namespace geofind
