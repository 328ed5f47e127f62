/*
 * Turns a list of boxes into the flat node arrays that the nearest-first search reads. Build lets
 * the packing order and group the entries, then copies each child's box into its parent, so a
 * search measures children without visiting them. A rebuild replaces all earlier state, so no
 * search may run meanwhile.
 */
#include "geofind/session/reverse/BoxTree.h"

#include "memhost/PackedLevels.h"

namespace geocoder {

namespace {

// A node as the packing lays the levels out: its own box and its children.
struct PackedNode {
  LRECT bounds;
  uint32_t first;
  uint32_t count;
};

}  // namespace

static_assert(BoxTree::kFanOut == packed_levels::kPackedFanOut,
              "a node holds the boxes of as many children as the packing groups");

void BoxTree::Build(std::vector<Entry> entries) {
  std::vector<std::vector<PackedNode>> packed;
  packed_levels::BuildLevels(&entries, &packed);
  count_ = entries.size();
  // Undoes an earlier NumberByPosition, or Nearest would keep handing out positions instead of
  // ids.
  byPosition_ = false;
  ids_.clear();
  ids_.reserve(entries.size());
  // Read after the packing, so that ids_ follows the order that level 0 nodes index.
  for (const Entry& entry : entries) ids_.push_back(entry.id);
  levels_.clear();
  root_ = Node{};
  // With levels_ left empty, Nearest returns at once.
  if (packed.empty()) return;

  // Each node takes the boxes of its children out of the level below (of
  // the entries for level 0).
  auto fill = [](Node* node, uint32_t first, uint32_t count, auto&& boxOf) {
    *node = Node{};
    node->first = first;
    node->count = count;
    for (uint32_t i = 0; i < count; ++i) {
      const LRECT& box = boxOf(first + i);
      node->xmin[i] = box.xmin;
      node->ymin[i] = box.ymin;
      node->xmax[i] = box.xmax;
      node->ymax[i] = box.ymax;
    }
  };
  levels_.resize(packed.size());
  for (std::size_t level = 0; level < packed.size(); ++level) {
    levels_[level].resize(packed[level].size());
    for (std::size_t i = 0; i < packed[level].size(); ++i) {
      const PackedNode& node = packed[level][i];
      if (level == 0) {
        fill(&levels_[level][i], node.first, node.count,
             [&entries](uint32_t k) -> const LRECT& { return entries[k].bounds; });
      } else {
        const std::vector<PackedNode>& below = packed[level - 1];
        fill(&levels_[level][i], node.first, node.count,
             [&below](uint32_t k) -> const LRECT& { return below[k].bounds; });
      }
    }
  }
  // The top level must have at most kFanOut nodes, as fill does not check; with 3, root_.count is
  // 3 and places 3 to 15 stay zero.
  const std::vector<PackedNode>& top = packed.back();
  fill(&root_, 0, static_cast<uint32_t>(top.size()),
       [&top](uint32_t k) -> const LRECT& { return top[k].bounds; });
}

std::size_t BoxTree::BytesUsed() const {
  // Counts reserved capacity, not just elements in use; the single Node is root_.
  std::size_t bytes = ids_.capacity() * sizeof(uint32_t) + sizeof(Node);
  for (const auto& level : levels_) bytes += level.capacity() * sizeof(Node);
  return bytes;
}

}  // namespace geocoder
