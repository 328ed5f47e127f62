// Refinement that cannot be carried out: it fails without changing the
// result, leaks nothing and leaves the Find object usable.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "host/Memory.h"
#include "platform/FaultInjection.h"
#include "tests/component/refine/RefineHarness.h"

namespace {

using namespace fixture;
using refine_test::AddCandidate;
using refine_test::Entry;
using refine_test::Impl;
using refine_test::ListOf;
using refine_test::MakeFind;
using refine_test::SameBlock;

FixtureTable TwoSegments() {
  return FixtureTable({{"MAIN ST", Line{{0, 0}, {100, 0}}, 1, 99, 2, 100},
                       {"MAIN ST", Line{{0, 250}, {100, 250}}, 1, 99, 2, 100},
                       {"MAIN ST", Line{{0, 500}, {100, 500}}, 1, 99, 2, 100}});
}

FixtureTable NorthAndSouth() {
  return FixtureTable({{"NORTH", Region{Area{Box(0, 0, 100, 100), {}}}},
                       {"SOUTH", Region{Area{Box(0, 200, 100, 300), {}}}}});
}

// A result left by an earlier refinement, and the state a refusal must keep.
struct Earlier {
  explicit Earlier(FindImpl* find, FixtureTable& streets) : find(find) {
    find->regionResult = 200;
    find->resultPoint = DPOINT{7.0, 8.0};
    std::memset(find->coordBlock.bytes, 0x3C, sizeof find->coordBlock.bytes);
    find->resultRow = streets.Row(2).release();
    row = find->resultRow;
    block = find->coordBlock;
  }
  void ExpectKept() const {
    EXPECT_EQ(find->regionResult, eRegionSeveralOutside);
    EXPECT_EQ(find->resultPoint.x, 7.0);
    EXPECT_EQ(find->resultPoint.y, 8.0);
    EXPECT_TRUE(SameBlock(find->coordBlock, block));
    EXPECT_EQ(find->resultRow, row);
    EXPECT_EQ(find->regionQuery, nullptr);
  }
  FindImpl* find;
  RowRef* row;
  COORDBLOCK block;
};

// Refused before any candidate is taken: the list stays as it was.
TEST(RefineRefused, BeforeAnyCandidateTheListIsUntouched) {
  enum Refusal { eNoGeometryColumn, eNoConverter, eNoMemoryForQuery };
  for (Refusal refusal : {eNoGeometryColumn, eNoConverter, eNoMemoryForQuery}) {
    SCOPED_TRACE(refusal);
    FaultPlanGuard faults;
    FixtureTable streets = TwoSegments();
    FixtureTable regions = NorthAndSouth();
    // Its only geometry column is flagged as none.
    FixtureTable flagged({Column{"GEOM", ALLTYPE_GEOMETRY, true}, Column{"NAME", ALLTYPE_STRING}},
                         {{Region{Area{Box(0, 0, 100, 100), {}}}, "NORTH"}});
    BlockCountGuard blocks;
    auto find = MakeFind(streets, refusal == eNoGeometryColumn ? flagged : regions);
    ASSERT_NE(find, nullptr);
    FindImpl* impl = Impl(find);
    impl->SetRegionText("North");
    FindCandidate* first = AddCandidate(impl, streets, 0, {50, 50}, 0, 91, "ONE");
    FindCandidate* second = AddCandidate(impl, streets, 1, {50, 250}, 0, 92, "TWO");
    ASSERT_TRUE(streets->CreateRowList(&impl->firstRows));
    Earlier earlier(impl, streets);

    long allocations = 0;
    if (refusal == eNoConverter) fault::FailNth("GetCoordConverter", 1);
    if (refusal == eNoMemoryForQuery) {
      // The query's block is the first one after the geometry column lookup.
      uint32_t column = 0;
      const long before = falloc_stats::Calls();
      ASSERT_TRUE(impl->FindGeometryColumn(regions, &column));
      allocations = falloc_stats::Calls() - before + 1;
      falloc_stats::FailAfter(allocations);
    }
    const long calls = falloc_stats::Calls();

    EXPECT_FALSE(impl->Refine());
    if (refusal == eNoMemoryForQuery) {
      // The refused block was the last one asked for.
      EXPECT_EQ(falloc_stats::Calls() - calls, allocations);
    }
    falloc_stats::FailAfter(0);
    earlier.ExpectKept();
    EXPECT_EQ(impl->firstRows, nullptr);
    ASSERT_EQ(ListOf(impl, streets),
              (std::vector<Entry>{{"ONE", 91, 0}, {"TWO", 92, 1}}));
    EXPECT_EQ(QueueNext(&impl->candidates, nullptr), first);
    EXPECT_EQ(QueueNext(&impl->candidates, first), second);

    // Usable afterwards: with the refusal gone the same candidates refine.
    if (refusal != eNoGeometryColumn) {
      EXPECT_TRUE(impl->Refine());
      EXPECT_EQ(impl->regionResult, eRegionClear);
      EXPECT_EQ(streets.IndexOf(impl->GetResultRow()), 0);
    }
  }
}

// The query cannot be opened for the second candidate: the first one and
// its copies are gone, the second is dropped, the third stays.
TEST(RefineRefused, QueryNotOpenedKeepsTheCandidatesNotYetTaken) {
  for (const char* operation : {"OpenFilterCursor", "CreateOperatorExprPacket"}) {
    SCOPED_TRACE(operation);
    FaultPlanGuard faults;
    FixtureTable streets = TwoSegments();
    FixtureTable regions = NorthAndSouth();
    BlockCountGuard blocks;
    auto find = MakeFind(streets, regions);
    ASSERT_NE(find, nullptr);
    FindImpl* impl = Impl(find);
    impl->SetRegionText("South");
    AddCandidate(impl, streets, 0, {50, 50}, 0, 91, "ONE");
    AddCandidate(impl, streets, 1, {50, 250}, 0, 92, "TWO");
    AddCandidate(impl, streets, 2, {500, 500}, 0, 93, "THREE");
    Earlier earlier(impl, streets);
    fault::FailNth(operation, 2);

    EXPECT_FALSE(impl->Refine());
    earlier.ExpectKept();
    EXPECT_EQ(ListOf(impl, streets), (std::vector<Entry>{{"THREE", 93, 2}}));
  }
}

// A refinement of three candidates (one in each region, one in none) under
// every single refusal of a host call and every single allocation failure:
// no crash, no leak, and the object still refines and is deleted cleanly.
TEST(RefineRefused, EverySingleFailureIsSurvived) {
  enum Sweep { eHostCalls, eAllocations };
  for (Sweep sweep : {eHostCalls, eAllocations}) {
    bool reachedEnd = false;
    for (long n = 1; n < 500 && !reachedEnd; ++n) {
      SCOPED_TRACE(::testing::Message() << (sweep == eHostCalls ? "host call " : "block ") << n);
      FaultPlanGuard faults;
      FixtureTable streets = TwoSegments();
      FixtureTable regions = NorthAndSouth();
      BlockCountGuard blocks;
      auto find = MakeFind(streets, regions);
      ASSERT_NE(find, nullptr);
      FindImpl* impl = Impl(find);
      impl->SetRegionText("South");
      impl->SetAddressByRegion(true);
      AddCandidate(impl, streets, 0, {50, 50});
      AddCandidate(impl, streets, 1, {50, 250});
      AddCandidate(impl, streets, 2, {500, 500});
      impl->segmentRanges = VnList<long>::Create();
      ASSERT_NE(impl->segmentRanges, nullptr);

      fault::Reset();
      const long hostCalls = fault::Calls(nullptr);
      const long blockCalls = falloc_stats::Calls();
      if (sweep == eHostCalls) fault::FailAnyNth(n);
      if (sweep == eAllocations) falloc_stats::FailAfter(n);
      const bool refined = impl->Refine();
      reachedEnd = sweep == eHostCalls ? fault::Calls(nullptr) - hostCalls < n
                                       : falloc_stats::Calls() - blockCalls < n;
      fault::Reset();
      falloc_stats::FailAfter(0);
      // Point, info record and row come from one candidate, and every
      // candidate here has a row.
      if (refined) {
        EXPECT_NE(impl->GetResultRow(), nullptr);
      }
      if (reachedEnd) {
        EXPECT_TRUE(refined);
        EXPECT_EQ(streets.IndexOf(impl->GetResultRow()), 1);
      }
      EXPECT_EQ(impl->regionQuery, nullptr);
      impl->Refine();  // whatever is left refines again
    }
    EXPECT_TRUE(reachedEnd);
  }
}

}  // namespace
