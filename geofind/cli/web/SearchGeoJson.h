// The answer of a search as a GeoJSON FeatureCollection (longitude and
// latitude, WGS 84) whose features are the answers: the result when found,
// then the candidate rows (each row once, the result's not again), inside
// the query's boundary, nearer the focus first, at most `size` of them;
// empty when nothing was found. The outcome (found, code, the predicates,
// the reason, what the typed front end read), the query as read, the
// warnings and the close names without a row ("closeNames": what the
// reason offers in place of a street not found) stand in the top-level
// "geocoding" member. Suggestions (kAutocomplete) are features of every
// candidate, each name once, a name without a row with a null geometry.
//
// Each feature's properties carry "role" ("result" or "candidate"), a
// "label" to show, the columns geofind batch writes (x, y, lon, lat, fid,
// name), the result's predicates and reason, and the matched row's fields.
// A table without a coordinate system gives null geometries (x and y still
// hold the table's coordinates).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "geofind/session/Locator.h"
#include "geofind/cli/web/GeocodeQuery.h"
#include "geofind/cli/web/JsonWriter.h"

namespace geofind::web {

enum class SearchPurpose {
  kSearch,        // every candidate row
  kAutocomplete,  // each name once: what to offer while typing
};

// Appends the collection's JSON text to `out`, written as it is made.
// `numberAfterName`: the session's setting (labels put the number after
// the name), given so that no request reads every setting of the Locator.
void WriteSearchCollection(std::string& out, const geocoder::Locator& locator,
                           bool numberAfterName, const SearchQuery& query,
                           const geocoder::FindResult& result, SearchPurpose purpose);

// A GeoJSON Point at `lonlat`, null when unset.
void WritePointGeometry(JsonWriter& json, const std::optional<geocoder::Point>& lonlat);
// The row's fields as an object in column order (RowJson's "fields"); null
// when unset.
void WriteRowFields(JsonWriter& json, const std::optional<geocoder::RowData>& row);

// The text of the name column in a row (as batch writes its "name").
std::string RowName(const geocoder::Locator& locator, const geocoder::RowData& row);

// The label of a street named `name` for a search that typed `number`:
// the number where the table writes it (after the name when
// `numberAfterName`), the name alone without a number.
std::string AddressLabel(const std::string& name, const std::string& number, bool numberAfterName);

// The house number a search text carries, as typed: the typed front end's
// reading, else a leading or trailing number; empty for a crossing.
std::string TypedNumber(const geocoder::FindResult& result, const std::string& text);

}  // namespace geofind::web
