/*
 * Walks a line edge by edge with a running length, so that lengths, nearest places and cuts are
 * all told in metres from the first vertex. The scale turns coordinate differences into metres,
 * and calls that hand a measure on need the same one: with another, a measure from Project means a
 * different place to PointAt and Piece.
 */
#include "geofind/prepare/Polyline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace prepare {

namespace {

double EdgeLength(XY a, XY b, Scale s) { return std::hypot((b.x - a.x) * s.x, (b.y - a.y) * s.y); }

XY Between(XY a, XY b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

}  // namespace

double LengthOf(const std::vector<XY>& line, Scale scale) {
  double length = 0.0;
  for (std::size_t i = 1; i < line.size(); ++i) length += EdgeLength(line[i - 1], line[i], scale);
  return length;
}

Projection Project(const std::vector<XY>& line, XY point, Scale s) {
  Projection best;
  best.distance = std::numeric_limits<double>::infinity();
  double along = 0.0;
  for (std::size_t i = 1; i < line.size(); ++i) {
    const double ex = (line[i].x - line[i - 1].x) * s.x, ey = (line[i].y - line[i - 1].y) * s.y;
    const double px = (point.x - line[i - 1].x) * s.x, py = (point.y - line[i - 1].y) * s.y;
    const double length2 = ex * ex + ey * ey;
    const double length = std::sqrt(length2);
    // A repeated vertex gives an edge of no length, where t stays 0 instead of dividing by zero.
    // Along (0,0) to (10,0) at scale 1, the point (4,-3) gives t 0.4, so distance 3, measure 4, on
    // the right.
    double t = length2 > 0.0 ? (px * ex + py * ey) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double dx = px - ex * t, dy = py - ey * t;
    const double distance = std::hypot(dx, dy);
    if (distance < best.distance) {
      best.distance = distance;
      best.measure = along + t * length;
      // Cross product of the edge with the point: positive on the left.
      best.right = ex * py - ey * px <= 0.0;
    }
    along += length;
  }
  if (line.size() == 1) {
    best.distance = EdgeLength(line[0], point, s);
    best.measure = 0.0;
  }
  return best;
}

XY PointAt(const std::vector<XY>& line, double measure, Scale s) {
  if (line.empty()) return {};
  double along = 0.0;
  for (std::size_t i = 1; i < line.size(); ++i) {
    const double length = EdgeLength(line[i - 1], line[i], s);
    // A negative measure stops at the first edge with a length and clamps to its start.
    if (along + length >= measure && length > 0.0) {
      return Between(line[i - 1], line[i], std::clamp((measure - along) / length, 0.0, 1.0));
    }
    along += length;
  }
  return measure <= 0.0 ? line.front() : line.back();
}

std::vector<XY> Piece(const std::vector<XY>& line, double fromMeasure, double toMeasure, Scale s) {
  std::vector<XY> piece;
  if (line.size() < 2) return line;
  piece.push_back(PointAt(line, fromMeasure, s));
  double along = 0.0;
  for (std::size_t i = 1; i < line.size(); ++i) {
    along += EdgeLength(line[i - 1], line[i], s);
    // Strictly between, so that a vertex lying on a cut is not repeated beside the point PointAt
    // gives there.
    if (along > fromMeasure && along < toMeasure) piece.push_back(line[i]);
  }
  piece.push_back(PointAt(line, toMeasure, s));
  return piece;
}

}  // namespace prepare
