// Windows of a drawing: boxes of a ground size around a point, grown
// boxes, and the table box a real box covers.
#pragma once

#include "host/VnTable.h"
#include "geofind/mapview/MapTypes.h"

namespace mapview {

// A box of `groundSize` metres around `centre`.
RealBox SquareAround(const MapCrs& crs, RealPoint centre, double groundSize);
// A square around `box`, its ground size grown by `fraction` and at least
// `minimumMetres`, covering the box.
RealBox Grow(const MapCrs& crs, const RealBox& box, double fraction, double minimumMetres);
// The table box covering a real box (either orientation of table y).
LRECT TableBox(CoordConverter& converter, const RealBox& box);
bool Overlap(const LRECT& a, const LRECT& b);

}  // namespace mapview
