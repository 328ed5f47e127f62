// The JSON forms of a session's results, as geofind prints them and its
// serve protocol answers. Shared by every front end that speaks JSON.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "geofind/session/Locator.h"
#include "geofind/session/ReverseTypes.h"

namespace geocoder {

// {"fid": n, "fields": {name: value, ...}}; fields keep the column order.
nlohmann::ordered_json RowJson(const RowData& row);
// null for an unset row.
nlohmann::ordered_json RowJson(const std::optional<RowData>& row);
// {"name", "score", "row"}.
nlohmann::ordered_json CandidateJson(const Candidate& candidate);
// {"text", "number", "numberText", "place", "postcode", "state", "unit"}.
nlohmann::ordered_json TypedJson(const TypedReading& typed);
// "ok", "found", the result code and its components, the predicates,
// "point", "lonlat" and "row"; after a typed find "guess", "typed" and
// "corrections" ([{"kind", "before", "after"}]); with `withCandidates` also the
// "candidates" array in the order they were handed out.
nlohmann::ordered_json FindResultJson(const FindResult& result, bool withCandidates);
// The result as a GeoJSON Feature: a Point at "lonlat" (WGS 84, as GeoJSON
// wants) or, for a table without a CRS, at the table's own "point"; null
// geometry when nothing was found. Properties: the find JSON's scalars, the
// reason, the table's x, y, and the matched row's fid and fields (a field
// named like one of those is prefixed "row_").
nlohmann::ordered_json FindResultFeature(const FindResult& result);
// "ok", "found", "method", the address and its parts ("street",
// "number", "houseNumber", "side", "distance", "position"), "region",
// "point", "lonlat", "onStreet", "row", "addressPoint"; with
// `withCandidates` also "candidates", each street with its own parts.
nlohmann::ordered_json ReverseResultJson(const ReverseResult& result, bool withCandidates);
// Every setting under the field names of the serve protocol.
nlohmann::ordered_json SettingsJson(const SettingValues& values);
// {"ok": false, "error": message}.
nlohmann::ordered_json ErrorJson(const std::string& message);

// One line of JSON. Text that is not valid UTF-8 (a file in another
// encoding) is written with replacement characters rather than refused.
std::string JsonLine(const nlohmann::ordered_json& value);

}  // namespace geocoder
