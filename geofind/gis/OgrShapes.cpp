/*
 * Turns OGR geometries into plain street lines, single points and region rings. AddLines and
 * AddRings descend through collections to the single lines and polygons, while RepresentativePoint
 * reduces a shape to one position. SortAreaParts reorders a geometry in place, so it has to run
 * before MakeRegion if the region's rings and WKB are to follow that order.
 */
#include "geofind/gis/OgrShapes.h"

#include <ogr_api.h>

#include <algorithm>
#include <memory>
#include <tuple>

namespace gis {

// Collections recurse part by part, so one call can append several StreetLines with the same name
// and id. A type without a branch here, such as a polygon, adds nothing.
void AddLines(const OGRGeometry* geometry, const std::string& name, const std::string& id,
              std::vector<StreetLine>* out) {
  if (geometry == nullptr) return;
  const auto type = wkbFlatten(geometry->getGeometryType());
  if (type == wkbLineString) {
    const auto* line = geometry->toLineString();
    StreetLine street;
    street.name = name;
    street.sourceId = id;
    street.vertices.reserve(static_cast<std::size_t>(line->getNumPoints()));
    for (int i = 0; i < line->getNumPoints(); ++i) {
      street.vertices.push_back({line->getX(i), line->getY(i)});
    }
    out->push_back(std::move(street));
  } else if (type == wkbMultiLineString || type == wkbGeometryCollection) {
    for (const OGRGeometry* part : *geometry->toGeometryCollection()) AddLines(part, name, id, out);
  } else if (type == wkbCircularString || type == wkbCompoundCurve || type == wkbMultiCurve) {
    // getLinearGeometry returns a new geometry that the caller owns; the recursion copies its
    // vertices before it is freed.
    std::unique_ptr<OGRGeometry> linear(geometry->getLinearGeometry());
    AddLines(linear.get(), name, id, out);
  }
}

// The geometry must not be null; the functions here that call this test for it first.
bool IsArea(const OGRGeometry* geometry) {
  const auto type = wkbFlatten(geometry->getGeometryType());
  return type == wkbPolygon || type == wkbMultiPolygon || type == wkbCurvePolygon ||
         type == wkbMultiSurface;
}

bool RepresentativePoint(const OGRGeometry* geometry, XY* at) {
  if (geometry == nullptr || geometry->IsEmpty()) return false;
  const auto type = wkbFlatten(geometry->getGeometryType());
  if (type == wkbPoint) {
    *at = {geometry->toPoint()->getX(), geometry->toPoint()->getY()};
    return true;
  }
  OGRPoint point;
  if (IsArea(geometry)) {
    // GEOS's point on the surface: inside the building even when it is L-shaped.
    OGRGeometryH surface =
        OGR_G_PointOnSurface(OGRGeometry::ToHandle(const_cast<OGRGeometry*>(geometry)));
    if (surface != nullptr) {
      const std::unique_ptr<OGRGeometry> owned(OGRGeometry::FromHandle(surface));
      if (wkbFlatten(owned->getGeometryType()) == wkbPoint && !owned->IsEmpty()) {
        *at = {owned->toPoint()->getX(), owned->toPoint()->getY()};
        return true;
      }
    }
  }
  // Reached by lines and other non-point shapes, and by areas that gave no surface point. A
  // centroid can lie off the shape itself, which is why areas try the surface point first.
  if (geometry->Centroid(&point) == OGRERR_NONE && !point.IsEmpty()) {
    *at = {point.getX(), point.getY()};
    return true;
  }
  return false;
}

namespace {

// Expects linear geometry, since curve polygons have no branch here. Each polygon gives its outer
// ring, then its holes, and the rings of all parts end up in one flat list.
void AddRings(const OGRGeometry* geometry, RegionShape* region) {
  const auto type = wkbFlatten(geometry->getGeometryType());
  if (type == wkbPolygon) {
    for (const OGRLinearRing* ring : *geometry->toPolygon()) {
      std::vector<XY> points;
      for (int i = 0; i < ring->getNumPoints(); ++i)
        points.push_back({ring->getX(i), ring->getY(i)});
      region->rings.push_back(std::move(points));
    }
  } else if (type == wkbMultiPolygon || type == wkbGeometryCollection) {
    for (const OGRGeometry* part : *geometry->toGeometryCollection()) AddRings(part, region);
  }
}

// Orders by first x, then first y, then vertex count: a ring starting at (1, 3) goes before one at
// (1, 5). A ring without vertices has no first point to read and counts as (0, 0).
bool RingBefore(const OGRLinearRing* a, const OGRLinearRing* b) {
  const auto key = [](const OGRLinearRing* ring) {
    return ring->getNumPoints() == 0
               ? std::make_tuple(0.0, 0.0, 0)
               : std::make_tuple(ring->getX(0), ring->getY(0), ring->getNumPoints());
  };
  return key(a) < key(b);
}

void SortHoles(OGRPolygon* polygon) {
  if (polygon->getNumInteriorRings() < 2) return;
  // Holds clones, because emptying the polygon destroys its own rings. The outer ring must be
  // added back first, as a polygon takes its first ring for the exterior; release hands each clone
  // over to the polygon.
  std::vector<std::unique_ptr<OGRLinearRing>> holes;
  for (int i = 0; i < polygon->getNumInteriorRings(); ++i) {
    holes.emplace_back(polygon->getInteriorRing(i)->clone());
  }
  std::stable_sort(holes.begin(), holes.end(),
                   [](const auto& a, const auto& b) { return RingBefore(a.get(), b.get()); });
  std::unique_ptr<OGRLinearRing> outer(polygon->getExteriorRing()->clone());
  polygon->empty();
  polygon->addRingDirectly(outer.release());
  for (auto& hole : holes) polygon->addRingDirectly(hole.release());
}

}  // namespace

void SortAreaParts(OGRGeometry* geometry) {
  if (geometry == nullptr || geometry->IsEmpty()) return;
  const auto type = wkbFlatten(geometry->getGeometryType());
  if (type == wkbPolygon) {
    SortHoles(geometry->toPolygon());
    return;
  }
  // Other types, curved areas among them, keep the order they came in.
  if (type != wkbMultiPolygon) return;
  OGRMultiPolygon* multi = geometry->toMultiPolygon();
  std::vector<std::unique_ptr<OGRPolygon>> parts;
  for (const OGRPolygon* part : *multi) {
    parts.emplace_back(part->clone());
    SortHoles(parts.back().get());
  }
  std::stable_sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) {
    // Empty parts go last, which also keeps RingBefore from being given the null exterior ring of
    // an empty polygon.
    if (a->IsEmpty() || b->IsEmpty()) return !a->IsEmpty() && b->IsEmpty();
    return RingBefore(a->getExteriorRing(), b->getExteriorRing());
  });
  multi->empty();
  for (auto& part : parts) multi->addGeometryDirectly(part.release());
}

bool MakeRegion(OGRGeometry* geometry, const std::string& name, RegionShape* region) {
  if (geometry == nullptr || geometry->IsEmpty() || !IsArea(geometry)) return false;
  std::unique_ptr<OGRGeometry> linear;
  // From here on geometry points at the linear copy, so rings and WKB describe the same
  // straight-edged shape; linear keeps that copy alive until the return.
  if (geometry->hasCurveGeometry()) {
    linear.reset(geometry->getLinearGeometry());
    geometry = linear.get();
  }
  region->name = name;
  // Rings are appended, so the region passed in should not hold any yet.
  AddRings(geometry, region);
  // The buffer needs its full size beforehand, because exportToWkb writes through the bare
  // pointer. wkbNDR is little-endian byte order.
  region->wkb.resize(geometry->WkbSize());
  geometry->exportToWkb(wkbNDR, region->wkb.data(), wkbVariantIso);
  return !region->rings.empty();
}

}  // namespace gis
