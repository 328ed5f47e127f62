/*
 * Works out the windows of a drawing from ground sizes in metres and brings real boxes into table
 * units. Grow builds on SquareAround, which divides by the scale at the centre, so a square on the
 * ground may have unequal sides in degrees.
 */
#include "geofind/mapview/MapWindow.h"

#include <algorithm>

#include "geofind/mapview/GroundScale.h"

namespace mapview {

RealBox SquareAround(const MapCrs& crs, RealPoint centre, double groundSize) {
  const GroundScale scale = GroundScaleAt(crs, centre);
  RealBox box;
  // On a plane in metres, 400 m around (1000, 2000) runs from (800, 1800) to (1200, 2200).
  box.Add(RealPoint{centre.x - groundSize / 2 / scale.metresPerX,
                    centre.y - groundSize / 2 / scale.metresPerY});
  box.Add(RealPoint{centre.x + groundSize / 2 / scale.metresPerX,
                    centre.y + groundSize / 2 / scale.metresPerY});
  return box;
}

RealBox Grow(const MapCrs& crs, const RealBox& box, double fraction, double minimumMetres) {
  // An empty box holds opposite infinities, whose centre is not a number.
  if (box.IsEmpty()) return box;
  const double size = std::max(GroundSize(crs, box) * (1.0 + fraction), minimumMetres);
  RealBox grown = SquareAround(crs, box.Centre(), size);
  grown.Add(box);
  return grown;
}

LRECT TableBox(CoordConverter& converter, const RealBox& box) {
  const DPOINT corners[2] = {{box.xmin, box.ymin}, {box.xmax, box.ymax}};
  LPOINT table[2] = {{0, 0}, {0, 0}};
  converter.RealToTable(corners, table, 2);
  return {std::min(table[0].x, table[1].x), std::min(table[0].y, table[1].y),
          std::max(table[0].x, table[1].x), std::max(table[0].y, table[1].y)};
}

// Boxes that only share an edge count as overlapping.
bool Overlap(const LRECT& a, const LRECT& b) {
  return a.xmin <= b.xmax && b.xmin <= a.xmax && a.ymin <= b.ymax && b.ymin <= a.ymax;
}

}  // namespace mapview
