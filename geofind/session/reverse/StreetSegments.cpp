/*
 * Indexes the line and polyline rows of a table and measures points against them. The constructor
 * copies each segment's vertices and ranges in the order of the packed tree, so that one entry
 * number serves both the tree and entries_. Nearest lets the tree propose entries, has Measure
 * work out the exact hit and hands back a shrinking radius. PercentAlong, PieceHits and AtEnd look
 * a hit's entry up again, so they need a hit from this same index. Distances are ground metres,
 * feet are table units.
 */
#include "geofind/session/reverse/StreetSegments.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "find/FindRules.h"
#include "memhost/MemTable.h"
#include "memhost/RangeCells.h"
#include "platform/Geometry.h"

namespace geocoder {

namespace {

constexpr uint32_t kGeometryColumn = 0;

// An empty first section rules the row out, so the first part of an entry has at least one vertex.
bool IsLine(const VnGeometry* geometry) {
  return geometry != nullptr &&
         (geometry->GetType() == eObjLine || geometry->GetType() == eObjPolyline) &&
         !geometry->sections().empty() && !geometry->sections()[0].empty();
}

// The side of the point (at the origin) against the piece from a along e,
// ground metres: 1 right, 2 left, 0 on its line.
int SideOf(double ax, double ay, double ex, double ey, bool yDown) {
  // Cross product of the piece with the way from a to the point. With y up, a = (-3, 0) and e =
  // (0, 1) give -3: the point is right of a line drawn upwards. With y down the sign turns round.
  const double cross = ex * (-ay) - ey * (-ax);
  if (cross == 0.0) return 0;
  return (yDown ? cross > 0.0 : cross < 0.0) ? 1 : 2;
}

}  // namespace

StreetSegments::StreetSegments(const gis::LoadedLayer& layer) : ground_(layer) {
  const MemTable& table = *layer.table;
  yDown_ = layer.frame.yDown;
  std::vector<BoxTree::Entry> boxes;
  boxes.reserve(table.RowCount());
  for (uint32_t row = 0; row < table.RowCount(); ++row) {
    const VnGeometry* geometry = table.GetGeometry(row, kGeometryColumn);
    if (!IsLine(geometry)) continue;
    const LRECT bounds = geometry->GetBounds();
    // The first box replaces the zero extent; merging with it would pull the table's origin into
    // the bounds.
    extent_ = boxes.empty() ? bounds
                            : LRECT{std::min(extent_.xmin, bounds.xmin),
                                    std::min(extent_.ymin, bounds.ymin),
                                    std::max(extent_.xmax, bounds.xmax),
                                    std::max(extent_.ymax, bounds.ymax)};
    boxes.push_back({bounds, row});
  }
  extentScale_ = ground_.ScaleAt(DPOINT{(double(extent_.xmin) + extent_.xmax) / 2,
                                        (double(extent_.ymin) + extent_.ymax) / 2});
  tree_.Build(std::move(boxes));
  entries_.reserve(tree_.EntryCount());
  // Until NumberByPosition runs, the ids are table rows; afterwards the tree reports positions,
  // which Nearest uses to index entries_. The renumbering must therefore follow this loop.
  for (const uint32_t row : tree_.ids()) {
    const VnGeometry* geometry = table.GetGeometry(row, kGeometryColumn);
    Entry entry{row, {0, 0}, static_cast<uint32_t>(parts_.size()), 0,
                RangeCells(table, row), 0.0, {LPOINT{0, 0}, LPOINT{0, 0}}};
    bool first = true;
    for (const VertexList& section : geometry->sections()) {
      // Empty sections get no part, so a hit's section counts the filled ones and can differ from
      // the section number in the geometry.
      if (section.empty()) continue;
      const Part part{static_cast<uint32_t>(vertices_.size()),
                      static_cast<uint32_t>(section.size())};
      vertices_.insert(vertices_.end(), section.begin(), section.end());
      if (first) {
        entry.first = part;
        first = false;
      } else {
        parts_.push_back(part);
        ++entry.moreParts;
      }
    }
    entry.firstPartMetres = MeasureFirstPart(entry.first);
    for (uint32_t i = 0; i < entry.first.count && i < 2; ++i) {
      entry.head[i] = vertices_[entry.first.first + i];
    }
    entries_.push_back(entry);
  }
  tree_.NumberByPosition();
}

SegmentHit StreetSegments::Measure(uint32_t entry, DPOINT point, GroundScale scale) const {
  const Entry& e = entries_[entry];
  SegmentHit best;
  best.row = e.row;
  best.entry = entry;
  double best2 = std::numeric_limits<double>::infinity();
  for (uint32_t p = 0; p <= e.moreParts; ++p) {
    const Part& part = PartOf(e, p);
    const LPOINT* v = VerticesOf(e, p, part);
    // A part of one vertex is measured as a piece of no length: b equals a, t is 0 and the side is
    // 0.
    const uint32_t pieces = part.count > 1 ? part.count - 1 : 1;
    for (uint32_t i = 0; i < pieces; ++i) {
      const LPOINT a = v[i];
      const LPOINT b = part.count > 1 ? v[i + 1] : a;
      const double ax = (a.x - point.x) * scale.x, ay = (a.y - point.y) * scale.y;
      const double ex = (double(b.x) - a.x) * scale.x, ey = (double(b.y) - a.y) * scale.y;
      const double length2 = ex * ex + ey * ey;
      // The point is the origin here, so a = (-3, 4) and e = (10, 0) give 30 / 100 = 0.3, with the
      // foot at (0, 4) and a distance of 4.
      const double along = length2 > 0.0 ? -(ax * ex + ay * ey) / length2 : 0.0;
      const double t = std::clamp(along, 0.0, 1.0);
      const double fx = ax + t * ex, fy = ay + t * ey;
      const double d2 = fx * fx + fy * fy;
      // At a vertex shared by two pieces the strict comparison keeps the earlier one, with t = 1,
      // and the side is judged against that piece.
      if (d2 < best2) {
        best2 = d2;
        best.section = p;
        best.piece = i;
        best.t = t;
        // Cleared for each new best, since an earlier piece may have set it. Only the outer ends
        // of the segment set it again: along = 1.2 on a last piece of 50 m gives 10 m.
        best.beyond = 0.0;
        if (along < 0.0 && p == 0 && i == 0) best.beyond = -along * std::sqrt(length2);
        if (along > 1.0 && p == e.moreParts && i + 1 == pieces) {
          best.beyond = (along - 1.0) * std::sqrt(length2);
        }
        best.foot = DPOINT{a.x + t * (double(b.x) - a.x), a.y + t * (double(b.y) - a.y)};
        best.side = SideOf(ax, ay, ex, ey, yDown_);
      }
    }
  }
  best.distance = std::sqrt(best2);
  return best;
}

void StreetSegments::Nearest(DPOINT point, const NearestSearch& search, BoxTree::Scratch* scratch,
                             std::vector<SegmentHit>* hits) const {
  const std::size_t start = hits->size();
  // Also keeps hits->back() below from being read on an empty list.
  if (search.count == 0) return;
  const GroundScale scale = ground_.ScaleAt(point);
  const double max2 = search.maxMetres * search.maxMetres;
  double bestWeight = std::numeric_limits<double>::infinity();
  tree_.Nearest(point, scale, max2, scratch, [&](uint32_t entry, double) {
    const SegmentHit hit = Measure(entry, point, scale);
    if (hit.distance <= search.maxMetres) {
      // Equally near segments in table order, whatever order the index
      // meets them in.
      auto at = std::upper_bound(
          hits->begin() + static_cast<std::ptrdiff_t>(start), hits->end(), hit,
          [](const SegmentHit& a, const SegmentHit& b) {
            return a.distance < b.distance || (a.distance == b.distance && a.row < b.row);
          });
      hits->insert(at, hit);
      if (hits->size() - start > search.count) hits->pop_back();
      if (search.weight != nullptr) bestWeight = std::min(bestWeight, (*search.weight)(hit));
    }
    // The tree takes a squared radius, like max2. A weight is never below its distance, so a best
    // weight of 40 rules out whatever lies beyond 40 m, unless keepWithin asks for more.
    double limit = search.maxMetres;
    if (hits->size() - start >= search.count) limit = std::min(limit, hits->back().distance);
    if (search.weight != nullptr) {
      limit = std::min(limit, std::max(bestWeight, search.keepWithin));
    }
    return limit * limit;
  });
}

double StreetSegments::PercentAlong(const SegmentHit& hit) const {
  if (hit.section != 0) return -1.0;
  const Entry& e = entries_[hit.entry];
  const Part& part = e.first;
  const LPOINT* v = VerticesOf(e, 0, part);
  uint64_t before = 0, total = 0, piece = 0;
  for (uint32_t i = 0; i + 1 < part.count; ++i) {
    // Widened to 64 bits before subtracting, so that coordinates far apart do not overflow.
    const uint64_t length = static_cast<uint64_t>(std::llabs(int64_t{v[i + 1].x} - v[i].x)) +
                            static_cast<uint64_t>(std::llabs(int64_t{v[i + 1].y} - v[i].y));
    if (i < hit.piece) before += length;
    if (i == hit.piece) piece = length;
    total += length;
  }
  // All vertices coincide or there is only one, so the middle stands in. Otherwise, pieces of 30
  // and 10 units with a hit halfway along the second give 100 * 35 / 40 = 87.5.
  if (total == 0) return 50.0;
  return 100.0 * (static_cast<double>(before) + hit.t * static_cast<double>(piece)) /
         static_cast<double>(total);
}

// Appends in drawing order, not by distance. Inside a bend a point can get several hits, outside
// it none.
void StreetSegments::PieceHits(const SegmentHit& of, DPOINT point,
                               std::vector<SegmentHit>* hits) const {
  const Entry& e = entries_[of.entry];
  const Part& part = e.first;
  const LPOINT* v = VerticesOf(e, 0, part);
  const GroundScale scale = ground_.ScaleAt(point);
  for (uint32_t i = 0; i + 1 < part.count; ++i) {
    const LPOINT a = v[i], b = v[i + 1];
    const double ax = (a.x - point.x) * scale.x, ay = (a.y - point.y) * scale.y;
    const double ex = (double(b.x) - a.x) * scale.x, ey = (double(b.y) - a.y) * scale.y;
    const double length2 = ex * ex + ey * ey;
    if (!(length2 > 0.0)) continue;
    const double t = -(ax * ex + ay * ey) / length2;
    // Unlike Measure, t is not clamped: a piece the point lies past is dropped, while exactly 0 or
    // 1 still counts.
    if (t < 0.0 || t > 1.0) continue;
    SegmentHit hit;
    hit.row = e.row;
    hit.entry = of.entry;
    hit.piece = i;
    hit.t = t;
    hit.foot = DPOINT{a.x + t * (double(b.x) - a.x), a.y + t * (double(b.y) - a.y)};
    hit.distance = std::hypot(ax + t * ex, ay + t * ey);
    hit.side = SideOf(ax, ay, ex, ey, yDown_);
    hits->push_back(hit);
  }
}

double StreetSegments::FirstPartMetres(uint32_t entry) const {
  return entries_[entry].firstPartMetres;
}

// Reads vertices_ directly, because the constructor calls it before the entry's head is filled.
// The scale is taken anew at the middle of each piece, as it changes with latitude on geographic
// tables.
double StreetSegments::MeasureFirstPart(const Part& part) const {
  const LPOINT* v = vertices_.data() + part.first;
  double metres = 0.0;
  for (uint32_t i = 0; i + 1 < part.count; ++i) {
    const DPOINT middle{(double(v[i].x) + v[i + 1].x) / 2.0, (double(v[i].y) + v[i + 1].y) / 2.0};
    const GroundScale scale = ground_.ScaleAt(middle);
    metres += std::hypot((double(v[i + 1].x) - v[i].x) * scale.x,
                         (double(v[i + 1].y) - v[i].y) * scale.y);
  }
  return metres;
}

bool StreetSegments::AtEnd(const SegmentHit& hit) const {
  const Entry& e = entries_[hit.entry];
  if (hit.t <= 0.0 && hit.piece == 0 && hit.section == 0) return true;
  if (hit.t < 1.0 || hit.section != e.moreParts) return false;
  const Part& last = PartOf(e, e.moreParts);
  // Four vertices make pieces 0 to 2, so the last piece satisfies 2 + 2 == 4.
  return std::size_t{hit.piece} + 2 == last.count;
}

}  // namespace geocoder
