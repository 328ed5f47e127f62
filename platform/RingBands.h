// The edges of one region ring grouped by horizontal bands of its
// y-extent. A point test needs only the edges whose y-extent holds the
// point's y (no other edge can carry the point or cross its ray), and those
// all lie in the point's band, so a test of a ring of thousands of vertices
// visits a handful of edges instead of all of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/PlatformTypes.h"

class RingBands {
 public:
  // Rings with fewer edges are cheaper to walk whole.
  static constexpr std::size_t kMinimumEdges = 32;

  // Bands of `ring` (an implicitly closed ring: edge i joins vertex i to
  // vertex i + 1, the last to the first). Throws std::bad_alloc.
  explicit RingBands(const std::vector<LPOINT>& ring);

  // Calls visit(i) for every edge i whose y-extent may hold `y`, a superset
  // of those that do; stops early when visit returns false.
  template <class Visit>
  void ForEdgesNear(int32_t y, Visit visit) const {
    if (y < ymin_ || y > ymax_) return;
    const std::size_t band = BandOf(y);
    for (uint32_t k = first_[band]; k < first_[band + 1]; ++k) {
      if (!visit(edges_[k])) return;
    }
  }

  std::size_t BytesUsed() const;

 private:
  std::size_t BandOf(int32_t y) const {
    const std::size_t band = static_cast<std::size_t>((int64_t{y} - ymin_) / bandHeight_);
    return band < bandCount_ ? band : bandCount_ - 1;
  }

  int32_t ymin_ = 0, ymax_ = 0;
  int64_t bandHeight_ = 1;
  std::size_t bandCount_ = 1;
  std::vector<uint32_t> first_;  // edges of band b: edges_[first_[b]] to edges_[first_[b + 1] - 1]
  std::vector<uint32_t> edges_;
};
