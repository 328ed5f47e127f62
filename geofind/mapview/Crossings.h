// Where two streets cross, for drawing an intersection.
#pragma once

#include <vector>

#include "geofind/mapview/MapTypes.h"

namespace mapview {

// Adds the crossing points of the segments of `a` and `b` to `out`, each
// place once; segments that only touch at an end point count.
void AddCrossings(const std::vector<Path>& a, const std::vector<Path>& b,
                  std::vector<RealPoint>* out);

}  // namespace mapview
