// Ground lengths of real coordinate units, for scale bars, window sizes and
// the shape of a geographic drawing.
#pragma once

#include "geofind/mapview/MapTypes.h"

namespace mapview {

struct GroundScale {
  double metresPerX = 1.0;  // ground metres of one real unit along x
  double metresPerY = 1.0;  // and along y
};

// The scale at `where` (for a geographic CRS it depends on the latitude;
// the plane has one scale everywhere).
GroundScale GroundScaleAt(const MapCrs& crs, RealPoint where);

// The longest side of `box` in ground metres, measured at its centre.
double GroundSize(const MapCrs& crs, const RealBox& box);

// Length in ground metres of a path, each piece measured at its middle.
double GroundLength(const MapCrs& crs, const Path& path);

}  // namespace mapview
