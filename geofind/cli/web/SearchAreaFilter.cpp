/*
 * Filters search answers by place and puts them in order. ArrangeInArea tests each known point
 * with InsideArea, then sorts the survivors by GroundDistanceMetres from the focus. It returns
 * indices, so a caller can apply the order to its own parallel lists.
 */
#include "geofind/cli/web/SearchAreaFilter.h"

#include <algorithm>
#include <cmath>

namespace geofind::web {

namespace {

constexpr double kEarthRadiusMetres = 6371008.8;  // mean radius
constexpr double kPi = 3.14159265358979323846;

double Radians(double degrees) { return degrees * kPi / 180.0; }

}  // namespace

double GroundDistanceMetres(GeoPoint a, GeoPoint b) {
  // Haversine: well conditioned for the short distances a focus compares.
  const double dLat = Radians(b.lat - a.lat), dLon = Radians(b.lon - a.lon);
  // Longitudes need no wrapping: from 179 to -179, dLon is -358 degrees, and the squared sine of
  // its half equals that of 1 degree.
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(Radians(a.lat)) * std::cos(Radians(b.lat)) * std::sin(dLon / 2) *
                       std::sin(dLon / 2);
  // Rounding can lift h just above 1 for opposite points, where asin would give NaN.
  return 2.0 * kEarthRadiusMetres * std::asin(std::min(1.0, std::sqrt(h)));
}

bool InsideArea(const SearchArea& area, GeoPoint point) {
  if (area.rect) {
    const GeoRect& r = *area.rect;
    if (point.lon < r.minLon || point.lon > r.maxLon || point.lat < r.minLat ||
        point.lat > r.maxLat) {
      return false;
    }
  }
  if (area.circle &&
      GroundDistanceMetres(area.circle->centre, point) > area.circle->radiusKm * 1000.0) {
    return false;
  }
  return true;
}

std::vector<std::size_t> ArrangeInArea(const std::vector<std::optional<GeoPoint>>& points,
                                       const SearchArea& area) {
  std::vector<std::size_t> kept;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (points[i] ? InsideArea(area, *points[i]) : !area.Bounded()) kept.push_back(i);
  }
  if (area.focus) {
    const GeoPoint focus = *area.focus;
    auto distance = [&](std::size_t i) {
      return points[i] ? GroundDistanceMetres(focus, *points[i]) : HUGE_VAL;
    };
    // Distances 300, unknown and 100 give the order 2, 0, 1. The stable sort leaves equal
    // distances, and unplaced points among themselves, in their given order.
    std::stable_sort(kept.begin(), kept.end(),
                     [&](std::size_t a, std::size_t b) { return distance(a) < distance(b); });
  }
  return kept;
}

}  // namespace geofind::web
