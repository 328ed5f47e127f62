// A static R-tree over the bounds of the regions of one geometry column,
// packed by sort-tile-recursive order, for point queries.
#pragma once

#include <cstdint>
#include <vector>

#include "host/PlatformTypes.h"

class RegionIndex {
 public:
  struct Entry {
    LRECT bounds;  // table coordinates, corners included
    uint32_t row;
  };

  // Builds the tree over `entries` (taken over). Throws std::bad_alloc.
  void Build(std::vector<Entry> entries);

  // Appends to `rows` the rows whose bounds hold `point` (corners and edges
  // included), in no particular order. Throws std::bad_alloc.
  void Query(LPOINT point, std::vector<uint32_t>* rows) const;

  std::size_t EntryCount() const { return entries_.size(); }
  std::size_t BytesUsed() const;

 private:
  struct Node {
    LRECT bounds;
    uint32_t first;  // first child: an entry (level 0) or a node of the level below
    uint32_t count;
  };

  std::vector<Entry> entries_;
  // levels_[0] groups entries, levels_[k] groups nodes of levels_[k - 1];
  // the last level holds the root(s).
  std::vector<std::vector<Node>> levels_;
};
