// Locating found streets and places: exact, parity, near and nearest-row
// candidates with their location components. Streets run along the x axis
// of the linear test frame (1 table unit = 1 metre, y up), so a candidate's
// location is its table point; with the default inset 15 and offset 10, the
// first side lies at y = -10 (right of the way east) and the second at
// y = +10.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>

#include "host/DistanceUnits.h"
#include "locate/RowExtent.h"
#include "platform/FaultInjection.h"
#include "tests/locate/LocateSupport.h"

namespace {

using namespace fixture;
using locate_test::At;
using locate_test::Locator;
using locate_test::Seen;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

struct ExactCase {
  const char* what;
  int32_t a, b, c, d, n;
  double x, y;
};

// One segment from (0, 0) to (1000, 0). A number at p percent of its side
// lands at x = 10 p, on that side of the street.
TEST(AddressRangeExact, NumberLandsOnItsSideAtItsShare) {
  const ExactCase cases[] = {
      // 15 + 10 * 70 / 98 = 22.14%
      {"first side", 1, 99, 2, 100, 11, 221, -10},
      // 15 + 8 * 70 / 98 = 20.71%
      {"second side", 1, 99, 2, 100, 10, 207, 10},
      {"first side, from-number", 1, 99, 2, 100, 1, 150, -10},
      {"second side, to-number", 1, 99, 2, 100, 100, 850, 10},
      // Descending ranges count from the start of the line all the same.
      {"first side descending", 99, 1, 100, 2, 11, 779, -10},
      {"second side descending", 99, 1, 100, 2, 10, 793, 10},
      // Ends of the 32-bit range: 2^32 - 2 numbers on the first side.
      {"first side, full range", kMin + 1, kMax, kMin, kMin + 2, kMax, 850, -10},
      {"second side, full range", kMin + 1, kMax, kMin, kMin + 2, kMin, 150, 10},
  };
  for (const ExactCase& k : cases) {
    SCOPED_TRACE(k.what);
    BlockCountGuard blocks;
    FixtureTable streets({{"MAIN ST", Line{{0, 0}, {1000, 0}}, k.a, k.b, k.c, k.d}});
    Locator locator(streets);
    ASSERT_NE(nullptr, locator.find);
    ASSERT_TRUE(locator.find->hasAddressColumns);
    locator.UseFirstRows(locator.MakeAllRows());
    locator.SetNumber(k.n);

    ASSERT_TRUE(locator.find->LocateAddress(locator.find->firstRows, nullptr));
    EXPECT_EQ(0, locator.find->locationResult);
    const auto seen = locator.Candidates();
    ASSERT_EQ(1u, seen.size());
    EXPECT_TRUE(At(seen[0], k.x, k.y));
    EXPECT_EQ(0, seen[0].distance);
    EXPECT_EQ(100, seen[0].score);
    EXPECT_EQ("MAIN ST", seen[0].name);
    EXPECT_EQ(0, seen[0].row);
  }
}

// 50 is in both ranges of rows 0 and 2 but of neither side's parity; row 1
// holds it on its first side (2..100, even).
FixtureTable OakStreet() {
  return FixtureTable({{"OAK ST", Line{{0, 0}, {100, 0}}, 1, 99, 3, 101},
                       {"OAK ST", Line{{100, 0}, {200, 0}}, 2, 100, 1, 99},
                       {"OAK ST", Line{{200, 0}, {300, 0}}, 1, 99, 3, 101}});
}

TEST(AddressRangeParity, ParityCandidateDroppedByALaterExactSegment) {
  BlockCountGuard blocks;
  FixtureTable streets = OakStreet();
  Locator locator(streets);
  ASSERT_NE(nullptr, locator.find);
  locator.UseFirstRows(locator.MakeAllRows());
  locator.SetNumber(50);

  ASSERT_TRUE(locator.find->LocateAddress(locator.find->firstRows, nullptr));
  EXPECT_EQ(0, locator.find->locationResult);
  const auto seen = locator.Candidates();
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ(1, seen[0].row);
  EXPECT_EQ(0, seen[0].distance);
  // 15 + 48 * 70 / 98 = 49.29% of the way from (100, 0).
  EXPECT_TRUE(At(seen[0], 149, -10));
}

TEST(AddressRangeParity, RegionKeepsParityCandidatesBeforeTheExactOne) {
  BlockCountGuard blocks;
  FixtureTable streets = OakStreet();
  Locator locator(streets);
  ASSERT_NE(nullptr, locator.find);
  locator.UseFirstRows(locator.MakeAllRows());
  locator.SetNumber(50);
  locator.find->addressByRegion = true;
  locator.find->SetRegionText("NORTH");

  ASSERT_TRUE(locator.find->LocateAddress(locator.find->firstRows, nullptr));
  EXPECT_EQ(0, locator.find->locationResult);
  const auto seen = locator.Candidates();
  // Row 2 comes after the exact row 1 and makes nothing.
  ASSERT_EQ(2u, seen.size());
  EXPECT_EQ(1, seen[0].row);
  EXPECT_EQ(0, seen[0].distance);
  EXPECT_EQ(0, seen[1].row);
  EXPECT_EQ(1, seen[1].distance);
}

TEST(AddressRangeParity, ParityOnlyStreetGivesRepresentativePoints) {
  BlockCountGuard blocks;
  FixtureTable streets = OakStreet();
  Locator locator(streets);
  ASSERT_NE(nullptr, locator.find);
  locator.UseFirstRows(locator.MakeRows({0, 2}));
  locator.SetNumber(50);

  ASSERT_TRUE(locator.find->LocateAddress(locator.find->firstRows, nullptr));
  EXPECT_EQ(10, locator.find->locationResult);
  const auto seen = locator.Candidates();
  ASSERT_EQ(2u, seen.size());
  for (const Seen& s : seen) {
    EXPECT_EQ(1, s.distance);
    // The middle of the segment, not moved off the line.
    EXPECT_TRUE(At(s, s.row == 0 ? 50 : 250, 0));
  }
}

struct FallbackCase {
  const char* what;
  bool numberTaken;
  int32_t n;
  bool byRegion;
  bool result;
  int32_t locationResult;
  int64_t nearestRow;  // -1: no candidate
  double x;            // the nearest row's middle
};

// Segments 1..100 and 301..400; neither holds 250 or 500.
TEST(AddressRangeNearest, FallbackToTheNearestRow) {
  const FallbackCase cases[] = {
      {"between the ranges", true, 250, false, false, 20, -1, 0},
      {"between the ranges, offered", true, 250, true, true, 20, 1, 150},
      {"beyond the ranges", true, 500, false, false, 30, -1, 0},
      {"beyond the ranges, offered", true, 500, true, true, 30, 1, 150},
      {"below the ranges, offered", true, 0, true, true, 30, 0, 50},
      {"no house number", false, 0, false, false, 40, -1, 0},
      {"no house number, offered", false, 0, true, true, 40, 0, 50},
  };
  for (const FallbackCase& k : cases) {
    SCOPED_TRACE(k.what);
    BlockCountGuard blocks;
    FixtureTable streets({{"ELM ST", Line{{0, 0}, {100, 0}}, 1, 99, 2, 100},
                          {"ELM ST", Line{{100, 0}, {200, 0}}, 301, 399, 302, 400}});
    Locator locator(streets);
    ASSERT_NE(nullptr, locator.find);
    locator.UseFirstRows(locator.MakeAllRows());
    locator.find->houseNumber = k.n;
    locator.find->numberTaken = k.numberTaken;
    locator.find->addressByRegion = k.byRegion;

    EXPECT_EQ(k.result, locator.find->LocateAddress(locator.find->firstRows, nullptr));
    EXPECT_EQ(k.locationResult, locator.find->locationResult);
    const auto seen = locator.Candidates();
    if (k.nearestRow < 0) {
      EXPECT_TRUE(seen.empty());
    } else {
      ASSERT_EQ(1u, seen.size());
      EXPECT_EQ(k.nearestRow, seen[0].row);
      EXPECT_EQ(-1, seen[0].distance);
      EXPECT_EQ(100, seen[0].score);
      EXPECT_EQ("ELM ST", seen[0].name);
      EXPECT_TRUE(At(seen[0], k.x, 0));
    }
  }
}

// Rows 0 and 1 are both 150 away from 250: the first in list order stays.
TEST(AddressRangeNearest, FirstOfEquallyNearRowsStays) {
  BlockCountGuard blocks;
  FixtureTable streets({{"ELM ST", Line{{0, 0}, {100, 0}}, 1, 99, 2, 100},
                        {"ELM ST", Line{{100, 0}, {200, 0}}, 401, 499, 400, 498}});
  Locator locator(streets);
  ASSERT_NE(nullptr, locator.find);
  locator.find->addressByRegion = true;
  locator.SetNumber(250);
  for (int64_t first : {0, 1}) {
    SCOPED_TRACE(first);
    DeleteQueue(&locator.find->candidates);
    locator.UseFirstRows(first == 0 ? locator.MakeRows({0, 1}) : locator.MakeRows({1, 0}));
    ASSERT_TRUE(locator.find->LocateAddress(locator.find->firstRows, nullptr));
    const auto seen = locator.Candidates();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(first, seen[0].row);
  }
}

// The nearest row has no object, or cannot be read again: nothing is
// placed, the location component stays, and with addressByRegion on the
// call still succeeds without a nearest-row candidate.
TEST(AddressRangeNearest, UnusableNearestRowGivesNoCandidate) {
  for (bool byRegion : {false, true}) {
    SCOPED_TRACE(byRegion);
    BlockCountGuard blocks;
    FixtureTable streets({{"ELM ST", NoGeometry{}, 1, 99, 2, 100}});
    Locator locator(streets);
    ASSERT_NE(nullptr, locator.find);
    locator.UseFirstRows(locator.MakeAllRows());
    locator.SetNumber(250);
    locator.find->addressByRegion = byRegion;
    EXPECT_EQ(byRegion, locator.find->LocateAddress(locator.find->firstRows, nullptr));
    EXPECT_EQ(0, locator.find->locationResult);
    EXPECT_TRUE(locator.Candidates().empty());
  }
}

TEST(AddressRangeNearest, NearestRowThatCannotBeFetchedAgainGivesNoCandidate) {
  BlockCountGuard blocks;
  FaultPlanGuard faults;
  FixtureTable streets({{"ELM ST", Line{{0, 0}, {100, 0}}, 1, 99, 2, 100},
                        {"ELM ST", Line{{100, 0}, {200, 0}}, 301, 399, 302, 400}});
  Locator locator(streets);
  ASSERT_NE(nullptr, locator.find);
  locator.UseFirstRows(locator.MakeAllRows());
  locator.SetNumber(250);
  locator.find->addressByRegion = true;
  // The walk fetches both rows; the third fetch is the nearest row's again.
  fault::FailNth("FetchRow", 3);
  EXPECT_TRUE(locator.find->LocateAddress(locator.find->firstRows, nullptr));
  EXPECT_EQ(1, fault::Refusals());
  EXPECT_EQ(0, locator.find->locationResult);
  EXPECT_TRUE(locator.Candidates().empty());
}

// Five segments, the second holding 250 on its second side. With a region
// text every other segment becomes a near candidate, in ascending distance
// (number distance plus 1; all zeros sort last), and the call reports the
// fallback from the segments that missed.
TEST(AddressRangeNear, NearCandidatesInAscendingDistance) {
  BlockCountGuard blocks;
  FixtureTable streets({{"PINE ST", Line{{0, 0}, {100, 0}}, 1, 99, 2, 100},         // 150 away
                        {"PINE ST", Line{{100, 0}, {200, 0}}, 201, 299, 202, 300},  // holds it
                        {"PINE ST", Line{{200, 0}, {300, 0}}, 401, 499, 402, 500},  // 151 away
                        {"PINE ST", Line{{300, 0}, {400, 0}}, 301, 399, 302, 400},  // 51 away
                        {"PINE ST", Line{{400, 0}, {500, 0}}, 0, 0, 0, 0}});
  Locator locator(streets);
  ASSERT_NE(nullptr, locator.find);
  locator.UseFirstRows(locator.MakeAllRows());
  locator.SetNumber(250);
  locator.find->addressByRegion = true;
  locator.find->SetRegionText("NORTH");

  ASSERT_TRUE(locator.find->LocateAddress(locator.find->firstRows, nullptr));
  // The rows that missed span 1..500 and 250 lies inside.
  EXPECT_EQ(20, locator.find->locationResult);
  const auto seen = locator.Candidates();
  ASSERT_EQ(5u, seen.size());
  const int64_t rows[] = {1, 3, 0, 2, 4};
  const int32_t distances[] = {0, 52, 151, 152, kMax};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i], seen[i].row);
    EXPECT_EQ(distances[i], seen[i].distance);
  }
  // 15 + 48 * 70 / 98 = 49.29% along row 1, on its second side.
  EXPECT_TRUE(At(seen[0], 149, 10));
  // Near candidates sit at the middle of their segment.
  EXPECT_TRUE(At(seen[1], 350, 0));
}

TEST(AddressRangeNear, WithoutRegionTextOnlyTheExactSegmentCounts) {
  BlockCountGuard blocks;
  FixtureTable streets({{"PINE ST", Line{{0, 0}, {100, 0}}, 1, 99, 2, 100},
                        {"PINE ST", Line{{100, 0}, {200, 0}}, 201, 299, 202, 300},
                        {"PINE ST", Line{{200, 0}, {300, 0}}, 401, 499, 402, 500}});
  Locator locator(streets);
  ASSERT_NE(nullptr, locator.find);
  locator.UseFirstRows(locator.MakeAllRows());
  locator.SetNumber(250);
  locator.find->addressByRegion = true;

  ASSERT_TRUE(locator.find->LocateAddress(locator.find->firstRows, nullptr));
  EXPECT_EQ(0, locator.find->locationResult);
  const auto seen = locator.Candidates();
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ(1, seen[0].row);
}

// Without a house number the near distance is the plain number distance
// from houseNumber (0 here), without the plus 1.
TEST(AddressRangeNear, NearCandidatesWithoutHouseNumber) {
  BlockCountGuard blocks;
  FixtureTable streets({{"PINE ST", Line{{0, 0}, {100, 0}}, 1, 99, 2, 100},
                        {"PINE ST", Line{{100, 0}, {200, 0}}, 0, 0, 0, 0},
                        {"PINE ST", Line{{200, 0}, {300, 0}}, 5, 9, 6, 8}});
  Locator locator(streets);
  ASSERT_NE(nullptr, locator.find);
  locator.UseFirstRows(locator.MakeAllRows());
  locator.find->addressByRegion = true;
  locator.find->SetRegionText("NORTH");

  ASSERT_TRUE(locator.find->LocateAddress(locator.find->firstRows, nullptr));
  EXPECT_EQ(40, locator.find->locationResult);
  const auto seen = locator.Candidates();
  ASSERT_EQ(3u, seen.size());
  EXPECT_EQ(1, seen[0].distance);
  EXPECT_EQ(5, seen[1].distance);
  EXPECT_EQ(kMax, seen[2].distance);
  EXPECT_EQ(1, seen[2].row);
}

// Every segment that missed has only zeros: none counts for the nearest
// row once a candidate stands, so the call fails with candidates listed.
TEST(AddressRangeNear, OnlyZeroSegmentsMissingGivesNoNearestRow) {
  BlockCountGuard blocks;
  FixtureTable streets({{"PINE ST", Line{{0, 0}, {100, 0}}, 1, 99, 2, 100},
                        {"PINE ST", Line{{100, 0}, {200, 0}}, 0, 0, 0, 0}});
  Locator locator(streets);
  ASSERT_NE(nullptr, locator.find);
  locator.UseFirstRows(locator.MakeAllRows());
  locator.SetNumber(11);
  locator.find->addressByRegion = true;
  locator.find->SetRegionText("NORTH");

  EXPECT_FALSE(locator.find->LocateAddress(locator.find->firstRows, nullptr));
  EXPECT_EQ(0, locator.find->locationResult);
  EXPECT_EQ(2u, locator.Candidates().size());
}

// Numbers 2^31 and more away from the house number: distances saturate, and
// such a row can still be the nearest one.
TEST(AddressRangeNear, ExtremeNumbersSaturate) {
  BlockCountGuard blocks;
  FixtureTable streets(
      {{"FAR ST", Line{{0, 0}, {100, 0}}, kMax, kMax, kMax, kMax},
       {"FAR ST", Line{{100, 0}, {200, 0}}, kMin + 5, kMin + 5, kMin + 5, kMin + 5}});
  Locator locator(streets);
  ASSERT_NE(nullptr, locator.find);
  locator.UseFirstRows(locator.MakeAllRows());
  locator.SetNumber(kMin);
  locator.find->addressByRegion = true;
  locator.find->SetRegionText("NORTH");

  ASSERT_TRUE(locator.find->LocateAddress(locator.find->firstRows, nullptr));
  EXPECT_EQ(30, locator.find->locationResult);  // kMin lies below kMin + 5
  const auto seen = locator.Candidates();
  ASSERT_EQ(2u, seen.size());
  EXPECT_EQ(1, seen[0].row);
  EXPECT_EQ(6, seen[0].distance);
  EXPECT_EQ(0, seen[1].row);
  EXPECT_EQ(kMax, seen[1].distance);

  // Alone, the far row is the nearest one.
  DeleteQueue(&locator.find->candidates);
  locator.find->SetRegionText("");
  locator.UseFirstRows(locator.MakeRows({0}));
  ASSERT_TRUE(locator.find->LocateAddress(locator.find->firstRows, nullptr));
  EXPECT_EQ(30, locator.find->locationResult);
  const auto alone = locator.Candidates();
  ASSERT_EQ(1u, alone.size());
  EXPECT_EQ(0, alone[0].row);
  EXPECT_EQ(-1, alone[0].distance);
}

TEST(AddressRangeInset, DistanceInsetIsTakenPerSegmentAndRestored) {
  struct InsetCase {
    int units;
    double x;  // where 20 units from the start of either segment lie
  };
  // 20 m is 2% of 1000 m and 10% of 200 m; 20 ft is 6.096 m.
  for (const InsetCase& k : {InsetCase{eUnitMetre, 20}, InsetCase{eUnitFoot, 6}}) {
    SCOPED_TRACE(k.units);
    BlockCountGuard blocks;
    FixtureTable streets({{"MAIN ST", Line{{0, 0}, {1000, 0}}, 1, 99, 2, 100},
                          {"MAIN ST", Line{{0, 100}, {200, 100}}, 1, 99, 2, 100}});
    Locator locator(streets);
    ASSERT_NE(nullptr, locator.find);
    locator.UseFirstRows(locator.MakeAllRows());
    locator.SetNumber(1);
    locator.find->insetIsDistance = true;
    locator.find->inset = 20.0;
    locator.find->insetUnits = k.units;

    ASSERT_TRUE(locator.find->LocateAddress(locator.find->firstRows, nullptr));
    EXPECT_EQ(20.0, locator.find->inset);
    const auto seen = locator.Candidates();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(1, seen[0].row);
    EXPECT_TRUE(At(seen[0], k.x, 90));
    EXPECT_EQ(0, seen[1].row);
    EXPECT_TRUE(At(seen[1], k.x, -10));
  }
}

TEST(AddressRangePlaces, RowsStandForThemselves) {
  BlockCountGuard blocks;
  FixtureTable places({{"TOWN HALL", Point{5, 5}},
                       {"TOWN HALL", Point{20, 30}},
                       {"TOWN HALL", Line{{0, 0}, {10, 0}}}});
  Locator locator(places);
  ASSERT_NE(nullptr, locator.find);
  ASSERT_FALSE(locator.find->hasAddressColumns);
  locator.UseFirstRows(locator.MakeAllRows());

  ASSERT_TRUE(locator.find->LocateAddress(locator.find->firstRows, nullptr));
  EXPECT_EQ(10, locator.find->locationResult);
  const auto seen = locator.Candidates();
  ASSERT_EQ(3u, seen.size());
  const double xs[] = {5, 20, 5};
  const double ys[] = {5, 30, 0};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(static_cast<int64_t>(i), seen[i].row);
    EXPECT_TRUE(At(seen[i], xs[i], ys[i]));
    EXPECT_EQ(0, seen[i].distance);
    EXPECT_EQ(100, seen[i].score);
    EXPECT_EQ("TOWN HALL", seen[i].name);
  }
}

TEST(AddressRangePlaces, RowsWithoutObjects) {
  BlockCountGuard blocks;
  FixtureTable places({{"WELL", NoGeometry{}}, {"WELL", EmptyGeometry{}}, {"WELL", Point{1, 2}}});
  Locator locator(places);
  ASSERT_NE(nullptr, locator.find);

  locator.UseFirstRows(locator.MakeRows({0, 1}));
  EXPECT_FALSE(locator.find->LocateAddress(locator.find->firstRows, nullptr));
  EXPECT_EQ(60, locator.find->locationResult);
  EXPECT_TRUE(locator.Candidates().empty());

  locator.UseFirstRows(locator.MakeRows({0, 2, 1}));
  EXPECT_TRUE(locator.find->LocateAddress(locator.find->firstRows, nullptr));
  EXPECT_EQ(10, locator.find->locationResult);
  const auto seen = locator.Candidates();
  ASSERT_EQ(1u, seen.size());
  EXPECT_TRUE(At(seen[0], 1, 2));
}

// Collecting gathers a row and its bounds per usable object and leaves the
// candidate list and the location component alone.
TEST(AddressRangeCollecting, GathersRowsWithTheirBounds) {
  BlockCountGuard blocks;
  FixtureTable streets({{"MAIN ST", Line{{0, 0}, {100, 50}}, 1, 99, 2, 100},
                        {"MAIN ST", NoGeometry{}, 1, 99, 2, 100},
                        {"MAIN ST", Polyline{{10, -5}, {20, 60}, {-3, 7}}, 1, 99, 2, 100}});
  Locator locator(streets);
  ASSERT_NE(nullptr, locator.find);
  locator.UseFirstRows(locator.MakeAllRows());
  locator.SetNumber(11);
  locator.find->locationResult = 30;
  locator.find->candidatesAdded = 4;
  Enqueue(&locator.find->candidates, FallocNew<FindCandidate>(), 1);

  QUEUE collected;
  InitQueue(&collected);
  ASSERT_TRUE(locator.find->LocateAddress(locator.find->firstRows, &collected));
  EXPECT_EQ(30, locator.find->locationResult);
  EXPECT_EQ(0, locator.find->candidatesAdded);
  EXPECT_EQ(1u, locator.Candidates().size());

  ASSERT_EQ(2, collected.count);
  const RowExtent* first = static_cast<const RowExtent*>(QueueNext(&collected, nullptr));
  const RowExtent* second = static_cast<const RowExtent*>(QueueNext(&collected, first));
  EXPECT_EQ(0, streets.IndexOf(first->row));
  EXPECT_EQ(0, first->extent.xmin);
  EXPECT_EQ(0, first->extent.ymin);
  EXPECT_EQ(100, first->extent.xmax);
  EXPECT_EQ(50, first->extent.ymax);
  EXPECT_EQ(2, streets.IndexOf(second->row));
  EXPECT_EQ(-3, second->extent.xmin);
  EXPECT_EQ(-5, second->extent.ymin);
  EXPECT_EQ(20, second->extent.xmax);
  EXPECT_EQ(60, second->extent.ymax);
  DeleteQueue(&collected);
}

TEST(AddressRangeCollecting, TrueWithNothingGathered) {
  BlockCountGuard blocks;
  FixtureTable places({{"WELL", NoGeometry{}}, {"WELL", EmptyGeometry{}}});
  Locator locator(places);
  ASSERT_NE(nullptr, locator.find);
  locator.UseFirstRows(locator.MakeAllRows());
  QUEUE collected;
  InitQueue(&collected);
  EXPECT_TRUE(locator.find->LocateAddress(locator.find->firstRows, &collected));
  EXPECT_TRUE(NullQueue(&collected));
  EXPECT_EQ(0, locator.find->locationResult);
}

TEST(AddressRangeFailure, SetupFailureChangesNothing) {
  const char* refusals[] = {"GetCoordConverter", "CreateRowRef", "CreateIterator", "CreateAllType"};
  for (const char* operation : refusals) {
    SCOPED_TRACE(operation);
    BlockCountGuard blocks;
    FaultPlanGuard faults;
    FixtureTable streets({{"MAIN ST", Line{{0, 0}, {1000, 0}}, 1, 99, 2, 100}});
    Locator locator(streets);
    ASSERT_NE(nullptr, locator.find);
    locator.UseFirstRows(locator.MakeAllRows());
    locator.SetNumber(11);
    locator.find->locationResult = 30;
    fault::FailNth(operation, 1);
    EXPECT_FALSE(locator.find->LocateAddress(locator.find->firstRows, nullptr));
    EXPECT_EQ(1, fault::Refusals());
    EXPECT_EQ(30, locator.find->locationResult);
    EXPECT_TRUE(locator.Candidates().empty());
  }
  BlockCountGuard blocks;
  FixtureTable streets({{"MAIN ST", Line{{0, 0}, {1000, 0}}, 1, 99, 2, 100}});
  Locator locator(streets);
  ASSERT_NE(nullptr, locator.find);
  EXPECT_FALSE(locator.find->LocateAddress(nullptr, nullptr));
}

// Every allocation and host call of a walk refused in turn: each run ends
// without a crash or a leak, and the object works afterwards.
TEST(AddressRangeFailure, EachRefusalOfAWalkIsSurvived) {
  BlockCountGuard blocks;
  FaultPlanGuard faults;
  FixtureTable streets({{"PINE ST", Line{{0, 0}, {100, 0}}, 1, 99, 2, 100},
                        {"PINE ST", Line{{100, 0}, {200, 0}}, 201, 299, 202, 300},
                        {"PINE ST", Line{{300, 0}, {400, 0}}, 301, 399, 302, 400}});
  Locator locator(streets);
  ASSERT_NE(nullptr, locator.find);
  locator.UseFirstRows(locator.MakeAllRows());
  locator.SetNumber(250);
  locator.find->addressByRegion = true;
  locator.find->SetRegionText("NORTH");
  // The first walk creates segmentRanges, which the object then keeps.
  ASSERT_TRUE(locator.find->LocateAddress(locator.find->firstRows, nullptr));
  DeleteQueue(&locator.find->candidates);
  const long settled = falloc_stats::LiveBlocks();

  for (long n = 1; n < 500; ++n) {
    SCOPED_TRACE(n);
    fault::Reset();
    fault::FailAnyNth(n);
    locator.find->LocateAddress(locator.find->firstRows, nullptr);
    const bool refused = fault::Refusals() != 0;
    fault::Reset();
    DeleteQueue(&locator.find->candidates);
    EXPECT_EQ(settled, falloc_stats::LiveBlocks());
    if (!refused) break;
  }
  for (long n = 1; n < 500; ++n) {
    SCOPED_TRACE(n);
    const long before = falloc_stats::Calls();
    falloc_stats::FailAfter(n);
    locator.find->LocateAddress(locator.find->firstRows, nullptr);
    falloc_stats::FailAfter(0);
    const bool failed = falloc_stats::Calls() - before >= n;
    DeleteQueue(&locator.find->candidates);
    EXPECT_EQ(settled, falloc_stats::LiveBlocks());
    if (!failed) break;
  }
  ASSERT_TRUE(locator.find->LocateAddress(locator.find->firstRows, nullptr));
  EXPECT_EQ(3u, locator.Candidates().size());
}

class AddressRecheck : public ::testing::Test {
 protected:
  AddressRecheck()
      : streets_({{"ELM ST", Line{{0, 0}, {100, 0}}, 120, 100, 99, 1},
                  {"ELM ST", Line{{100, 0}, {200, 0}}, 301, 399, 302, 400}}),
        locator_(streets_) {}
  void SetUp() override { ASSERT_NE(nullptr, locator_.find); }
  bool Recheck(uint32_t index) {
    std::unique_ptr<RowRef> row = streets_.Row(index);
    return locator_.find->RecheckAddress(row.get());
  }

  BlockCountGuard blocks_;
  FixtureTable streets_;
  Locator locator_;
};

TEST_F(AddressRecheck, NumberHeldByTheChosenRow) {
  struct Case {
    int32_t n;
    int32_t locationResult;
  };
  // The first side runs high to low, 120 down to 100.
  for (const Case& k : {Case{110, 0}, Case{120, 0}, Case{111, 10}, Case{51, 0}, Case{50, 10}}) {
    SCOPED_TRACE(k.n);
    locator_.find->locationResult = 77;
    locator_.SetNumber(k.n);
    EXPECT_TRUE(Recheck(0));
    EXPECT_EQ(k.locationResult, locator_.find->locationResult);
  }
}

TEST_F(AddressRecheck, OtherwiseTheRecordedRangesDecide) {
  locator_.SetNumber(500);
  locator_.find->locationResult = 77;
  // Nothing recorded yet.
  EXPECT_FALSE(Recheck(0));
  EXPECT_EQ(77, locator_.find->locationResult);

  // A walk for 500 records both segments: 1..400.
  locator_.UseFirstRows(locator_.MakeAllRows());
  EXPECT_FALSE(locator_.find->LocateAddress(locator_.find->firstRows, nullptr));
  EXPECT_EQ(30, locator_.find->locationResult);
  locator_.find->locationResult = 77;
  EXPECT_TRUE(Recheck(1));
  EXPECT_EQ(30, locator_.find->locationResult);

  locator_.SetNumber(200);
  EXPECT_TRUE(Recheck(1));
  EXPECT_EQ(20, locator_.find->locationResult);

  // Without a house number the row's own ranges are not looked at, even
  // when houseNumber lies in them.
  locator_.find->numberTaken = false;
  locator_.find->houseNumber = 110;
  EXPECT_TRUE(Recheck(0));
  EXPECT_EQ(20, locator_.find->locationResult);
}

TEST(AddressRecheckPlaces, TableWithoutAddressColumnsRefuses) {
  BlockCountGuard blocks;
  FixtureTable places({{"TOWN HALL", Point{5, 5}}});
  Locator locator(places);
  ASSERT_NE(nullptr, locator.find);
  locator.SetNumber(5);
  locator.find->locationResult = 10;
  std::unique_ptr<RowRef> row = places.Row(0);
  EXPECT_FALSE(locator.find->RecheckAddress(row.get()));
  EXPECT_EQ(10, locator.find->locationResult);
}

}  // namespace
