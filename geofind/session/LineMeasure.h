// Where a point stands against a street line, and the point at a place
// along a line: measures in ground metres (the table's units scaled by
// metres per unit along x and y), the side as the sign of the distance.
// Interpolation between address points and reverse lookups by address
// point project the points onto their street with it.
#pragma once

#include <vector>

#include "host/PlatformTypes.h"

namespace geocoder {

struct LineScale {
  double x = 1.0, y = 1.0;  // metres per unit
};

struct LineFoot {
  double measure = 0.0;   // metres along the line from its first vertex to the foot
  double offset = 0.0;    // metres from the foot; > 0 on one side, < 0 on the other
  double length = 0.0;    // the line's length, metres
  bool beyond = false;    // the foot is an end vertex and the point lies past it
  // The measure with the end pieces drawn on: below 0 before the start,
  // above the length past the end; `measure` otherwise.
  double extended = 0.0;
};

// The foot of `point` on the polyline `line` (two or more vertices; for
// fewer: a zero foot). The offset's sign is that of the cross product of
// the piece's direction and the point, so that PointAlong puts a point
// back where it was.
LineFoot FootOn(const std::vector<DPOINT>& line, DPOINT point, LineScale scale);

// The point `measure` metres along `line` (clamped to its ends) and
// `offset` metres off it, on the side that offset's sign gives.
DPOINT PointAlong(const std::vector<DPOINT>& line, double measure, double offset,
                  LineScale scale);

}  // namespace geocoder
