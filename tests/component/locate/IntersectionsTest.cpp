// Crossings of two streets found through their rows. Street geometry is in
// table units of the linear test frame, so candidate locations are the
// crossing points themselves.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/FaultInjection.h"
#include "platform/Geometry.h"
#include "tests/component/locate/LocateSupport.h"

namespace {

using namespace fixture;
using locate_test::At;
using locate_test::Locator;

// Rows 0.. of `first` are the first street, the rest the second.
struct StreetPair {
  // Both streets share one table; `first` and `second` hold row indices into it, not rows. Index 2
  // is the third entry of `rows`, whichever street it belongs to.
  StreetPair(std::initializer_list<StreetRow> rows, std::initializer_list<uint32_t> first,
             std::initializer_list<uint32_t> second)
      : table(rows), locator(table) {
    // ASSERT macros return from their function and cannot stand in a constructor, so a null `find`
    // only skips the row lists here. Each test therefore asserts `find` before using it.
    if (locator.find == nullptr) return;
    locator.UseFirstRows(locator.MakeRows(first));
    locator.UseSecondRows(locator.MakeRows(second));
  }
  // Declared before the locator because the locator is built from it; members are destroyed in
  // reverse, so the table also outlives the locator.
  FixtureTable table;
  Locator locator;
};

TEST(StreetCrossing, OneCandidateAtTheCrossing) {
  // Declared ahead of the streets, so it is destroyed after the table and the locator are gone.
  BlockCountGuard blocks;
  StreetPair streets({{"A ST", Line{{0, 100}, {200, 100}}, 0, 0, 0, 0},
                      {"B ST", Line{{100, 0}, {100, 200}}, 0, 0, 0, 0}},
                     {0}, {1});
  FindImpl* find = streets.locator.find;
  ASSERT_NE(nullptr, find);
  ASSERT_TRUE(find->LocateIntersection());
  EXPECT_EQ(0, find->locationResult);
  EXPECT_EQ(1, find->candidatesAdded);
  const auto seen = streets.locator.Candidates();
  ASSERT_EQ(1u, seen.size());
  EXPECT_TRUE(At(seen[0], 100, 100));
  // An intersection candidate has score 0 and an empty name, even though both rows carry a street
  // name.
  EXPECT_EQ(0, seen[0].score);
  EXPECT_EQ(0, seen[0].distance);
  EXPECT_EQ("", seen[0].name);
  EXPECT_EQ(0, seen[0].row);  // the first street's segment
}

// Two segments of each street end at (100, 100): four pairs, one point.
TEST(StreetCrossing, SharedEndsGiveOneCandidate) {
  BlockCountGuard blocks;
  StreetPair streets({{"A ST", Line{{0, 100}, {100, 100}}, 0, 0, 0, 0},
                      {"A ST", Line{{100, 100}, {200, 100}}, 0, 0, 0, 0},
                      {"B ST", Line{{100, 0}, {100, 100}}, 0, 0, 0, 0},
                      {"B ST", Line{{100, 100}, {100, 200}}, 0, 0, 0, 0}},
                     {0, 1}, {2, 3});
  FindImpl* find = streets.locator.find;
  ASSERT_NE(nullptr, find);
  ASSERT_TRUE(find->LocateIntersection());
  const auto seen = streets.locator.Candidates();
  ASSERT_EQ(1u, seen.size());
  EXPECT_TRUE(At(seen[0], 100, 100));
  // All four pairs meet at the same point, and the one candidate that remains names the first
  // segment of the first street.
  EXPECT_EQ(0, seen[0].row);
}

// Two first-street segments cross the second street: one candidate each,
// in the order of the first street's segments.
TEST(StreetCrossing, EachDistinctCrossingIsACandidate) {
  BlockCountGuard blocks;
  // B ST runs upwards at x = 50 and meets row 1 (y = 0) before row 0 (y = 100). Row 0 is still
  // expected first, so the order follows the first street's row list and not the way along the
  // second street.
  StreetPair streets({{"A ST", Line{{0, 100}, {100, 100}}, 0, 0, 0, 0},
                      {"A ST", Line{{0, 0}, {100, 0}}, 0, 0, 0, 0},
                      {"B ST", Line{{50, -50}, {50, 150}}, 0, 0, 0, 0}},
                     {0, 1}, {2});
  FindImpl* find = streets.locator.find;
  ASSERT_NE(nullptr, find);
  ASSERT_TRUE(find->LocateIntersection());
  const auto seen = streets.locator.Candidates();
  ASSERT_EQ(2u, seen.size());
  EXPECT_TRUE(At(seen[0], 50, 100));
  EXPECT_EQ(0, seen[0].row);
  EXPECT_TRUE(At(seen[1], 50, 0));
  EXPECT_EQ(1, seen[1].row);
}

// x and y are compared only when `crosses` is true; the other cases carry 0, 0 as filler.
struct PairCase {
  const char* what;
  Shape first;
  Shape second;
  bool crosses;
  double x, y;
};

TEST(StreetCrossing, KindsOfSegmentPairs) {
  // Overlapping lines share a stretch rather than a point, and one point of it is expected: the
  // verticals share y 5 to 10 and give 10, the collinear pair shares x 5 to 10 and gives 10. In
  // the case crossing outside a segment, the extended lines meet at x = 20/9, about 2.2, while the
  // second line only covers x 3 to 10.
  const PairCase cases[] = {
      {"vertical second street", Line{{0, 0}, {10, 0}}, Line{{5, -5}, {5, 5}}, true, 5, 0},
      {"both vertical, overlapping", Line{{3, 0}, {3, 10}}, Line{{3, 5}, {3, 20}}, true, 3, 10},
      {"collinear, overlapping", Line{{0, 0}, {10, 0}}, Line{{5, 0}, {20, 0}}, true, 10, 0},
      {"diagonals", Line{{0, 0}, {10, 10}}, Line{{0, 10}, {10, 0}}, true, 5, 5},
      // A polyline pair meets where the first walk first finds the second.
      {"U against a line", Polyline{{0, 0}, {100, 0}, {100, 100}, {0, 100}},
       Line{{50, -50}, {50, 150}}, true, 50, 0},
      {"U drawn the other way", Polyline{{0, 100}, {100, 100}, {100, 0}, {0, 0}},
       Line{{50, -50}, {50, 150}}, true, 50, 100},
      {"parallel", Line{{0, 0}, {10, 10}}, Line{{0, 1}, {10, 11}}, false, 0, 0},
      // The rectangles overlap but the lines cross outside the second.
      {"crossing outside a segment", Line{{0, 0}, {4, 4}}, Line{{10, 0}, {3, 2}}, false, 0, 0},
      {"rectangles apart", Line{{0, 0}, {2, 2}}, Line{{10, 0}, {5, 5}}, false, 0, 0},
      {"second street without object", Line{{0, 0}, {10, 0}}, NoGeometry{}, false, 0, 0},
  };
  for (const PairCase& k : cases) {
    SCOPED_TRACE(k.what);
    BlockCountGuard blocks;
    StreetPair streets({{"A ST", k.first, 0, 0, 0, 0}, {"B ST", k.second, 0, 0, 0, 0}}, {0}, {1});
    FindImpl* find = streets.locator.find;
    ASSERT_NE(nullptr, find);
    EXPECT_EQ(k.crosses, find->LocateIntersection());
    const auto seen = streets.locator.Candidates();
    if (k.crosses) {
      EXPECT_EQ(0, find->locationResult);
      ASSERT_EQ(1u, seen.size());
      EXPECT_TRUE(At(seen[0], k.x, k.y));
    } else {
      // A pair that does not meet and a second street without an object end in the same location
      // result.
      EXPECT_EQ(50, find->locationResult);
      EXPECT_TRUE(seen.empty());
    }
  }
}

// The roof climbs along y = x and falls along y = 20 - x, so the beam at y = 5 meets it at x = 5
// and x = 15. `back` is the same shape drawn from the right. The table is only there to obtain a
// FindImpl.
TEST(StreetCrossing, GeometriesMeetAtTheirFirstCrossing) {
  BlockCountGuard blocks;
  FixtureTable streets({{"A ST", Line{{0, 0}, {1, 1}}, 0, 0, 0, 0}});
  Locator locator(streets);
  ASSERT_NE(nullptr, locator.find);
  std::unique_ptr<VnGeometry> roof(VnGeometry::MakePolyline({{{0, 0}, {10, 10}, {20, 0}}}));
  std::unique_ptr<VnGeometry> back(VnGeometry::MakePolyline({{{20, 0}, {10, 10}, {0, 0}}}));
  std::unique_ptr<VnGeometry> beam(VnGeometry::MakeLine({0, 5}, {20, 5}));
  std::unique_ptr<VnGeometry> high(VnGeometry::MakeLine({0, 50}, {20, 50}));
  // Starts at a value no expected crossing has, so a point left unwritten shows up.
  LPOINT point{-1, -1};
  ASSERT_TRUE(locator.find->IntersectGeometries(roof.get(), beam.get(), &point));
  EXPECT_EQ(5, point.x);
  EXPECT_EQ(5, point.y);
  ASSERT_TRUE(locator.find->IntersectGeometries(back.get(), beam.get(), &point));
  EXPECT_EQ(15, point.x);
  EXPECT_EQ(5, point.y);
  // The beam starts at x = 0, yet 15 is expected: it is a single segment, so the order in which
  // `back` lists its segments decides which crossing is found first.
  ASSERT_TRUE(locator.find->IntersectGeometries(beam.get(), back.get(), &point));
  EXPECT_EQ(15, point.x);
  EXPECT_EQ(5, point.y);
  EXPECT_FALSE(locator.find->IntersectGeometries(roof.get(), high.get(), &point));
}

TEST(StreetCrossingFailure, UnlocatedStreetGivesNoIntersection) {
  BlockCountGuard blocks;
  StreetPair streets({{"A ST", Line{{0, 100}, {200, 100}}, 0, 0, 0, 0},
                      {"B ST", Line{{100, 0}, {100, 200}}, 0, 0, 0, 0}},
                     {0}, {1});
  FindImpl* find = streets.locator.find;
  ASSERT_NE(nullptr, find);
  // Takes away the list the constructor set. The two lines do cross, so the failure can only come
  // from the missing rows.
  streets.locator.UseSecondRows(nullptr);
  EXPECT_FALSE(find->LocateIntersection());
  EXPECT_EQ(50, find->locationResult);
  EXPECT_TRUE(streets.locator.Candidates().empty());
}

TEST(StreetCrossingFailure, MissingValueOrConverterLeavesTheResultAlone) {
  for (const char* operation : {"CreateAllType", "GetCoordConverter"}) {
    SCOPED_TRACE(operation);
    BlockCountGuard blocks;
    FaultPlanGuard faults;
    StreetPair streets({{"A ST", Line{{0, 100}, {200, 100}}, 0, 0, 0, 0},
                        {"B ST", Line{{100, 0}, {100, 200}}, 0, 0, 0, 0}},
                       {0}, {1});
    FindImpl* find = streets.locator.find;
    ASSERT_NE(nullptr, find);
    // A value that neither a found crossing (0) nor a missing one (50) would leave, so any write
    // to the result is noticed.
    find->locationResult = 20;
    // Armed after the table and locator are built, so that the refusal falls inside
    // LocateIntersection.
    fault::FailNth(operation, 1);
    EXPECT_FALSE(find->LocateIntersection());
    EXPECT_EQ(20, find->locationResult);
  }
}

// Every refusal of a host call and every failed allocation in turn: no
// crash, no leak, and the crossings are found once nothing fails.
TEST(StreetCrossingFailure, EachRefusalIsSurvived) {
  BlockCountGuard blocks;
  FaultPlanGuard faults;
  StreetPair streets({{"A ST", Line{{0, 100}, {100, 100}}, 0, 0, 0, 0},
                      {"A ST", Line{{0, 0}, {100, 0}}, 0, 0, 0, 0},
                      {"B ST", Line{{50, -50}, {50, 150}}, 0, 0, 0, 0}},
                     {0, 1}, {2});
  FindImpl* find = streets.locator.find;
  ASSERT_NE(nullptr, find);
  ASSERT_TRUE(find->LocateIntersection());
  DeleteQueue(&find->candidates);
  // Taken after one complete run with its candidates freed, so that whatever the object keeps from
  // a first run belongs to the baseline.
  const long settled = falloc_stats::LiveBlocks();

  // Each round refuses a host call one place later. The first round without a refusal has passed
  // the end of the run and stops the loop; 500 is only an upper bound. The call's result is not
  // checked, only the block count.
  for (long n = 1; n < 500; ++n) {
    SCOPED_TRACE(n);
    fault::Reset();
    fault::FailAnyNth(n);
    find->LocateIntersection();
    // Read before the reset that follows, which clears the plan so that freeing the candidates
    // runs without faults.
    const bool refused = fault::Refusals() != 0;
    fault::Reset();
    DeleteQueue(&find->candidates);
    EXPECT_EQ(settled, falloc_stats::LiveBlocks());
    if (!refused) break;
  }
  for (long n = 1; n < 500; ++n) {
    SCOPED_TRACE(n);
    const long before = falloc_stats::Calls();
    falloc_stats::FailAfter(n);
    find->LocateIntersection();
    falloc_stats::FailAfter(0);
    // Calls() keeps counting across rounds, hence the difference. If a run makes 7 allocations, n
    // = 7 still reaches the failing one (7 >= 7), while n = 8 does not and ends the loop.
    const bool failed = falloc_stats::Calls() - before >= n;
    DeleteQueue(&find->candidates);
    EXPECT_EQ(settled, falloc_stats::LiveBlocks());
    if (!failed) break;
  }
  // The queue was emptied in the last round, so both candidates come from this undisturbed run on
  // the same object.
  ASSERT_TRUE(find->LocateIntersection());
  EXPECT_EQ(2u, streets.locator.Candidates().size());
}

}  // namespace
