// The platform geometry. All coordinates are table coordinates (signed
// 32-bit units). Region rings are implicitly closed: the last vertex joins
// the first unless the ring repeats its first vertex at the end.
#include "platform/Geometry.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "host/NumberUtil.h"
#include "host/VnTable.h"
#include "platform/ExactCast.h"
#include "platform/FaultInjection.h"
#include "platform/RingBands.h"

namespace {

// Builds a VnGeometry through its private constructor inside the class; the
// builders catch what the vectors may throw and return null instead.
template <class Fill>
VnGeometry* Build(Fill fill) {
  try {
    return fill();
  } catch (...) {
    return nullptr;
  }
}

bool IsRingClosed(const VertexList& ring) {
  return ring.size() > 1 && ring.front().x == ring.back().x && ring.front().y == ring.back().y;
}

double SegmentLength(const LPOINT& a, const LPOINT& b) {
  double dx = static_cast<double>(b.x) - a.x;
  double dy = static_cast<double>(b.y) - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

// 128-bit products keep every test exact for any int32 coordinates: the
// differences need 33 bits, their products 66.
typedef __int128 Wide;

// Cross product (b - a) x (p - a): > 0 when p lies left of a->b.
Wide Cross(const LPOINT& a, const LPOINT& b, const LPOINT& p) {
  Wide abx = static_cast<int64_t>(b.x) - a.x;
  Wide aby = static_cast<int64_t>(b.y) - a.y;
  Wide apx = static_cast<int64_t>(p.x) - a.x;
  Wide apy = static_cast<int64_t>(p.y) - a.y;
  return abx * apy - aby * apx;
}

bool OnSegment(const LPOINT& a, const LPOINT& b, const LPOINT& p) {
  if (Cross(a, b, p) != 0) return false;
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

enum RingSide { eOutside, eOnBoundary, eInside };

// The edge a->b's share of where `p` lies, by the even-odd rule with a ray
// to +x: false when p lies on the edge; else flips *inside when the ray
// crosses it. An edge counts when exactly one of its ends lies above p
// (y > p.y), so a vertex on the ray is counted once and horizontal edges
// never. Only an edge whose y-extent holds p.y can carry p or cross the
// ray: the others are passed over on two comparisons, without the wide
// products.
inline bool StepEdge(const LPOINT& a, const LPOINT& b, const LPOINT& p, bool* inside) {
  if ((a.y < p.y && b.y < p.y) || (a.y > p.y && b.y > p.y)) return true;
  if (OnSegment(a, b, p)) return false;
  if ((a.y > p.y) != (b.y > p.y)) {
    // The edge crosses the line y = p.y at x* = a.x + (p.y-a.y)(b.x-a.x)/dy;
    // the ray crosses it when p.x < x*, multiplied out by dy's sign.
    Wide dy = static_cast<int64_t>(b.y) - a.y;
    Wide lhs = (static_cast<Wide>(p.x) - a.x) * dy;
    Wide rhs = (static_cast<Wide>(p.y) - a.y) * (static_cast<Wide>(b.x) - a.x);
    if (dy > 0 ? lhs < rhs : lhs > rhs) *inside = !*inside;
  }
  return true;
}

// Where `p` lies relative to the closed ring. With `bands` only the edges
// of p's band are visited: every edge whose y-extent holds p.y is among
// them, and no other edge changes the answer.
RingSide LocateInRing(const VertexList& ring, const RingBands* bands, const LPOINT& p) {
  std::size_t n = ring.size();
  if (n == 0) return eOutside;
  bool inside = false;
  bool boundary = false;
  if (bands != nullptr) {
    bands->ForEdgesNear(p.y, [&](uint32_t i) {
      boundary = !StepEdge(ring[i], ring[(i + 1) % n], p, &inside);
      return !boundary;
    });
  } else {
    for (std::size_t i = 0; i < n && !boundary; ++i) {
      boundary = !StepEdge(ring[i], ring[(i + 1) % n], p, &inside);
    }
  }
  if (boundary) return eOnBoundary;
  return inside ? eInside : eOutside;
}

// The point a fraction of the way along a->b, rounded to table units.
LPOINT Interpolate(const LPOINT& a, const LPOINT& b, double fraction) {
  double x = a.x + (static_cast<double>(b.x) - a.x) * fraction;
  double y = a.y + (static_cast<double>(b.y) - a.y) * fraction;
  return LPOINT{DoubleToLong(x), DoubleToLong(y)};
}

LPOINT FirstVertex(const std::vector<VertexList>& sections) {
  if (sections.empty() || sections.front().empty()) return LPOINT{0, 0};
  return sections.front().front();
}

// Halfway along the whole length, all sections taken one after the other
// (the gaps between sections are not part of the length).
LPOINT LineMiddle(const std::vector<VertexList>& sections) {
  double total = 0.0;
  for (const VertexList& section : sections) {
    for (std::size_t i = 1; i < section.size(); ++i) total += SegmentLength(section[i - 1], section[i]);
  }
  if (total <= 0.0) return FirstVertex(sections);  // no length: every vertex is the same point
  double remaining = total / 2.0;
  for (const VertexList& section : sections) {
    for (std::size_t i = 1; i < section.size(); ++i) {
      double length = SegmentLength(section[i - 1], section[i]);
      if (length > 0.0 && remaining <= length) {
        return Interpolate(section[i - 1], section[i], remaining / length);
      }
      remaining -= length;
    }
  }
  // Rounding left a sliver beyond the last segment: the end it belongs to.
  for (auto s = sections.rbegin(); s != sections.rend(); ++s) {
    if (!s->empty()) return s->back();
  }
  return LPOINT{0, 0};
}

// The area centroid when it lies in the region, else the middle of the
// widest stretch of the horizontal line through the middle of the bounds
// that lies inside (holes cut the line).
LPOINT RegionPoint(const VnGeometry& region) {
  const std::vector<VertexList>& sections = region.sections();
  const LRECT bounds = region.GetBounds();
  if (sections.empty() || sections.front().empty()) return LPOINT{0, 0};
  // Shoelace sums relative to one vertex, to keep the doubles small. Outer
  // rings add their area, holes subtract it, whatever way they wind.
  const LPOINT origin = sections.front().front();
  double area = 0.0;
  double cx = 0.0;
  double cy = 0.0;
  for (const Polygon& polygon : region.polygons()) {
    for (std::size_t r = 0; r <= polygon.holes.size(); ++r) {
      const VertexList& ring = r == 0 ? polygon.outer : polygon.holes[r - 1];
      double a = 0.0, x = 0.0, y = 0.0;
      for (std::size_t i = 0; i < ring.size(); ++i) {
        const LPOINT& p = ring[i];
        const LPOINT& q = ring[(i + 1) % ring.size()];
        double px = static_cast<double>(p.x) - origin.x, py = static_cast<double>(p.y) - origin.y;
        double qx = static_cast<double>(q.x) - origin.x, qy = static_cast<double>(q.y) - origin.y;
        double cross = px * qy - qx * py;
        a += cross;
        x += (px + qx) * cross;
        y += (py + qy) * cross;
      }
      // Now a is twice the signed area; make it positive for an outer ring
      // and negative for a hole.
      double sign = ((a < 0) != (r > 0)) ? -1.0 : 1.0;
      area += sign * a;
      cx += sign * x;
      cy += sign * y;
    }
  }
  if (area != 0.0) {
    LPOINT centroid{DoubleToLong(origin.x + cx / (3.0 * area)),
                    DoubleToLong(origin.y + cy / (3.0 * area))};
    if (region.Contains(centroid)) return centroid;
  }
  // Widest chord on y = middle of the bounds. The crossings of every ring
  // edge with that line, sorted, pair up into inside stretches (even-odd).
  int64_t middleY = static_cast<int64_t>(
      std::floor((static_cast<double>(bounds.ymin) + bounds.ymax) / 2.0));
  std::vector<double> crossings;
  try {
    for (const VertexList& ring : sections) {
      for (std::size_t i = 0; i < ring.size(); ++i) {
        const LPOINT& a = ring[i];
        const LPOINT& b = ring[(i + 1) % ring.size()];
        if ((a.y > middleY) == (b.y > middleY)) continue;
        double t = (static_cast<double>(middleY) - a.y) / (static_cast<double>(b.y) - a.y);
        crossings.push_back(a.x + (static_cast<double>(b.x) - a.x) * t);
      }
    }
  } catch (...) {
    return sections.front().front();
  }
  std::sort(crossings.begin(), crossings.end());
  double bestWidth = -1.0;
  double bestMiddle = 0.0;
  for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
    double width = crossings[i + 1] - crossings[i];
    if (width > bestWidth) {
      bestWidth = width;
      bestMiddle = crossings[i] + width / 2.0;
    }
  }
  if (bestWidth < 0.0) return sections.front().front();  // flat: no stretch at all
  return LPOINT{DoubleToLong(bestMiddle), static_cast<int32_t>(middleY)};
}

}  // namespace

struct VnGeometry::RegionShape {
  struct Bands {
    std::unique_ptr<RingBands> outer;  // null for a small ring
    std::vector<std::unique_ptr<RingBands>> holes;
  };
  std::vector<Polygon> polygons;
  std::vector<Bands> bands;  // one per polygon
};

VnGeometry::~VnGeometry() = default;

void VnGeometry::SetPolygons(std::vector<Polygon> polygons) {
  auto bandsOf = [](const VertexList& ring) {
    return ring.size() >= RingBands::kMinimumEdges ? std::make_unique<RingBands>(ring) : nullptr;
  };
  auto shape = std::make_unique<RegionShape>();
  shape->bands.reserve(polygons.size());
  for (const Polygon& polygon : polygons) {
    RegionShape::Bands bands;
    bands.outer = bandsOf(polygon.outer);
    for (const VertexList& hole : polygon.holes) bands.holes.push_back(bandsOf(hole));
    shape->bands.push_back(std::move(bands));
  }
  shape->polygons = std::move(polygons);
  region_ = std::move(shape);
}

VnGeometry* VnGeometry::MakeEmpty() {
  return Build([] { return new VnGeometry(); });
}

VnGeometry* VnGeometry::MakePoint(LPOINT point) {
  return Build([point] {
    VnGeometry* g = new VnGeometry();
    g->type_ = eObjPoint;
    try {
      g->sections_.push_back(VertexList{point});
    } catch (...) {
      delete g;
      throw;
    }
    g->ComputeBounds();
    return g;
  });
}

VnGeometry* VnGeometry::MakeLine(LPOINT start, LPOINT end) {
  return Build([start, end] {
    VnGeometry* g = new VnGeometry();
    g->type_ = eObjLine;
    try {
      g->sections_.push_back(VertexList{start, end});
    } catch (...) {
      delete g;
      throw;
    }
    g->ComputeBounds();
    return g;
  });
}

VnGeometry* VnGeometry::MakePolyline(std::vector<VertexList> sections) {
  return Build([&sections] {
    VnGeometry* g = new VnGeometry();
    g->type_ = eObjPolyline;
    g->sections_ = std::move(sections);
    g->ComputeBounds();
    return g;
  });
}

VnGeometry* VnGeometry::MakeRegion(std::vector<Polygon> polygons) {
  return Build([&polygons] {
    VnGeometry* g = new VnGeometry();
    g->type_ = eObjRegion;
    try {
      for (const Polygon& polygon : polygons) {
        g->sections_.push_back(polygon.outer);
        for (const VertexList& hole : polygon.holes) g->sections_.push_back(hole);
      }
      g->SetPolygons(std::move(polygons));
    } catch (...) {
      delete g;
      throw;
    }
    g->ComputeBounds();
    return g;
  });
}

VnGeometry* VnGeometry::Copy() const {
  return Build([this] {
    VnGeometry* g = new VnGeometry();
    try {
      g->type_ = type_;
      g->sections_ = sections_;
      if (region_) g->SetPolygons(region_->polygons);
      g->bounds_ = bounds_;
    } catch (...) {
      delete g;
      throw;
    }
    return g;
  });
}

void VnGeometry::ComputeBounds() {
  bool any = false;
  LRECT r{0, 0, 0, 0};
  for (const VertexList& section : sections_) {
    for (const LPOINT& p : section) {
      if (!any) {
        r = LRECT{p.x, p.y, p.x, p.y};
        any = true;
        continue;
      }
      r.xmin = std::min(r.xmin, p.x);
      r.ymin = std::min(r.ymin, p.y);
      r.xmax = std::max(r.xmax, p.x);
      r.ymax = std::max(r.ymax, p.y);
    }
  }
  bounds_ = r;
}

const std::vector<Polygon>& VnGeometry::polygons() const {
  // Never destroyed, so a geometry read during shutdown still finds it.
  static const std::vector<Polygon>* const kNone = new std::vector<Polygon>();
  return region_ ? region_->polygons : *kNone;
}

int VnGeometry::GetType() const { return type_; }

LRECT VnGeometry::GetBounds() const { return bounds_; }

LPOINT VnGeometry::GetRepresentativePoint() const {
  switch (type_) {
    case eObjPoint:
      return GetStartPoint();
    case eObjLine:
    case eObjPolyline:
      return LineMiddle(sections_);
    case eObjRegion:
      return RegionPoint(*this);
    default:
      return LPOINT{0, 0};
  }
}

double VnGeometry::GetLength(CoordConverter* converter, int unit) const {
  if (converter == nullptr || type_ == eObjPoint || type_ == eObjNone) return 0.0;
  struct Sum {
    CoordConverter* converter;
    int unit;
    double total;
  } sum{converter, unit, 0.0};
  ForEachSegment(
      [](const LPOINT* a, const LPOINT* b, void* context) {
        Sum* s = static_cast<Sum*>(context);
        s->total += s->converter->GetDistance(a, b, s->unit, 0);
        return true;
      },
      &sum);
  return sum.total;
}

bool VnGeometry::GetVertices(int section, int first, LPOINT* out, int count) const {
  if (section < 0 || first < 0 || count < 0) return false;
  if (static_cast<std::size_t>(section) >= sections_.size()) return false;
  const VertexList& vertices = sections_[section];
  if (static_cast<int64_t>(first) + count > static_cast<int64_t>(vertices.size())) return false;
  if (count > 0 && out == nullptr) return false;
  std::copy(vertices.begin() + first, vertices.begin() + first + count, out);
  return true;
}

void VnGeometry::SetPoint(LPOINT point) {
  if (type_ != eObjPoint || sections_.empty() || sections_.front().empty()) return;
  sections_.front().front() = point;
  bounds_ = LRECT{point.x, point.y, point.x, point.y};
}

LPOINT VnGeometry::GetStartPoint() const {
  if (sections_.empty() || sections_.front().empty()) return LPOINT{0, 0};
  return sections_.front().front();
}

LPOINT VnGeometry::GetEndPoint() const {
  if (sections_.empty() || sections_.front().empty()) return LPOINT{0, 0};
  return sections_.front().back();
}

void VnGeometry::ForEachSegment(SegmentVisitor visit, void* context) const {
  if (visit == nullptr) return;
  bool rings = type_ == eObjRegion;
  for (const VertexList& section : sections_) {
    std::size_t n = section.size();
    for (std::size_t i = 1; i < n; ++i) {
      // Copies on this frame: valid until visit returns, whatever it walks.
      LPOINT start = section[i - 1];
      LPOINT end = section[i];
      if (!visit(&start, &end, context)) return;
    }
    if (rings && n > 1 && !IsRingClosed(section)) {
      LPOINT start = section.back();
      LPOINT end = section.front();
      if (!visit(&start, &end, context)) return;
    }
  }
}

bool VnGeometry::Contains(LPOINT point) const {
  if (type_ != eObjRegion) return false;
  if (!region_) return false;
  for (std::size_t k = 0; k < region_->polygons.size(); ++k) {
    const Polygon& polygon = region_->polygons[k];
    const RegionShape::Bands& bands = region_->bands[k];
    if (LocateInRing(polygon.outer, bands.outer.get(), point) == eOutside) continue;
    bool inHole = false;
    for (std::size_t h = 0; h < polygon.holes.size(); ++h) {
      // A hole's boundary belongs to the region.
      if (LocateInRing(polygon.holes[h], bands.holes[h].get(), point) == eInside) {
        inHole = true;
        break;
      }
    }
    if (!inHole) return true;
  }
  return false;
}

GeoObject* GeoObject::Create(OBJECT_TYPE type) {
  if (fault::ShouldFail("GeoObject::Create")) return nullptr;
  switch (type) {
    case eObjNone:
      return VnGeometry::MakeEmpty();
    case eObjPoint:
      return VnGeometry::MakePoint(LPOINT{0, 0});
    case eObjLine:
      return VnGeometry::MakeLine(LPOINT{0, 0}, LPOINT{0, 0});
    case eObjPolyline:
      return VnGeometry::MakePolyline({});
    case eObjRegion:
      return VnGeometry::MakeRegion({});
  }
  return nullptr;  // not a kind this library makes
}

GeoObject* GeoObject::Create(const GeoObject* other) {
  if (fault::ShouldFail("GeoObject::Create")) return nullptr;
  const VnGeometry* geometry = ExactCast<const VnGeometry>(other);
  return geometry != nullptr ? geometry->Copy() : nullptr;
}

namespace {

// Vertices in section 0 of a geometry of another library, found through
// GetVertices alone: double the probe until it fails, then halve the gap.
int64_t ProbeVertexCount(const GeoObject* object) {
  LPOINT scratch;
  if (!object->GetVertices(0, 0, &scratch, 1)) return 0;
  int64_t known = 1;  // vertex known - 1 exists
  int64_t probe = 2;
  while (probe <= INT32_MAX && object->GetVertices(0, static_cast<int>(probe - 1), &scratch, 1)) {
    known = probe;
    probe *= 2;
  }
  int64_t missing = std::min<int64_t>(probe, static_cast<int64_t>(INT32_MAX) + 1);
  while (missing - known > 1) {  // vertex known - 1 exists, missing - 1 does not
    int64_t middle = known + (missing - known) / 2;
    if (object->GetVertices(0, static_cast<int>(middle - 1), &scratch, 1)) {
      known = middle;
    } else {
      missing = middle;
    }
  }
  return known;
}

}  // namespace

bool GetObjectInfo(const GeoObject* object, eObjectInfo code, void* out) {
  if (object == nullptr || out == nullptr) return false;
  if (code != eInfoSegmentCount) return false;
  int64_t vertices;
  if (const VnGeometry* geometry = ExactCast<const VnGeometry>(object)) {
    vertices = geometry->sections().empty() ? 0 : static_cast<int64_t>(geometry->sections()[0].size());
  } else {
    vertices = ProbeVertexCount(object);
  }
  int segments = vertices > 1 ? static_cast<int>(std::min<int64_t>(vertices - 1, INT32_MAX)) : 0;
  *static_cast<int*>(out) = segments;
  return true;
}
