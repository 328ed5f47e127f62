#include "locate/SegmentCrossing.h"

#include <algorithm>
#include <cstdint>

#include "host/NumberUtil.h"

namespace {

// Closed interval test; the ends may come in either order.
template <class T>
bool Between(T v, T end1, T end2) {
  return std::min(end1, end2) <= v && v <= std::max(end1, end2);
}

bool SamePoint(LPOINT p, LPOINT q) { return p.x == q.x && p.y == q.y; }

// True when both values lie strictly below, or both strictly above, both
// ends of the other extent: the extents cannot share a point.
bool ExtentsApart(int32_t a1, int32_t a2, int32_t b1, int32_t b2) {
  const int32_t lowB = std::min(b1, b2);
  const int32_t highB = std::max(b1, b2);
  return (a1 < lowB && a2 < lowB) || (a1 > highB && a2 > highB);
}

}  // namespace

bool IntersectSegments(LPOINT a, LPOINT b, LPOINT c, LPOINT d, LPOINT* point) {
  if (ExtentsApart(a.x, b.x, c.x, d.x) || ExtentsApart(a.y, b.y, c.y, d.y)) return false;

  if (SamePoint(a, c) || SamePoint(a, d)) {
    *point = a;
    return true;
  }
  if (SamePoint(b, c) || SamePoint(b, d)) {
    *point = b;
    return true;
  }

  // Differences of two 32-bit coordinates need 33 bits.
  const int64_t dxAB = int64_t{b.x} - a.x;
  const int64_t dyAB = int64_t{b.y} - a.y;
  const int64_t dxCD = int64_t{d.x} - c.x;
  const int64_t dyCD = int64_t{d.y} - c.y;

  if (dxAB == 0 && dxCD == 0) {
    // Both vertical; the extent test above has put them on the same x and
    // made their y-extents overlap, so one of the four ends lies within the
    // other segment.
    if (Between(a.y, c.y, d.y)) {
      *point = a;
    } else if (Between(b.y, c.y, d.y)) {
      *point = b;
    } else if (Between(c.y, a.y, b.y)) {
      *point = c;
    } else {
      *point = d;
    }
    return true;
  }

  if (dxAB == 0) {
    const double m2 = static_cast<double>(dyCD) / static_cast<double>(dxCD);
    point->x = a.x;
    point->y = DoubleToLong(static_cast<double>(int64_t{a.x} - c.x) * m2 + c.y);
  } else if (dxCD == 0) {
    const double m1 = static_cast<double>(dyAB) / static_cast<double>(dxAB);
    point->x = c.x;
    point->y = DoubleToLong(static_cast<double>(int64_t{c.x} - a.x) * m1 + a.y);
  } else {
    const double m1 = static_cast<double>(dyAB) / static_cast<double>(dxAB);
    const double m2 = static_cast<double>(dyCD) / static_cast<double>(dxCD);
    if (m1 == m2) {
      // Parallel: they meet only when they lie on one line, and then the
      // extent test has made them overlap.
      const double b1 = a.y - a.x * m1;
      const double b2 = c.y - c.x * m2;
      if (b1 != b2) return false;
      if (Between(a.x, c.x, d.x)) {
        *point = a;
      } else if (Between(b.x, c.x, d.x)) {
        *point = b;
      } else if (Between(c.x, a.x, b.x)) {
        *point = c;
      } else {
        *point = d;
      }
      return true;
    }
    const double x = (a.x * m1 - c.x * m2 + c.y - a.y) / (m1 - m2);
    point->x = DoubleToLong(x);
    point->y = DoubleToLong((x - a.x) * m1 + a.y);
  }

  // The lines cross at *point; it counts only when it lies on both segments.
  return Between(point->x, a.x, b.x) && Between(point->x, c.x, d.x) &&
         Between(point->y, a.y, b.y) && Between(point->y, c.y, d.y);
}
