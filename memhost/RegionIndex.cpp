#include "memhost/RegionIndex.h"

#include "memhost/PackedLevels.h"

namespace {

constexpr std::size_t kFanOut = packed_levels::kPackedFanOut;

bool Holds(const LRECT& box, LPOINT point) {
  return box.xmin <= point.x && point.x <= box.xmax && box.ymin <= point.y && point.y <= box.ymax;
}

}  // namespace

void RegionIndex::Build(std::vector<Entry> entries) {
  entries_ = std::move(entries);
  packed_levels::BuildLevels(&entries_, &levels_);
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
