#include "memhost/RegionIndex.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::size_t kFanOut = 16;

bool Holds(const LRECT& box, LPOINT point) {
  return box.xmin <= point.x && point.x <= box.xmax && box.ymin <= point.y && point.y <= box.ymax;
}

// Twice the centre, in 64 bits so that the sum cannot overflow.
int64_t CentreX2(const LRECT& box) { return int64_t{box.xmin} + box.xmax; }
int64_t CentreY2(const LRECT& box) { return int64_t{box.ymin} + box.ymax; }

LRECT Union(const LRECT& a, const LRECT& b) {
  return LRECT{std::min(a.xmin, b.xmin), std::min(a.ymin, b.ymin), std::max(a.xmax, b.xmax),
               std::max(a.ymax, b.ymax)};
}

// Orders `items` sort-tile-recursively: slices by centre x, each slice by
// centre y, so that runs of kFanOut consecutive items are compact.
template <class Item, class BoundsOf>
void SortTileRecursive(std::vector<Item>* items, BoundsOf boundsOf) {
  std::size_t count = items->size();
  if (count <= kFanOut) return;
  std::sort(items->begin(), items->end(), [&](const Item& a, const Item& b) {
    return CentreX2(boundsOf(a)) < CentreX2(boundsOf(b));
  });
  std::size_t groups = (count + kFanOut - 1) / kFanOut;
  std::size_t slices = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(groups))));
  std::size_t perSlice = slices * kFanOut;
  for (std::size_t start = 0; start < count; start += perSlice) {
    auto first = items->begin() + static_cast<std::ptrdiff_t>(start);
    auto last = items->begin() + static_cast<std::ptrdiff_t>(std::min(count, start + perSlice));
    std::sort(first, last, [&](const Item& a, const Item& b) {
      return CentreY2(boundsOf(a)) < CentreY2(boundsOf(b));
    });
  }
}

// Groups runs of kFanOut consecutive items into nodes.
template <class Item, class BoundsOf, class Node>
void Pack(const std::vector<Item>& items, BoundsOf boundsOf, std::vector<Node>* nodes) {
  nodes->reserve((items.size() + kFanOut - 1) / kFanOut);
  for (std::size_t start = 0; start < items.size(); start += kFanOut) {
    std::size_t end = std::min(items.size(), start + kFanOut);
    LRECT box = boundsOf(items[start]);
    for (std::size_t i = start + 1; i < end; ++i) box = Union(box, boundsOf(items[i]));
    nodes->push_back(Node{box, static_cast<uint32_t>(start), static_cast<uint32_t>(end - start)});
  }
}

}  // namespace

void RegionIndex::Build(std::vector<Entry> entries) {
  entries_ = std::move(entries);
  levels_.clear();
  auto entryBounds = [](const Entry& e) -> const LRECT& { return e.bounds; };
  auto nodeBounds = [](const Node& n) -> const LRECT& { return n.bounds; };
  SortTileRecursive(&entries_, entryBounds);
  levels_.emplace_back();
  Pack(entries_, entryBounds, &levels_.back());
  while (levels_.back().size() > kFanOut) {
    // Reordering a level keeps its nodes' child ranges valid; only the
    // level above refers to positions in it, and it is built afterwards.
    SortTileRecursive(&levels_.back(), nodeBounds);
    std::vector<Node> upper;
    Pack(levels_.back(), nodeBounds, &upper);
    levels_.push_back(std::move(upper));
  }
}

void RegionIndex::Query(LPOINT point, std::vector<uint32_t>* rows) const {
  if (levels_.empty()) return;
  // Depth-first over (level, node) pairs; the top level has no parent.
  struct Visit {
    std::size_t level;
    uint32_t node;
  };
  std::size_t top = levels_.size() - 1;
  // A visit replaces itself by at most kFanOut children, one level down, so
  // the stack never holds more than this: on the call stack for any tree
  // of fewer than kFanOut^8 entries, else one allocation.
  const std::size_t bound = levels_[top].size() + top * kFanOut;
  constexpr std::size_t kLocalVisits = 8 * kFanOut;
  Visit local[kLocalVisits];
  std::vector<Visit> heap;
  Visit* stack = local;
  if (bound > kLocalVisits) {
    heap.resize(bound);
    stack = heap.data();
  }
  std::size_t depth = 0;
  for (uint32_t i = 0; i < levels_[top].size(); ++i) stack[depth++] = Visit{top, i};
  while (depth > 0) {
    const Visit visit = stack[--depth];
    const Node& node = levels_[visit.level][visit.node];
    if (!Holds(node.bounds, point)) continue;
    for (uint32_t i = node.first; i < node.first + node.count; ++i) {
      if (visit.level == 0) {
        if (Holds(entries_[i].bounds, point)) rows->push_back(entries_[i].row);
      } else {
        stack[depth++] = Visit{visit.level - 1, i};
      }
    }
  }
}

std::size_t RegionIndex::BytesUsed() const {
  std::size_t bytes = entries_.capacity() * sizeof(Entry);
  for (const auto& level : levels_) bytes += level.capacity() * sizeof(Node);
  return bytes;
}
