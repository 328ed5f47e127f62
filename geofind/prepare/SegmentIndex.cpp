/*
 * Files segments by name id under the grid cells their lines pass through, and finds the nearest
 * one of a name by projecting the point on the candidates around it. Add comes first, with one
 * call per segment; Nearest then takes the vertices from the caller's `lines`, indexed by the same
 * segment numbers.
 */
#include "geofind/prepare/SegmentIndex.h"

#include <cmath>

namespace prepare {

SegmentIndex::Key SegmentIndex::KeyOf(uint32_t nameId, XY p) const {
  // floor keeps the cells equally wide across zero, where a plain cast would merge two: with 200 m
  // cells, -50 m falls in column -1 and 50 m in column 0.
  return Key{nameId, static_cast<int32_t>(std::floor(p.x * scale_.x / cell_)),
             static_cast<int32_t>(std::floor(p.y * scale_.y / cell_))};
}

void SegmentIndex::Add(uint32_t nameId, uint32_t segment, const std::vector<XY>& line) {
  // Sample every edge at half a cell so that each cell it crosses is hit.
  bool any = false;
  Key last{0, 0, 0};
  auto insert = [&](XY p) {
    const Key key = KeyOf(nameId, p);
    if (any && key == last) return;
    std::vector<uint32_t>& list = cells_[key];
    // A line that leaves a cell and comes back finds its own number last in the list, so it is not
    // listed twice.
    if (list.empty() || list.back() != segment) list.push_back(segment);
    last = key;
    any = true;
  };
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (i == 0) {
      insert(line[0]);
      continue;
    }
    const XY a = line[i - 1], b = line[i];
    const double length = std::hypot((b.x - a.x) * scale_.x, (b.y - a.y) * scale_.y);
    // With 200 m cells a 450 m edge gives ceil(4.5) = 5 steps of 90 m; an edge of no length gives
    // none.
    const double steps = std::ceil(length / (cell_ * 0.5));
    const int count = steps > 1e6 ? 1000000 : static_cast<int>(steps);
    for (int s = 1; s <= count; ++s) {
      const double t = static_cast<double>(s) / count;
      insert({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
    insert(b);
  }
}

bool SegmentIndex::Nearest(uint32_t nameId, XY point, double maxDistance,
                           const std::vector<std::vector<XY>>& lines, Hit* hit) const {
  const Key centre = KeyOf(nameId, point);
  bool found = false;
  // The nine cells suffice as long as maxDistance is no more than the cell width.
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const auto cell = cells_.find(Key{nameId, centre.column + dx, centre.row + dy});
      if (cell == cells_.end()) continue;
      for (const uint32_t segment : cell->second) {
        if (found && segment == hit->segment) continue;
        const Projection p = Project(lines[segment], point, scale_);
        if (p.distance > maxDistance) continue;
        if (!found || p.distance < hit->projection.distance ||
            (p.distance == hit->projection.distance && segment < hit->segment)) {
          hit->segment = segment;
          hit->projection = p;
          found = true;
        }
      }
    }
  }
  return found;
}

}  // namespace prepare
