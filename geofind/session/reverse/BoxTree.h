// A static R-tree over boxes in table coordinates, packed in
// sort-tile-recursive order once, and searched nearest first: entries come
// out in ascending order of their box's ground distance from a point, so a
// caller stops as soon as no box can beat what it already holds.
//
// Each node keeps the boxes of its children side by side, every corner in
// an array of its own, so that the distances of all of a node's children
// are one loop over flat integers the compiler vectorises, and a node's
// children are read from one place rather than from as many nodes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "geofind/session/reverse/HugePageAllocator.h"
#include "host/PlatformTypes.h"

namespace geocoder {

// Metres per table unit along x and along y near the point searched from.
struct GroundScale {
  double x = 1.0;
  double y = 1.0;
};

class BoxTree {
 public:
  static constexpr uint32_t kFanOut = 16;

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

  std::size_t EntryCount() const { return count_; }
  // The entries' ids in the tree's order: neighbours on the ground lie
  // close. Empty once NumberByPosition has run.
  const std::vector<uint32_t>& ids() const { return ids_; }
  // Renames every entry's id to its position in the tree's order, so that
  // a caller keeping data per entry in that order reads it where the tree
  // is (and the tree keeps no ids).
  void NumberByPosition() {
    ids_.clear();
    ids_.shrink_to_fit();
    byPosition_ = true;
  }
  std::size_t BytesUsed() const;

  // `point` is in table units, fractions allowed. Hands the entries to
  // `visit(id, boxDistance2)` nearest box first, as long as the box lies
  // within `limit2` (squared metres). `visit` returns the limit from then on
  // (it shrinks the limit once it has found what it needs), so the search
  // ends when the next box lies beyond it.
  template <class Visit>
  void Nearest(DPOINT point, GroundScale scale, double limit2, Scratch* scratch,
               Visit&& visit) const;

 private:
  // The boxes of a node's children (entries for a node of level 0, nodes
  // of the level below otherwise), which are `count` consecutive ones from
  // `first`; places past `count` hold empty boxes and are never read.
  struct Node {
    int32_t xmin[kFanOut];
    int32_t ymin[kFanOut];
    int32_t xmax[kFanOut];
    int32_t ymax[kFanOut];
    uint32_t first;
    uint32_t count;
  };

  // The squared ground distances of the node's children from `point`
  // (0 inside a box), all kFanOut of them.
  static void ChildDistances2(const Node& node, DPOINT point, GroundScale scale,
                              double* distance2) {
    for (uint32_t i = 0; i < kFanOut; ++i) {
      const double dx =
          std::max(0.0, std::max(double(node.xmin[i]) - point.x, point.x - double(node.xmax[i])));
      const double dy =
          std::max(0.0, std::max(double(node.ymin[i]) - point.y, point.y - double(node.ymax[i])));
      distance2[i] = dx * scale.x * dx * scale.x + dy * scale.y * dy * scale.y;
    }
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

  std::size_t count_ = 0;
  std::vector<uint32_t> ids_;  // by position; empty when byPosition_
  bool byPosition_ = false;
  // levels_[0]'s nodes group entries, levels_[k]'s group nodes of
  // levels_[k - 1]; root_ groups the nodes of the last level.
  std::vector<std::vector<Node, HugePageAllocator<Node>>> levels_;
  Node root_{};
};

template <class Visit>
void BoxTree::Nearest(DPOINT point, GroundScale scale, double limit2, Scratch* scratch,
                      Visit&& visit) const {
  std::vector<Scratch::Item>& heap = scratch->heap;
  heap.clear();
  if (levels_.empty()) return;
  double distance2[kFanOut];
  const uint32_t top = static_cast<uint32_t>(levels_.size() - 1);
  ChildDistances2(root_, point, scale, distance2);
  for (uint32_t i = 0; i < root_.count; ++i) {
    if (distance2[i] <= limit2) Push(&heap, {distance2[i], top, i});
  }
  while (!heap.empty()) {
    const Scratch::Item item = Pop(&heap);
    if (item.distance2 > limit2) break;
    const Node& node = levels_[item.level][item.index];
    ChildDistances2(node, point, scale, distance2);
    if (item.level == 0) {
      // Entries are visited straight away, nearest box of the node or not:
      // each visit shrinks the limit at once, which the heap would only
      // do after pushing every entry of the node.
      for (uint32_t i = 0; i < node.count; ++i) {
        if (distance2[i] <= limit2) {
          const uint32_t position = node.first + i;
          limit2 = visit(byPosition_ ? position : ids_[position], distance2[i]);
        }
      }
      continue;
    }
    for (uint32_t i = 0; i < node.count; ++i) {
      if (distance2[i] <= limit2) Push(&heap, {distance2[i], item.level - 1, node.first + i});
    }
  }
}

}  // namespace geocoder
