// A static R-tree over boxes in table coordinates, packed in
// sort-tile-recursive order once, and searched nearest first: entries come
// out in ascending order of their box's ground distance from a point, so a
// caller stops as soon as no box can beat what it already holds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "host/PlatformTypes.h"

namespace geocoder {

// Metres per table unit along x and along y near the point searched from.
struct GroundScale {
  double x = 1.0;
  double y = 1.0;
};

class BoxTree {
 public:
  struct Entry {
    LRECT bounds;  // corners included
    uint32_t id;
  };

  // Work space of one search, kept by the caller between searches so that
  // a search allocates nothing once it has grown.
  struct Scratch {
    struct Item {
      double distance2;  // squared ground distance of the node's box, metres²
      uint32_t level;
      uint32_t index;
    };
    std::vector<Item> heap;
  };

  // Builds the tree over `entries` (taken over). Throws std::bad_alloc.
  void Build(std::vector<Entry> entries);

  std::size_t EntryCount() const { return entries_.size(); }
  // The entries in the tree's order: neighbours on the ground lie close.
  const std::vector<Entry>& entries() const { return entries_; }
  // Renames every entry's id to its position in entries(), so that a caller
  // keeping data per entry in that order reads it where the tree is.
  void NumberByPosition() {
    for (uint32_t i = 0; i < entries_.size(); ++i) entries_[i].id = i;
  }
  std::size_t BytesUsed() const;

  // `point` is in table units, fractions allowed. Hands the entries to `visit(id, boxDistance2)` nearest box first, as
  // long as the box lies within `limit2` (squared metres). `visit` returns
  // the limit from then on (it shrinks the limit once it has found what it
  // needs), so the search ends when the next box lies beyond it.
  template <class Visit>
  void Nearest(DPOINT point, GroundScale scale, double limit2, Scratch* scratch,
               Visit&& visit) const;

 private:
  struct Node {
    LRECT bounds;
    uint32_t first;  // first child: an entry (level 0) or a node of the level below
    uint32_t count;
  };

  static double BoxDistance2(const LRECT& box, DPOINT point, GroundScale scale) {
    const double dx = point.x < box.xmin   ? box.xmin - point.x
                      : point.x > box.xmax ? point.x - box.xmax
                                           : 0.0;
    const double dy = point.y < box.ymin   ? box.ymin - point.y
                      : point.y > box.ymax ? point.y - box.ymax
                                           : 0.0;
    return dx * scale.x * dx * scale.x + dy * scale.y * dy * scale.y;
  }
  struct Later {
    bool operator()(const Scratch::Item& a, const Scratch::Item& b) const {
      return a.distance2 > b.distance2;
    }
  };
  static void Push(std::vector<Scratch::Item>* heap, Scratch::Item item) {
    heap->push_back(item);
    std::push_heap(heap->begin(), heap->end(), Later());
  }
  static Scratch::Item Pop(std::vector<Scratch::Item>* heap) {
    std::pop_heap(heap->begin(), heap->end(), Later());
    const Scratch::Item item = heap->back();
    heap->pop_back();
    return item;
  }

  std::vector<Entry> entries_;
  // levels_[0] groups entries, levels_[k] groups nodes of levels_[k - 1];
  // the last level holds the roots.
  std::vector<std::vector<Node>> levels_;
};

template <class Visit>
void BoxTree::Nearest(DPOINT point, GroundScale scale, double limit2, Scratch* scratch,
                      Visit&& visit) const {
  std::vector<Scratch::Item>& heap = scratch->heap;
  heap.clear();
  if (levels_.empty()) return;
  const uint32_t top = static_cast<uint32_t>(levels_.size() - 1);
  for (uint32_t i = 0; i < levels_[top].size(); ++i) {
    const double d2 = BoxDistance2(levels_[top][i].bounds, point, scale);
    if (d2 <= limit2) Push(&heap, {d2, top, i});
  }
  while (!heap.empty()) {
    const Scratch::Item item = Pop(&heap);
    if (item.distance2 > limit2) break;
    const Node& node = levels_[item.level][item.index];
    if (item.level == 0) {
      // Entries are visited straight away, nearest box of the node or not:
      // each visit shrinks the limit at once, which the heap would only
      // do after pushing every entry of the node.
      for (uint32_t i = node.first; i < node.first + node.count; ++i) {
        const double d2 = BoxDistance2(entries_[i].bounds, point, scale);
        if (d2 <= limit2) limit2 = visit(entries_[i].id, d2);
      }
      continue;
    }
    for (uint32_t i = node.first; i < node.first + node.count; ++i) {
      const double d2 = BoxDistance2(levels_[item.level - 1][i].bounds, point, scale);
      if (d2 <= limit2) Push(&heap, {d2, item.level - 1, i});
    }
  }
}

}  // namespace geocoder
