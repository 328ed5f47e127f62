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
  // then the first point).
  void Add(OGRGeometryH geometry);
  std::size_t size() const { return shapes_.size(); }

  // The extent of every vertex kept; false when there is none.
  bool Extent(double* minX, double* minY, double* maxX, double* maxY) const;

  // A new geometry (owned by the caller) for shape `index` in table units
  // of `frame`: a point; a line (a line string of two vertices) or polyline
  // (more, repeated vertices kept); a polyline with one section per part of
  // a multi-line, never joined; a region. Null for no geometry or a kind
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

  bool swapAxes_;
  std::vector<Shape> shapes_;
  std::vector<Part> parts_;
  std::vector<double> xy_;  // x, y of every vertex, x easting or longitude
  std::vector<double> xs_;  // scratch for OGR_G_GetPoints
  std::vector<double> ys_;
  uint64_t clampedVertices_ = 0;
  uint64_t firstPointOnly_ = 0;
  uint64_t unsupported_ = 0;
};

}  // namespace gis
