// The table's own geometry for the page's map, by view: the shapes whose
// box meets the view, each simplified to the detail a pixel at that zoom
// can show, as a GeoJSON FeatureCollection. The shapes are in the map's
// coordinates: WGS 84 longitude and latitude, or the table's own for a
// table without a coordinate system (the page then draws a plain plane).
//
// Simplification is Douglas-Peucker, written here: a dozen lines, where a
// geometry library would bring a dependency for one function.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "geofind/cli/web/QueryParams.h"

namespace geofind::web {

enum class ShapeKind { kStreet, kRegion, kPlace };
// "street", "region", "place": the feature's "layer" property.
const char* ShapeKindName(ShapeKind kind);

struct MapXY {
  double x = 0.0, y = 0.0;
};
using MapPath = std::vector<MapXY>;

struct MapBox {
  double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
  bool Overlaps(const MapBox& other) const {
    return xmin <= other.xmax && other.xmin <= xmax && ymin <= other.ymax && other.ymin <= ymax;
  }
};

struct MapShape {
  ShapeKind kind = ShapeKind::kStreet;
  std::string name;
  // A street: its parts; a region: its polygons, each outer ring then its
  // holes (ringCounts says how many rings each polygon has); a place: one
  // path of one point.
  std::vector<MapPath> paths;
  std::vector<std::size_t> ringCounts;
  MapBox box;
};

// The box of the shape's paths.
MapBox BoxOfPaths(const std::vector<MapPath>& paths);

// `path` with the vertices that stray less than `tolerance` from the line
// of their neighbours left out; the ends are always kept. A closed ring
// keeps at least four vertices (first repeated last), so it stays a ring.
MapPath Simplify(const MapPath& path, double tolerance);

// The map's units one pixel spans at `zoom` near latitude `lat`, for a
// geographic map (256-pixel Web Mercator tiles) or a plane whose unit is a
// pixel at zoom 0.
double PixelSize(bool geographic, int zoom, double lat);

struct ViewAnswer {
  nlohmann::ordered_json collection;
  std::size_t shapes = 0;  // features in it
  bool truncated = false;  // more shapes met the view than `maxShapes`
};

// The shapes of `shapes` meeting `view`, simplified to `tolerance`, at
// most `maxShapes` of them: regions first, then streets, then places, each
// kind the larger first (what is left out past the most shows least).
ViewAnswer ShapesInView(const std::vector<MapShape>& shapes, const MapBox& view, double tolerance,
                        std::size_t maxShapes);

// GET /features?bbox=XMIN,YMIN,XMAX,YMAX&zoom=Z: the view in the map's
// coordinates and the zoom (-8 to 24). Throws HttpError (400).
struct ViewQuery {
  MapBox box;
  int zoom = 0;
};
ViewQuery ParseViewQuery(const ParamMap& params);

}  // namespace geofind::web
