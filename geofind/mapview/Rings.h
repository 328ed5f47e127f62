// Whether a point lies inside a region's rings, in real coordinates or in
// pixels alike.
#pragma once

#include <vector>

#include "geofind/mapview/MapTypes.h"

namespace mapview {

// Even-odd test over every ring, as the regions are filled.
bool InsideRings(const std::vector<Path>& rings, RealPoint p);

}  // namespace mapview
