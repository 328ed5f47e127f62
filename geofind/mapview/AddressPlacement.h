// Where a house number lands on a street segment, worked out the way the
// locating code places it: the numbers of a side spread over the middle of
// the segment between the two inset zones, then moved off the line at right
// angles by the offset. The drawing needs the steps in between (the point
// on the line, the inset zones) that a find does not hand out.
#pragma once

#include <optional>
#include <vector>

#include "host/DistanceUnits.h"
#include "host/GeoObject.h"
#include "host/VnTable.h"
#include "geofind/mapview/MapScene.h"
#include "platform/Geometry.h"

namespace mapview {

struct PlacementSettings {
  double inset = 15.0;  // percent of the length, or a distance
  bool insetIsDistance = false;
  int insetUnits = eUnitMetre;  // distance-unit codes
  double offset = 10.0;
  int offsetUnits = eUnitMetre;
};

// The side (1 first, 2 second, 0 none) whose range and parity hold `n`; the
// second side wins when both do.
int SideOfNumber(int n, const SideNumbers& numbers);

struct TablePlacement {
  int side = 0;
  double percent = 0.0;       // along the segment
  double insetPercent = 0.0;  // the inset used, in percent
  LPOINT onLine{0, 0};
  LPOINT placed{0, 0};                 // after the offset
  std::vector<VertexList> insetZones;  // the two end stretches, table points
};

// The placement of `n` on `object` (a line or polyline); unset when no side
// holds the number or the object is neither.
std::optional<TablePlacement> PlaceNumber(const GeoObject& object, CoordConverter& converter, int n,
                                          const SideNumbers& numbers,
                                          const PlacementSettings& settings);

}  // namespace mapview
