// Crossings of two straight segments, worked out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "locate/SegmentCrossing.h"

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

struct CrossingCase {
  const char* what;
  LPOINT a, b, c, d;
  bool meets;
  LPOINT point;  // expected when they meet
};

void PrintTo(const CrossingCase& k, std::ostream* out) { *out << k.what; }

class SegmentCrossing : public ::testing::TestWithParam<CrossingCase> {};

TEST_P(SegmentCrossing, FindsThePointOrRefuses) {
  const CrossingCase& k = GetParam();
  LPOINT point{-777, -777};
  ASSERT_EQ(k.meets, IntersectSegments(k.a, k.b, k.c, k.d, &point));
  if (k.meets) {
    EXPECT_EQ(k.point.x, point.x);
    EXPECT_EQ(k.point.y, point.y);
  }
}

const CrossingCase kCrossings[] = {
    {"Diagonals", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true, {5, 5}},
    {"SecondVertical", {0, 0}, {10, 0}, {5, -5}, {5, 5}, true, {5, 0}},
    {"FirstVertical", {5, -5}, {5, 5}, {0, 0}, {10, 0}, true, {5, 0}},
    {"FirstVerticalSloped", {4, 0}, {4, 10}, {0, 0}, {8, 8}, true, {4, 4}},
    {"SharedStartOfSecond", {0, 0}, {10, 10}, {10, 10}, {20, 0}, true, {10, 10}},
    {"SharedEndOfSecond", {0, 0}, {10, 10}, {20, 0}, {0, 0}, true, {0, 0}},
    // Shared end points are taken as they are, even of collinear segments.
    {"SharedEndCollinear", {0, 0}, {10, 0}, {10, 0}, {20, 0}, true, {10, 0}},
    // a does not lie within 5..20 and b does.
    {"CollinearOverlap", {0, 0}, {10, 0}, {5, 0}, {20, 0}, true, {10, 0}},
    // Neither a nor b lies within 2..4 of the other, so c comes first.
    {"CollinearContained", {0, 0}, {10, 5}, {4, 2}, {2, 1}, true, {4, 2}},
    // a.y = 0 is outside 5..20, b.y = 10 is inside.
    {"BothVertical", {3, 0}, {3, 10}, {3, 5}, {3, 20}, true, {3, 10}},
    {"BothVerticalSecondInside", {3, 0}, {3, 10}, {3, 8}, {3, 2}, true, {3, 8}},
    {"Parallel", {0, 0}, {10, 10}, {0, 1}, {10, 11}, false, {0, 0}},
    // The lines cross near (2.2, 2.2), outside the second segment.
    {"CrossingOutsideSecond", {0, 0}, {4, 4}, {10, 0}, {3, 2}, false, {0, 0}},
    {"RectanglesApart", {0, 0}, {2, 2}, {10, 0}, {5, 5}, false, {0, 0}},
    {"RectanglesApartInY", {0, 0}, {10, 1}, {0, 5}, {10, 6}, false, {0, 0}},
    {"ExtremeAxes", {0, kMin}, {0, kMax}, {kMin, 0}, {kMax, 0}, true, {0, 0}},
    {"ExtremeThroughVertical", {kMin, 7}, {kMax, 7}, {-3, kMin}, {-3, kMax}, true, {-3, 7}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SegmentCrossing, ::testing::ValuesIn(kCrossings),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(SegmentCrossingRefusal, RectangleTestLeavesThePointAlone) {
  LPOINT point{-777, -777};
  EXPECT_FALSE(IntersectSegments({0, 0}, {2, 2}, {10, 0}, {5, 5}, &point));
  EXPECT_EQ(-777, point.x);
  EXPECT_EQ(-777, point.y);
}

// Diagonals over the whole coordinate range: their differences need 33 bits.
// They cross at (-0.5, -0.5), which rounds to a neighbour of the origin.
TEST(SegmentCrossingExtreme, FullRangeDiagonalsMeetNearTheOrigin) {
  LPOINT point{-777, -777};
  ASSERT_TRUE(IntersectSegments({kMin, kMin}, {kMax, kMax}, {kMin, kMax}, {kMax, kMin}, &point));
  EXPECT_LE(-1, point.x);
  EXPECT_GE(0, point.x);
  EXPECT_EQ(point.x, point.y);
}

}  // namespace
