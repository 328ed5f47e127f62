// The street segments of a loaded table, indexed once for nearest-segment
// searches: every row holding a line or polyline is one entry, found by its
// bounds and measured piece by piece in the ground frame of the point.
#pragma once

#include <cstdint>
#include <vector>

#include "geocoder/reverse/BoxTree.h"
#include "geocoder/reverse/TableGround.h"
#include "gis/LayerLoader.h"

class VnGeometry;

namespace geocoder {

// Where a point stands against one segment.
struct SegmentHit {
  uint32_t row = 0;
  double distance = 0.0;  // metres from the point to the nearest place on the segment
  uint32_t section = 0;   // the part and the piece (pair of vertices) holding that place
  uint32_t piece = 0;
  double t = 0.0;         // 0..1 along that piece
  DPOINT foot{0.0, 0.0};  // that place, table units
  // 1: right of the way the segment is drawn (the first range's side), 2:
  // left, 0: on the line.
  int side = 0;
};

class StreetSegments {
 public:
  // Indexes the rows of `layer` holding a line or polyline in column 0.
  // Throws std::bad_alloc. The layer must outlive this index.
  explicit StreetSegments(const gis::LoadedLayer& layer);

  std::size_t size() const { return tree_.EntryCount(); }
  const TableGround& ground() const { return ground_; }
  // The bounds of every indexed segment, table units; all zero when none.
  const LRECT& extent() const { return extent_; }

  // Appends to `hits` the rows nearer to `point` (table units) than
  // `maxMetres`, nearest first (equally near rows in table order), at most
  // `count` of them. Reuses `scratch`.
  void Nearest(DPOINT point, double maxMetres, std::size_t count, BoxTree::Scratch* scratch,
               std::vector<SegmentHit>* hits) const;

  // Where `hit` stands along its row's first part, in percent of the part's
  // length measured as the placement of house numbers measures it (sums of
  // absolute coordinate differences); -1 when the hit lies on another part.
  double PercentAlong(const SegmentHit& hit) const;

  // The hits of `point` on every piece of the first part of `row`, each
  // piece taken as its own segment (the place on it nearest to the point),
  // for the pieces whose nearest place is not an end of the piece.
  void PieceHits(uint32_t row, DPOINT point, std::vector<SegmentHit>* hits) const;

  // The ground length of the first part of `row`, metres.
  double FirstPartMetres(uint32_t row) const;

 private:
  // The point's hit on `geometry`; distance stays unset (infinite) for a
  // geometry without pieces.
  SegmentHit Measure(uint32_t row, const VnGeometry& geometry, DPOINT point,
                     GroundScale scale) const;

  const gis::LoadedLayer& layer_;
  TableGround ground_;
  bool yDown_ = false;
  BoxTree tree_;
  LRECT extent_{0, 0, 0, 0};
};

}  // namespace geocoder
