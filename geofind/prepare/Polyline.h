// Measuring along a polyline in metres (coordinates scaled per axis), the
// nearest place on it to a point, and cutting it at a distance from its
// start.
#pragma once

#include <vector>

#include "geofind/prepare/PrepareModel.h"

namespace prepare {

double LengthOf(const std::vector<XY>& line, Scale scale);

// The place on `line` nearest to `point`.
struct Projection {
  double distance = 0.0;  // metres from the point to the line
  double measure = 0.0;   // metres along the line from its start
  bool right = true;      // the point lies right of the digitised direction (or on it)
};
Projection Project(const std::vector<XY>& line, XY point, Scale scale);

// The point `measure` metres from the start (clamped to the line).
XY PointAt(const std::vector<XY>& line, double measure, Scale scale);

// The part of `line` from `fromMeasure` to `toMeasure` metres.
std::vector<XY> Piece(const std::vector<XY>& line, double fromMeasure, double toMeasure,
                      Scale scale);

}  // namespace prepare
