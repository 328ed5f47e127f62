#include "geofind/mapview/AddressPlacement.h"

#include <algorithm>
#include <cstdlib>

#include "find/FindRules.h"

namespace mapview {

namespace {

double PercentOf(int side, int n, const SideNumbers& numbers, double inset) {
  return side == 1 ? PercentAlongRange(numbers.firstFrom, numbers.firstTo, n, inset)
                   : PercentAlongRange(numbers.secondFrom, numbers.secondTo, n, inset);
}

// The segments the placement walks: a line's two ends, or the first section
// of a polyline. Lengths are sums of absolute coordinate differences.
VertexList WalkedVertices(const GeoObject& object) {
  VertexList vertices;
  if (object.GetType() == eObjLine) {
    vertices = {object.GetStartPoint(), object.GetEndPoint()};
    return vertices;
  }
  int count = 0;
  GetObjectInfo(&object, eInfoSegmentCount, &count);
  if (count <= 0) return vertices;
  vertices.resize(static_cast<size_t>(count) + 1);
  if (!object.GetVertices(0, 0, vertices.data(), count + 1)) vertices.clear();
  return vertices;
}

uint64_t Leg(int32_t a, int32_t b) { return static_cast<uint64_t>(std::llabs(int64_t{b} - a)); }

// The point `target` along the walk (the placement's own rounding), and the
// index of the segment it lies on.
LPOINT PointAtLength(const VertexList& v, uint64_t target, size_t* segmentIndex) {
  uint64_t rest = target;
  for (size_t i = 0; i + 1 < v.size(); ++i) {
    const uint64_t dx = Leg(v[i].x, v[i + 1].x);
    const uint64_t dy = Leg(v[i].y, v[i + 1].y);
    const uint64_t seg = dx + dy;
    if (rest >= seg) {
      rest -= seg;
      continue;
    }
    *segmentIndex = i;
    return PointOnSegment(v[i], v[i + 1], rest);
  }
  *segmentIndex = v.size() >= 2 ? v.size() - 2 : 0;
  return v.back();
}

uint64_t TotalLength(const VertexList& v) {
  uint64_t length = 0;
  for (size_t i = 0; i + 1 < v.size(); ++i)
    length += Leg(v[i].x, v[i + 1].x) + Leg(v[i].y, v[i + 1].y);
  return length;
}

// The stretch of the walk between two lengths, as vertices.
VertexList Stretch(const VertexList& v, uint64_t from, uint64_t to) {
  VertexList out;
  size_t first = 0, last = 0;
  out.push_back(PointAtLength(v, from, &first));
  const LPOINT end = PointAtLength(v, to, &last);
  for (size_t i = first + 1; i <= last && i < v.size(); ++i) out.push_back(v[i]);
  out.push_back(end);
  return out;
}

// The sideways move of the locating code itself.
LPOINT Offset(int side, CoordConverter& converter, LPOINT p1, LPOINT p2, LPOINT point,
              const PlacementSettings& settings) {
  OffsetFromSegment(side, settings.offset, settings.offsetUnits, &converter, p1, p2, &point);
  return point;
}

}  // namespace

int SideOfNumber(int n, const SideNumbers& s) {
  return find_rules::NumberSide(n, s.firstFrom, s.firstTo, s.secondFrom, s.secondTo);
}

std::optional<TablePlacement> PlaceNumber(const GeoObject& object, CoordConverter& converter, int n,
                                          const SideNumbers& numbers,
                                          const PlacementSettings& settings) {
  const int type = object.GetType();
  if (type != eObjLine && type != eObjPolyline) return std::nullopt;
  TablePlacement placement;
  placement.side = SideOfNumber(n, numbers);
  if (placement.side == 0) return std::nullopt;
  const VertexList vertices = WalkedVertices(object);
  if (vertices.size() < 2) return std::nullopt;

  const double inset = InsetPercent(&object, &converter, settings.inset,
                                    settings.insetIsDistance, settings.insetUnits);
  placement.insetPercent = inset;
  placement.percent = PercentOf(placement.side, n, numbers, inset);

  // The point on the line and its segment as a find places them.
  LPOINT p1{0, 0}, p2{0, 0};
  if (!PointAlongObject(&object, placement.percent, &placement.onLine, &p1, &p2)) {
    return std::nullopt;
  }
  placement.placed = Offset(placement.side, converter, p1, p2, placement.onLine, settings);

  const uint64_t length = TotalLength(vertices);

  // Inset zones, drawn whatever their size; a zone past the middle (an
  // inset over 50 %) is cut there.
  const double zone = std::clamp(inset, 0.0, 50.0);
  const uint64_t zoneLength = TargetLength(length, zone);
  if (zoneLength > 0) {
    placement.insetZones.push_back(Stretch(vertices, 0, zoneLength));
    placement.insetZones.push_back(Stretch(vertices, length - zoneLength, length));
  }
  return placement;
}

}  // namespace mapview
