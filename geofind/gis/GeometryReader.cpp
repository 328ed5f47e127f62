/*
 * Copies OGR shapes into flat arrays and later turns them into platform geometries in table units.
 * Each shape names a run of parts, and each part a run of vertices in the one coordinate array, so
 * positions are passed around as indices and stay valid while the arrays grow. Adding a shape
 * fills the arrays, after which the last one can be checked and dropped again. Once the extent has
 * given the caller a frame, shapes are built by index, and clearing then frees the arrays. The
 * counters behind the warnings outlive that, and the count of clamped vertices grows only while
 * building.
 */
#include "geofind/gis/GeometryReader.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geofind/gis/LineJoin.h"
#include "host/NumberUtil.h"

namespace gis {

GeometryReader::GeometryReader(bool swapAxes) : swapAxes_(swapAxes) {}

// Returns the index of the first vertex appended, in vertices rather than doubles, and sets *count
// to 0 when the geometry has no points of its own.
std::size_t GeometryReader::AddVertices(OGRGeometryH geometry, uint32_t* count) {
  int n = OGR_G_GetPointCount(geometry);
  std::size_t first = xy_.size() / 2;
  *count = n > 0 ? static_cast<uint32_t>(n) : 0;
  if (n <= 0) return first;
  // The scratch arrays are members so that their memory is reused from one geometry to the next.
  xs_.resize(static_cast<std::size_t>(n));
  ys_.resize(static_cast<std::size_t>(n));
  // x and y go to separate arrays, hence a stride of one double each; z is not read.
  OGR_G_GetPoints(geometry, xs_.data(), sizeof(double), ys_.data(), sizeof(double), nullptr, 0);
  // The axes are exchanged by choosing which array to call x, without copying. This is the one
  // place it happens, so everything read from xy_ later has x as easting or longitude.
  const std::vector<double>& xs = swapAxes_ ? ys_ : xs_;
  const std::vector<double>& ys = swapAxes_ ? xs_ : ys_;
  for (int i = 0; i < n; ++i) {
    xy_.push_back(xs[static_cast<std::size_t>(i)]);
    xy_.push_back(ys[static_cast<std::size_t>(i)]);
  }
  return first;
}

// Sorts the geometry's pieces into points, lines and rings, calling itself for collections.
// Vertices go into xy_ at once, before Add chooses which kind to keep, so those of a kind not
// chosen remain there as well.
void GeometryReader::Collect(OGRGeometryH geometry, Pending* pending, bool* unsupported) {
  if (geometry == nullptr || OGR_G_IsEmpty(geometry)) return;
  // Flattening removes the Z and M variants, so a 3D line string takes the same case as a 2D one.
  OGRwkbGeometryType type = wkbFlatten(OGR_G_GetGeometryType(geometry));
  uint32_t count = 0;
  switch (type) {
    case wkbPoint: {
      std::size_t first = AddVertices(geometry, &count);
      if (count > 0) pending->points.push_back(first);
      return;
    }
    case wkbLineString:
    case wkbLinearRing: {
      std::size_t first = AddVertices(geometry, &count);
      if (count > 0) pending->lines.push_back(Part{first, count, kSection});
      return;
    }
    case wkbPolygon:
    case wkbTriangle: {
      int rings = OGR_G_GetGeometryCount(geometry);
      for (int r = 0; r < rings; ++r) {
        std::size_t first = AddVertices(OGR_G_GetGeometryRef(geometry, r), &count);
        if (count == 0) {
          if (r == 0) return;  // no outer ring, no polygon
          // An empty hole is skipped and the rest of the polygon kept.
          continue;
        }
        // Rings are stored as an outer ring followed by its holes; Build relies on this order to
        // regroup them into polygons.
        pending->rings.push_back(Part{first, count, r == 0 ? kOuter : kHole});
      }
      return;
    }
    case wkbMultiPoint:
    case wkbMultiLineString:
    case wkbMultiPolygon:
    case wkbGeometryCollection:
    case wkbPolyhedralSurface:
    case wkbTIN:
      for (int i = 0; i < OGR_G_GetGeometryCount(geometry); ++i) {
        Collect(OGR_G_GetGeometryRef(geometry, i), pending, unsupported);
      }
      return;
    default:
      break;
  }
  if (OGR_GT_IsNonLinear(type)) {
    // The linear copy belongs to this function. It can be destroyed right after the nested call
    // because that call has copied the coordinates out. The step of 0.0 asks GDAL for its default.
    OGRGeometryH linear = OGR_G_GetLinearGeometry(geometry, 0.0, nullptr);
    if (linear != nullptr) {
      Collect(linear, pending, unsupported);
      OGR_G_DestroyGeometry(linear);
      return;
    }
  }
  *unsupported = true;
}

void GeometryReader::AddParts(const std::vector<Part>& parts) {
  parts_.insert(parts_.end(), parts.begin(), parts.end());
}

void GeometryReader::JoinLines(Pending* pending) {
  std::vector<VertexRun> runs;
  for (const Part& part : pending->lines) runs.push_back(VertexRun{part.firstVertex, part.count});
  // Each result is a list of vertex indices into xy_, in the order the joined line runs through
  // them.
  std::vector<std::vector<std::size_t>> lines = gis::JoinLines(xy_, runs);
  // A part of one point (or of one point repeated) joins nothing and has no
  // direction: it goes, unless nothing else is left (then the whole shape
  // is a line of zero length, which the loader counts).
  const auto pointLike = [this](const std::vector<std::size_t>& line) {
    // The comparison is exact: a part whose vertices differ by the smallest amount still counts as
    // having a direction.
    for (std::size_t vertex : line) {
      if (xy_[2 * vertex] != xy_[2 * line[0]] || xy_[2 * vertex + 1] != xy_[2 * line[0] + 1]) {
        return false;
      }
    }
    return true;
  };
  std::vector<std::vector<std::size_t>> kept;
  for (auto& line : lines) {
    if (!pointLike(line)) kept.push_back(std::move(line));
  }
  if (!kept.empty()) lines = std::move(kept);
  // Counted after the point-like parts are gone: two parts that join plus a stray single point
  // leave one line and are not counted as disjoint.
  if (lines.size() > 1) ++disjointLines_;
  // The joined lines get vertices of their own after the parts' (which
  // stay, unused, until Clear): a part may run backwards in its line.
  std::vector<Part> joined;
  for (const std::vector<std::size_t>& line : lines) {
    const std::size_t first = xy_.size() / 2;
    for (std::size_t vertex : line) {
      const double x = xy_[2 * vertex], y = xy_[2 * vertex + 1];
      xy_.push_back(x);
      xy_.push_back(y);
    }
    joined.push_back(Part{first, static_cast<uint32_t>(line.size()), kSection});
  }
  pending->lines = std::move(joined);
}

// Every call appends exactly one shape, even for a null or empty geometry, so shape indices follow
// the order of the calls.
void GeometryReader::Add(OGRGeometryH geometry) {
  // Set before any return, so that checks on a shape without vertices see an empty range and not
  // the previous shape's vertices.
  lastVertex_ = xy_.size() / 2;
  Shape shape{kNone, 0, parts_.size()};
  if (geometry == nullptr) {
    shapes_.push_back(shape);
    return;
  }
  if (OGR_G_IsEmpty(geometry)) {
    shape.kind = kEmpty;
    shapes_.push_back(shape);
    return;
  }
  OGRwkbGeometryType type = wkbFlatten(OGR_G_GetGeometryType(geometry));
  // The common case without the collecting detour.
  if (type == wkbLineString) {
    uint32_t count = 0;
    std::size_t first = AddVertices(geometry, &count);
    parts_.push_back(Part{first, count, kSection});
    // kLine promises exactly two vertices, which Build reads without looking at the count; any
    // other count becomes a polyline.
    shape.kind = count == 2 ? kLine : kPolyline;
    shape.partCount = 1;
    shapes_.push_back(shape);
    return;
  }
  Pending pending;
  bool unsupported = false;
  Collect(geometry, &pending, &unsupported);
  // The first kind found in the order areas, lines, points wins: a collection of one polygon and
  // three lines becomes a region of the polygon's rings.
  if (!pending.rings.empty()) {
    shape.kind = kRegion;
    shape.partCount = static_cast<uint32_t>(pending.rings.size());
    AddParts(pending.rings);
  } else if (!pending.lines.empty()) {
    if (pending.lines.size() > 1) JoinLines(&pending);
    // A multi-line of one two-vertex part is still a polyline: it came in
    // sections.
    shape.kind = kPolyline;
    shape.partCount = static_cast<uint32_t>(pending.lines.size());
    AddParts(pending.lines);
  } else if (!pending.points.empty()) {
    if (pending.points.size() > 1) ++firstPointOnly_;
    shape.kind = kPoint;
    shape.partCount = 1;
    parts_.push_back(Part{pending.points[0], 1, kSection});
  } else if (unsupported) {
    // Reached only when nothing usable was collected; an unsupported member beside a usable one
    // does not change the shape's kind or the count.
    shape.kind = kUnsupported;
    ++unsupported_;
  } else {
    shape.kind = kEmpty;
  }
  shapes_.push_back(shape);
}

// Looks at everything appended since the last Add began, in stored axis order, and reports the
// first vertex that fails. The bounds themselves count as inside.
bool GeometryReader::LastHasVertexOutside(double minX, double maxX, double minY, double maxY,
                                          double* x, double* y) const {
  for (std::size_t i = 2 * lastVertex_; i + 1 < xy_.size(); i += 2) {
    const double vx = xy_[i], vy = xy_[i + 1];
    // Written so that NaN fails every comparison and counts as outside.
    if (!(vx >= minX && vx <= maxX && vy >= minY && vy <= maxY)) {
      *x = vx;
      *y = vy;
      return true;
    }
  }
  return false;
}

// Each part is compared with its own first vertex, so two parts that each repeat one point are
// degenerate even if the points differ. A part of a single vertex is too. Shapes that are not
// lines give false.
bool GeometryReader::LastIsDegenerateLine() const {
  if (shapes_.empty()) return false;
  const Shape& shape = shapes_.back();
  if (shape.kind != kLine && shape.kind != kPolyline) return false;
  for (uint32_t p = 0; p < shape.partCount; ++p) {
    const Part& part = parts_[shape.firstPart + p];
    for (uint32_t v = 1; v < part.count; ++v) {
      const std::size_t a = part.firstVertex, b = part.firstVertex + v;
      if (xy_[2 * a] != xy_[2 * b] || xy_[2 * a + 1] != xy_[2 * b + 1]) return false;
    }
  }
  return true;
}

// Call it at most once per Add: lastVertex_ marks the start of the latest shape alone, and the
// vertices are cut back to it.
void GeometryReader::DropLast() {
  if (shapes_.empty()) return;
  const Shape& shape = shapes_.back();
  if (shape.kind == kUnsupported) --unsupported_;
  // The shape is still read here, so it must be popped last.
  parts_.resize(shape.firstPart);
  xy_.resize(2 * lastVertex_);
  shapes_.pop_back();
}

// Vertices with a non-finite coordinate are passed over. When false is returned the four outputs
// have not been written.
bool GeometryReader::Extent(double* minX, double* minY, double* maxX, double* maxY) const {
  bool any = false;
  for (std::size_t i = 0; i + 1 < xy_.size(); i += 2) {
    double x = xy_[i];
    double y = xy_[i + 1];
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    if (!any) {
      *minX = *maxX = x;
      *minY = *maxY = y;
      any = true;
      continue;
    }
    *minX = std::min(*minX, x);
    *maxX = std::max(*maxX, x);
    *minY = std::min(*minY, y);
    *maxY = std::max(*maxY, y);
  }
  return any;
}

// The same arithmetic as ToTable without counting clamped vertices, so that the collapse check
// does not count them a second time. With origin x 1000 and resolution 0.5, a real x of 1003 gives
// (1003 - 1000) / 0.5 = 6.
LPOINT GeometryReader::Quantize(std::size_t vertex, const CartesianFrame& frame) const {
  double tx = (xy_[2 * vertex] - frame.origin.x) / frame.resolution;
  double ty = (xy_[2 * vertex + 1] - frame.origin.y) / frame.resolution;
  return LPOINT{DoubleToLong(tx), DoubleToLong(ty)};
}

LPOINT GeometryReader::ToTable(std::size_t vertex, const CartesianFrame& frame) {
  double tx = (xy_[2 * vertex] - frame.origin.x) / frame.resolution;
  double ty = (xy_[2 * vertex + 1] - frame.origin.y) / frame.resolution;
  // The negated comparisons make NaN count as out of range too. A vertex counts once per
  // conversion, so building a shape twice counts it twice.
  if (!(std::fabs(tx) <= 2147483647.0) || !(std::fabs(ty) <= 2147483647.0)) ++clampedVertices_;
  return LPOINT{DoubleToLong(tx), DoubleToLong(ty)};
}

VertexList GeometryReader::Vertices(const Part& part, const CartesianFrame& frame) {
  VertexList vertices(part.count);
  for (uint32_t i = 0; i < part.count; ++i) vertices[i] = ToTable(part.firstVertex + i, frame);
  return vertices;
}

// Counts a line that has distinct real vertices but no length in the table. At origin 0 and
// resolution 1, the vertices (10.1, 5) and (10.3, 5) land on the same table point. A line that was
// already of zero length in the source is left out.
void GeometryReader::CheckCollapse(std::size_t index, const Shape& shape,
                                   const CartesianFrame& frame) {
  if (shape.kind != kLine && shape.kind != kPolyline) return;
  bool distinctReal = false;
  for (uint32_t p = 0; p < shape.partCount; ++p) {
    const Part& part = parts_[shape.firstPart + p];
    const LPOINT first = Quantize(part.firstVertex, frame);
    for (uint32_t v = 1; v < part.count; ++v) {
      const std::size_t a = part.firstVertex, b = part.firstVertex + v;
      if (xy_[2 * a] == xy_[2 * b] && xy_[2 * a + 1] == xy_[2 * b + 1]) continue;
      distinctReal = true;
      const LPOINT other = Quantize(b, frame);
      if (other.x != first.x || other.y != first.y) return;  // keeps a length
    }
  }
  if (!distinctReal) return;
  // The old value is tested, so the index is stored for the first collapsed line and kept after
  // that.
  if (collapsedLines_++ == 0) firstCollapsed_ = index;
}

// The index must be below size(), and the call must come before Clear.
VnGeometry* GeometryReader::Build(std::size_t index, const CartesianFrame& frame) {
  const Shape& shape = shapes_[index];
  CheckCollapse(index, shape, frame);
  // A shape without parts may have a firstPart equal to parts_.size(), which must not be indexed.
  const Part* parts = shape.partCount > 0 ? &parts_[shape.firstPart] : nullptr;
  switch (shape.kind) {
    case kNone:
    case kUnsupported:
      return nullptr;
    case kEmpty:
      return VnGeometry::MakeEmpty();
    case kPoint:
      return VnGeometry::MakePoint(ToTable(parts[0].firstVertex, frame));
    case kLine:
      return VnGeometry::MakeLine(ToTable(parts[0].firstVertex, frame),
                                  ToTable(parts[0].firstVertex + 1, frame));
    case kPolyline: {
      std::vector<VertexList> sections;
      sections.reserve(shape.partCount);
      for (uint32_t p = 0; p < shape.partCount; ++p) sections.push_back(Vertices(parts[p], frame));
      return VnGeometry::MakePolyline(std::move(sections));
    }
    case kRegion: {
      std::vector<Polygon> polygons;
      for (uint32_t p = 0; p < shape.partCount; ++p) {
        // Each outer ring opens a polygon and the holes after it join that one: outer, hole, hole,
        // outer gives two polygons, the first with two holes. The test for empty keeps back()
        // valid.
        if (parts[p].role == kOuter || polygons.empty()) {
          polygons.emplace_back();
          polygons.back().outer = Vertices(parts[p], frame);
        } else {
          polygons.back().holes.push_back(Vertices(parts[p], frame));
        }
      }
      return VnGeometry::MakeRegion(std::move(polygons));
    }
  }
  return nullptr;
}

// Swapping with empty vectors gives the memory back, whereas clear() would keep the capacity.
void GeometryReader::Clear() {
  std::vector<Shape>().swap(shapes_);
  std::vector<Part>().swap(parts_);
  std::vector<double>().swap(xy_);
}

// Call it after the last Build, or clamped vertices are missing from the lines. Each kind adds one
// line with its total, and none when its count is zero.
void GeometryReader::AddWarnings(const std::string& where,
                                 std::vector<std::string>* warnings) const {
  if (clampedVertices_ > 0) {
    warnings->push_back(where + ": " + std::to_string(clampedVertices_) +
                        " vertices lie outside the table's 32-bit range and were clamped; "
                        "choose a coarser resolution");
  }
  if (disjointLines_ > 0) {
    warnings->push_back(where + ": " + std::to_string(disjointLines_) +
                        " multi-line geometries have parts that do not join; each is placed "
                        "along the longest line its parts make (--strict refuses them)");
  }
  if (firstPointOnly_ > 0) {
    warnings->push_back(where + ": " + std::to_string(firstPointOnly_) +
                        " multi-point geometries were reduced to their first point");
  }
  if (unsupported_ > 0) {
    warnings->push_back(where + ": " + std::to_string(unsupported_) +
                        " geometries of a kind the table cannot hold were loaded without geometry");
  }
}

}  // namespace gis
