#include "geofind/session/reverse/BoxTree.h"

#include "memhost/PackedLevels.h"

namespace geocoder {

void BoxTree::Build(std::vector<Entry> entries) {
  entries_ = std::move(entries);
  packed_levels::BuildLevels(&entries_, &levels_);
}

std::size_t BoxTree::BytesUsed() const {
  std::size_t bytes = entries_.capacity() * sizeof(Entry);
  for (const auto& level : levels_) bytes += level.capacity() * sizeof(Node);
  return bytes;
}

}  // namespace geocoder
