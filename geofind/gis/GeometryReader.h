// Reads OGR geometries in one pass over a layer, keeping their real
// coordinates compactly until the table frame is known (its origin comes
// from the extent of what was read), then builds platform geometries.
// Internal to the GIS host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <ogr_api.h>

#include "memhost/CartesianConverter.h"
#include "platform/Geometry.h"

namespace gis {

class GeometryReader {
 public:
  // `swapAxes`: the source's x is northing or latitude.
  explicit GeometryReader(bool swapAxes);

  // Keeps `geometry` (null: none) as the next shape. Curves are made
  // linear; collections keep their most telling kind (areas, then lines,
  // then the first point). The parts of a multi-line are joined where their
  // ends meet (geofind/gis/LineJoin.h); when they do not all join, the longest line
  // they make comes first and disjointLines() counts the shape.
  void Add(OGRGeometryH geometry);
  std::size_t size() const { return shapes_.size(); }

  // Checks of the shape added last, so that the loader can refuse or skip
  // its feature: a vertex whose x or y is not finite or lies outside
  // [minX, maxX] x [minY, maxY] (into *x, *y); a line without two distinct
  // vertices.
  bool LastHasVertexOutside(double minX, double maxX, double minY, double maxY, double* x,
                            double* y) const;
  bool LastIsDegenerateLine() const;
  // Forgets the shape added last.
  void DropLast();
  uint64_t disjointLines() const { return disjointLines_; }
  // Lines whose distinct vertices all fell on one table point in the
  // geometries built so far (the resolution is too coarse for them), and the
  // index of the first.
  uint64_t collapsedLines() const { return collapsedLines_; }
  std::size_t firstCollapsed() const { return firstCollapsed_; }

  // The extent of every vertex kept; false when there is none.
  bool Extent(double* minX, double* minY, double* maxX, double* maxY) const;

  // A new geometry (owned by the caller) for shape `index` in table units
  // of `frame`: a point; a line (a line string of two vertices) or polyline
  // (more, repeated vertices kept); a polyline with one section per part of
  // a multi-line as joined at Add; a region. Null for no geometry or a kind
  // the table cannot hold; an empty object for an empty geometry.
  VnGeometry* Build(std::size_t index, const CartesianFrame& frame);

  // Frees the kept coordinates.
  void Clear();

  // Lines about what was clamped, cut or dropped.
  void AddWarnings(const std::string& where, std::vector<std::string>* warnings) const;

 private:
  enum Kind : uint8_t { kNone, kEmpty, kPoint, kLine, kPolyline, kRegion, kUnsupported };
  enum Role : uint8_t { kSection, kOuter, kHole };
  struct Shape {
    Kind kind;
    uint32_t partCount;
    std::size_t firstPart;
  };
  struct Part {
    std::size_t firstVertex;  // index into xy_ / 2
    uint32_t count;
    Role role;
  };
  struct Pending {
    std::vector<Part> lines, rings;
    std::vector<std::size_t> points;  // vertex indices
  };

  std::size_t AddVertices(OGRGeometryH geometry, uint32_t* count);
  void Collect(OGRGeometryH geometry, Pending* pending, bool* unsupported);
  void AddParts(const std::vector<Part>& parts);
  VertexList Vertices(const Part& part, const CartesianFrame& frame);
  LPOINT ToTable(std::size_t vertex, const CartesianFrame& frame);
  LPOINT Quantize(std::size_t vertex, const CartesianFrame& frame) const;

  bool swapAxes_;
  std::vector<Shape> shapes_;
  std::vector<Part> parts_;
  std::vector<double> xy_;  // x, y of every vertex, x easting or longitude
  std::vector<double> xs_;  // scratch for OGR_G_GetPoints
  std::vector<double> ys_;
  void JoinLines(Pending* pending);
  void CheckCollapse(std::size_t index, const Shape& shape, const CartesianFrame& frame);

  std::size_t lastVertex_ = 0;  // first vertex of the shape added last
  uint64_t disjointLines_ = 0;
  uint64_t collapsedLines_ = 0;
  std::size_t firstCollapsed_ = 0;
  uint64_t clampedVertices_ = 0;
  uint64_t firstPointOnly_ = 0;
  uint64_t unsupported_ = 0;
};

}  // namespace gis
