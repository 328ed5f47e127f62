// Placing a house number along its street segment: the numbers of a side
// are spread over the middle of the segment, from the from-number near the
// start to the to-number near the end, and the point is then moved off the
// line, at right angles, towards the side that carries the number. Points
// handed in and out are table coordinates; sideways distances are measured
// in real coordinates through the table's converter.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "find/FindImpl.h"
#include "host/NumberUtil.h"
#include "locate/HouseNumbers.h"
#include "locate/SegmentPlacement.h"

namespace {

// One segment of a polyline's first section and its length measured as the
// sum of the absolute coordinate differences (table units, up to 2^33).
struct PolylineSegment {
  LPOINT start{0, 0};
  LPOINT end{0, 0};
  uint64_t dx = 0;
  uint64_t dy = 0;
  uint64_t Length() const { return dx + dy; }
};

bool ReadSegment(const GeoObject* object, int index, PolylineSegment* segment) {
  LPOINT ends[2] = {{0, 0}, {0, 0}};
  if (!object->GetVertices(0, index, ends, 2)) return false;
  segment->start = ends[0];
  segment->end = ends[1];
  segment->dx = static_cast<uint64_t>(std::llabs(int64_t{ends[1].x} - ends[0].x));
  segment->dy = static_cast<uint64_t>(std::llabs(int64_t{ends[1].y} - ends[0].y));
  return true;
}

}  // namespace

int32_t FindImpl::SideOfNumber(int32_t n, int32_t a, int32_t b, int32_t c, int32_t d) const {
  int32_t side = 0;
  if (NumberInRange(n, a, b) && SameParity(n, a) && SameParity(n, b)) side = 1;
  // A number both sides would take goes to the second side.
  if (NumberInRange(n, c, d) && SameParity(n, c) && SameParity(n, d)) return 2;
  return side;
}

double FindImpl::PositionPercent(int32_t side, int32_t n, int32_t a, int32_t b, int32_t c,
                                 int32_t d, double inset) const {
  if (side == 1) return PercentAlongRange(a, b, n, inset);
  if (side == 2) return PercentAlongRange(c, d, n, inset);
  return PercentAlongRange(0, 0, n, inset);
}

bool FindImpl::PlaceAddress(const GeoObject* object, CoordConverter* converter, int32_t n,
                            int32_t a, int32_t b, int32_t c, int32_t d, double inset,
                            LPOINT* point) const {
  const int type = object->GetType();
  const int32_t side = (type == eObjLine || type == eObjPolyline) ? SideOfNumber(n, a, b, c, d) : 0;
  if (side == 0) {
    *point = object->GetRepresentativePoint();
    return true;
  }
  const double percent = PositionPercent(side, n, a, b, c, d, inset);

  if (type == eObjLine) {
    const LPOINT start = object->GetStartPoint();
    const LPOINT end = object->GetEndPoint();
    point->x =
        DoubleToLongClip(start.x + static_cast<double>(int64_t{end.x} - start.x) * percent / 100.0);
    point->y =
        DoubleToLongClip(start.y + static_cast<double>(int64_t{end.y} - start.y) * percent / 100.0);
    OffsetFromLine(side, converter, start, end, point);
    return true;
  }

  // Polyline: walk the first section by the sum of absolute coordinate
  // differences. A polyline without segments, or one whose vertices cannot
  // be read, has nothing to stand on and is placed like any unusable object.
  int count = 0;
  GetObjectInfo(object, eInfoSegmentCount, &count);
  if (count <= 0) {
    *point = object->GetRepresentativePoint();
    return true;
  }
  PolylineSegment segment;
  uint64_t length = 0;
  for (int i = 0; i < count; ++i) {
    if (!ReadSegment(object, i, &segment)) {
      *point = object->GetRepresentativePoint();
      return true;
    }
    length += segment.Length();
  }

  uint64_t rest = TargetLength(length, percent);
  bool stopped = false;
  for (int i = 0; i < count && !stopped; ++i) {
    ReadSegment(object, i, &segment);
    const uint64_t seg = segment.Length();
    // A segment exactly as long as the rest is passed, so the point lands
    // at the start of the next one; zero-length segments never stop the walk.
    if (rest >= seg) {
      rest -= seg;
    } else {
      stopped = true;
    }
  }

  if (!stopped) {
    // Every segment passed (rest is 0): the end of the last one, which
    // `segment` still holds.
    *point = segment.end;
  } else {
    // Now 0 <= rest < the segment's length.
    *point = PointOnSegment(segment.start, segment.end, rest);
  }
  OffsetFromLine(side, converter, segment.start, segment.end, point);
  return true;
}

void FindImpl::OffsetFromLine(int32_t side, CoordConverter* converter, LPOINT p1, LPOINT p2,
                              LPOINT* point) const {
  OffsetFromSegment(side, offset, offsetUnits, converter, p1, p2, point);
}
