// Placing a house number along its street segment: the numbers of a side
// are spread over the middle of the segment, from the from-number near the
// start to the to-number near the end, and the point is then moved off the
// line, at right angles, towards the side that carries the number. Points
// handed in and out are table coordinates; sideways distances are measured
// in real coordinates through the table's converter.
#include <cstdint>

#include "find/FindImpl.h"
#include "locate/HouseNumbers.h"
#include "locate/SegmentPlacement.h"

int32_t FindImpl::SideOfNumber(int32_t n, int32_t a, int32_t b, int32_t c, int32_t d) const {
  return NumberSide(n, a, b, c, d);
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
  // A polyline without segments, or one whose vertices cannot be read, has
  // nothing to stand on and is placed like any unusable object.
  LPOINT start{0, 0};
  LPOINT end{0, 0};
  if (side == 0 ||
      !PointAlongObject(object, PositionPercent(side, n, a, b, c, d, inset), point, &start, &end)) {
    *point = object->GetRepresentativePoint();
    return true;
  }
  OffsetFromLine(side, converter, start, end, point);
  return true;
}

void FindImpl::OffsetFromLine(int32_t side, CoordConverter* converter, LPOINT p1, LPOINT p2,
                              LPOINT* point) const {
  OffsetFromSegment(side, offset, offsetUnits, converter, p1, p2, point);
}
