/*
 * Collects the points where two sets of paths meet, testing the segments of one against those of
 * the other, so the time grows with the product of their counts. The whole of `out` is then sorted
 * and thinned, points already in it included.
 */
#include "geofind/mapview/Crossings.h"

#include <algorithm>
#include <cmath>

namespace mapview {

void AddCrossings(const std::vector<Path>& a, const std::vector<Path>& b,
                  std::vector<RealPoint>* out) {
  auto cross = [](RealPoint p, RealPoint q, RealPoint r) {
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
  };
  for (const Path& pa : a) {
    for (size_t i = 1; i < pa.size(); ++i) {
      for (const Path& pb : b) {
        for (size_t j = 1; j < pb.size(); ++j) {
          const RealPoint p1 = pa[i - 1], p2 = pa[i], q1 = pb[j - 1], q2 = pb[j];
          const double d = (p2.x - p1.x) * (q2.y - q1.y) - (p2.y - p1.y) * (q2.x - q1.x);
          if (d == 0.0) {
            // Parallel: only shared end points count.
            for (RealPoint p : {p1, p2}) {
              for (RealPoint q : {q1, q2}) {
                if (p.x == q.x && p.y == q.y && cross(q1, q2, p) == 0.0) out->push_back(p);
              }
            }
            continue;
          }
          // Positions along the two segments, 0 to 1, ends included. For (0,0)-(4,0) and
          // (1,-1)-(1,3), d is 16 and both t and u are 0.25, giving (1,0).
          const double t = ((q1.x - p1.x) * (q2.y - q1.y) - (q1.y - p1.y) * (q2.x - q1.x)) / d;
          const double u = ((q1.x - p1.x) * (p2.y - p1.y) - (q1.y - p1.y) * (p2.x - p1.x)) / d;
          if (t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0) {
            out->push_back({p1.x + t * (p2.x - p1.x), p1.y + t * (p2.y - p1.y)});
          }
        }
      }
    }
  }
  // One mark per place.
  std::sort(out->begin(), out->end(),
            [](RealPoint l, RealPoint r) { return l.x < r.x || (l.x == r.x && l.y < r.y); });
  // A crossing at a vertex is found once for each segment that ends there; unique compares
  // neighbours only, hence the sort.
  out->erase(std::unique(out->begin(), out->end(),
                         [](RealPoint l, RealPoint r) {
                           return std::fabs(l.x - r.x) < 1e-9 && std::fabs(l.y - r.y) < 1e-9;
                         }),
             out->end());
}

// Converts region table points into the street table's real coordinates
// through the two converters' output points, so a region table in another

}  // namespace mapview
