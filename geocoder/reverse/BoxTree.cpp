/*
 * Builds a static tree of bounding boxes in bulk, from the bottom up. Build sorts the entries so
 * that neighbours in space become neighbours in the vector, packs runs of up to 16 into nodes, and
 * repeats this on the nodes until at most 16 stand on the top level. A node refers to its children
 * by a start position and a count in the vector below, so that vector must not be reordered once
 * the level above it is packed.
 */
#include "geocoder/reverse/BoxTree.h"

#include <algorithm>
#include <cmath>

namespace geocoder {

namespace {

constexpr std::size_t kFanOut = 16;

// Twice the centre, in 64 bits so that the sum cannot overflow.
int64_t CentreX2(const LRECT& box) { return int64_t{box.xmin} + box.xmax; }
int64_t CentreY2(const LRECT& box) { return int64_t{box.ymin} + box.ymax; }

LRECT Union(const LRECT& a, const LRECT& b) {
  return LRECT{std::min(a.xmin, b.xmin), std::min(a.ymin, b.ymin), std::max(a.xmax, b.xmax),
               std::max(a.ymax, b.ymax)};
}

// Slices by centre x, each slice by centre y, so that runs of kFanOut
// consecutive items are compact.
template <class Item, class BoundsOf>
void SortTileRecursive(std::vector<Item>* items, BoundsOf boundsOf) {
  const std::size_t count = items->size();
  // Up to 16 items all land in one node, so their order makes no difference to the boxes.
  if (count <= kFanOut) return;
  std::sort(items->begin(), items->end(), [&](const Item& a, const Item& b) {
    return CentreX2(boundsOf(a)) < CentreX2(boundsOf(b));
  });
  const std::size_t groups = (count + kFanOut - 1) / kFanOut;
  const auto slices = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(groups))));
  // A multiple of kFanOut, so no node packed later straddles two slices. For 1000 items there are
  // 63 groups, 8 slices and 128 items a slice, which leaves 104 for the last one.
  const std::size_t perSlice = slices * kFanOut;
  for (std::size_t start = 0; start < count; start += perSlice) {
    auto first = items->begin() + static_cast<std::ptrdiff_t>(start);
    auto last = items->begin() + static_cast<std::ptrdiff_t>(std::min(count, start + perSlice));
    std::sort(first, last, [&](const Item& a, const Item& b) {
      return CentreY2(boundsOf(a)) < CentreY2(boundsOf(b));
    });
  }
}

template <class Item, class BoundsOf, class Node>
void Pack(const std::vector<Item>& items, BoundsOf boundsOf, std::vector<Node>* nodes) {
  nodes->reserve((items.size() + kFanOut - 1) / kFanOut);
  for (std::size_t start = 0; start < items.size(); start += kFanOut) {
    const std::size_t end = std::min(items.size(), start + kFanOut);
    LRECT box = boundsOf(items[start]);
    for (std::size_t i = start + 1; i < end; ++i) box = Union(box, boundsOf(items[i]));
    nodes->push_back(Node{box, static_cast<uint32_t>(start), static_cast<uint32_t>(end - start)});
  }
}

}  // namespace

void BoxTree::Build(std::vector<Entry> entries) {
  entries_ = std::move(entries);
  levels_.clear();
  // No entries means no levels at all; past this line there is at least one, which levels_.back()
  // relies on.
  if (entries_.empty()) return;
  auto entryBounds = [](const Entry& e) -> const LRECT& { return e.bounds; };
  auto nodeBounds = [](const Node& n) -> const LRECT& { return n.bounds; };
  SortTileRecursive(&entries_, entryBounds);
  levels_.emplace_back();
  Pack(entries_, entryBounds, &levels_.back());
  // 1000 entries give 63 nodes, then 4, and the loop ends: the top level may hold several nodes,
  // not one root.
  while (levels_.back().size() > kFanOut) {
    // Reordering a level keeps its nodes' child ranges valid; only the
    // level above refers to positions in it, and it is built afterwards.
    SortTileRecursive(&levels_.back(), nodeBounds);
    std::vector<Node> upper;
    Pack(levels_.back(), nodeBounds, &upper);
    levels_.push_back(std::move(upper));
  }
}

std::size_t BoxTree::BytesUsed() const {
  std::size_t bytes = entries_.capacity() * sizeof(Entry);
  for (const auto& level : levels_) bytes += level.capacity() * sizeof(Node);
  return bytes;
}

}  // namespace geocoder
