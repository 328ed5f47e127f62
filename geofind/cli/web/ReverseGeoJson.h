// The answer of a reverse lookup as a GeoJSON FeatureCollection: the
// address first (placed at the nearest place on its street), then the other
// streets near, each street once, at most `size` features; empty when
// nothing is near or the point lies outside the table (a warning says so).
// The query as read, the point in both systems and the warnings stand in
// the top-level "geocoding" member.
#pragma once

#include <string>
#include <vector>

#include "geofind/session/Locator.h"
#include "geofind/session/ReverseTypes.h"
#include "geofind/cli/web/GeocodeQuery.h"

namespace geofind::web {

// Appends the collection's JSON text to `out`. `result` null: the point
// could not be placed on the table, for the reasons in `warnings`.
void WriteReverseCollection(std::string& out, const geocoder::Locator& locator,
                            const ReverseQuery& query, const geocoder::ReverseResult* result,
                            const std::vector<std::string>& warnings);

}  // namespace geofind::web
