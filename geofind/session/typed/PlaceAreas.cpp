/*
 * Measures how far a point lies from the areas recorded for a place name. Loading checks the layer
 * and its columns, then the constructor groups row numbers by name, keeping each row's region
 * beside it. A query carries the point into the areas' own coordinate system, tests containment in
 * the layer's integer frame, and otherwise measures to the polygon edges in real coordinates. The
 * nearest matching area decides the result.
 */
#include "geofind/session/typed/PlaceAreas.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geofind/gis/LayerNames.h"
#include "geofind/gis/PlaceKind.h"
#include "geofind/session/reverse/RegionOfPoint.h"
#include "memhost/CartesianConverter.h"
#include "memhost/MemTable.h"
#include "platform/Geometry.h"

namespace geocoder {

namespace {

constexpr double kMetresPerDegree = 111320.0;

// Squared distance from `p` to the line piece a-b, all in one plane.
double SquaredToPiece(DPOINT p, DPOINT a, DPOINT b) {
  // `length` is the squared length, so `t` is the share of the way from a to b, clamped to stay on
  // the piece. When a and b coincide, `t` is 0 and the distance is to that point.
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length = dx * dx + dy * dy;
  double t = length > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return ex * ex + ey * ey;
}

}  // namespace

double MetresBetween(const gis::LoadedLayer& layer, DPOINT a, DPOINT b) {
  double dx = a.x - b.x, dy = a.y - b.y;
  if (layer.crs.IsGeographic()) {
    // A degree of longitude shrinks with the cosine of the latitude: at a mean latitude of 60 it
    // counts 55660 m, half of `kMetresPerDegree`.
    dx *= kMetresPerDegree * std::cos((a.y + b.y) * 0.5 * M_PI / 180.0);
    dy *= kMetresPerDegree;
  }
  return std::hypot(dx, dy);
}

std::unique_ptr<PlaceAreas> PlaceAreas::Of(const std::string& source) {
  try {
    if (!gis::GeoPackageHolds(source, gis::kPlacesLayer)) return nullptr;
    gis::LayerOptions options;
    options.layer = gis::kPlacesLayer;
    return Over(gis::LoadLayer(source, options));
  } catch (const gis::LoadError&) {
    // A table whose areas cannot be read narrows nothing, as before.
    return nullptr;
  }
}

std::unique_ptr<PlaceAreas> PlaceAreas::Over(gis::LoadedLayer layer) {
  if (!layer.table) return nullptr;
  const int32_t name = layer.table->FindColumn("NAME"), region = layer.table->FindColumn("REGION");
  // Column 0 holds the geometry, so a text column must have a higher index.
  if (name <= 0 || region <= 0) return nullptr;
  return std::unique_ptr<PlaceAreas>(
      new PlaceAreas(std::move(layer), static_cast<uint32_t>(name), static_cast<uint32_t>(region)));
}

PlaceAreas::PlaceAreas(gis::LoadedLayer layer, uint32_t name, uint32_t region)
    : layer_(std::move(layer)) {
  const MemTable& rows = *layer_.table;
  for (uint32_t row = 0; row < rows.RowCount(); ++row) {
    const char* named = rows.GetText(row, name);
    const char* in = rows.GetText(row, region);
    // A null name cannot become a string key, and a row without geometry has nothing to measure.
    if (named == nullptr || rows.GetGeometry(row, 0) == nullptr) continue;
    byName_[named].push_back({row, in != nullptr ? in : ""});
  }
}

double PlaceAreas::MetresToRow(uint32_t row, DPOINT at, LPOINT point) const {
  const VnGeometry* geometry = layer_.table->GetGeometry(row, 0);
  if (geometry == nullptr) return std::numeric_limits<double>::infinity();
  if (geometry->Contains(point)) return 0.0;
  // Degrees measured as metres near the point: enough to tell near from far.
  const bool degrees = layer_.crs.IsGeographic();
  // The point and the vertices share the scale taken at the point's latitude, which keeps them in
  // one plane.
  const double xScale = degrees ? kMetresPerDegree * std::cos(at.y * M_PI / 180.0) : 1.0;
  const double yScale = degrees ? kMetresPerDegree : 1.0;
  const DPOINT p{at.x * xScale, at.y * yScale};
  double best = std::numeric_limits<double>::infinity();
  std::vector<DPOINT> ring;
  for (const VertexList& section : geometry->sections()) {
    if (section.empty()) continue;
    ring.resize(section.size());
    if (!FrameToReal(layer_.frame, section.data(), ring.data(), static_cast<int>(section.size()))) {
      continue;
    }
    for (DPOINT& v : ring) v = DPOINT{v.x * xScale, v.y * yScale};
    for (std::size_t i = 0; i < ring.size(); ++i) {
      // The modulo joins the last vertex back to the first: of four vertices, 3 pairs with 0.
      // Squares are compared, and the root is taken once at the end.
      best = std::min(best, SquaredToPiece(p, ring[i], ring[(i + 1) % ring.size()]));
    }
  }
  return std::sqrt(best);
}

std::optional<double> PlaceAreas::Metres(const std::string& place, const std::string& region,
                                         const gis::LoadedLayer& from, DPOINT real) const {
  const auto areas = byName_.find(place);
  if (areas == byName_.end()) return std::nullopt;
  const std::optional<DPOINT> at = TransferPoint(from, real, layer_);
  if (!at) return std::nullopt;
  LPOINT point{0, 0};
  if (!RealToFrame(layer_.frame, &*at, &point, 1)) return std::nullopt;
  std::optional<double> nearest;
  for (const Area& area : areas->second) {
    // An area stored without a region matches only when no region is asked for.
    if (!region.empty() && area.region != region) continue;
    const double metres = MetresToRow(area.row, *at, point);
    if (!nearest || metres < *nearest) nearest = metres;
  }
  return nearest;
}

}  // namespace geocoder
