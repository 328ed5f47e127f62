#include "locate/SegmentPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "host/DistanceUnits.h"
#include "host/NumberUtil.h"
#include "host/VnTable.h"

namespace {

// (a * b + c / 2) / c, rounded half up, for 0 <= a, b < 2^34 and
// 0 < c < 2^34, without the 68-bit product: b is split into a high and a low
// part of 17 bits so that every partial product and remainder fits 64 bits.
uint64_t MulDivHalfUp(uint64_t a, uint64_t b, uint64_t c) {
  const uint64_t high = a * (b >> 17);      // < 2^51
  const uint64_t low = a * (b & 0x1FFFFu);  // < 2^51
  const uint64_t highQuotient = high / c;
  const uint64_t highRest = high % c;                    // < 2^34
  const uint64_t tail = (highRest << 17) + low + c / 2;  // < 2^53
  return (highQuotient << 17) + tail / c;
}

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// `from` moved by `offset` along one axis, up when `towards` is true and
// down otherwise. The caller keeps the result between the segment's ends.
int64_t Step(int64_t from, uint64_t offset, bool towards) {
  return towards ? from + static_cast<int64_t>(offset) : from - static_cast<int64_t>(offset);
}

}  // namespace

double PercentAlongRange(int64_t from, int64_t to, int64_t n, double inset) {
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

uint64_t TargetLength(uint64_t length, double percent) {
  const double target = static_cast<double>(length) * percent / 100.0;
  if (target <= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return static_cast<uint64_t>(std::max<int32_t>(0, DoubleToLongClip(target)));
  }
  return std::min(length, static_cast<uint64_t>(std::floor(target + 0.5)));
}

LPOINT PointOnSegment(LPOINT start, LPOINT end, uint64_t rest) {
  const uint64_t dx = static_cast<uint64_t>(std::llabs(int64_t{end.x} - start.x));
  const uint64_t dy = static_cast<uint64_t>(std::llabs(int64_t{end.y} - start.y));
  const uint64_t length = dx + dy;
  if (length == 0) return start;
  // rest < length, so each offset is at most its leg.
  const uint64_t ox = MulDivHalfUp(rest, dx, length);
  const uint64_t oy = MulDivHalfUp(rest, dy, length);
  return LPOINT{ClampToInt32(Step(start.x, ox, end.x > start.x)),
                ClampToInt32(Step(start.y, oy, end.y > start.y))};
}

void OffsetFromSegment(int32_t side, double offset, int units, CoordConverter* converter,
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
