#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "host/VnTable.h"
#include "platform/Geometry.h"
#include "LiveBlocks.h"

namespace {

using platform_test::LiveBlockCheck;

struct GeometryDeleter {
  void operator()(GeoObject* g) const { delete g; }
};
typedef std::unique_ptr<GeoObject, GeometryDeleter> GeometryPtr;

// Points compare and print as (x, y) pairs.
typedef std::pair<int32_t, int32_t> XY;
XY P(const LPOINT& p) { return XY(p.x, p.y); }

VertexList Box(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  return VertexList{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

TEST(RepresentativePoint, LinesHalfwayAlongTheirLength) {
  const struct {
    const char* name;
    std::vector<VertexList> sections;
    LPOINT expected;
  } cases[] = {
      {"horizontal", {{{0, 0}, {10, 0}}}, {5, 0}},
      // Length 5, halfway (1.5, 2): 1.5 rounds away from zero.
      {"3-4-5", {{{0, 0}, {3, 4}}}, {2, 2}},
      {"corner at the half", {{{0, 0}, {10, 0}, {10, 10}}}, {10, 0}},
      {"uneven parts", {{{0, 0}, {2, 0}, {2, 18}}}, {2, 8}},
      // 4 + 12 = 16; the gap between the sections is no length, so the half
      // (8) lies 4 units into the second section.
      {"two sections", {{{0, 0}, {4, 0}}, {{100, 0}, {100, 12}}}, {100, 4}},
      {"repeated vertex", {{{5, 5}, {5, 5}, {5, 15}}}, {5, 10}},
      {"no length", {{{7, 8}, {7, 8}}}, {7, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GeometryPtr line(VnGeometry::MakePolyline(c.sections));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(P(line->GetRepresentativePoint()), P(c.expected));
  }
  GeometryPtr segment(VnGeometry::MakeLine({-10, 4}, {10, -4}));
  EXPECT_EQ(segment->GetType(), eObjLine);
  EXPECT_EQ(P(segment->GetRepresentativePoint()), XY(0, 0));
  GeometryPtr point(VnGeometry::MakePoint({3, -4}));
  EXPECT_EQ(P(point->GetRepresentativePoint()), XY(3, -4));
  GeometryPtr empty(VnGeometry::MakeEmpty());
  EXPECT_EQ(P(empty->GetRepresentativePoint()), XY(0, 0));
}

TEST(RepresentativePoint, RegionCentroidOrWidestMiddleChord) {
  const struct {
    const char* name;
    std::vector<Polygon> polygons;
    LPOINT expected;
  } cases[] = {
      {"square", {{Box(0, 0, 10, 10), {}}}, {5, 5}},
      // Clockwise ring, same square.
      {"clockwise", {{{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {}}}, {5, 5}},
      // Thin L: arms 100x10 (area 1000, centre (50, 5)) and 10x90 (900,
      // (5, 55)); centroid (28.7, 28.7) lies in the empty corner. The middle
      // line y = 50 crosses only the upright arm, x 0..10.
      {"thin L",
       {{{{0, 0}, {100, 0}, {100, 10}, {10, 10}, {10, 100}, {0, 100}}, {}}},
       {5, 50}},
      // A square with a square hole at its centroid: y = 15 gives the
      // stretches 0..10 and 20..30, equally wide; the first is taken.
      {"hole at the centroid", {{Box(0, 0, 30, 30), {Box(10, 10, 20, 20)}}}, {5, 15}},
      // U opening upwards: base 0..30 x 0..10 (300, (15, 5)), arms 0..10 and
      // 20..30 x 10..40 (300 each, (5, 25) and (25, 25)); centroid (15, 18.3)
      // lies in the gap. y = 20 crosses both arms, 10 wide each.
      {"U",
       {{{{0, 0}, {30, 0}, {30, 40}, {20, 40}, {20, 10}, {10, 10}, {10, 40}, {0, 40}}, {}}},
       {5, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GeometryPtr region(VnGeometry::MakeRegion(c.polygons));
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(P(region->GetRepresentativePoint()), P(c.expected));
  }
}

TEST(RegionContains, HolesAndBoundariesWithExactArithmetic) {
  GeometryPtr holed(VnGeometry::MakeRegion({{Box(0, 0, 30, 30), {Box(10, 10, 20, 20)}}}));
  GeometryPtr triangle(VnGeometry::MakeRegion({{{{0, 0}, {10, 0}, {0, 10}}, {}}}));
  GeometryPtr diamond(VnGeometry::MakeRegion({{{{10, 0}, {20, 10}, {10, 20}, {0, 10}}, {}}}));
  GeometryPtr twoSquares(
      VnGeometry::MakeRegion({{Box(0, 0, 10, 10), {}}, {Box(100, 100, 110, 110), {}}}));
  // The whole int32 plane's lower-left half: the hypotenuse is x + y = -1.
  // Products of these coordinates overflow 64 bits.
  const int32_t lo = INT32_MIN, hi = INT32_MAX;
  GeometryPtr huge(VnGeometry::MakeRegion({{{{lo, lo}, {hi, lo}, {lo, hi}}, {}}}));
  // From (lo + 1, 0) the ray meets the right edge; (x - hi) * dy there is
  // about -2^64.
  GeometryPtr plane(VnGeometry::MakeRegion({{Box(lo, lo, hi, hi), {}}}));
  const struct {
    const char* name;
    const GeoObject* region;
    LPOINT point;
    bool inside;
  } cases[] = {
      {"in the ring", holed.get(), {5, 5}, true},
      {"in the hole", holed.get(), {15, 15}, false},
      {"on the hole's edge", holed.get(), {10, 15}, true},
      {"on the hole's corner", holed.get(), {20, 20}, true},
      {"outer corner", holed.get(), {0, 0}, true},
      {"outer edge", holed.get(), {30, 15}, true},
      {"just outside", holed.get(), {31, 15}, false},
      {"on the diagonal", triangle.get(), {5, 5}, true},
      {"past the diagonal", triangle.get(), {6, 5}, false},
      {"before the diagonal", triangle.get(), {4, 5}, true},
      // Rays to +x through vertices (20, 10) and (0, 10): counted once.
      {"ray through a vertex", diamond.get(), {5, 10}, true},
      {"ray through two vertices", diamond.get(), {-5, 10}, false},
      {"ray along the top vertex", diamond.get(), {5, 20}, false},
      {"second polygon", twoSquares.get(), {105, 101}, true},
      {"between polygons", twoSquares.get(), {50, 50}, false},
      {"huge: on the hypotenuse", huge.get(), {-1, 0}, true},
      {"huge: just beyond it", huge.get(), {0, 0}, false},
      {"huge: inside", huge.get(), {-1, -1}, true},
      {"huge: far corner", huge.get(), {lo, hi}, true},
      {"huge: opposite corner", huge.get(), {hi, hi}, false},
      {"whole plane: near its left edge", plane.get(), {lo + 1, 0}, true},
      {"whole plane: its right edge", plane.get(), {hi, 5}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(static_cast<const VnGeometry*>(c.region)->Contains(c.point), c.inside);
  }
  GeometryPtr line(VnGeometry::MakePolyline({Box(0, 0, 10, 10)}));
  EXPECT_FALSE(static_cast<VnGeometry*>(line.get())->Contains({5, 5}));
}

// Every edge of `ring` cut into `pieces` collinear parts: the same region,
// with enough vertices that its point tests go through the ring's bands.
VertexList Subdivided(const VertexList& ring, int32_t pieces) {
  VertexList out;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const LPOINT a = ring[i], b = ring[(i + 1) % ring.size()];
    for (int32_t k = 0; k < pieces; ++k) {
      out.push_back({a.x + (b.x - a.x) * k / pieces, a.y + (b.y - a.y) * k / pieces});
    }
  }
  return out;
}

TEST(RegionContains, LargeRingsAnswerAsTheirFewVertexForm) {
  // Edges of slopes 0, 1, -1 and vertical, so that every cut lands on a
  // whole coordinate and the two forms are exactly the same set.
  const VertexList star = {{0, 0},   {40, 0},  {40, 40}, {80, 0},  {120, 0}, {120, 40},
                           {80, 80}, {120, 120}, {80, 120}, {40, 80}, {0, 120}, {40, 40}};
  // A comb of long teeth: every tooth spans the whole height, the case where
  // bands would each hold most edges.
  VertexList comb = {{0, 0}};
  for (int32_t t = 0; t < 10; ++t) {
    comb.push_back({t * 8 + 4, 100});
    comb.push_back({t * 8 + 8, 0});
  }
  const VertexList hole = Box(50, 50, 70, 70);
  const struct {
    const char* name;
    Polygon few;
    int32_t pieces;
  } cases[] = {
      {"star", {star, {}}, 8},
      {"star with a hole", {star, {hole}}, 8},
      {"comb", {comb, {}}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Polygon many{Subdivided(c.few.outer, c.pieces), {}};
    for (const VertexList& h : c.few.holes) many.holes.push_back(Subdivided(h, c.pieces));
    ASSERT_GE(many.outer.size(), 64u);
    GeometryPtr small(VnGeometry::MakeRegion({c.few}));
    GeometryPtr large(VnGeometry::MakeRegion({many}));
    GeometryPtr copy(static_cast<VnGeometry*>(large.get())->Copy());
    ASSERT_NE(copy, nullptr);
    int inside = 0;
    // Every whole point of the bounds and a margin: vertices, edges, the
    // hole's boundary, the rays through vertices.
    for (int32_t y = -2; y <= 122; ++y) {
      for (int32_t x = -2; x <= 162; ++x) {
        const bool expected = static_cast<const VnGeometry*>(small.get())->Contains({x, y});
        ASSERT_EQ(static_cast<const VnGeometry*>(large.get())->Contains({x, y}), expected)
            << x << ", " << y;
        ASSERT_EQ(static_cast<const VnGeometry*>(copy.get())->Contains({x, y}), expected)
            << x << ", " << y;
        inside += expected;
      }
    }
    EXPECT_GT(inside, 1000);  // the grid met the region, not only the space around it
  }
}

struct Walk {
  std::vector<std::pair<LPOINT, LPOINT>> segments;
  std::size_t stopAfter = 1000;
  const GeoObject* inner = nullptr;  // walked inside every outer visit
  Walk* innerWalk = nullptr;
  bool pointersHeld = true;
};

bool Record(const LPOINT* start, const LPOINT* end, void* context) {
  Walk* walk = static_cast<Walk*>(context);
  const LPOINT s = *start, e = *end;
  if (walk->inner != nullptr) {
    walk->inner->ForEachSegment(Record, walk->innerWalk);
    if (P(*start) != P(s) || P(*end) != P(e)) walk->pointersHeld = false;
  }
  walk->segments.push_back({*start, *end});
  return walk->segments.size() < walk->stopAfter;
}

TEST(SegmentWalk, OrderClosingSegmentsStopAndNesting) {
  // Open outer ring, closed hole: the outer ring gets its closing segment,
  // the hole none beyond its own.
  GeometryPtr region(VnGeometry::MakeRegion(
      {{{{0, 0}, {10, 0}, {10, 10}}, {{{2, 2}, {3, 2}, {3, 3}, {2, 2}}}}}));
  Walk walk;
  region->ForEachSegment(Record, &walk);
  const std::vector<std::pair<LPOINT, LPOINT>> expected = {
      {{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 0}},
      {{2, 2}, {3, 2}},  {{3, 2}, {3, 3}},    {{3, 3}, {2, 2}}};
  ASSERT_EQ(walk.segments.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(P(walk.segments[i].first), P(expected[i].first));
    EXPECT_EQ(P(walk.segments[i].second), P(expected[i].second));
  }

  // A polyline's sections are never closed or joined.
  GeometryPtr polyline(VnGeometry::MakePolyline({{{0, 0}, {1, 0}, {1, 1}}, {{5, 5}, {6, 5}}}));
  Walk lines;
  polyline->ForEachSegment(Record, &lines);
  ASSERT_EQ(lines.segments.size(), 3u);
  EXPECT_EQ(P(lines.segments[2].first), XY(5, 5));

  Walk stopped;
  stopped.stopAfter = 2;
  polyline->ForEachSegment(Record, &stopped);
  EXPECT_EQ(stopped.segments.size(), 2u);

  // A walk inside a walk: every inner walk sees all of the inner object and
  // the outer pointers still hold their points afterwards.
  Walk innerWalk;
  Walk outer;
  outer.inner = region.get();
  outer.innerWalk = &innerWalk;
  polyline->ForEachSegment(Record, &outer);
  EXPECT_EQ(outer.segments.size(), 3u);
  EXPECT_EQ(innerWalk.segments.size(), 3 * expected.size());
  EXPECT_TRUE(outer.pointersHeld);

  Walk none;
  GeometryPtr point(VnGeometry::MakePoint({1, 1}));
  point->ForEachSegment(Record, &none);
  EXPECT_TRUE(none.segments.empty());
}

// A geometry of another library: five vertices in section 0, reachable only
// through the interface.
class ForeignLine : public GeoObject {
 public:
  int GetType() const override { return eObjPolyline; }
  LRECT GetBounds() const override { return LRECT{0, 0, 4, 0}; }
  LPOINT GetRepresentativePoint() const override { return LPOINT{2, 0}; }
  double GetLength(CoordConverter*, int) const override { return 4.0; }
  bool GetVertices(int section, int first, LPOINT* out, int count) const override {
    if (section != 0 || first < 0 || count < 0 || first + count > 5) return false;
    for (int i = 0; i < count; ++i) out[i] = LPOINT{first + i, 0};
    return true;
  }
  void SetPoint(LPOINT) override {}
  LPOINT GetStartPoint() const override { return LPOINT{0, 0}; }
  LPOINT GetEndPoint() const override { return LPOINT{4, 0}; }
  void ForEachSegment(SegmentVisitor, void*) const override {}
};

TEST(SegmentCountInfo, FirstSectionSegments) {
  GeometryPtr polyline(
      VnGeometry::MakePolyline({{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {{9, 9}, {9, 8}}}));
  GeometryPtr line(VnGeometry::MakeLine({0, 0}, {1, 1}));
  GeometryPtr empty(VnGeometry::MakePolyline({}));
  GeometryPtr point(VnGeometry::MakePoint({1, 1}));
  GeometryPtr square(VnGeometry::MakeRegion({{Box(0, 0, 1, 1), {}}}));
  ForeignLine foreign;
  const struct {
    const char* name;
    const GeoObject* object;
    int expected;
  } cases[] = {
      {"polyline", polyline.get(), 3}, {"line", line.get(), 1},   {"empty", empty.get(), 0},
      {"point", point.get(), 0},       {"region", square.get(), 3}, {"foreign", &foreign, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int count = -1;
    EXPECT_TRUE(GetObjectInfo(c.object, eInfoSegmentCount, &count));
    EXPECT_EQ(count, c.expected);
  }
  int count = -1;
  EXPECT_FALSE(GetObjectInfo(polyline.get(), static_cast<eObjectInfo>(771), &count));
  EXPECT_FALSE(GetObjectInfo(nullptr, eInfoSegmentCount, &count));
  EXPECT_FALSE(GetObjectInfo(polyline.get(), eInfoSegmentCount, nullptr));
}

TEST(VertexAccess, ConsecutiveVerticesOfOneSection) {
  GeometryPtr polyline(VnGeometry::MakePolyline({{{0, 0}, {1, 1}, {2, 2}}, {{7, 7}}}));
  LPOINT out[2] = {{-1, -1}, {-1, -1}};
  ASSERT_TRUE(polyline->GetVertices(0, 1, out, 2));
  EXPECT_EQ(P(out[0]), XY(1, 1));
  EXPECT_EQ(P(out[1]), XY(2, 2));
  LPOINT untouched[2] = {{-1, -1}, {-1, -1}};
  EXPECT_FALSE(polyline->GetVertices(0, 2, untouched, 2));  // one past the end
  EXPECT_FALSE(polyline->GetVertices(2, 0, untouched, 1));
  EXPECT_FALSE(polyline->GetVertices(0, -1, untouched, 1));
  EXPECT_FALSE(polyline->GetVertices(0, 2147483647, untouched, 2));
  EXPECT_EQ(P(untouched[0]), XY(-1, -1));
  ASSERT_TRUE(polyline->GetVertices(1, 0, out, 1));
  EXPECT_EQ(P(out[0]), XY(7, 7));
  EXPECT_EQ(P(polyline->GetStartPoint()), XY(0, 0));
  EXPECT_EQ(P(polyline->GetEndPoint()), XY(2, 2));
}

// Measures in table units times the unit code, in Manhattan distance, so a
// sum shows which segments were measured and with which unit.
class ManhattanConverter : public CoordConverter {
 public:
  bool MovePointToDistance(const DPOINT*, DPOINT*, double, int, int32_t, int, int) override {
    return false;
  }
  bool FromOutputPoint(const DPOINT*, LPOINT*, int, const COORDBLOCK*) override { return false; }
  bool ToOutputPoint(const LPOINT*, DPOINT*, int, COORDBLOCK*) override { return false; }
  int32_t GetDistanceContext() override { return 0; }
  bool RealToTable(const DPOINT*, LPOINT*, int) override { return false; }
  bool TableToReal(const LPOINT*, DPOINT*, int) override { return false; }
  int GetOrientation() override { return 0; }
  double GetDistance(const LPOINT* a, const LPOINT* b, int unit, int) override {
    return (std::abs(b->x - a->x) + std::abs(b->y - a->y)) * static_cast<double>(unit);
  }
};

TEST(GeometryMeasures, LengthAndBounds) {
  ManhattanConverter converter;
  GeometryPtr square(VnGeometry::MakeRegion({{Box(0, 0, 10, 10), {}}}));
  GeometryPtr polyline(VnGeometry::MakePolyline({{{0, 0}, {3, 4}}, {{-2, 9}, {-2, 1}}}));
  GeometryPtr point(VnGeometry::MakePoint({5, 5}));
  EXPECT_DOUBLE_EQ(square->GetLength(&converter, 1), 40.0);  // the outline, closing side included
  EXPECT_DOUBLE_EQ(polyline->GetLength(&converter, 2), 30.0);  // (7 + 8) * 2
  EXPECT_DOUBLE_EQ(polyline->GetLength(nullptr, 7), 0.0);
  EXPECT_DOUBLE_EQ(point->GetLength(&converter, 7), 0.0);

  LRECT bounds = polyline->GetBounds();
  EXPECT_EQ(bounds.xmin, -2);
  EXPECT_EQ(bounds.ymin, 0);
  EXPECT_EQ(bounds.xmax, 3);
  EXPECT_EQ(bounds.ymax, 9);
  GeometryPtr empty(VnGeometry::MakeRegion({}));
  bounds = empty->GetBounds();
  EXPECT_EQ(bounds.xmin | bounds.ymin | bounds.xmax | bounds.ymax, 0);
}

TEST(GeometryCreate, EmptyKindsAndIndependentCopies) {
  LiveBlockCheck blocks;
  const OBJECT_TYPE kinds[] = {eObjNone, eObjPoint, eObjLine, eObjPolyline, eObjRegion};
  for (OBJECT_TYPE kind : kinds) {
    SCOPED_TRACE(kind);
    GeometryPtr made(GeoObject::Create(kind));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetType(), kind);
    EXPECT_EQ(P(made->GetRepresentativePoint()), XY(0, 0));
  }
  EXPECT_EQ(GeoObject::Create(static_cast<OBJECT_TYPE>(3)), nullptr);

  GeometryPtr point(GeoObject::Create(eObjPoint));
  point->SetPoint({4, -6});
  EXPECT_EQ(P(point->GetStartPoint()), XY(4, -6));
  EXPECT_EQ(point->GetBounds().ymin, -6);
  GeometryPtr copy(GeoObject::Create(point.get()));
  ASSERT_NE(copy, nullptr);
  point->SetPoint({1, 1});
  EXPECT_EQ(P(copy->GetStartPoint()), XY(4, -6));

  GeometryPtr region(VnGeometry::MakeRegion({{Box(0, 0, 30, 30), {Box(10, 10, 20, 20)}}}));
  GeometryPtr regionCopy(GeoObject::Create(region.get()));
  ASSERT_NE(regionCopy, nullptr);
  region.reset();
  EXPECT_FALSE(static_cast<VnGeometry*>(regionCopy.get())->Contains({15, 15}));
  EXPECT_TRUE(static_cast<VnGeometry*>(regionCopy.get())->Contains({5, 15}));

  ForeignLine foreign;
  EXPECT_EQ(GeoObject::Create(&foreign), nullptr);
  EXPECT_EQ(GeoObject::Create(static_cast<const GeoObject*>(nullptr)), nullptr);

  // SetPoint moves points only.
  GeometryPtr line(VnGeometry::MakeLine({0, 0}, {2, 2}));
  line->SetPoint({9, 9});
  EXPECT_EQ(P(line->GetStartPoint()), XY(0, 0));
  point.reset();
  copy.reset();
  regionCopy.reset();
  line.reset();
  EXPECT_EQ(blocks.Leaked(), 0);
}

}  // namespace
