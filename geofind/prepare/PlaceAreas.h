// Areas for places that only address points name (a city without its
// boundary, a suburb, a postcode): cells of a square grid around their
// points. Each cell goes to the place whose points weigh most in and around
// it, so the areas of one kind never overlap (a point of the street table
// lies in at most one of them, as in one level of administrative
// boundaries) and reach a little beyond the outermost points, over the
// streets between and beside them. Plain code rather than a hull through a
// geometry library: a hull of a town's points spans its neighbours' ground
// wherever the town is not convex, and hulls of neighbours overlap.
#pragma once

#include <cstdint>
#include <vector>

#include "geofind/prepare/PrepareModel.h"

namespace prepare {

struct PlaceAreaRules {
  double cellMetres = 100.0;
  int reach = 2;  // cells around a point's own that its place may take
};

// One point of a place: the place's index and where the point stands.
struct PlacedPoint {
  uint32_t place = 0;
  XY at;
};

// The rings of each place's area (index = place index; `places` of them):
// rectangles of whole cells, one per run of cells along a grid row, each a
// closed ring of five vertices. A place of no point gets no ring. The same
// for any `threads` (0: every usable core).
std::vector<std::vector<std::vector<XY>>> PlaceCells(const std::vector<PlacedPoint>& points,
                                                     std::size_t places, Scale scale,
                                                     const PlaceAreaRules& rules = {},
                                                     unsigned threads = 0);

// The rings as a MultiPolygon of one polygon per ring, in ISO WKB (little
// endian), as a region's `wkb` holds it.
std::vector<unsigned char> RingsWkb(const std::vector<std::vector<XY>>& rings);

}  // namespace prepare
