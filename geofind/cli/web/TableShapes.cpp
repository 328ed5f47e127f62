/*
 * Turns the rows of the street and region tables into named shapes with boxes, in one coordinate
 * frame. The first call of shapes() or bounds() runs Read, which takes regions, then streets, and
 * joins their boxes; later calls return the kept result. Both readers pass every vertex through a
 * MapFrame and leave out a row whole when one of its parts fails. The streets' coordinate system
 * alone decides whether the frame is longitude and latitude.
 */
#include "geofind/cli/web/TableShapes.h"

#include <algorithm>

#include "geofind/mapview/TableGeometry.h"
#include "memhost/MemTable.h"

namespace geofind::web {

namespace {

// Converts a layer's stored points into map coordinates.
class MapFrame {
 public:
  MapFrame(const gis::LoadedLayer& layer, bool geographic)
      : layer_(layer), converter_(mapview::ConverterOf(*layer.table)), geographic_(geographic) {}

  bool usable() const { return converter_ != nullptr; }

  // False when a vertex cannot be transformed: the shape is left out.
  bool Convert(const VertexList& vertices, MapPath* out) const {
    out->clear();
    out->reserve(vertices.size());
    for (const LPOINT& p : vertices) {
      const mapview::RealPoint real = mapview::ToReal(*converter_, p);
      MapXY xy{real.x, real.y};
      // The conversion gets the layer being read, so regions go by their own layer and not by the
      // streets'. Without a geographic frame, xy keeps the table's real coordinates.
      if (geographic_ && !gis::ToLonLat(layer_, real.x, real.y, &xy.x, &xy.y)) return false;
      out->push_back(xy);
    }
    // An empty vertex list counts as a failure, so every path of a kept shape has at least one
    // point.
    return !out->empty();
  }

 private:
  const gis::LoadedLayer& layer_;
  CoordConverter* converter_;
  bool geographic_;
};

std::string NameOf(MemTable& table, uint32_t row, uint32_t column) {
  const char* name = table.GetText(row, column);
  // A null name becomes empty text, since a std::string must not be built from a null pointer.
  return name != nullptr ? name : "";
}

void ReadStreets(const gis::LoadedLayer& layer, uint32_t nameColumn, bool geographic,
                 std::vector<MapShape>& out) {
  const MapFrame frame(layer, geographic);
  if (!frame.usable()) return;
  MemTable& table = *layer.table;
  for (uint32_t row = 0; row < table.RowCount(); ++row) {
    const VnGeometry* geometry = table.GetGeometry(row, mapview::kGeometryColumn);
    if (geometry == nullptr) continue;
    const int type = geometry->GetType();
    MapShape shape;
    if (type == eObjPoint) {
      shape.kind = ShapeKind::kPlace;
    } else if (type == eObjLine || type == eObjPolyline) {
      shape.kind = ShapeKind::kStreet;
    } else {
      continue;
    }
    bool ok = true;
    for (const VertexList& section : geometry->sections()) {
      MapPath path;
      // After the first failure, ok stops further conversions. Unfinished paths are still
      // appended, but the test below drops the row: a street whose second section of three fails
      // is left out whole.
      ok = ok && frame.Convert(section, &path);
      shape.paths.push_back(std::move(path));
    }
    if (!ok || shape.paths.empty()) continue;
    shape.name = NameOf(table, row, nameColumn);
    shape.box = BoxOfPaths(shape.paths);
    out.push_back(std::move(shape));
  }
}

void ReadRegions(const gis::LoadedLayer& layer, uint32_t nameColumn, bool geographic,
                 std::vector<MapShape>& out) {
  const MapFrame frame(layer, geographic);
  if (!frame.usable()) return;
  MemTable& table = *layer.table;
  for (uint32_t row = 0; row < table.RowCount(); ++row) {
    const VnGeometry* geometry = table.GetGeometry(row, mapview::kGeometryColumn);
    if (geometry == nullptr || geometry->GetType() != eObjRegion) continue;
    MapShape shape;
    shape.kind = ShapeKind::kRegion;
    bool ok = true;
    for (const Polygon& polygon : geometry->polygons()) {
      MapPath path;
      ok = ok && frame.Convert(polygon.outer, &path);
      shape.paths.push_back(std::move(path));
      for (const VertexList& hole : polygon.holes) {
        // The path was moved from just above; Convert clears it before filling it again.
        ok = ok && frame.Convert(hole, &path);
        shape.paths.push_back(std::move(path));
      }
      // Rings lie flat in paths, each outer ring followed by its holes, and these counts tell
      // where a polygon ends. A polygon with two holes and then one without give four paths and
      // the counts 3 and 1.
      shape.ringCounts.push_back(1 + polygon.holes.size());
    }
    if (!ok || shape.paths.empty()) continue;
    // GeoJSON rings repeat their first vertex at the end.
    for (MapPath& ring : shape.paths) {
      // Front and back exist because Convert refuses empty rings. Four different corners become
      // five points; a ring already closed stays as it is.
      if (ring.front().x != ring.back().x || ring.front().y != ring.back().y) {
        ring.push_back(ring.front());
      }
    }
    shape.name = NameOf(table, row, nameColumn);
    shape.box = BoxOfPaths(shape.paths);
    out.push_back(std::move(shape));
  }
}

}  // namespace

TableShapes::TableShapes(const gis::LoadedLayer& streets, uint32_t streetNameColumn,
                         const gis::LoadedLayer* regions, uint32_t regionNameColumn)
    : streets_(streets),
      streetNameColumn_(streetNameColumn),
      regions_(regions),
      regionNameColumn_(regionNameColumn),
      geographic_(streets.crs.HasCrs()) {}

const std::vector<MapShape>& TableShapes::shapes() const {
  // Callers arriving during the first read wait for it. If it throws, the flag stays unset and the
  // next call reads again.
  std::call_once(once_, [this] { Read(); });
  return shapes_;
}

void TableShapes::Read() const {
  // Filled locally, so that a throw while reading leaves the members untouched for the next try.
  std::vector<MapShape> shapes;
  // Regions of a table without a coordinate system are drawn only when
  // they have none either: both are then in the same plane, as the map
  // command assumes.
  if (regions_ != nullptr && (geographic_ || !regions_->crs.HasCrs())) {
    ReadRegions(*regions_, regionNameColumn_, geographic_, shapes);
  }
  ReadStreets(streets_, streetNameColumn_, geographic_, shapes);
  for (const MapShape& shape : shapes) {
    // The first box starts the bounds, since starting from zeros would pull the origin in. Boxes
    // with x from 5 to 7 and from 6 to 9 give 5 to 9; no shapes leave it unset.
    if (!bounds_) {
      bounds_ = shape.box;
      continue;
    }
    bounds_->xmin = std::min(bounds_->xmin, shape.box.xmin);
    bounds_->ymin = std::min(bounds_->ymin, shape.box.ymin);
    bounds_->xmax = std::max(bounds_->xmax, shape.box.xmax);
    bounds_->ymax = std::max(bounds_->ymax, shape.box.ymax);
  }
  shapes_ = std::move(shapes);
}

std::optional<MapBox> TableShapes::bounds() const {
  // Shares the flag with shapes(), so either may be called first.
  std::call_once(once_, [this] { Read(); });
  return bounds_;
}

}  // namespace geofind::web
