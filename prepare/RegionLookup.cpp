/*
 * Finds the name of the region that contains a point. The constructor computes a bounding box for
 * each region and one around them all, then enters each region's index in every grid cell its box
 * touches. A lookup turns the point into one cell and runs the exact ring test only on the regions
 * entered there. Constructor and lookup must derive the cell size by the same formula, or a point
 * could land in a cell that does not list its region.
 */
#include "prepare/RegionLookup.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace prepare {

namespace {
constexpr int kGridSide = 64;
}

RegionLookup::RegionLookup(const std::vector<RegionShape>& regions) : regions_(regions) {
  const double inf = std::numeric_limits<double>::infinity();
  extent_ = {inf, inf, -inf, -inf};
  for (const RegionShape& region : regions) {
    Box box{inf, inf, -inf, -inf};
    for (const auto& ring : region.rings) {
      for (const XY& v : ring) {
        box.minX = std::min(box.minX, v.x);
        box.minY = std::min(box.minY, v.y);
        box.maxX = std::max(box.maxX, v.x);
        box.maxY = std::max(box.maxY, v.y);
      }
    }
    // Stored even for a region without vertices, so that boxes_ and regions_ share one index. Such
    // a box stays inverted, leaves the extent as it was and is skipped when the grid is filled.
    boxes_.push_back(box);
    extent_.minX = std::min(extent_.minX, box.minX);
    extent_.minY = std::min(extent_.minY, box.minY);
    extent_.maxX = std::max(extent_.maxX, box.maxX);
    extent_.maxY = std::max(extent_.maxY, box.maxY);
  }
  // Without a single vertex cells_ stays empty, which RegionOf checks before it divides by
  // columns_.
  if (regions.empty() || !(extent_.maxX >= extent_.minX)) return;
  columns_ = rows_ = kGridSide;
  cells_.resize(static_cast<std::size_t>(columns_) * rows_);
  // The floor of 1e-12 keeps the divisor above zero when all vertices share one x.
  const double w = std::max(extent_.maxX - extent_.minX, 1e-12) / columns_;
  const double h = std::max(extent_.maxY - extent_.minY, 1e-12) / rows_;
  for (std::size_t r = 0; r < boxes_.size(); ++r) {
    const Box& b = boxes_[r];
    if (!(b.maxX >= b.minX)) continue;
    // With an extent from 0 to 128, w is 2: a box from 10 to 20 fills columns 5 to 10. The far
    // edge, 128, gives 64 and is clamped to 63.
    const int c0 = std::clamp(static_cast<int>((b.minX - extent_.minX) / w), 0, columns_ - 1);
    const int c1 = std::clamp(static_cast<int>((b.maxX - extent_.minX) / w), 0, columns_ - 1);
    const int r0 = std::clamp(static_cast<int>((b.minY - extent_.minY) / h), 0, rows_ - 1);
    const int r1 = std::clamp(static_cast<int>((b.maxY - extent_.minY) / h), 0, rows_ - 1);
    for (int row = r0; row <= r1; ++row) {
      for (int column = c0; column <= c1; ++column) {
        cells_[static_cast<std::size_t>(row) * columns_ + column].push_back(
            static_cast<uint32_t>(r));
      }
    }
  }
}

bool RegionLookup::Holds(std::size_t region, XY p) const {
  const Box& b = boxes_[region];
  if (p.x < b.minX || p.x > b.maxX || p.y < b.minY || p.y > b.maxY) return false;
  bool inside = false;
  for (const auto& ring : regions_[region].rings) {
    const std::size_t n = ring.size();
    // On an empty ring n - 1 wraps around, but the loop body never runs.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      const XY& a = ring[i];
      const XY& c = ring[j];
      // Even-odd rule: each edge crossed to the right of p flips the result, so a ring inside
      // another cuts a hole. The first test passes only when the ends lie on different sides of
      // p.y, which also keeps the division from meeting a zero height.
      if ((a.y > p.y) != (c.y > p.y) && p.x < (c.x - a.x) * (p.y - a.y) / (c.y - a.y) + a.x) {
        inside = !inside;
      }
    }
  }
  return inside;
}

const std::string& RegionLookup::RegionOf(XY p) const {
  if (cells_.empty() || p.x < extent_.minX || p.x > extent_.maxX || p.y < extent_.minY ||
      p.y > extent_.maxY) {
    return none_;
  }
  const double w = std::max(extent_.maxX - extent_.minX, 1e-12) / columns_;
  const double h = std::max(extent_.maxY - extent_.minY, 1e-12) / rows_;
  const int column = std::clamp(static_cast<int>((p.x - extent_.minX) / w), 0, columns_ - 1);
  const int row = std::clamp(static_cast<int>((p.y - extent_.minY) / h), 0, rows_ - 1);
  for (const uint32_t region : cells_[static_cast<std::size_t>(row) * columns_ + column]) {
    // Cells list regions in ascending index, so where regions overlap the earliest one wins.
    if (Holds(region, p)) return regions_[region].name;
  }
  return none_;
}

}  // namespace prepare
