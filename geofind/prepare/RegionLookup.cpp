/*
 * Finds the first region whose polygon holds a point. The constructor sorts once: region boxes go
 * into a 64 by 64 grid over their common extent, and the edges of a region go into horizontal
 * bands of its box. A query picks the point's cell, then tests the regions listed there by casting
 * a ray through the edges of one band. The lookup keeps a reference to the caller's region vector,
 * so that vector must outlive it and stay unchanged.
 */
#include "geofind/prepare/RegionLookup.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace prepare {

namespace {
constexpr int kGridSide = 64;
constexpr std::size_t kEdgesPerBand = 16;
}  // namespace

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
    boxes_.push_back(box);
    extent_.minX = std::min(extent_.minX, box.minX);
    extent_.minY = std::min(extent_.minY, box.minY);
    extent_.maxX = std::max(extent_.maxX, box.maxX);
    extent_.maxY = std::max(extent_.maxY, box.maxY);
  }
  bands_.resize(regions.size());
  for (std::size_t r = 0; r < regions.size(); ++r) {
    Bands& bands = bands_[r];
    for (const auto& ring : regions[r].rings) {
      // j trails i and starts at the last vertex, so a ring is closed whether or not its first
      // vertex is repeated at the end. An empty ring adds nothing, as the loop's condition fails
      // at once.
      for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        // A horizontal edge cannot pass the crossing test in Holds, so leaving it out changes no
        // answer.
        if (ring[i].y != ring[j].y) bands.edges.push_back({ring[j], ring[i]});
      }
    }
    const Box& box = boxes_[r];
    // 1000 edges give 62 bands; fewer than 32 give one.
    const std::size_t count = std::max<std::size_t>(1, bands.edges.size() / kEdgesPerBand);
    bands.band.resize(count);
    // The lower bound keeps the divisor above zero for a flat box. Holds must use the same
    // formula, or a point would look in a band that lacks edges crossing its height.
    const double height = std::max(box.maxY - box.minY, 1e-300) / count;
    for (uint32_t e = 0; e < bands.edges.size(); ++e) {
      const Edge& edge = bands.edges[e];
      const auto first = static_cast<std::size_t>(
          std::clamp((std::min(edge.a.y, edge.b.y) - box.minY) / height, 0.0, count - 1.0));
      const auto last = static_cast<std::size_t>(
          std::clamp((std::max(edge.a.y, edge.b.y) - box.minY) / height, 0.0, count - 1.0));
      for (std::size_t b = first; b <= last; ++b) bands.band[b].push_back(e);
    }
  }
  if (regions.empty() || !(extent_.maxX >= extent_.minX)) return;
  columns_ = rows_ = kGridSide;
  cells_.resize(static_cast<std::size_t>(columns_) * rows_);
  const double w = std::max(extent_.maxX - extent_.minX, 1e-12) / columns_;
  const double h = std::max(extent_.maxY - extent_.minY, 1e-12) / rows_;
  for (std::size_t r = 0; r < boxes_.size(); ++r) {
    const Box& b = boxes_[r];
    // A region without vertices still has its infinite box, which must not reach the casts to int.
    if (!(b.maxX >= b.minX)) continue;
    const int c0 = std::clamp(static_cast<int>((b.minX - extent_.minX) / w), 0, columns_ - 1);
    const int c1 = std::clamp(static_cast<int>((b.maxX - extent_.minX) / w), 0, columns_ - 1);
    const int r0 = std::clamp(static_cast<int>((b.minY - extent_.minY) / h), 0, rows_ - 1);
    const int r1 = std::clamp(static_cast<int>((b.maxY - extent_.minY) / h), 0, rows_ - 1);
    for (int row = r0; row <= r1; ++row) {
      for (int column = c0; column <= c1; ++column) {
        // Regions enter a cell in ascending order, which is what lets IndexOf return the first one
        // in the given order.
        cells_[static_cast<std::size_t>(row) * columns_ + column].push_back(
            static_cast<uint32_t>(r));
      }
    }
  }
}

bool RegionLookup::Holds(std::size_t region, XY p) const {
  const Box& b = boxes_[region];
  if (p.x < b.minX || p.x > b.maxX || p.y < b.minY || p.y > b.maxY) return false;
  const Bands& bands = bands_[region];
  if (bands.band.empty()) return false;
  const std::size_t count = bands.band.size();
  const double height = std::max(b.maxY - b.minY, 1e-300) / count;
  const auto at = static_cast<std::size_t>(std::clamp((p.y - b.minY) / height, 0.0, count - 1.0));
  bool inside = false;
  for (const uint32_t e : bands.band[at]) {
    const XY& a = bands.edges[e].a;
    const XY& c = bands.edges[e].b;
    // Even-odd rule over the edges of all rings together, so a hole turns the answer back to
    // outside. Comparing both ends with the same strict > counts a vertex at the ray's height once
    // where the boundary passes through it, and rules out a zero divisor.
    if ((a.y > p.y) != (c.y > p.y) && p.x < (c.x - a.x) * (p.y - a.y) / (c.y - a.y) + a.x) {
      inside = !inside;
    }
  }
  return inside;
}

const std::string& RegionLookup::RegionOf(XY p) const {
  const std::ptrdiff_t index = IndexOf(p);
  return index < 0 ? none_ : regions_[static_cast<std::size_t>(index)].name;
}

std::ptrdiff_t RegionLookup::IndexOf(XY p) const {
  if (cells_.empty() || p.x < extent_.minX || p.x > extent_.maxX || p.y < extent_.minY ||
      p.y > extent_.maxY) {
    return -1;
  }
  const double w = std::max(extent_.maxX - extent_.minX, 1e-12) / columns_;
  const double h = std::max(extent_.maxY - extent_.minY, 1e-12) / rows_;
  const int column = std::clamp(static_cast<int>((p.x - extent_.minX) / w), 0, columns_ - 1);
  const int row = std::clamp(static_cast<int>((p.y - extent_.minY) / h), 0, rows_ - 1);
  for (const uint32_t region : cells_[static_cast<std::size_t>(row) * columns_ + column]) {
    if (Holds(region, p)) return region;
  }
  return -1;
}

}  // namespace prepare
