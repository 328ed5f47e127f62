// The arithmetic of placing a house number on a segment, free of any Find
// object, so that whatever draws a placement puts its point exactly where a
// find does. Points are table coordinates; lengths along a segment are sums
// of absolute coordinate differences.
#pragma once

#include <cstdint>

#include "host/PlatformTypes.h"

class CoordConverter;
class GeoObject;

// The side whose range holds `n` with its parity: 1 for the first side
// (numbered `a` to `b`), 2 for the second (`c` to `d`), 0 for none. A number
// both sides would take goes to the second side.
int32_t NumberSide(int32_t n, int32_t a, int32_t b, int32_t c, int32_t d);

// The inset as a percentage of `object`: `inset` itself, or with
// `insetIsDistance` that distance in `insetUnits` as a share of the object's
// length (0 for an object without length).
double InsetPercent(const GeoObject* object, CoordConverter* converter, double inset,
                    bool insetIsDistance, int insetUnits);

// The point `percent` of the way along `object`, a line or a polyline's
// first section, walked by sums of absolute coordinate differences, with
// the ends of the segment it lies on (the last one when it lies at the
// end). A line is interpolated between its ends. False, writing nothing,
// for any other object or a polyline without segments or whose vertices
// cannot be read.
bool PointAlongObject(const GeoObject* object, double percent, LPOINT* point,
                      LPOINT* segmentStart, LPOINT* segmentEnd);

// Percent of the segment's length at which number `n` of a side numbered
// from `from` to `to` lies: the numbers spread over the middle between the
// two inset zones of `inset` percent, a descending range running from the
// segment's end; 50 for a side of one number; clamped to 0..100.
double PercentAlongRange(int64_t from, int64_t to, int64_t n, double inset);

// `length` times `percent` / 100, rounded as the platform rounds lengths
// that fit 32 bits; longer ones are rounded half up in 64 bits.
uint64_t TargetLength(uint64_t length, double percent);

// The point `rest` along the segment from `start` to `end`, for
// 0 <= rest < its length: each axis moves its share of `rest`, rounded half
// up, so the point stays between the ends.
LPOINT PointOnSegment(LPOINT start, LPOINT end, uint64_t rest);

// Moves `point`, which lies on the segment from p1 to p2, `offset` away in
// `units` at right angles on the ground: to the right of the way from p1 to
// p2 for side 1, to the left for side 2 (swapped in table terms where the
// converter's orientation is odd). Nothing moves for offset 0 or another
// side.
void OffsetFromSegment(int32_t side, double offset, int units, CoordConverter* converter,
                       LPOINT p1, LPOINT p2, LPOINT* point);
