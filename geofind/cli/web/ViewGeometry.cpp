#include "geofind/cli/web/ViewGeometry.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <limits>

#include "geofind/cli/web/HttpError.h"

namespace geofind::web {

namespace {

using Json = nlohmann::ordered_json;

constexpr double kPi = 3.14159265358979323846;
// Coordinates are rounded to a power of ten below a quarter of the
// tolerance (half a pixel), at least 1e-7 (1 cm in degrees): no digit
// that no pixel shows is sent.
double RoundingStep(double tolerance) {
  if (!(tolerance > 0.0)) return 1e-7;
  return std::max(1e-7, std::pow(10.0, std::floor(std::log10(tolerance / 4))));
}

double SegmentDistance(MapXY p, MapXY a, MapXY b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Marks the vertices of path[first..last] to keep.
void MarkKept(const MapPath& path, std::size_t first, std::size_t last, double tolerance,
              std::vector<bool>& keep) {
  // An explicit stack: a long street must not recurse thousands deep.
  std::vector<std::pair<std::size_t, std::size_t>> pending{{first, last}};
  while (!pending.empty()) {
    const auto [a, b] = pending.back();
    pending.pop_back();
    double worst = -1.0;
    std::size_t at = a;
    for (std::size_t i = a + 1; i < b; ++i) {
      const double d = SegmentDistance(path[i], path[a], path[b]);
      if (d > worst) {
        worst = d;
        at = i;
      }
    }
    if (worst > tolerance) {
      keep[at] = true;
      pending.push_back({a, at});
      pending.push_back({at, b});
    }
  }
}

// Divided by the step's inverse rather than multiplied by the step, so
// that the decimal digits come out exact.
double Rounded(double value, double step) {
  const double units = std::round(1.0 / step);
  return std::round(value * units) / units;
}

Json Coordinates(const MapPath& path, double step) {
  Json out = Json::array();
  for (const MapXY& p : path) {
    out.push_back(Json::array({Rounded(p.x, step), Rounded(p.y, step)}));
  }
  return out;
}

Json GeometryOf(const MapShape& shape, double tolerance) {
  const double step = RoundingStep(tolerance);
  Json geometry;
  if (shape.kind == ShapeKind::kPlace) {
    const MapXY p = shape.paths.front().front();
    geometry["type"] = "Point";
    geometry["coordinates"] = Json::array({Rounded(p.x, step), Rounded(p.y, step)});
    return geometry;
  }
  if (shape.kind == ShapeKind::kStreet) {
    Json lines = Json::array();
    for (const MapPath& part : shape.paths) {
      lines.push_back(Coordinates(Simplify(part, tolerance), step));
    }
    geometry["type"] = "MultiLineString";
    geometry["coordinates"] = std::move(lines);
    return geometry;
  }
  Json polygons = Json::array();
  std::size_t ring = 0;
  for (const std::size_t count : shape.ringCounts) {
    Json rings = Json::array();
    for (std::size_t i = 0; i < count && ring < shape.paths.size(); ++i, ++ring) {
      rings.push_back(Coordinates(Simplify(shape.paths[ring], tolerance), step));
    }
    polygons.push_back(std::move(rings));
  }
  geometry["type"] = "MultiPolygon";
  geometry["coordinates"] = std::move(polygons);
  return geometry;
}

int KindOrder(ShapeKind kind) {
  switch (kind) {
    case ShapeKind::kRegion:
      return 0;
    case ShapeKind::kStreet:
      return 1;
    case ShapeKind::kPlace:
      return 2;
  }
  return 3;
}

}  // namespace

const char* ShapeKindName(ShapeKind kind) {
  switch (kind) {
    case ShapeKind::kStreet:
      return "street";
    case ShapeKind::kRegion:
      return "region";
    case ShapeKind::kPlace:
      return "place";
  }
  return "";
}

MapBox BoxOfPaths(const std::vector<MapPath>& paths) {
  MapBox box{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
             -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (const MapPath& path : paths) {
    for (const MapXY& p : path) {
      box.xmin = std::min(box.xmin, p.x);
      box.ymin = std::min(box.ymin, p.y);
      box.xmax = std::max(box.xmax, p.x);
      box.ymax = std::max(box.ymax, p.y);
    }
  }
  return box;
}

MapPath Simplify(const MapPath& path, double tolerance) {
  if (path.size() <= 2 || !(tolerance > 0.0)) return path;
  const bool closed = path.front().x == path.back().x && path.front().y == path.back().y;
  std::vector<bool> keep(path.size(), false);
  keep.front() = keep.back() = true;
  if (closed) {
    // A ring's ends coincide: split it at its farthest vertex from the
    // start, so that each half has a line to measure against.
    std::size_t far = 1;
    double worst = -1.0;
    for (std::size_t i = 1; i + 1 < path.size(); ++i) {
      const double d = std::hypot(path[i].x - path[0].x, path[i].y - path[0].y);
      if (d > worst) {
        worst = d;
        far = i;
      }
    }
    keep[far] = true;
    MarkKept(path, 0, far, tolerance, keep);
    MarkKept(path, far, path.size() - 1, tolerance, keep);
  } else {
    MarkKept(path, 0, path.size() - 1, tolerance, keep);
  }
  MapPath out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (keep[i]) out.push_back(path[i]);
  }
  if (closed && out.size() < 4) {
    // Too small to show as a ring: keep the original one's corners.
    const std::size_t n = path.size() - 1;
    out = {path[0], path[n / 3], path[2 * n / 3], path[0]};
  }
  return out;
}

double PixelSize(bool geographic, int zoom, double lat) {
  const double pixels = std::ldexp(1.0, zoom);  // 2^zoom
  if (!geographic) return 1.0 / pixels;
  return 360.0 / (256.0 * pixels) * std::max(0.01, std::cos(lat * kPi / 180.0));
}

ViewAnswer ShapesInView(const std::vector<MapShape>& shapes, const MapBox& view, double tolerance,
                        std::size_t maxShapes) {
  std::vector<const MapShape*> meeting;
  for (const MapShape& shape : shapes) {
    // Shapes under a pixel stay: a street of many short segments would
    // otherwise fall apart far out. Simplified, each is its two ends.
    if (shape.box.Overlaps(view)) meeting.push_back(&shape);
  }
  // Past the most, the larger shapes stay: the long streets show the
  // town's plan, a short one missing shows least.
  auto extent = [](const MapShape* s) {
    return std::max(s->box.xmax - s->box.xmin, s->box.ymax - s->box.ymin);
  };
  std::stable_sort(meeting.begin(), meeting.end(), [&](const MapShape* a, const MapShape* b) {
    if (KindOrder(a->kind) != KindOrder(b->kind)) return KindOrder(a->kind) < KindOrder(b->kind);
    return extent(a) > extent(b);
  });
  ViewAnswer answer;
  answer.truncated = meeting.size() > maxShapes;
  if (answer.truncated) meeting.resize(maxShapes);
  Json features = Json::array();
  for (const MapShape* shape : meeting) {
    Json feature;
    feature["type"] = "Feature";
    feature["geometry"] = GeometryOf(*shape, tolerance);
    feature["properties"] = {{"layer", ShapeKindName(shape->kind)}, {"name", shape->name}};
    features.push_back(std::move(feature));
  }
  answer.shapes = features.size();
  answer.collection["type"] = "FeatureCollection";
  answer.collection["truncated"] = answer.truncated;
  answer.collection["features"] = std::move(features);
  return answer;
}

ViewQuery ParseViewQuery(const ParamMap& map) {
  const QueryParams params(map, {"bbox", "zoom"});
  ViewQuery query;
  query.zoom = params.Integer({"zoom"}, -8, 24, 0);
  const std::string text = params.RequiredText({"bbox"});
  double values[4];
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (int i = 0; i < 4; ++i) {
    const auto [stop, error] = std::from_chars(at, end, values[i]);
    const bool last = i == 3;
    if (error != std::errc() || !std::isfinite(values[i]) || stop == at ||
        (last ? stop != end : stop == end || *stop != ',')) {
      throw HttpError(kBadRequest, "parameter \"bbox\" must be four numbers: xmin,ymin,xmax,ymax");
    }
    at = stop + 1;
  }
  query.box = MapBox{values[0], values[1], values[2], values[3]};
  if (query.box.xmin > query.box.xmax || query.box.ymin > query.box.ymax) {
    throw HttpError(kBadRequest, "parameter \"bbox\": the minimum lies beyond the maximum");
  }
  return query;
}

}  // namespace geofind::web
