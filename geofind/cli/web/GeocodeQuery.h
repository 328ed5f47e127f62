// The typed queries of the geocoding endpoints, parsed from their
// parameters in the conventions the widely used geocoders share:
//   /search, /autocomplete: text (or q), region, size (or limit),
//     focus.point.lat / focus.point.lon,
//     boundary.rect.min_lon / min_lat / max_lon / max_lat,
//     boundary.circle.lat / lon / radius (kilometres)
//   /reverse: point.lat / point.lon (or lat / lon), x / y in the table's
//     coordinates, size (or limit), distance (metres)
// Parsing throws HttpError (400) naming the parameter at fault.
#pragma once

#include <optional>
#include <string>

#include "geofind/cli/web/QueryParams.h"

namespace geofind::web {

// WGS 84 degrees.
struct GeoPoint {
  double lon = 0.0, lat = 0.0;
};

struct GeoRect {
  double minLon = 0.0, minLat = 0.0, maxLon = 0.0, maxLat = 0.0;
};

struct GeoCircle {
  GeoPoint centre;
  double radiusKm = 0.0;
};

// Where the answers may lie and which come first.
struct SearchArea {
  std::optional<GeoPoint> focus;  // nearer candidates first
  std::optional<GeoRect> rect;    // only candidates inside
  std::optional<GeoCircle> circle;

  bool Any() const { return focus || rect || circle; }
  bool Bounded() const { return rect || circle; }
};

struct SearchQuery {
  std::string text;
  std::optional<std::string> region;
  int size = 10;  // the most features of the answer
  SearchArea area;
};

struct ReverseQuery {
  double x = 0.0, y = 0.0;
  bool lonlat = true;  // x, y are longitude and latitude
  int size = 10;       // the most features of the answer
  std::optional<double> distanceMetres;
};

constexpr int kDefaultSize = 10;

// The parameters the search endpoints know.
extern const QueryParams::Names kSearchParameters;

// `maxSize`: the most features a request may ask for.
SearchQuery ParseSearchQuery(const ParamMap& params, int maxSize);
ReverseQuery ParseReverseQuery(const ParamMap& params, int maxSize);

}  // namespace geofind::web
