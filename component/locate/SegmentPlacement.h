// The arithmetic of placing a house number on a segment, free of any Find
// object, so that whatever draws a placement puts its point exactly where a
// find does. Points are table coordinates; lengths along a segment are sums
// of absolute coordinate differences. Published to hosts, header only: the
// component compiles these same definitions.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "find/FindRules.h"
#include "host/DistanceUnits.h"
#include "host/GeoObject.h"
#include "host/NumberUtil.h"
#include "host/PlatformTypes.h"
#include "host/VnTable.h"

namespace segment_placement_detail {

// One segment of a polyline's first section and its length measured as the
// sum of the absolute coordinate differences (table units, up to 2^33).
struct PolylineSegment {
  LPOINT start{0, 0};
  LPOINT end{0, 0};
  uint64_t dx = 0;
  uint64_t dy = 0;
  uint64_t Length() const { return dx + dy; }
};

inline bool ReadSegment(const GeoObject* object, int index, PolylineSegment* segment) {
  LPOINT ends[2] = {{0, 0}, {0, 0}};
  if (!object->GetVertices(0, index, ends, 2)) return false;
  segment->start = ends[0];
  segment->end = ends[1];
  segment->dx = static_cast<uint64_t>(std::llabs(int64_t{ends[1].x} - ends[0].x));
  segment->dy = static_cast<uint64_t>(std::llabs(int64_t{ends[1].y} - ends[0].y));
  return true;
}

// (a * b + c / 2) / c, rounded half up, for 0 <= a, b < 2^34 and
// 0 < c < 2^34, without the 68-bit product: b is split into a high and a low
// part of 17 bits so that every partial product and remainder fits 64 bits.
inline uint64_t MulDivHalfUp(uint64_t a, uint64_t b, uint64_t c) {
  const uint64_t high = a * (b >> 17);      // < 2^51
  const uint64_t low = a * (b & 0x1FFFFu);  // < 2^51
  const uint64_t highQuotient = high / c;
  const uint64_t highRest = high % c;                    // < 2^34
  const uint64_t tail = (highRest << 17) + low + c / 2;  // < 2^53
  return (highQuotient << 17) + tail / c;
}

inline int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// `from` moved by `offset` along one axis, up when `towards` is true and
// down otherwise. The caller keeps the result between the segment's ends.
inline int64_t Step(int64_t from, uint64_t offset, bool towards) {
  return towards ? from + static_cast<int64_t>(offset) : from - static_cast<int64_t>(offset);
}

}  // namespace segment_placement_detail

// The inset as a percentage of `object`: `inset` itself, or with
// `insetIsDistance` that distance in `insetUnits` as a share of the object's
// length (0 for an object without length).
inline double InsetPercent(const GeoObject* object, CoordConverter* converter, double inset,
                           bool insetIsDistance, int insetUnits) {
  if (!insetIsDistance) return inset;
  const double length = object->GetLength(converter, insetUnits);
  return length > 0.0 ? inset * 100.0 / length : 0.0;
}

// Percent of the segment's length at which number `n` of a side numbered
// from `from` to `to` lies: the numbers spread over the middle between the
// two inset zones of `inset` percent, a descending range running from the
// segment's end; 50 for a side of one number; clamped to 0..100.
inline double PercentAlongRange(int64_t from, int64_t to, int64_t n, double inset) {
  // 64 bits: the span of two 32-bit numbers needs 33.
  const int64_t range = to - from;
  if (range == 0) return 50.0;
  const int64_t low = std::min(from, to);
  double v =
      std::fabs(static_cast<double>(n - low) * (100.0 - 2 * inset) / static_cast<double>(range)) +
      inset;
  // Now v runs from the smaller number's end; a descending range starts at
  // the other end of the segment.
  if (range < 0) v = 100.0 - v;
  if (v > 100.0) return 100.0;
  if (v < 0.0) return 0.0;
  return v;
}

// `length` times `percent` / 100, rounded as the platform rounds lengths
// that fit 32 bits; longer ones are rounded half up in 64 bits.
inline uint64_t TargetLength(uint64_t length, double percent) {
  const double target = static_cast<double>(length) * percent / 100.0;
  if (target <= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return static_cast<uint64_t>(std::max<int32_t>(0, DoubleToLongClip(target)));
  }
  return std::min(length, static_cast<uint64_t>(std::floor(target + 0.5)));
}

// The point `rest` along the segment from `start` to `end`, for
// 0 <= rest < its length: each axis moves its share of `rest`, rounded half
// up, so the point stays between the ends.
inline LPOINT PointOnSegment(LPOINT start, LPOINT end, uint64_t rest) {
  const uint64_t dx = static_cast<uint64_t>(std::llabs(int64_t{end.x} - start.x));
  const uint64_t dy = static_cast<uint64_t>(std::llabs(int64_t{end.y} - start.y));
  const uint64_t length = dx + dy;
  if (length == 0) return start;
  // rest < length, so each offset is at most its leg.
  const uint64_t ox = segment_placement_detail::MulDivHalfUp(rest, dx, length);
  const uint64_t oy = segment_placement_detail::MulDivHalfUp(rest, dy, length);
  return LPOINT{segment_placement_detail::ClampToInt32(
                    segment_placement_detail::Step(start.x, ox, end.x > start.x)),
                segment_placement_detail::ClampToInt32(
                    segment_placement_detail::Step(start.y, oy, end.y > start.y))};
}

// The point `percent` of the way along `object`, a line or a polyline's
// first section, walked by sums of absolute coordinate differences, with
// the ends of the segment it lies on (the last one when it lies at the
// end). A line is interpolated between its ends. False, writing nothing,
// for any other object or a polyline without segments or whose vertices
// cannot be read.
inline bool PointAlongObject(const GeoObject* object, double percent, LPOINT* point,
                             LPOINT* segmentStart, LPOINT* segmentEnd) {
  const int type = object->GetType();
  if (type == eObjLine) {
    const LPOINT start = object->GetStartPoint();
    const LPOINT end = object->GetEndPoint();
    point->x =
        DoubleToLongClip(start.x + static_cast<double>(int64_t{end.x} - start.x) * percent / 100.0);
    point->y =
        DoubleToLongClip(start.y + static_cast<double>(int64_t{end.y} - start.y) * percent / 100.0);
    *segmentStart = start;
    *segmentEnd = end;
    return true;
  }
  if (type != eObjPolyline) return false;

  int count = 0;
  GetObjectInfo(object, eInfoSegmentCount, &count);
  if (count <= 0) return false;
  segment_placement_detail::PolylineSegment segment;
  uint64_t length = 0;
  for (int i = 0; i < count; ++i) {
    if (!segment_placement_detail::ReadSegment(object, i, &segment)) return false;
    length += segment.Length();
  }

  uint64_t rest = TargetLength(length, percent);
  bool stopped = false;
  for (int i = 0; i < count && !stopped; ++i) {
    segment_placement_detail::ReadSegment(object, i, &segment);
    const uint64_t seg = segment.Length();
    // A segment exactly as long as the rest is passed, so the point lands
    // at the start of the next one; zero-length segments never stop the walk.
    if (rest >= seg) {
      rest -= seg;
    } else {
      stopped = true;
    }
  }
  // Every segment passed (rest is 0): the end of the last one, which
  // `segment` still holds. Otherwise 0 <= rest < the segment's length.
  *point = stopped ? PointOnSegment(segment.start, segment.end, rest) : segment.end;
  *segmentStart = segment.start;
  *segmentEnd = segment.end;
  return true;
}

// Moves `point`, which lies on the segment from p1 to p2, `offset` away in
// `units` at right angles on the ground: to the right of the way from p1 to
// p2 for side 1, to the left for side 2 (swapped in table terms where the
// converter's orientation is odd). Nothing moves for offset 0 or another
// side.
inline void OffsetFromSegment(int32_t side, double offset, int units, CoordConverter* converter,
                              LPOINT p1, LPOINT p2, LPOINT* point) {
  if (offset == 0.0 || (side != 1 && side != 2)) return;
  const int32_t context = converter->GetDistanceContext();

  // The sideways measurements are in metres whatever the offset's unit.
  // V: the real length of the segment's x-extent, laid along the y axis and
  // expressed in table y units. H: the real length of its y-extent laid
  // along x, in table x units. (H, V) is then at right angles to the segment
  // on the ground, also where the table's x and y units differ in length.
  const LPOINT corner{p2.x, p1.y};
  const double realDx = converter->GetDistance(&p1, &corner, eUnitMetre, 0);
  DPOINT from{0.0, 0.0};
  converter->TableToReal(&p1, &from, 1);
  DPOINT moved = from;
  converter->MovePointToDistance(&from, &moved, realDx, eUnitMetre, context, 0, 0);
  LPOINT fromTable{0, 0};
  LPOINT movedTable{0, 0};
  converter->RealToTable(&from, &fromTable, 1);
  converter->RealToTable(&moved, &movedTable, 1);
  int64_t v = std::llabs(int64_t{movedTable.y} - fromTable.y);

  const double realDy = converter->GetDistance(&p2, &corner, eUnitMetre, 0);
  converter->TableToReal(&p2, &from, 1);
  moved = from;
  converter->MovePointToDistance(&from, &moved, realDy, eUnitMetre, context, 0, 1);
  converter->RealToTable(&from, &fromTable, 1);
  converter->RealToTable(&moved, &movedTable, 1);
  int64_t h = std::llabs(int64_t{movedTable.x} - fromTable.x);

  const int64_t dx = int64_t{p2.x} - p1.x;
  const int64_t dy = int64_t{p2.y} - p1.y;
  DPOINT onLine{0.0, 0.0};
  converter->TableToReal(point, &onLine, 1);

  // Where real y runs against table y, right and left swap in table terms.
  if (converter->GetOrientation() % 2 != 0) {
    h = -h;
    v = -v;
  }
  // Side 1 moves along (dy, -dx), to the right of the way from p1 to p2 when
  // y grows upwards; side 2 along (-dy, dx), to the left.
  const int64_t sign = side == 1 ? 1 : -1;
  int64_t moveX = sign * (dy > 0 ? h : -h);
  int64_t moveY = sign * (dx > 0 ? -v : v);
  // Only the direction of the move counts: near the edge of the coordinate
  // range shorten it, keeping its direction, until the point stays inside.
  auto fits = [](int64_t value) {
    return value >= std::numeric_limits<int32_t>::min() &&
           value <= std::numeric_limits<int32_t>::max();
  };
  while (!fits(point->x + moveX) || !fits(point->y + moveY)) {
    moveX /= 2;
    moveY /= 2;
  }
  const LPOINT aside{static_cast<int32_t>(point->x + moveX),
                     static_cast<int32_t>(point->y + moveY)};

  // The move fixed the direction; the converter now puts the point exactly
  // `offset` away from the point on the line.
  DPOINT target{0.0, 0.0};
  converter->TableToReal(&aside, &target, 1);
  converter->MovePointToDistance(&onLine, &target, offset, units, context, 0, 0);
  converter->RealToTable(&target, point, 1);
}
