/*
 * Casts a ray from the point towards larger x and flips the answer at each edge it crosses, so a
 * hole counts as outside.
 */
#include "geofind/mapview/Rings.h"

namespace mapview {

bool InsideRings(const std::vector<Path>& rings, RealPoint p) {
  bool inside = false;
  for (const Path& ring : rings) {
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      const RealPoint a = ring[i], b = ring[j];
      // The first test skips level edges, which also keeps the divisor from being zero.
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
        inside = !inside;
      }
    }
  }
  return inside;
}

}  // namespace mapview
