// Building a packed bounding-box tree: the entries ordered
// sort-tile-recursively (slices by centre x, each slice by centre y), runs
// of kPackedFanOut consecutive entries grouped into nodes, and the nodes
// grouped the same way level by level until one level holds at most
// kPackedFanOut nodes. The region index of the in-memory table and the
// session's segment tree share it; each searches the levels its own way.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/PlatformTypes.h"

namespace packed_levels {

constexpr std::size_t kPackedFanOut = 16;

// Twice the centre, in 64 bits so that the sum cannot overflow.
inline int64_t CentreX2(const LRECT& box) { return int64_t{box.xmin} + box.xmax; }
inline int64_t CentreY2(const LRECT& box) { return int64_t{box.ymin} + box.ymax; }

inline LRECT Union(const LRECT& a, const LRECT& b) {
  return LRECT{std::min(a.xmin, b.xmin), std::min(a.ymin, b.ymin), std::max(a.xmax, b.xmax),
               std::max(a.ymax, b.ymax)};
}

// Items have a member `bounds`.
template <class Item>
void SortTileRecursive(std::vector<Item>* items) {
  const std::size_t count = items->size();
  if (count <= kPackedFanOut) return;
  std::sort(items->begin(), items->end(),
            [](const Item& a, const Item& b) { return CentreX2(a.bounds) < CentreX2(b.bounds); });
  const std::size_t groups = (count + kPackedFanOut - 1) / kPackedFanOut;
  const auto slices = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(groups))));
  const std::size_t perSlice = slices * kPackedFanOut;
  for (std::size_t start = 0; start < count; start += perSlice) {
    auto first = items->begin() + static_cast<std::ptrdiff_t>(start);
    auto last = items->begin() + static_cast<std::ptrdiff_t>(std::min(count, start + perSlice));
    std::sort(first, last,
              [](const Item& a, const Item& b) { return CentreY2(a.bounds) < CentreY2(b.bounds); });
  }
}

// Groups runs of kPackedFanOut consecutive items into nodes
// {bounds, first, count}.
template <class Item, class Node>
void Pack(const std::vector<Item>& items, std::vector<Node>* nodes) {
  nodes->reserve((items.size() + kPackedFanOut - 1) / kPackedFanOut);
  for (std::size_t start = 0; start < items.size(); start += kPackedFanOut) {
    const std::size_t end = std::min(items.size(), start + kPackedFanOut);
    LRECT box = items[start].bounds;
    for (std::size_t i = start + 1; i < end; ++i) box = Union(box, items[i].bounds);
    nodes->push_back(Node{box, static_cast<uint32_t>(start), static_cast<uint32_t>(end - start)});
  }
}

// Reorders `entries` and builds `levels` over them: levels[0] groups
// entries, levels[k] groups nodes of levels[k - 1]. Empty entries give no
// level. Throws std::bad_alloc.
template <class Entry, class Node>
void BuildLevels(std::vector<Entry>* entries, std::vector<std::vector<Node>>* levels) {
  levels->clear();
  if (entries->empty()) return;
  SortTileRecursive(entries);
  levels->emplace_back();
  Pack(*entries, &levels->back());
  while (levels->back().size() > kPackedFanOut) {
    // Reordering a level keeps its nodes' child ranges valid; only the
    // level above refers to positions in it, and it is built afterwards.
    SortTileRecursive(&levels->back());
    std::vector<Node> upper;
    Pack(levels->back(), &upper);
    levels->push_back(std::move(upper));
  }
}

}  // namespace packed_levels
