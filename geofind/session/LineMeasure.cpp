/*
 * Projects a point onto a polyline and, the other way, finds the point at a measure and offset.
 * Both functions scale each piece to metres first and share one sign for the side. A measure and
 * offset from FootOn thus lead PointAlong, given the same scale, back to the point when its foot
 * lies within a piece.
 */
#include "geofind/session/LineMeasure.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace geocoder {

LineFoot FootOn(const std::vector<DPOINT>& line, DPOINT point, LineScale scale) {
  LineFoot best;
  if (line.size() < 2) return best;
  double bestDistance = std::numeric_limits<double>::infinity();
  double along = 0.0;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const double ex = (line[i + 1].x - line[i].x) * scale.x;
    const double ey = (line[i + 1].y - line[i].y) * scale.y;
    const double px = (point.x - line[i].x) * scale.x;
    const double py = (point.y - line[i].y) * scale.y;
    const double length2 = ex * ex + ey * ey;
    const double length = std::sqrt(length2);
    // Left unclamped to show a point past the piece: for (0,0) to (10,0) and point (12,3) at scale
    // 1, raw is 1.2, t is 1, measure 10 and extended 12.
    const double raw = length2 > 0.0 ? (px * ex + py * ey) / length2 : 0.0;
    const double t = std::clamp(raw, 0.0, 1.0);
    const double dx = px - t * ex, dy = py - t * ey;
    const double distance = std::hypot(dx, dy);
    // Strictly less, so of equally near pieces the earlier one is kept.
    if (distance < bestDistance) {
      bestDistance = distance;
      const double cross = ex * py - ey * px;
      best.measure = along + t * length;
      best.offset = cross < 0.0 ? -distance : distance;
      // Only the line's two outer ends count; a foot on an inner corner is not beyond.
      best.beyond = (i == 0 && raw < 0.0) || (i + 2 == line.size() && raw > 1.0);
      best.extended = best.beyond ? along + raw * length : best.measure;
    }
    along += length;
  }
  best.length = along;
  return best;
}

DPOINT PointAlong(const std::vector<DPOINT>& line, double measure, double offset,
                  LineScale scale) {
  if (line.empty()) return DPOINT{0.0, 0.0};
  if (line.size() == 1) return line.front();
  double rest = std::max(measure, 0.0);
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const double ex = (line[i + 1].x - line[i].x) * scale.x;
    const double ey = (line[i + 1].y - line[i].y) * scale.y;
    const double length = std::hypot(ex, ey);
    const bool last = i + 2 == line.size();
    // The last piece takes any excess, which the cap on t turns into its end.
    if (rest > length && !last) {
      rest -= length;
      continue;
    }
    // Without a length there is no direction to offset along, and the divisions below would fail.
    if (length <= 0.0) return line[i];
    const double t = std::min(rest / length, 1.0);
    // The left normal (-ey, ex) has a positive cross product with the piece.
    const double nx = -ey / length, ny = ex / length;
    return DPOINT{line[i].x + (t * ex + offset * nx) / scale.x,
                  line[i].y + (t * ey + offset * ny) / scale.y};
  }
  return line.back();
}

}  // namespace geocoder
