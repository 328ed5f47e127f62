// What `geofind prepare` measured on the points of a table it wrote: the
// median distance of the address points from their streets, kept in the
// GeoPackage's table `measured` (KEY, VALUE) beside the streets, of all
// points and of each side. A session on that table places numbers at that
// distance off the line unless its settings say otherwise: the component at
// the one of all points, the session's own placements at their side's.
#pragma once

#include <optional>

#include "geofind/gis/LayerLoader.h"

namespace geocoder {

inline constexpr const char* kMeasuredLayer = "measured";
inline constexpr const char* kOffsetKey = "offset";
inline constexpr const char* kRightOffsetKey = "offset right";
inline constexpr const char* kLeftOffsetKey = "offset left";

// The measured offsets in metres: of all points, and of the points right
// and left of their segments (the first and the second range's side) where
// the table has them.
struct MeasuredOffsets {
  double all = 0.0;
  std::optional<double> right, left;
  // The side's (1 right, 2 left), else that of all points.
  double OfSide(int side) const {
    if (side == 1 && right) return *right;
    if (side == 2 && left) return *left;
    return all;
  }
};

// The measured offsets of the GeoPackage `table` was loaded from; unset for
// any other table, or one without the measure.
std::optional<MeasuredOffsets> MeasuredOffset(const gis::LoadedLayer& table);

}  // namespace geocoder
