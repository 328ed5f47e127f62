#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "host/ColumnInfo.h"
#include "host/DistanceUnits.h"
#include "host/NumberUtil.h"
#include "LiveBlocks.h"

namespace {

TEST(DoubleToTableUnits, RoundsHalfAwayFromZeroAndSaturates) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    int32_t expected;
  } cases[] = {
      {0.5, 1},
      {-0.5, -1},
      {2.5, 3},
      {-2.5, -3},
      {1.4999999, 1},
      {-1.4999999, -1},
      {0.49999999999999994, 0},  // the largest double below one half
      {-0.49999999999999994, 0},
      {0.5000000000000001, 1},
      {-1.5, -2},
      {-0.0, 0},
      {5e-324, 0},
      {2147483646.4999998, 2147483646},  // the double below the last half in range
      {-2147483647.4999998, -2147483647},
      {-2147483647.5, -2147483647 - 1},  // the last half in range, downwards
      {2147483646.5, 2147483647},
      {2147483647.4, 2147483647},
      {2147483647.5, 2147483647},  // would round to 2^31: saturated
      {3e9, 2147483647},
      {-2147483648.4, -2147483647 - 1},
      {-2147483648.5, -2147483647 - 1},
      {-3e9, -2147483647 - 1},
      {1e300, 2147483647},
      {-1e300, -2147483647 - 1},
      {inf, 2147483647},
      {-inf, -2147483647 - 1},
      {std::nan(""), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(DoubleToLong(c.value), c.expected);
    EXPECT_EQ(DoubleToLongClip(c.value), c.expected);
  }
}

TEST(RectangleOverlap, TouchingCounts) {
  const LRECT box{0, 0, 10, 10};
  const struct {
    LRECT other;
    bool overlap;
  } cases[] = {
      {{10, 0, 20, 10}, true},    // shares the right edge
      {{10, 10, 20, 20}, true},   // shares one corner
      {{-5, -5, 0, 0}, true},     // the opposite corner
      {{2, 2, 3, 3}, true},       // inside
      {{-5, -5, 15, 15}, true},   // around
      {{11, 0, 20, 10}, false},   // a gap of one unit
      {{0, 11, 10, 20}, false},
      {{0, -20, 10, -1}, false},
      {{5, 5, 5, 5}, true},       // a single point inside
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.other.xmin << "," << c.other.ymin << "," << c.other.xmax
                                    << "," << c.other.ymax);
    EXPECT_EQ(RectsOverlap(&box, &c.other), c.overlap);
    EXPECT_EQ(RectsOverlap(&c.other, &box), c.overlap);
  }
  EXPECT_FALSE(RectsOverlap(&box, nullptr));
}

TEST(DistanceUnitTable, KnownCodesAndMetresForUnknown) {
  EXPECT_DOUBLE_EQ(UnitToMetres(eUnitMetre), 1.0);
  EXPECT_DOUBLE_EQ(UnitToMetres(eUnitMile), 1609.344);
  EXPECT_DOUBLE_EQ(UnitToMetres(eUnitFoot), 0.3048);
  EXPECT_DOUBLE_EQ(UnitToMetres(eUnitKilometre), 1000.0);
  EXPECT_DOUBLE_EQ(UnitToMetres(99), 1.0);
  EXPECT_DOUBLE_EQ(UnitToMetres(0), 1.0);
  EXPECT_TRUE(IsKnownUnit(eUnitSurveyFoot));
  EXPECT_FALSE(IsKnownUnit(0));
  EXPECT_FALSE(IsKnownUnit(11));
  EXPECT_STREQ(UnitName(eUnitKilometre), "km");
  EXPECT_EQ(UnitName(11), nullptr);
}

// The string sits 4-byte aligned inside the packed record: its fields are
// read by value (a reference to them would be misaligned).
TEST(ColumnRecordString, OwnsOneBlockAndReleasesIt) {
  platform_test::LiveBlockCheck blocks;
  ColumnInfo info;
  std::memset(&info, 0, sizeof info);
  ASSERT_TRUE(VnStringAssign(&info.description, "house numbers, right side"));
  const char* text = info.description.text;
  uint32_t length = info.description.length;
  EXPECT_STREQ(text, "house numbers, right side");
  EXPECT_EQ(length, 25u);
  EXPECT_EQ(blocks.Leaked(), 1);
  // A shorter text, also one taken from the string itself, reuses the block.
  ASSERT_TRUE(VnStringAssign(&info.description, text + 6));
  text = info.description.text;
  EXPECT_STREQ(text, "numbers, right side");
  EXPECT_EQ(blocks.Leaked(), 1);
  info.type = 4;
  ReleaseColumnInfo(&info);
  text = info.description.text;
  int32_t type = info.type;
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(blocks.Leaked(), 0);
}

}  // namespace
