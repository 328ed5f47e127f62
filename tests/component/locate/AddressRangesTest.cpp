// Locating found streets and places: exact, parity, near and nearest-row
// candidates with their location components. Streets run along the x axis
// of the linear test frame (1 table unit = 1 metre, y up), so a candidate's
// location is its table point; with the default inset 15 and offset 10, the
// first side lies at y = -10 (right of the way east) and the second at
// y = +10.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "host/DistanceUnits.h"
#include "locate/RowExtent.h"
#include "platform/FaultInjection.h"
#include "tests/component/locate/LocateSupport.h"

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

// One walk of LocateAddress over street segments: the rows located (in list
// order), the house number (unset: none in the text, houseNumber 0),
// addressByRegion and the region text give the call's result, the location
// component and the candidate list. Distances: 0 for an exact segment, the
// number distance plus 1 for a parity or near candidate (without a house
// number the plain distance from 0; all-zero ranges sort last at INT32_MAX),
// -1 for the nearest row offered by region.
struct Expected {
  int64_t row;
  int32_t distance;
  std::optional<DPOINT> at;  // checked when set
};

struct WalkCase {
  const char* what;
  std::vector<StreetRow> segments;
  std::vector<uint32_t> rows;  // empty: every row in table order
  std::optional<int32_t> number;
  bool byRegion;
  const char* regionText;
  bool result;
  int32_t locationResult;
  std::vector<Expected> candidates;
  bool anyOrder = false;  // equal distances: the order is not promised
};

// 50 is in both ranges of rows 0 and 2 but of neither side's parity; row 1
// holds it on its first side (2..100, even).
std::vector<StreetRow> OakStreet() {
  return {{"OAK ST", Line{{0, 0}, {100, 0}}, 1, 99, 3, 101},
          {"OAK ST", Line{{100, 0}, {200, 0}}, 2, 100, 1, 99},
          {"OAK ST", Line{{200, 0}, {300, 0}}, 1, 99, 3, 101}};
}

// Segments 1..100 and 301..400; neither holds 250 or 500.
std::vector<StreetRow> ElmStreet() {
  return {{"ELM ST", Line{{0, 0}, {100, 0}}, 1, 99, 2, 100},
          {"ELM ST", Line{{100, 0}, {200, 0}}, 301, 399, 302, 400}};
}

// The second segment holds 250 on its second side; the others are 150, 151
// and 51 away, the last has no numbers.
std::vector<StreetRow> PineStreet() {
  return {{"PINE ST", Line{{0, 0}, {100, 0}}, 1, 99, 2, 100},
          {"PINE ST", Line{{100, 0}, {200, 0}}, 201, 299, 202, 300},
          {"PINE ST", Line{{200, 0}, {300, 0}}, 401, 499, 402, 500},
          {"PINE ST", Line{{300, 0}, {400, 0}}, 301, 399, 302, 400},
          {"PINE ST", Line{{400, 0}, {500, 0}}, 0, 0, 0, 0}};
}

// Numbers 2^31 and more away from kMin.
std::vector<StreetRow> FarStreet() {
  return {{"FAR ST", Line{{0, 0}, {100, 0}}, kMax, kMax, kMax, kMax},
          {"FAR ST", Line{{100, 0}, {200, 0}}, kMin + 5, kMin + 5, kMin + 5, kMin + 5}};
}

DPOINT P(double x, double y) { return DPOINT{x, y}; }

// The case by its name: gtest prints a parameter it cannot print as its
// raw bytes, which differ from build to build, also in CTest's test names.
void PrintTo(const WalkCase& c, std::ostream* out) { *out << c.what; }

class AddressRangeWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(AddressRangeWalk, ResultComponentAndCandidates) {
  const WalkCase& k = GetParam();
  BlockCountGuard blocks;
  FixtureTable streets = FixtureTable::EmptyStreets();
  for (const StreetRow& segment : k.segments) streets.Add(segment);
  Locator locator(streets);
  ASSERT_NE(nullptr, locator.find);
  ASSERT_TRUE(locator.find->hasAddressColumns);
  if (k.rows.empty()) {
    locator.UseFirstRows(locator.MakeAllRows());
  } else {
    RowList* rows = nullptr;
    ASSERT_TRUE(streets->CreateRowList(&rows));
    for (uint32_t index : k.rows) rows->Add(streets.Row(index).get());
    locator.UseFirstRows(rows);
  }
  if (k.number) locator.SetNumber(*k.number);
  locator.find->addressByRegion = k.byRegion;
  locator.find->SetRegionText(k.regionText);

  EXPECT_EQ(k.result, locator.find->LocateAddress(locator.find->firstRows, nullptr));
  EXPECT_EQ(k.locationResult, locator.find->locationResult);
  std::vector<Seen> seen = locator.Candidates();
  ASSERT_EQ(k.candidates.size(), seen.size());
  if (k.anyOrder) {
    std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.row < b.row; });
  }
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    const Expected& want = k.candidates[i];
    EXPECT_EQ(want.row, seen[i].row);
    EXPECT_EQ(want.distance, seen[i].distance);
    if (want.at) {
      EXPECT_TRUE(At(seen[i], want.at->x, want.at->y));
    }
    EXPECT_EQ(100, seen[i].score);
    EXPECT_EQ(k.segments.front().name, seen[i].name);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddressRangeWalk,
    ::testing::Values(
        // 15 + 48 * 70 / 98 = 49.29% of the way from (100, 0).
        WalkCase{"parity_candidate_dropped_by_a_later_exact_segment", OakStreet(), {}, 50,
                 false, "", true, eLocationExact, {{1, 0, P(149, -10)}}},
        // Row 2 comes after the exact row 1 and makes nothing.
        WalkCase{"region_keeps_parity_candidates_before_the_exact_one", OakStreet(), {}, 50,
                 true, "NORTH", true, eLocationExact, {{1, 0, {}}, {0, 1, {}}}},
        // The middle of each segment, not moved off the line.
        WalkCase{"parity_only_street_gives_representative_points",
                 OakStreet(),
                 {0, 2},
                 50,
                 false,
                 "",
                 true,
                 eLocationParityMiss,
                 {{0, 1, P(50, 0)}, {2, 1, P(250, 0)}},
                 true},
        WalkCase{"between_the_ranges", ElmStreet(), {}, 250, false, "", false,
                 eLocationNearestInRange, {}},
        WalkCase{"between_the_ranges_offered", ElmStreet(), {}, 250, true, "", true,
                 eLocationNearestInRange, {{1, -1, P(150, 0)}}},
        WalkCase{"beyond_the_ranges", ElmStreet(), {}, 500, false, "", false,
                 eLocationNearestOutOfRange, {}},
        WalkCase{"beyond_the_ranges_offered", ElmStreet(), {}, 500, true, "", true,
                 eLocationNearestOutOfRange, {{1, -1, P(150, 0)}}},
        WalkCase{"below_the_ranges_offered", ElmStreet(), {}, 0, true, "", true,
                 eLocationNearestOutOfRange, {{0, -1, P(50, 0)}}},
        WalkCase{"no_house_number", ElmStreet(), {}, std::nullopt, false, "", false,
                 eLocationNoNumber, {}},
        WalkCase{"no_house_number_offered", ElmStreet(), {}, std::nullopt, true, "", true,
                 eLocationNoNumber, {{0, -1, P(50, 0)}}},
        // With a region text every other segment becomes a near candidate;
        // the rows that missed span 1..500 and 250 lies inside. Near
        // candidates sit at the middle of their segment.
        WalkCase{"near_candidates_in_ascending_distance",
                 PineStreet(),
                 {},
                 250,
                 true,
                 "NORTH",
                 true,
                 eLocationNearestInRange,
                 {{1, 0, P(149, 10)}, {3, 52, P(350, 0)}, {0, 151, {}}, {2, 152, {}},
                  {4, kMax, {}}}},
        WalkCase{"without_region_text_only_the_exact_segment_counts", PineStreet(), {0, 1, 2},
                 250, true, "", true, eLocationExact, {{1, 0, {}}}},
        // Without a house number the near distance is the plain distance
        // from houseNumber 0, without the plus 1.
        WalkCase{"near_candidates_without_house_number",
                 {{"PINE ST", Line{{0, 0}, {100, 0}}, 1, 99, 2, 100},
                  {"PINE ST", Line{{100, 0}, {200, 0}}, 0, 0, 0, 0},
                  {"PINE ST", Line{{200, 0}, {300, 0}}, 5, 9, 6, 8}},
                 {},
                 std::nullopt,
                 true,
                 "NORTH",
                 true,
                 eLocationNoNumber,
                 {{0, 1, {}}, {2, 5, {}}, {1, kMax, {}}}},
        // Every segment that missed has only zeros: none counts for the
        // nearest row once a candidate stands, so the call fails with
        // candidates listed.
        WalkCase{"only_zero_segments_missing_gives_no_nearest_row",
                 {{"PINE ST", Line{{0, 0}, {100, 0}}, 1, 99, 2, 100},
                  {"PINE ST", Line{{100, 0}, {200, 0}}, 0, 0, 0, 0}},
                 {},
                 11,
                 true,
                 "NORTH",
                 false,
                 eLocationExact,
                 {{0, 0, {}}, {1, kMax, {}}}},
        // Distances saturate; kMin lies below kMin + 5.
        WalkCase{"extreme_numbers_saturate", FarStreet(), {}, kMin, true, "NORTH", true,
                 eLocationNearestOutOfRange, {{1, 6, {}}, {0, kMax, {}}}},
        WalkCase{"far_row_alone_is_the_nearest", FarStreet(), {0}, kMin, true, "", true,
                 eLocationNearestOutOfRange, {{0, -1, {}}}},
        // The nearest row has no object: nothing is placed, the location
        // component stays, and with addressByRegion on the call still
        // succeeds without a nearest-row candidate.
        WalkCase{"unusable_nearest_row", {{"ELM ST", NoGeometry{}, 1, 99, 2, 100}}, {}, 250,
                 false, "", false, eLocationExact, {}},
        WalkCase{"unusable_nearest_row_by_region", {{"ELM ST", NoGeometry{}, 1, 99, 2, 100}},
                 {}, 250, true, "", true, eLocationExact, {}}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return info.param.what; });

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

// The nearest row cannot be read again: nothing is placed and the location
// component stays.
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
