// Whole finds through the Find object that end in a refinement by region.
#include <memory>

#include <gtest/gtest.h>

#include "find/FindObject.h"
#include "memhost/CoordInfo.h"
#include "tests/component/refine/RefineHarness.h"

namespace {

using namespace fixture;
using refine_test::Impl;

// Regions above and below the x axis; the gap between them holds nothing.
FixtureTable NorthAndSouth() {
  return FixtureTable({{"North", Region{Area{Box(-100, -50, 1100, 500), {}}}},
                       {"South", Region{Area{Box(-100, -500, 1100, -60), {}}}}});
}

// "12 Main Street" lies on both MAIN STREET segments: 12 is even, so it is
// on the second side (2..72) of each. Its position is the from-number's 15 %
// plus (12 - 2) / (72 - 2) of the remaining 70 %, that is 25 % of the way
// from x 0 to x 1000, so x = 250; the offset of 10 m moves it to the left of
// the line's direction (+y), which with 1 table unit per metre gives
// (250, 10) on the first segment and (250, -290) on the second.
TEST(RefineEndToEnd, AddressRefinedByRegionText) {
  FixtureTable streets({{"OAK AVENUE", Line{{0, 0}, {0, 1000}}, 1, 71, 2, 72},
                        {"MAIN STREET", Line{{0, -300}, {1000, -300}}, 1, 71, 2, 72},
                        {"MAIN STREET", Line{{0, 0}, {1000, 0}}, 1, 71, 2, 72}});
  FixtureTable regions = NorthAndSouth();
  BlockCountGuard blocks;
  std::unique_ptr<FindObject> find(FindObject::Create(streets, kNameColumn, regions, kNameColumn));
  ASSERT_NE(find, nullptr);
  ASSERT_TRUE(find->HasAddressColumns());
  find->SetSearchText("12 Main Street");
  find->SetRegionText("North");

  EXPECT_TRUE(find->Find(true));
  EXPECT_EQ(find->GetResultCode(), 1);
  EXPECT_EQ(find->GetRegionResult(), eRegionClear);
  EXPECT_EQ(find->GetResultPoint().x, 250.0);
  EXPECT_EQ(find->GetResultPoint().y, 10.0);
  EXPECT_EQ(streets.IndexOf(find->GetResultRow()), 2);
  const CoordInfoRecord info = ReadCoordInfo(find->GetCoordBlock());
  EXPECT_EQ(info.magic, kCoordInfoMagic);
  EXPECT_EQ(info.writerId, streets->converter().writerId());

  // The same search with the other region text takes the other segment.
  find->SetSearchText("12 Main Street");
  find->SetRegionText("south");
  EXPECT_TRUE(find->Find(true));
  EXPECT_EQ(find->GetResultCode(), 1);
  EXPECT_EQ(find->GetResultPoint().x, 250.0);
  EXPECT_EQ(find->GetResultPoint().y, -290.0);
  EXPECT_EQ(streets.IndexOf(find->GetResultRow()), 1);
}

// With addresses by region, locating offers the exact segment (2..72 holds
// 12) and the near one (102..172 does not: distance 89 + 1) and reports 30,
// since 12 lies outside the numbers 101..172 of the segments that miss it.
// A region text that names no region leaves both to the host (200); a
// continued find with a region text that names one refines the same
// candidates, and the address is checked again on the row taken.
TEST(RefineEndToEnd, ContinuedFindWithNewRegionTextAfterAmbiguity) {
  const struct {
    const char* regionText;
    int64_t row;
    int32_t location;  // after the recheck on that row
    double x, y;
  } kCases[] = {
      {"North", 0, 0, 250.0, 10.0},
      // The near segment is placed at its middle, without offset.
      {"South", 1, 30, 500.0, -300.0},
  };
  FixtureTable streets({{"MAIN STREET", Line{{0, 0}, {1000, 0}}, 1, 71, 2, 72},
                        {"MAIN STREET", Line{{0, -300}, {1000, -300}}, 101, 171, 102, 172}});
  FixtureTable regions = NorthAndSouth();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.regionText);
    BlockCountGuard blocks;
    std::unique_ptr<FindObject> find(
        FindObject::Create(streets, kNameColumn, regions, kNameColumn));
    ASSERT_NE(find, nullptr);
    find->SetAddressByRegion(true);
    find->SetSearchText("12 Main Street");
    find->SetRegionText("West");

    EXPECT_FALSE(find->Find(true));
    EXPECT_EQ(find->GetResultCode(), -(1 + 30 + 200));
    EXPECT_EQ(find->GetResultRow(), nullptr);
    // The ranges of the walk stay for the refinement that takes a row.
    EXPECT_NE(Impl(find)->segmentRanges, nullptr);

    find->SetRegionText(c.regionText);
    EXPECT_TRUE(find->Find(false));
    EXPECT_EQ(find->GetLocationResult(), c.location);
    EXPECT_EQ(find->GetRegionResult(), eRegionClear);
    EXPECT_EQ(find->GetResultCode(), 1 + c.location);
    EXPECT_EQ(streets.IndexOf(find->GetResultRow()), c.row);
    EXPECT_EQ(find->GetResultPoint().x, c.x);
    EXPECT_EQ(find->GetResultPoint().y, c.y);
    EXPECT_EQ(Impl(find)->segmentRanges, nullptr);
  }
}

}  // namespace
