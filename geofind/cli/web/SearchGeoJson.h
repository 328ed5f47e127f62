// The answer of a search as a GeoJSON FeatureCollection (longitude and
// latitude, WGS 84): the result always first (a null geometry when nothing
// was found), then the candidates in the order the find handed them out. Each feature's
// properties carry the columns geofind batch writes (found, code, the three
// result components, x, y, lon, lat, fid, name), the predicates, the reason
// in words, what the typed front end read and corrected, and the matched
// row's fields; a table without a coordinate system gives null
// geometries (x and y still hold the table's coordinates).
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "geofind/session/Locator.h"

namespace geofind::web {

struct SearchQuery {
  std::string text;
  std::optional<std::string> region;
};

nlohmann::ordered_json SearchCollection(const geocoder::Locator& locator, const SearchQuery& query,
                                        const geocoder::FindResult& result);

// The text of the name column in a row (as batch writes its "name").
std::string RowName(const geocoder::Locator& locator, const geocoder::RowData& row);

}  // namespace geofind::web
