// The region query over a refining table: which regions hold a point, and
// what happens when its parts cannot be made.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/Memory.h"
#include "platform/FaultInjection.h"
#include "refine/RegionQuery.h"
#include "tests/fixtures/FixtureTable.h"

namespace {

using namespace fixture;

// Names of the regions the open query yields, in order.
std::vector<std::string> Regions(RegionQuery* query) {
  std::vector<std::string> names;
  const AllType* value = nullptr;
  char name[256];
  while (query->NextRegion(&value)) names.push_back(value->ToString(name, 256, -1, false));
  return names;
}

TEST(RegionQuery, YieldsTheRegionsHoldingThePointInRowOrder) {
  FixtureTable regions({{"WEST", Region{Area{Box(0, 0, 100, 100), {}}}},
                        {"FAR", Region{Area{Box(500, 500, 600, 600), {}}}},
                        {"EAST", Region{Area{Box(50, 0, 150, 100), {}}}}});
  BlockCountGuard blocks;
  RegionQuery* query = FallocNew<RegionQuery>(regions, kNameColumn, kGeometryColumn);
  ASSERT_NE(query, nullptr);

  ASSERT_TRUE(query->Open({75, 50}));
  EXPECT_FALSE(query->Open({75, 50}));  // one query at a time
  EXPECT_EQ(Regions(query), (std::vector<std::string>{"WEST", "EAST"}));
  query->Close();

  const AllType* value = nullptr;
  EXPECT_FALSE(query->NextRegion(&value));
  EXPECT_EQ(value, nullptr);

  // The same query moves its point for the next candidate.
  ASSERT_TRUE(query->Open({550, 550}));
  EXPECT_EQ(Regions(query), (std::vector<std::string>{"FAR"}));
  query->Close();
  ASSERT_TRUE(query->Open({1000, 1000}));
  EXPECT_TRUE(Regions(query).empty());
  // Deleting an open query closes it.
  delete query;
}

// A part that cannot be made, when the query is built or opened, makes Open
// fail without touching the missing part; nothing leaks, nothing is freed
// twice (the point handed to a value that was never made included).
TEST(RegionQuery, MissingPartsMakeOpenFailCleanly) {
  const struct {
    const char* operation;
    long nth;
    bool whenBuilt;  // the refusal lands in the constructor, not in Open
  } kPlans[] = {
      {"CreateColumnExpr", 1, true},          // name expression
      {"CreateColumnExpr", 2, true},          // geometry expression
      {"CreateAllType", 1, true},             // name value
      {"CreateAllType", 2, true},             // point value
      {"GeoObject::Create", 1, true},         // point geometry
      {"CreateOperatorExprPacket", 1, false}, // filter
      {"OpenFilterCursor", 1, false},         // cursor
  };
  FixtureTable regions({{"NORTH", Region{Area{Box(0, 0, 100, 100), {}}}}});
  for (const auto& plan : kPlans) {
    SCOPED_TRACE(::testing::Message() << plan.operation << " #" << plan.nth);
    FaultPlanGuard faults;
    if (plan.whenBuilt) fault::FailNth(plan.operation, plan.nth);
    BlockCountGuard blocks;
    RegionQuery* query = FallocNew<RegionQuery>(regions, kNameColumn, kGeometryColumn);
    ASSERT_NE(query, nullptr);
    if (!plan.whenBuilt) fault::FailNth(plan.operation, plan.nth);
    EXPECT_FALSE(query->Open({50, 50}));
    EXPECT_EQ(fault::Refusals(), 1);
    EXPECT_EQ(query->cursor, nullptr);
    EXPECT_EQ(query->filterExpr, nullptr);
    const AllType* value = nullptr;
    EXPECT_FALSE(query->NextRegion(&value));
    if (!plan.whenBuilt) {
      // Only the open was refused: the next one works.
      ASSERT_TRUE(query->Open({50, 50}));
      EXPECT_EQ(Regions(query), (std::vector<std::string>{"NORTH"}));
    }
    delete query;
  }
}

}  // namespace
