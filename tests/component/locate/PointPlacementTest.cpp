// Placing a house number along a line or polyline, and its move off the
// line. Expected points are worked out by hand on the linear test frame
// (1 table unit = 1 metre).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "host/DistanceUnits.h"
#include "platform/Geometry.h"
#include "tests/component/locate/LocateSupport.h"

namespace {

using namespace fixture;
using locate_test::Locator;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// A Find object needs a table; its one street only makes binding succeed.
class Placement : public ::testing::Test {
 protected:
  explicit Placement(const CartesianFrame& frame = LinearFrame())
      : table_({{"MAIN ST", Line{{0, 0}, {100, 0}}, 1, 99, 2, 100}}, frame), locator_(table_) {}

  void SetUp() override {
    ASSERT_NE(nullptr, locator_.find);
    find_ = locator_.find;
  }

  LPOINT Place(const VnGeometry* object, int32_t n, int32_t a, int32_t b, int32_t c, int32_t d) {
    LPOINT point{-777, -777};
    EXPECT_TRUE(
        find_->PlaceAddress(object, table_.converter(), n, a, b, c, d, find_->inset, &point));
    return point;
  }

  BlockCountGuard blocks_;
  FixtureTable table_;
  Locator locator_;
  FindImpl* find_ = nullptr;
};

class PlacementYDown : public Placement {
 protected:
  PlacementYDown() : Placement(YDownFrame()) {}
};

std::unique_ptr<VnGeometry> MakeLine(LPOINT start, LPOINT end) {
  return std::unique_ptr<VnGeometry>(VnGeometry::MakeLine(start, end));
}
std::unique_ptr<VnGeometry> MakePolyline(VertexList vertices) {
  return std::unique_ptr<VnGeometry>(VnGeometry::MakePolyline({std::move(vertices)}));
}

struct SideCase {
  int32_t n, a, b, c, d;
  int32_t side;
};

TEST_F(Placement, SideOfNumberTakesRangeAndParity) {
  // clang-format off
  const SideCase cases[] = {
      {10, 1, 99, 2, 100, 2},
      {11, 1, 99, 2, 100, 1},
      {1, 1, 99, 2, 100, 1},
      {99, 1, 99, 2, 100, 1},
      {2, 1, 99, 2, 100, 2},
      {100, 1, 99, 2, 100, 2},
      {101, 1, 99, 2, 100, 0},
      {0, 1, 99, 2, 100, 0},
      {50, 1, 99, 3, 101, 0},   // in both ranges, parity of neither
      {100, 1, 99, 100, 2, 2},  // descending range, bound included
      {-4, -10, -2, 0, 0, 1},   // negative even numbers
      {-3, -5, -1, 0, 0, 1},    // -3 is odd
      {-3, -5, -2, 0, 0, 0},    // ends of different parity hold nothing
      {7, 1, 9, 3, 11, 2},      // both sides qualify: the second wins
      {0, 0, 0, 0, 0, 2},
      {kMax, kMin + 1, kMax, 0, 0, 1},
      {kMin, kMin, kMax, 0, 0, 0},  // kMax is odd
      {kMin, 0, kMin, 2, 4, 1},
      {kMin, kMax, kMax, kMin, kMin, 2},
  };
  // clang-format on

  for (const SideCase& k : cases) {
    SCOPED_TRACE(::testing::Message()
                 << k.n << " with " << k.a << ".." << k.b << " and " << k.c << ".." << k.d);
    EXPECT_EQ(k.side, find_->SideOfNumber(k.n, k.a, k.b, k.c, k.d));
  }
}

struct PercentCase {
  double inset;
  int32_t side, n, a, b, c, d;
  double percent;
};

TEST_F(Placement, PositionPercentSpreadsASideBetweenTheInsets) {
  const PercentCase cases[] = {
      {15, 1, 1, 1, 99, 0, 0, 15.0},
      {15, 1, 99, 1, 99, 0, 0, 85.0},
      {15, 1, 50, 1, 99, 0, 0, 50.0},
      {15, 1, 99, 99, 1, 0, 0, 15.0},  // from-number at the start, also when larger
      {15, 1, 1, 99, 1, 0, 0, 85.0},
      {15, 1, 7, 7, 7, 0, 0, 50.0},
      {15, 2, 2, 1, 99, 2, 100, 15.0},  // side 2 reads the second pair
      {15, 2, 100, 1, 99, 2, 100, 85.0},
      {15, 2, 2, 1, 99, 100, 2, 85.0},
      {10, 1, 25, 0, 100, 0, 0, 30.0},
      {0, 1, 1, 1, 99, 0, 0, 0.0},
      {0, 1, 99, 1, 99, 0, 0, 100.0},
      {0, 1, 99, 99, 1, 0, 0, 0.0},
      {0, 1, 1, 99, 1, 0, 0, 100.0},
      {50, 1, 1, 1, 99, 0, 0, 50.0},
      {50, 1, 37, 1, 99, 0, 0, 50.0},
      {50, 2, 100, 1, 99, 2, 100, 50.0},
      {15, 3, 10, 1, 99, 2, 100, 50.0},  // no such side
      {15, 1, 200, 1, 99, 0, 0, 100.0},  // beyond the range: held at the end
      {15, 1, 200, 99, 1, 0, 0, 0.0},
      {15, 1, kMax, kMin, kMax, 0, 0, 85.0},  // a span of 2^32 - 1
      {15, 1, kMin, kMin, kMax, 0, 0, 15.0},
      {15, 1, kMax, kMax, kMin, 0, 0, 15.0},
      {15, 2, kMin, 0, 0, kMax, kMin, 85.0},
      {15, 1, 0, kMin, kMax, 0, 0, 50.0},
  };
  for (const PercentCase& k : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "inset " << k.inset << " side " << k.side << " n " << k.n << " of " << k.a
                 << ".." << k.b << " / " << k.c << ".." << k.d);
    EXPECT_NEAR(k.percent, find_->PositionPercent(k.side, k.n, k.a, k.b, k.c, k.d, k.inset),
                1e-6);
  }
}

enum Kind { eLine, ePolyline };

struct OnLineCase {
  const char* what;
  Kind kind;
  VertexList vertices;
  double inset;
  int32_t n, a, b, c, d;
  LPOINT point;
};

TEST_F(Placement, PointOnTheLineWithoutOffset) {
  // clang-format off
  const OnLineCase cases[] = {
      {"line at 25%", eLine, {{0, 0}, {1000, 0}}, 0, 50, 0, 200, 1, 1, {250, 0}},
      {"line at the from-inset", eLine, {{0, 0}, {1000, 0}}, 15, 1, 1, 99, 2, 100, {150, 0}},
      {"line at the to-inset", eLine, {{0, 0}, {1000, 0}}, 15, 99, 1, 99, 2, 100, {850, 0}},
      {"descending numbers", eLine, {{0, 0}, {1000, 0}}, 15, 1, 99, 1, 2, 100, {850, 0}},
      {"second side", eLine, {{0, 0}, {1000, 0}}, 0, 50, 1, 1, 0, 200, {250, 0}},
      {"drawn westwards", eLine, {{1000, 0}, {0, 0}}, 0, 50, 0, 200, 1, 1, {750, 0}},
      {"towards -x, -y", eLine, {{0, 0}, {-1000, -500}}, 0, 50, 0, 200, 1, 1, {-250, -125}},
      // A number in a range but of neither side's parity.
      {"parity miss", eLine, {{0, 0}, {1000, 0}}, 15, 50, 1, 99, 3, 101, {500, 0}},
      // Length 400: 50% is 200 along, 100 into the second segment.
      {"polyline 50%", ePolyline, {{0, 0}, {100, 0}, {100, 300}}, 0, 100, 0, 200, 1, 1, {100, 100}},
      // 25% is 100 along: the first segment is passed with rest 0.
      {"polyline 25%", ePolyline, {{0, 0}, {100, 0}, {100, 300}}, 0, 50, 0, 200, 1, 1, {100, 0}},
      {"polyline 100%", ePolyline, {{0, 0}, {100, 0}, {100, 300}}, 0, 200, 0, 200, 1, 1,
       {100, 300}},
      {"polyline 0%", ePolyline, {{0, 0}, {100, 0}, {100, 300}}, 0, 0, 0, 200, 1, 1, {0, 0}},
      {"polyline 75%", ePolyline, {{0, 0}, {100, 0}, {100, 300}}, 0, 150, 0, 200, 1, 1, {100, 200}},
      {"polyline -x, -y", ePolyline, {{0, 0}, {-100, 0}, {-100, -300}}, 0, 100, 0, 200, 1, 1,
       {-100, -100}},
      // Rest 1 on a segment of length 3: (1*2 + 1) / 3 = 1 and (1*1 + 1) / 3 = 0.
      {"rounding rest 1", ePolyline, {{0, 0}, {2, 1}}, 0, 2, 0, 6, 1, 1, {1, 0}},
      // Rest 2: (2*2 + 1) / 3 = 1 and (2*1 + 1) / 3 = 1, rounded half up.
      {"rounding rest 2", ePolyline, {{0, 0}, {2, 1}}, 0, 4, 0, 6, 1, 1, {1, 1}},
      {"rounding backwards", ePolyline, {{10, 10}, {8, 9}}, 0, 2, 0, 6, 1, 1, {9, 10}},
      {"zero-length passed", ePolyline, {{0, 0}, {100, 0}, {100, 0}, {100, 300}}, 0, 50, 0, 200,
       1, 1, {100, 0}},
  };
  // clang-format on

  find_->offset = 0.0;
  for (const OnLineCase& k : cases) {
    SCOPED_TRACE(k.what);
    find_->inset = k.inset;
    std::unique_ptr<VnGeometry> object =
        k.kind == eLine ? MakeLine(k.vertices[0], k.vertices[1]) : MakePolyline(k.vertices);
    ASSERT_TRUE(object);
    const LPOINT point = Place(object.get(), k.n, k.a, k.b, k.c, k.d);
    EXPECT_EQ(k.point.x, point.x);
    EXPECT_EQ(k.point.y, point.y);
  }
}

TEST_F(Placement, ObjectsWithoutSegmentsGiveTheirRepresentativePoint) {
  std::unique_ptr<VnGeometry> lone(VnGeometry::MakePolyline({{{40, 30}}}));
  std::unique_ptr<VnGeometry> point(VnGeometry::MakePoint({7, 8}));
  ASSERT_TRUE(lone && point);
  int count = -1;
  GetObjectInfo(lone.get(), eInfoSegmentCount, &count);
  ASSERT_EQ(0, count);
  for (const VnGeometry* object : {lone.get(), point.get()}) {
    const LPOINT expected = object->GetRepresentativePoint();
    const LPOINT placed = Place(object, 11, 1, 99, 2, 100);
    EXPECT_EQ(expected.x, placed.x);
    EXPECT_EQ(expected.y, placed.y);
  }
}

struct OffsetCase {
  const char* what;
  VertexList vertices;
  int32_t n;  // first side 1..101 (odd), second side 0..100 (even); inset 0
  LPOINT yUp;
  LPOINT yDown;
};

// Side 1 lies to the right of the way from start to end, side 2 to the left,
// both seen with real y growing upwards; the y-down frame flips table y.
const OffsetCase kOffsets[] = {
    {"eastwards, side 1", {{0, 0}, {100, 0}}, 51, {50, -10}, {50, 10}},
    {"eastwards, side 2", {{0, 0}, {100, 0}}, 50, {50, 10}, {50, -10}},
    {"westwards, side 1", {{100, 0}, {0, 0}}, 51, {50, 10}, {50, -10}},
    {"westwards, side 2", {{100, 0}, {0, 0}}, 50, {50, -10}, {50, 10}},
    {"up the table, side 1", {{0, 0}, {0, 100}}, 51, {10, 50}, {-10, 50}},
    {"up the table, side 2", {{0, 0}, {0, 100}}, 50, {-10, 50}, {10, 50}},
    // A 3-4-5 line: the right-hand normal is (4, -3) / 5.
    {"diagonal, side 1", {{0, 0}, {300, 400}}, 51, {158, 194}, {142, 206}},
    {"diagonal, side 2", {{0, 0}, {300, 400}}, 50, {142, 206}, {158, 194}},
    // 25% of 400 lands at the start of the third segment; it is the one the
    // move is taken from, not the zero-length one before it.
    {"past a zero-length segment", {{0, 0}, {100, 0}, {100, 0}, {100, 300}}, 51, {110, 0}, {90, 0}},
};

TEST_F(Placement, OffsetGoesToTheSideOfTheNumber) {
  find_->inset = 0.0;
  for (const OffsetCase& k : kOffsets) {
    SCOPED_TRACE(k.what);
    std::unique_ptr<VnGeometry> object =
        k.vertices.size() == 2 ? MakeLine(k.vertices[0], k.vertices[1]) : MakePolyline(k.vertices);
    const bool walk = k.vertices.size() > 2;
    const int32_t b = walk ? 201 : 101;  // the polyline spreads its side over 0..200
    const int32_t d = walk ? 200 : 100;
    find_->offset = 0.0;
    const LPOINT onLine = Place(object.get(), k.n, 1, b, 0, d);
    find_->offset = 10.0;
    const LPOINT moved = Place(object.get(), k.n, 1, b, 0, d);
    EXPECT_EQ(k.yUp.x, moved.x);
    EXPECT_EQ(k.yUp.y, moved.y);
    EXPECT_DOUBLE_EQ(10.0, std::hypot(moved.x - onLine.x, moved.y - onLine.y));
  }
}

TEST_F(PlacementYDown, OffsetSidesSwapWhenTableYRunsDown) {
  ASSERT_EQ(1, table_.converter()->GetOrientation() % 2);
  find_->inset = 0.0;
  for (const OffsetCase& k : kOffsets) {
    SCOPED_TRACE(k.what);
    std::unique_ptr<VnGeometry> object =
        k.vertices.size() == 2 ? MakeLine(k.vertices[0], k.vertices[1]) : MakePolyline(k.vertices);
    const bool walk = k.vertices.size() > 2;
    const int32_t b = walk ? 201 : 101;
    const int32_t d = walk ? 200 : 100;
    find_->offset = 0.0;
    const LPOINT onLine = Place(object.get(), k.n, 1, b, 0, d);
    find_->offset = 10.0;
    const LPOINT moved = Place(object.get(), k.n, 1, b, 0, d);
    EXPECT_EQ(k.yDown.x, moved.x);
    EXPECT_EQ(k.yDown.y, moved.y);
    EXPECT_DOUBLE_EQ(10.0, std::hypot(moved.x - onLine.x, moved.y - onLine.y));
  }
}

TEST_F(Placement, OffsetIsMeasuredInItsUnits) {
  std::unique_ptr<VnGeometry> line = MakeLine({0, 0}, {1000, 0});
  find_->inset = 0.0;
  find_->offset = 100.0;
  find_->offsetUnits = eUnitFoot;  // 30.48 m
  const LPOINT point = Place(line.get(), 51, 1, 101, 0, 100);
  EXPECT_EQ(500, point.x);
  EXPECT_EQ(-30, point.y);
}

// Reversing a segment and swapping its numbers and sides to match describes
// the same addresses: each must land in the same place, within rounding.
TEST_F(Placement, ReversedSegmentPlacesTheSameAddresses) {
  const VertexList shapes[] = {
      {{0, 0}, {300, 400}},
      {{0, 0}, {100, 0}, {100, 300}},
      {{5, 5}, {205, 55}, {205, 55}, {305, -145}},
  };
  for (const VertexList& forward : shapes) {
    const VertexList backward(forward.rbegin(), forward.rend());
    std::unique_ptr<VnGeometry> there =
        forward.size() == 2 ? MakeLine(forward[0], forward[1]) : MakePolyline(forward);
    std::unique_ptr<VnGeometry> back =
        backward.size() == 2 ? MakeLine(backward[0], backward[1]) : MakePolyline(backward);
    for (int32_t n : {1, 2, 10, 11, 50, 51, 77, 98, 99, 100}) {
      SCOPED_TRACE(::testing::Message() << forward.size() << " vertices, number " << n);
      // Forwards: first side 1..99, second 2..100. Backwards the old second
      // side is the right-hand one and runs from 100 down to 2.
      const LPOINT p = Place(there.get(), n, 1, 99, 2, 100);
      const LPOINT q = Place(back.get(), n, 100, 2, 99, 1);
      EXPECT_LE(std::hypot(p.x - q.x, p.y - q.y), 2.0)
          << "(" << p.x << ", " << p.y << ") against (" << q.x << ", " << q.y << ")";
    }
  }
}

// Coordinates and numbers at the ends of the 32-bit range: the sums and
// products need more than 32 bits (the sanitizer build catches overflow).
TEST_F(Placement, ExtremeCoordinatesAndNumbersStayInRange) {
  find_->offset = 0.0;
  find_->inset = 0.0;
  std::unique_ptr<VnGeometry> line = MakeLine({kMin, 0}, {kMax, 0});
  LPOINT point = Place(line.get(), kMax, kMin + 1, kMax, 0, 0);
  EXPECT_EQ(kMax, point.x);
  EXPECT_EQ(0, point.y);

  // Length 2 * (2^32 - 1): beyond 32 bits. Half way is the far corner.
  std::unique_ptr<VnGeometry> corner = MakePolyline({{kMin, kMin}, {kMax, kMin}, {kMax, kMax}});
  point = Place(corner.get(), 100, 0, 200, 1, 1);
  EXPECT_EQ(kMax, point.x);
  EXPECT_EQ(kMin, point.y);
  // A quarter of the way, 2^31 - 0.5 along, is rounded to 2^31: past the
  // middle of the first leg by half a unit, so its point lies at x = 0.
  point = Place(corner.get(), 50, 0, 200, 1, 1);
  EXPECT_EQ(0, point.x);
  EXPECT_EQ(kMin, point.y);
  // Three quarters: 2^31 into the second leg.
  point = Place(corner.get(), 150, 0, 200, 1, 1);
  EXPECT_EQ(kMax, point.x);
  EXPECT_EQ(0, point.y);

  // A move off a line at the edge of the range stays inside it.
  find_->offset = 10.0;
  std::unique_ptr<VnGeometry> edge = MakeLine({0, kMin}, {1000, kMin});
  point = Place(edge.get(), 51, 1, 101, 0, 100);
  EXPECT_EQ(500, point.x);
  EXPECT_GE(point.y, kMin);
}

}  // namespace
