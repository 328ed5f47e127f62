// The street segments of a loaded table, indexed once for nearest-segment
// searches: every row holding a line or polyline is one entry of a packed
// R-tree, its vertices and range numbers copied beside it in the tree's
// order, so that a search reads memory close together.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "geofind/session/reverse/BoxTree.h"
#include "geofind/session/reverse/HugePageAllocator.h"
#include "geofind/session/reverse/TableGround.h"
#include "geofind/gis/LayerLoader.h"

namespace geocoder {

// Where a point stands against one segment.
struct SegmentHit {
  uint32_t row = 0;
  uint32_t entry = 0;     // the segment's entry in the index
  double distance = 0.0;  // metres from the point to the nearest place on the segment
  uint32_t section = 0;   // the part and the piece (pair of vertices) holding that place
  uint32_t piece = 0;
  double t = 0.0;         // 0..1 along that piece
  DPOINT foot{0.0, 0.0};  // that place, table units
  // 1: right of the way the segment is drawn (the first range's side), 2:
  // left, 0: on the line.
  int side = 0;
  // Where that place is the segment's first or last vertex: metres the
  // point lies past it, along the piece that ends there; else 0.
  double beyond = 0.0;
};

// The four range numbers of a segment: first side from, to; second side
// from, to (columns 2 to 5; 0 where a cell holds no integer).
using SegmentRanges = std::array<int32_t, 4>;

struct NearestSearch {
  double maxMetres = 0.0;  // nothing farther
  std::size_t count = 1;   // at most this many hits, the nearest
  // When set, a hit weighs its distance plus a penalty (never less), and
  // the search stops once no farther segment can weigh less than the best
  // one found; `keepWithin` metres are searched whatever the weights.
  const std::function<double(const SegmentHit&)>* weight = nullptr;
  double keepWithin = 0.0;
};

class StreetSegments {
 public:
  // Indexes the rows of `layer` holding a line or polyline in column 0.
  // Throws std::bad_alloc. The layer must outlive this index.
  explicit StreetSegments(const gis::LoadedLayer& layer);

  std::size_t size() const { return entries_.size(); }
  const TableGround& ground() const { return ground_; }
  // The bounds of every indexed segment, table units; all zero when none.
  const LRECT& extent() const { return extent_; }
  // Metres per table unit at the extent's centre, measured once.
  const GroundScale& extentScale() const { return extentScale_; }
  const SegmentRanges& ranges(uint32_t entry) const { return entries_[entry].ranges; }

  // Appends to `hits` the segments nearer to `point` (table units) than
  // search.maxMetres, nearest first (equally near ones in table order).
  // Reuses `scratch`.
  void Nearest(DPOINT point, const NearestSearch& search, BoxTree::Scratch* scratch,
               std::vector<SegmentHit>* hits) const;

  // Where `hit` stands along its segment's first part, in percent of the
  // part's length measured as the placement of house numbers measures it
  // (sums of absolute coordinate differences); -1 when the hit lies on
  // another part.
  double PercentAlong(const SegmentHit& hit) const;

  // The hits of `point` on every piece of the first part of the segment of
  // `hit`, each piece taken as its own segment, for the pieces beside which
  // the point stands (its nearest place on the piece is not an end).
  void PieceHits(const SegmentHit& hit, DPOINT point, std::vector<SegmentHit>* hits) const;

  // The ground length of the first part of the segment, metres.
  double FirstPartMetres(uint32_t entry) const;
  // True when the hit's nearest place is the segment's first or last vertex.
  bool AtEnd(const SegmentHit& hit) const;

 private:
  struct Part {
    uint32_t first;  // into vertices_
    uint32_t count;
  };
  // What a search reads of a segment, in one cache line: its first part
  // (most segments have one) and its ranges; further parts in parts_. A
  // first part of one piece has its two vertices here too, so that
  // measuring it reads no other line.
  struct alignas(64) Entry {
    uint32_t row;
    Part first;
    uint32_t morePartsFirst;  // into parts_
    uint32_t moreParts;
    SegmentRanges ranges;
    double firstPartMetres;  // FirstPartMetres, measured once at the build
    LPOINT head[2];          // the first part's vertices when it has two (or one)
  };
  // The vertices of part `index` of `entry`.
  const LPOINT* VerticesOf(const Entry& entry, uint32_t index, const Part& part) const {
    return index == 0 && part.count <= 2 ? entry.head : vertices_.data() + part.first;
  }
  const Part& PartOf(const Entry& entry, uint32_t index) const {
    return index == 0 ? entry.first : parts_[entry.morePartsFirst + index - 1];
  }

  SegmentHit Measure(uint32_t entry, DPOINT point, GroundScale scale) const;
  double MeasureFirstPart(const Part& part) const;

  TableGround ground_;
  bool yDown_ = false;
  BoxTree tree_;
  LRECT extent_{0, 0, 0, 0};
  GroundScale extentScale_;
  // By entry, in the tree's order.
  std::vector<Entry, HugePageAllocator<Entry>> entries_;
  std::vector<Part> parts_;
  std::vector<LPOINT, HugePageAllocator<LPOINT>> vertices_;
};

}  // namespace geocoder
