// Which answers of a search lie in its area, and in what order: only those
// inside the boundary (rectangle and circle both, when both are given),
// the nearer to the focus point first. Distances are on the WGS 84 sphere
// of mean radius, as far as a focus needs them.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "geofind/cli/web/GeocodeQuery.h"

namespace geofind::web {

// Great-circle distance in metres.
double GroundDistanceMetres(GeoPoint a, GeoPoint b);

// True when `point` lies in every boundary of `area` (edges included);
// true for any point when the area has no boundary.
bool InsideArea(const SearchArea& area, GeoPoint point);

// The indices of `points` to keep, in the order to give them: those inside
// the area (a point without a place only when the area has no boundary),
// by distance to the focus when there is one (places unknown last),
// otherwise in their own order.
std::vector<std::size_t> ArrangeInArea(const std::vector<std::optional<GeoPoint>>& points,
                                       const SearchArea& area);

}  // namespace geofind::web
