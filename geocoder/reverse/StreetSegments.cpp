/*
 * Finds the lines of a table nearest to a point and tells where on them the point stands. The
 * constructor walks the table once and hands the tree the bounds of each row with a line. Nearest
 * lets the tree offer rows, measures each with Measure, and answers with a search limit that
 * shrinks as hits come in. The other lookups take a row or an earlier hit and work on the first
 * section alone. Distances are in metres, from coordinate differences times a ground scale, while
 * feet and extent stay in table units.
 */
#include "geocoder/reverse/StreetSegments.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "memhost/MemTable.h"
#include "platform/Geometry.h"

namespace geocoder {

namespace {

constexpr uint32_t kGeometryColumn = 0;

// After this check the first section exists and has a vertex, so callers may read sections()[0].
// Later sections may still be empty.
bool IsLine(const VnGeometry* geometry) {
  return geometry != nullptr &&
         (geometry->GetType() == eObjLine || geometry->GetType() == eObjPolyline) &&
         !geometry->sections().empty() && !geometry->sections()[0].empty();
}

}  // namespace

StreetSegments::StreetSegments(const gis::LoadedLayer& layer) : layer_(layer), ground_(layer) {
  const MemTable& table = *layer.table;
  yDown_ = layer.frame.yDown;
  std::vector<BoxTree::Entry> entries;
  entries.reserve(table.RowCount());
  for (uint32_t row = 0; row < table.RowCount(); ++row) {
    const VnGeometry* geometry = table.GetGeometry(row, kGeometryColumn);
    if (!IsLine(geometry)) continue;
    const LRECT bounds = geometry->GetBounds();
    // The first line found sets the extent by itself; merging it with the all-zero default would
    // stretch the box to the origin. The test relies on the entry being pushed afterwards.
    extent_ = entries.empty() ? bounds
                              : LRECT{std::min(extent_.xmin, bounds.xmin),
                                      std::min(extent_.ymin, bounds.ymin),
                                      std::max(extent_.xmax, bounds.xmax),
                                      std::max(extent_.ymax, bounds.ymax)};
    entries.push_back({bounds, row});
  }
  tree_.Build(std::move(entries));
}

SegmentHit StreetSegments::Measure(uint32_t row, const VnGeometry& geometry, DPOINT point,
                                   GroundScale scale) const {
  SegmentHit best;
  best.row = row;
  best.distance = std::numeric_limits<double>::infinity();
  double best2 = best.distance;
  double bestCross = 0.0;
  const std::vector<VertexList>& sections = geometry.sections();
  for (uint32_t s = 0; s < sections.size(); ++s) {
    const VertexList& vertices = sections[s];
    // A section of one vertex gets a single pass as a piece of no length; an empty section gets
    // none.
    for (uint32_t i = 0; i + 1 < vertices.size() || (i == 0 && vertices.size() == 1); ++i) {
      // Ground metres relative to the point.
      const LPOINT a = vertices[i];
      const LPOINT b = vertices.size() == 1 ? a : vertices[i + 1];
      const double ax = (a.x - point.x) * scale.x, ay = (a.y - point.y) * scale.y;
      // Converted to double before subtracting, so that far-apart coordinates cannot overflow the
      // integer type.
      const double ex = (double(b.x) - a.x) * scale.x, ey = (double(b.y) - a.y) * scale.y;
      const double length2 = ex * ex + ey * ey;
      // Projects the point on the piece. With a at (-3, 4) from the point and the piece running
      // (10, 0), t is 30 / 100 = 0.3, the foot lies at (0, 4) and the distance is 4. A piece of no
      // length takes t = 0, which avoids dividing by zero.
      double t = length2 > 0.0 ? -(ax * ex + ay * ey) / length2 : 0.0;
      t = std::clamp(t, 0.0, 1.0);
      const double fx = ax + t * ex, fy = ay + t * ey;
      const double d2 = fx * fx + fy * fy;
      // Strictly less, so among equally near pieces the first one keeps the hit, and its direction
      // decides the side.
      if (d2 < best2) {
        best2 = d2;
        best.section = s;
        best.piece = i;
        best.t = t;
        best.foot = DPOINT{a.x + t * (double(b.x) - a.x), a.y + t * (double(b.y) - a.y)};
        // Cross product of the piece's direction and the way to the point:
        // negative on the right when y runs up.
        bestCross = ex * (-ay) - ey * (-ax);
      }
    }
  }
  best.distance = std::sqrt(best2);
  if (bestCross != 0.0) {
    // For a piece running (10, 0) and a point 4 lower in y, ay is 4 and the cross product -40:
    // right when y runs up. When y runs down the picture is mirrored, so the sign is read the
    // other way.
    const bool right = yDown_ ? bestCross > 0.0 : bestCross < 0.0;
    best.side = right ? 1 : 2;
  }
  return best;
}

void StreetSegments::Nearest(DPOINT point, double maxMetres, std::size_t count,
                             BoxTree::Scratch* scratch, std::vector<SegmentHit>* hits) const {
  // Hits the caller already had stay untouched: sorting, counting and dropping concern only those
  // from here on.
  const std::size_t start = hits->size();
  if (count == 0) return;
  const GroundScale scale = ground_.ScaleAt(point);
  const MemTable& table = *layer_.table;
  const double max2 = maxMetres * maxMetres;
  // Kept sorted by distance; the limit is the count-th distance once there
  // are that many.
  tree_.Nearest(point, scale, max2, scratch, [&](uint32_t row, double) {
    // The index took only rows that passed IsLine, so the geometry is not tested again; the table
    // must not have changed since.
    const VnGeometry* geometry = table.GetGeometry(row, kGeometryColumn);
    const SegmentHit hit = Measure(row, *geometry, point, scale);
    if (hit.distance <= maxMetres) {
      // Equally near rows in table order, whatever order the index meets them in.
      auto at = std::upper_bound(
          hits->begin() + static_cast<std::ptrdiff_t>(start), hits->end(), hit,
          [](const SegmentHit& a, const SegmentHit& b) {
            return a.distance < b.distance || (a.distance == b.distance && a.row < b.row);
          });
      hits->insert(at, hit);
      if (hits->size() - start > count) hits->pop_back();
    }
    if (hits->size() - start < count) return max2;
    // The tree works with squared distances. With count 3 and hits at 5, 8 and 12 metres the limit
    // is 144; a hit at 9 then pushes out the 12 and lowers it to 81.
    const double limit = hits->back().distance;
    return limit * limit;
  });
}

double StreetSegments::PercentAlong(const SegmentHit& hit) const {
  if (hit.section != 0) return -1.0;
  const VnGeometry* geometry = layer_.table->GetGeometry(hit.row, kGeometryColumn);
  const VertexList& vertices = geometry->sections()[0];
  uint64_t before = 0, total = 0, piece = 0;
  for (uint32_t i = 0; i + 1 < vertices.size(); ++i) {
    // Widened to 64 bits before subtracting, so neither a difference nor the sum of the two
    // overflows.
    const uint64_t length =
        static_cast<uint64_t>(std::llabs(int64_t{vertices[i + 1].x} - vertices[i].x)) +
        static_cast<uint64_t>(std::llabs(int64_t{vertices[i + 1].y} - vertices[i].y));
    if (i < hit.piece) before += length;
    if (i == hit.piece) piece = length;
    total += length;
  }
  // All vertices coincide, or there is only one: the middle stands in for a share that cannot be
  // computed.
  if (total == 0) return 50.0;
  // The fraction t was found in ground metres, but it holds for any measure that grows evenly
  // along a straight piece. With pieces of 70 and 30 and a hit halfway along the second, this
  // gives 100 * (70 + 15) / 100 = 85.
  return 100.0 * (static_cast<double>(before) + hit.t * static_cast<double>(piece)) /
         static_cast<double>(total);
}

// Appends in the order the line is drawn, without sorting and without a distance limit, so the
// caller has to choose among the hits.
void StreetSegments::PieceHits(uint32_t row, DPOINT point, std::vector<SegmentHit>* hits) const {
  const VnGeometry* geometry = layer_.table->GetGeometry(row, kGeometryColumn);
  if (!IsLine(geometry)) return;
  const GroundScale scale = ground_.ScaleAt(point);
  const VertexList& vertices = geometry->sections()[0];
  for (uint32_t i = 0; i + 1 < vertices.size(); ++i) {
    const LPOINT a = vertices[i], b = vertices[i + 1];
    const double ax = (a.x - point.x) * scale.x, ay = (a.y - point.y) * scale.y;
    const double ex = (double(b.x) - a.x) * scale.x, ey = (double(b.y) - a.y) * scale.y;
    const double length2 = ex * ex + ey * ey;
    // Written as a negation so that a NaN length is skipped as well as a zero one.
    if (!(length2 > 0.0)) continue;
    const double t = -(ax * ex + ay * ey) / length2;
    // No clamping here, unlike in Measure: a point beyond an end gives no hit on that piece.
    // Exactly 0 or 1 still counts, so a point square to a shared vertex may hit both pieces.
    if (t < 0.0 || t > 1.0) continue;
    SegmentHit hit;
    hit.row = row;
    hit.piece = i;
    hit.t = t;
    hit.foot = DPOINT{a.x + t * (double(b.x) - a.x), a.y + t * (double(b.y) - a.y)};
    hit.distance = std::hypot(ax + t * ex, ay + t * ey);
    const double cross = ex * (-ay) - ey * (-ax);
    if (cross != 0.0) hit.side = (yDown_ ? cross > 0.0 : cross < 0.0) ? 1 : 2;
    hits->push_back(hit);
  }
}

double StreetSegments::FirstPartMetres(uint32_t row) const {
  const VnGeometry* geometry = layer_.table->GetGeometry(row, kGeometryColumn);
  if (!IsLine(geometry)) return 0.0;
  const VertexList& vertices = geometry->sections()[0];
  double metres = 0.0;
  for (uint32_t i = 0; i + 1 < vertices.size(); ++i) {
    const DPOINT middle{(double(vertices[i].x) + vertices[i + 1].x) / 2.0,
                        (double(vertices[i].y) + vertices[i + 1].y) / 2.0};
    // Taken anew at the middle of each piece, because the scale depends on the place and a long
    // line may cross places where it differs.
    const GroundScale scale = ground_.ScaleAt(middle);
    metres += std::hypot((double(vertices[i + 1].x) - vertices[i].x) * scale.x,
                         (double(vertices[i + 1].y) - vertices[i].y) * scale.y);
  }
  return metres;
}

}  // namespace geocoder
