// The platform's concrete geometry, for hosts that build objects.
#pragma once

#include <memory>
#include <vector>

#include "host/GeoObject.h"
#include "host/Memory.h"

typedef std::vector<LPOINT> VertexList;

// A polygon of a region: the outer ring and its holes. Rings need not be
// closed; the last vertex joins the first.
struct Polygon {
  VertexList outer;
  std::vector<VertexList> holes;
};

class VnGeometry final : public GeoObject, public FallocObject {
 public:
  ~VnGeometry() override;

  // Builders; each returns a new object owned by the caller.
  static VnGeometry* MakeEmpty();
  static VnGeometry* MakePoint(LPOINT point);
  static VnGeometry* MakeLine(LPOINT start, LPOINT end);
  // One section per part; repeated vertices are kept.
  static VnGeometry* MakePolyline(std::vector<VertexList> sections);
  static VnGeometry* MakeRegion(std::vector<Polygon> polygons);

  int GetType() const override;
  LRECT GetBounds() const override;
  LPOINT GetRepresentativePoint() const override;
  double GetLength(CoordConverter* converter, int unit) const override;
  bool GetVertices(int section, int first, LPOINT* out, int count) const override;
  void SetPoint(LPOINT point) override;
  LPOINT GetStartPoint() const override;
  LPOINT GetEndPoint() const override;
  void ForEachSegment(SegmentVisitor visit, void* context) const override;

  // Sections: the vertices of a point, line or polyline; for a region every
  // ring, each outer ring followed by its holes.
  const std::vector<VertexList>& sections() const { return sections_; }
  const std::vector<Polygon>& polygons() const;

  // True when a region holds `point`: inside an outer ring and not inside one
  // of its holes, boundaries included. False for other kinds.
  bool Contains(LPOINT point) const;

  VnGeometry* Copy() const;

 private:
  VnGeometry() = default;
  void ComputeBounds();

  // Fields ordered to pack: a table holds one object per segment. Only
  // regions have polygons, so the others carry a null pointer, not an empty
  // vector.
  void SetPolygons(std::vector<Polygon> polygons);  // throws std::bad_alloc
  struct RegionShape;  // a region's polygons and the bands of its large rings
  std::vector<VertexList> sections_;
  std::unique_ptr<RegionShape> region_;
  LRECT bounds_{0, 0, 0, 0};
  int type_ = eObjNone;
};
