// What `geofind prepare` measured on the points of a table it wrote: the
// median distance of the address points from their streets, kept in the
// GeoPackage's table `measured` (KEY, VALUE) beside the streets. A session
// on that table places numbers at that distance off the line unless its
// settings say otherwise.
#pragma once

#include <optional>

#include "geofind/gis/LayerLoader.h"

namespace geocoder {

inline constexpr const char* kMeasuredLayer = "measured";
inline constexpr const char* kOffsetKey = "offset";
inline constexpr const char* kRightOffsetKey = "offset right";
inline constexpr const char* kLeftOffsetKey = "offset left";

// The measured offset in metres of the GeoPackage `table` was loaded from;
// unset for any other table, or one without the measure.
std::optional<double> MeasuredOffset(const gis::LoadedLayer& table);

}  // namespace geocoder
