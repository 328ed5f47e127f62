// The shared fixture builders make the tables other tests rely on.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/fixtures/FixtureTable.h"

using namespace fixture;

// Each row gives name, geometry and then the four house numbers in column order, while the table
// puts the geometry at column 0 and the name at column 1. MAIN ST therefore ends with 100 in LTO,
// the last column.
TEST(FixtureTables, StreetTablesHaveTheAddressLayout) {
  // Declared before the table, so it is destroyed after it, when the table's own blocks are
  // already gone.
  BlockCountGuard blocks;
  FixtureTable streets(
      {{"MAIN ST", Line{{0, 0}, {100, 0}}, 1, 99, 2, 100},
       {"OAK AVE", MultiPolyline{{{0, 0}, {10, 0}}, {{20, 0}, {30, 0}, {30, 5}}}, 0, 0, 1, 9}});
  ASSERT_EQ(streets->GetColumnCount(), 6u);
  const char* names[] = {"GEOMETRY", "NAME", "RFROM", "RTO", "LFROM", "LTO"};
  const int types[] = {ALLTYPE_GEOMETRY, ALLTYPE_STRING, ALLTYPE_LONG,
                       ALLTYPE_LONG,     ALLTYPE_LONG,   ALLTYPE_LONG};
  for (uint32_t c = 0; c < 6; ++c) {
    SCOPED_TRACE(c);
    ColumnInfo info;
    // GetColumnInfo can be handed a record that already owns a text, so a fresh record must start
    // without a stray name pointer.
    std::memset(&info, 0, sizeof info);
    ASSERT_TRUE(streets->GetColumnInfo(c, &info));
    EXPECT_STREQ(info.name, names[c]);
    EXPECT_EQ(info.type, types[c]);
    EXPECT_EQ(info.notGeometry, 0);
    ReleaseColumnInfo(&info);
  }
  int64_t number = 0;
  ASSERT_TRUE(streets->GetInteger(0, kLToColumn, &number));
  EXPECT_EQ(number, 100);
  const VnGeometry* oak = streets->GetGeometry(1, kGeometryColumn);
  ASSERT_NE(oak, nullptr);
  EXPECT_EQ(oak->GetType(), eObjPolyline);
  // Each inner point list becomes its own section, so OAK AVE has two, the second with three
  // points.
  ASSERT_EQ(oak->sections().size(), 2u);
  EXPECT_EQ(oak->sections()[1].size(), 3u);
  EXPECT_EQ(streets->GetGeometry(0, kGeometryColumn)->GetEndPoint().x, 100);
}

TEST(FixtureTables, LinearConvertersMakeRealPointsEqualTablePoints) {
  FixtureTable up({{"A", Point{3, 4}}});
  // This frame turns y around: the table point (3, 4) comes out as (3, -4), where the default
  // frame keeps (3, 4).
  FixtureTable down({{"A", Point{3, 4}}}, YDownFrame());
  LPOINT point{3, 4};
  DPOINT location;
  ASSERT_TRUE(up.converter()->ToOutputPoint(&point, &location, 1, nullptr));
  EXPECT_EQ(location.x, 3.0);
  EXPECT_EQ(location.y, 4.0);
  ASSERT_TRUE(down.converter()->ToOutputPoint(&point, &location, 1, nullptr));
  EXPECT_EQ(location.y, -4.0);
  EXPECT_EQ(down.converter()->GetOrientation(), 1);
}

TEST(FixtureTables, GenericTablesTakeAnyCells) {
  FixtureTable table(
      {Column{"GEOM", ALLTYPE_GEOMETRY}, Column{"NAME", ALLTYPE_STRING},
       Column{"POP", ALLTYPE_INT64}, Column{"AREA", ALLTYPE_DOUBLE}},
      {{Region{Area{Box(0, 0, 10, 10), {Box(2, 2, 6, 6)}}}, "X", int64_t{1} << 40, 2.5},
       {NoGeometry{}, Empty{}, 7}});
  ASSERT_EQ(table.RowCount(), 2u);
  const VnGeometry* region = table->GetGeometry(0, 0);
  ASSERT_NE(region, nullptr);
  // (8, 8) lies inside the outer box but beyond the hole, which ends at 6.
  EXPECT_TRUE(region->Contains(LPOINT{8, 8}));
  EXPECT_FALSE(region->Contains(LPOINT{4, 4}));  // in the hole
  int64_t pop = 0;
  ASSERT_TRUE(table->GetInteger(0, 2, &pop));
  // 2^40 does not fit in 32 bits, so a narrowed cell would fail here.
  EXPECT_EQ(pop, int64_t{1} << 40);
  double area = 0;
  ASSERT_TRUE(table->GetDouble(0, 3, &area));
  EXPECT_EQ(area, 2.5);
  EXPECT_TRUE(table->IsEmpty(1, 0));
  EXPECT_TRUE(table->IsEmpty(1, 1));
  EXPECT_TRUE(table->IsEmpty(1, 3));  // cells left out stay empty
}
