#include "platform/RingBands.h"

#include <algorithm>

RingBands::RingBands(const std::vector<LPOINT>& ring) {
  const std::size_t n = ring.size();
  if (n == 0) {
    first_.assign(2, 0);
    return;
  }
  ymin_ = ymax_ = ring[0].y;
  for (const LPOINT& p : ring) {
    ymin_ = std::min(ymin_, p.y);
    ymax_ = std::max(ymax_, p.y);
  }
  // About two edges a band for a ring whose edges are spread evenly; fewer
  // bands where long edges would each fill many of them (a comb of long
  // teeth), so that the index stays within a few entries an edge.
  const int64_t span = int64_t{ymax_} - ymin_ + 1;
  std::size_t wanted = std::max<std::size_t>(1, n / 2);
  for (;;) {
    bandHeight_ = std::max<int64_t>(
        1, (span + static_cast<int64_t>(wanted) - 1) / static_cast<int64_t>(wanted));
    bandCount_ = static_cast<std::size_t>((span + bandHeight_ - 1) / bandHeight_);
    if (bandCount_ == 1) break;
    std::size_t entries = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const LPOINT& a = ring[i];
      const LPOINT& b = ring[(i + 1) % n];
      entries += BandOf(std::max(a.y, b.y)) - BandOf(std::min(a.y, b.y)) + 1;
    }
    if (entries <= 8 * n) break;
    wanted = std::max<std::size_t>(1, bandCount_ / 4);
  }

  // Counted first, then filled: one pass for the sizes, one for the edges.
  first_.assign(bandCount_ + 1, 0);
  auto bandsOf = [&](std::size_t i, std::size_t* low, std::size_t* high) {
    const LPOINT& a = ring[i];
    const LPOINT& b = ring[(i + 1) % n];
    *low = BandOf(std::min(a.y, b.y));
    *high = BandOf(std::max(a.y, b.y));
  };
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t low = 0, high = 0;
    bandsOf(i, &low, &high);
    for (std::size_t band = low; band <= high; ++band) ++first_[band + 1];
  }
  for (std::size_t band = 0; band < bandCount_; ++band) first_[band + 1] += first_[band];
  edges_.resize(first_[bandCount_]);
  std::vector<uint32_t> next(first_.begin(), first_.end() - 1);
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t low = 0, high = 0;
    bandsOf(i, &low, &high);
    for (std::size_t band = low; band <= high; ++band) edges_[next[band]++] = static_cast<uint32_t>(i);
  }
}

std::size_t RingBands::BytesUsed() const {
  return sizeof(*this) + first_.capacity() * sizeof(uint32_t) + edges_.capacity() * sizeof(uint32_t);
}
