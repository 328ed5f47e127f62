// Point-in-region filter cursors of the in-memory table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Expr.h"
#include "tests/fixtures/FixtureTable.h"
#include "tests/memhost/CursorRig.h"

using namespace fixture;
using memhost_test::CursorRig;

namespace {

// A filter "the geometry column contains `point`", as a refining search
// builds it.
std::unique_ptr<ExprPacket> ContainsPoint(VnTable* table, LPOINT point,
                                          ExprPacket::OperandSide side = ExprPacket::eRight,
                                          bool negate = false, uint32_t column = kGeometryColumn) {
  ExprPacket* columnExpr = nullptr;
  if (!table->CreateColumnExpr(column, &columnExpr)) return nullptr;
  VnGeometry* pointGeometry = VnGeometry::MakePoint(point);
  VnValue value;
  value.SetGeometry(pointGeometry, eOwnTakeOver);
  std::unique_ptr<ExprPacket> filter(
      CreateOperatorExprPacket(columnExpr, eOpContainsPoint, &value, side, negate));
  delete columnExpr;
  return filter;
}

// Names of the regions holding `point`, in cursor order; "<refused>" when
// the cursor is not opened.
std::vector<std::string> RegionsAt(FixtureTable& regions, LPOINT point) {
  CursorRig rig(regions, {kNameColumn});
  std::unique_ptr<ExprPacket> filter = ContainsPoint(regions, point);
  FilterCursor* raw = nullptr;
  if (filter == nullptr ||
      !regions->OpenFilterCursor(&raw, &rig.values, &rig.exprs, filter.get(), 0, 0)) {
    return {"<refused>"};
  }
  std::unique_ptr<FilterCursor> cursor(raw);
  std::vector<std::string> names;
  while (cursor->MoveNext()) names.push_back(rig.Text(0));
  return names;
}

typedef std::vector<std::string> Names;

}  // namespace

TEST(RegionFilter, HolesExcludeButTheirBoundaryBelongsToTheRegion) {
  // RING: 0..100 square with a 40..60 hole; ISLAND: a 45..55 square inside the hole.
  FixtureTable regions({{"RING", Region{Area{Box(0, 0, 100, 100), {Box(40, 40, 60, 60)}}}},
                        {"ISLAND", Region{Area{Box(45, 45, 55, 55)}}}});
  struct Case {
    LPOINT point;
    Names names;
  } cases[] = {
      {{10, 10}, {"RING"}},    // inside the outer ring
      {{50, 50}, {"ISLAND"}},  // in the hole, on the island
      {{42, 50}, {}},          // in the hole, off the island
      {{40, 50}, {"RING"}},    // on the hole's edge
      {{60, 60}, {"RING"}},    // on a hole's corner
      {{0, 0}, {"RING"}},      // on the outer corner
      {{100, 37}, {"RING"}},   // on the outer edge
      {{101, 37}, {}},         // just outside
      {{45, 55}, {"ISLAND"}},  // island corner
      {{-5, -5}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.point.x << "," << c.point.y);
    EXPECT_EQ(RegionsAt(regions, c.point), c.names);
  }
}

TEST(RegionFilter, OverlappingRegionsComeInRowOrder) {
  FixtureTable regions(
      {{"SOUTH", Region{Area{Box(0, 0, 100, 60)}}},
       {"ROAD", Line{{0, 0}, {100, 100}}},  // not a region: never yields
       {"NORTH", Region{Area{Box(0, 40, 100, 100)}}},
       {"NONE", NoGeometry{}},
       {"ALL", Region{Area{Box(-10, -10, 200, 200)}, Area{Box(300, 300, 310, 310)}}}});
  EXPECT_EQ(RegionsAt(regions, LPOINT{50, 50}), (Names{"SOUTH", "NORTH", "ALL"}));
  EXPECT_EQ(RegionsAt(regions, LPOINT{50, 80}), (Names{"NORTH", "ALL"}));
  EXPECT_EQ(RegionsAt(regions, LPOINT{305, 305}), (Names{"ALL"}));  // second polygon
  EXPECT_EQ(RegionsAt(regions, LPOINT{250, 250}), Names{});         // between its polygons
}

// A concave region whose bounding box holds points it does not.
TEST(RegionFilter, BoundsAloneDoNotDecide) {
  FixtureTable regions(
      {{"ELL", Region{Area{Ring{{0, 0}, {100, 0}, {100, 20}, {20, 20}, {20, 100}, {0, 100}}}}}});
  EXPECT_EQ(RegionsAt(regions, LPOINT{10, 90}), Names{"ELL"});
  EXPECT_EQ(RegionsAt(regions, LPOINT{90, 90}), Names{});
  EXPECT_EQ(RegionsAt(regions, LPOINT{20, 60}), Names{"ELL"});  // on the inner edge
}

// Many regions go through the spatial index; the answers must be the same
// as for a handful. A 60 x 60 grid of 10 x 10 squares, row-major, with one
// large square over the whole grid added last.
TEST(RegionFilter, ManyRegionsGiveTheSameAnswers) {
  FixtureTable regions = FixtureTable::EmptyPlaces();
  for (int32_t j = 0; j < 60; ++j) {
    for (int32_t i = 0; i < 60; ++i) {
      regions.Add(NamedRow(("C" + std::to_string(j) + "_" + std::to_string(i)).c_str(),
                           Region{Area{Box(i * 10, j * 10, i * 10 + 10, j * 10 + 10)}}));
    }
  }
  regions.Add(NamedRow("WHOLE", Region{Area{Box(0, 0, 600, 600)}}));
  // Strictly inside one square.
  EXPECT_EQ(RegionsAt(regions, LPOINT{255, 437}), (Names{"C43_25", "WHOLE"}));
  // On an edge shared by two squares (both hold it).
  EXPECT_EQ(RegionsAt(regions, LPOINT{255, 440}), (Names{"C43_25", "C44_25", "WHOLE"}));
  // On a corner shared by four squares.
  EXPECT_EQ(RegionsAt(regions, LPOINT{590, 10}),
            (Names{"C0_58", "C0_59", "C1_58", "C1_59", "WHOLE"}));
  EXPECT_EQ(RegionsAt(regions, LPOINT{601, 10}), Names{});
  // After the table changes the index follows.
  regions.Add(NamedRow("LATE", Region{Area{Box(250, 430, 260, 440)}}));
  EXPECT_EQ(RegionsAt(regions, LPOINT{255, 437}), (Names{"C43_25", "WHOLE", "LATE"}));
}

TEST(RegionFilter, CursorStandsOnTheRowItYieldedAndStaysAtTheEnd) {
  BlockCountGuard blocks;
  FixtureTable regions({{"A", Region{Area{Box(0, 0, 10, 10)}}},
                        {"B", Region{Area{Box(20, 0, 30, 10)}}},
                        {"C", Region{Area{Box(0, 0, 30, 10)}}}});
  CursorRig rig(regions, {kNameColumn, kGeometryColumn});
  std::unique_ptr<ExprPacket> filter = ContainsPoint(regions, LPOINT{25, 5});
  FilterCursor* raw = nullptr;
  ASSERT_TRUE(regions->OpenFilterCursor(&raw, &rig.values, &rig.exprs, filter.get(), 0, 0));
  std::unique_ptr<FilterCursor> cursor(raw);
  std::unique_ptr<RowRef> row = regions.Row(0);
  EXPECT_FALSE(cursor->GetCurrentRow(row.get()));
  ASSERT_TRUE(cursor->MoveNext());
  ASSERT_TRUE(cursor->GetCurrentRow(row.get()));
  EXPECT_EQ(regions.IndexOf(row.get()), 1);
  EXPECT_EQ(rig.value(1)->geometry(), regions->GetGeometry(1, kGeometryColumn));
  ASSERT_TRUE(cursor->MoveNext());
  EXPECT_EQ(rig.Text(0), "C");
  EXPECT_FALSE(cursor->MoveNext());
  EXPECT_EQ(rig.Text(0), "C");
  ASSERT_TRUE(cursor->GetCurrentRow(row.get()));
  EXPECT_EQ(regions.IndexOf(row.get()), 2);
}

TEST(RegionFilter, RefusesFiltersItDoesNotUnderstand) {
  FixtureTable regions({{"A", Region{Area{Box(0, 0, 10, 10)}}}});
  CursorRig rig(regions, {kNameColumn});
  // A value holding no point: a region.
  ExprPacket* geometryColumn = nullptr;
  ASSERT_TRUE(regions->CreateColumnExpr(kGeometryColumn, &geometryColumn));
  VnValue regionValue;
  regionValue.SetGeometry(regions->GetGeometry(0, kGeometryColumn), eOwnBorrow);
  std::unique_ptr<ExprPacket> regionFilter(CreateOperatorExprPacket(
      geometryColumn, eOpContainsPoint, &regionValue, ExprPacket::eRight, false));
  VnValue textValue;
  textValue.SetText("A", 1);
  std::unique_ptr<ExprPacket> otherOp(
      CreateOperatorExprPacket(geometryColumn, 7, &textValue, ExprPacket::eRight, false));
  delete geometryColumn;
  std::unique_ptr<ExprPacket> negated =
      ContainsPoint(regions, LPOINT{5, 5}, ExprPacket::eRight, true);
  std::unique_ptr<ExprPacket> leftSide = ContainsPoint(regions, LPOINT{5, 5}, ExprPacket::eLeft);
  std::unique_ptr<ExprPacket> onText =
      ContainsPoint(regions, LPOINT{5, 5}, ExprPacket::eRight, false, kNameColumn);
  ASSERT_NE(regionFilter, nullptr);
  ASSERT_NE(otherOp, nullptr);
  ASSERT_NE(negated, nullptr);
  ASSERT_NE(leftSide, nullptr);
  ASSERT_NE(onText, nullptr);
  ExprPacket* columnOnly = nullptr;
  ASSERT_TRUE(regions->CreateColumnExpr(kGeometryColumn, &columnOnly));
  std::unique_ptr<ExprPacket> columnOnlyOwned(columnOnly);
  struct Case {
    const char* what;
    const ExprPacket* filter;
  } cases[] = {
      {"no filter", nullptr},
      {"a column expression", columnOnly},
      {"a region value", regionFilter.get()},
      {"another operator", otherOp.get()},
      {"negated", negated.get()},
      {"value on the left", leftSide.get()},
      {"a text column", onText.get()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FilterCursor* cursor = nullptr;
    EXPECT_FALSE(regions->OpenFilterCursor(&cursor, &rig.values, &rig.exprs, c.filter, 0, 0));
    EXPECT_EQ(cursor, nullptr);
  }
}
