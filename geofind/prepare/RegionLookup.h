// Which region polygon holds a point, through a grid over the polygons'
// bounding boxes so that a country's thousands of municipalities cost a
// few ring tests per point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "geofind/prepare/PrepareModel.h"

namespace prepare {

class RegionLookup {
 public:
  explicit RegionLookup(const std::vector<RegionShape>& regions);
  // The name of the first region (in the given order) holding `point`;
  // empty when none does.
  const std::string& RegionOf(XY point) const;
  // The index of that region; -1 when none holds `point`.
  std::ptrdiff_t IndexOf(XY point) const;

 private:
  struct Box {
    double minX, minY, maxX, maxY;
  };
  // A region's edges sorted into horizontal bands of its box, so that a
  // point's ray crosses only the edges of its band: large boundaries of
  // thousands of vertices cost a few dozen tests.
  struct Edge {
    XY a, b;
  };
  struct Bands {
    std::vector<Edge> edges;
    std::vector<std::vector<uint32_t>> band;  // edge indices per band
  };
  bool Holds(std::size_t region, XY point) const;
  const std::vector<RegionShape>& regions_;
  std::vector<Box> boxes_;
  std::vector<Bands> bands_;
  Box extent_{0, 0, 0, 0};
  int columns_ = 0, rows_ = 0;
  std::vector<std::vector<uint32_t>> cells_;
  std::string none_;
};

}  // namespace prepare
