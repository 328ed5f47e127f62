// The placing stage on a stand-in Find object: a number the component
// places stands; one it does not is placed at the nearest range end of its
// parity in the named region, on its own side of a street numbered on one
// side, or in the one region holding it when no place is named.

#include "geofind/session/typed/NumberPlacing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeRuns.h"

namespace {

using geocoder::Attempt;
using geocoder::PlaceAttempt;
using geocoder::PlacingContext;
using geocoder::StreetSegment;
using typed_test::Asked;
using typed_test::FakeRuns;

// Landstrasse: in Schaan even 2-8 and 20-26 (odd 1-7, 21-27), in Vaduz 10-18.
const std::vector<StreetSegment> kLandstrasse = {
    {1, 2, 8, 1, 7, "Schaan"},
    {2, 20, 26, 21, 27, "Schaan"},
    {3, 10, 18, 11, 19, "Vaduz"},
};

PlacingContext Context(bool regionNamed, const std::string& region,
                       const std::vector<StreetSegment>& segments) {
  PlacingContext c;
  c.addressTable = true;
  c.regionTable = true;
  c.regionNamed = regionNamed;
  c.region = region;
  c.segmentsOf = [segments](const std::string&) { return segments; };
  c.tableNameOf = [](const std::string& name, const geocoder::FindResult&) { return name; };
  return c;
}

TEST(NumberPlacing, ANumberPlacedAsAskedStands) {
  FakeRuns runs;
  runs.answer = [](const Asked&) { return typed_test::Placed(3, 1, 2); };
  const Attempt a = PlaceAttempt(runs, Context(true, "Vaduz", kLandstrasse), "Landstrasse", 12);
  EXPECT_EQ(a.rank, 3);
  EXPECT_FALSE(a.fallbackEnd);
  EXPECT_EQ(runs.Count(), 1);
  EXPECT_EQ(a.run, 1);
}

TEST(NumberPlacing, NearestRangeEndOfTheNumbersParityInTheNamedRegion) {
  const struct {
    int number;
    int end;       // the number placed in its stead
    int location;  // 20 inside the street's numbers there, 30 outside
  } cases[] = {
      {12, 8, eLocationNearestInRange},       // 8 is 4 away, 20 is 8 away (10-18 lie in Vaduz)
      {200, 26, eLocationNearestOutOfRange},  // beyond 27, the highest in Schaan
      {13, 7, eLocationNearestInRange},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    FakeRuns runs;
    runs.answer = [&](const Asked& q) {
      return q.number == c.end ? typed_test::Placed(1, 5, 5) : typed_test::NameOnly(c.location);
    };
    const Attempt a = PlaceAttempt(runs, Context(true, "Schaan", kLandstrasse), "Landstrasse", c.number);
    EXPECT_EQ(a.rank, 2);
    EXPECT_EQ(a.fallbackEnd, c.end);
    EXPECT_EQ(a.asked, c.end);
    EXPECT_TRUE(a.r.found);
    EXPECT_EQ(a.r.locationResult, c.location);
    EXPECT_FALSE(a.r.exact);
    EXPECT_EQ(a.r.numberOutOfRange, c.location == eLocationNearestOutOfRange);
    EXPECT_EQ(a.run, runs.Count());
  }
}

TEST(NumberPlacing, NoFallbackWithoutAPlaceForAStreetInSeveralRegions) {
  FakeRuns runs;
  runs.answer = [](const Asked&) { return typed_test::NameOnly(eLocationNearestInRange); };
  const Attempt a = PlaceAttempt(runs, Context(false, "", kLandstrasse), "Landstrasse", 9);
  EXPECT_EQ(a.rank, 0);
  EXPECT_FALSE(a.fallbackEnd);
  EXPECT_EQ(runs.Count(), 1);
}

TEST(NumberPlacing, NoPlaceNamedTheOneRegionHoldingTheNumberAnswers) {
  // 14 lies in two segments of Vaduz only: the component, asked without a
  // region, has several candidates; asked in Vaduz, one.
  const std::vector<StreetSegment> segments = {
      {3, 10, 18, 11, 19, "Vaduz"}, {4, 12, 16, 13, 17, "Vaduz"}, {1, 2, 8, 1, 7, "Schaan"}};
  FakeRuns runs;
  runs.answer = [](const Asked& q) {
    return q.region == "Vaduz" ? typed_test::Placed(3, 1, 1)
                               : typed_test::NameOnly(eLocationExact, eRegionSeveralNoText);
  };
  const Attempt a = PlaceAttempt(runs, Context(false, "", segments), "Landstrasse", 14);
  EXPECT_EQ(a.rank, 3);
  EXPECT_EQ(a.region, "Vaduz");
  EXPECT_EQ(runs.Region(), "");  // the runs' region text is given back
  ASSERT_EQ(runs.Count(), 2);
  EXPECT_EQ(runs.asked[1].region, "Vaduz");
}

TEST(NumberPlacing, AParityMissOnAOneSidedStreetGoesToItsOwnSide) {
  // Only the even side is numbered (2-10): 5 is placed across the street
  // from 4, mirrored through the line point of 4.
  const std::vector<StreetSegment> segments = {{7, 2, 10, 0, 0, "Balzers"}};
  FakeRuns runs;
  runs.answer = [](const Asked& q) {
    if (q.number == 5) return typed_test::Placed(7, 0, 0, eLocationParityMiss);
    if (q.number == 4) return typed_test::Placed(7, 10, q.offset == 0 ? 0 : 3);
    return typed_test::NotFound();
  };
  const Attempt a = PlaceAttempt(runs, Context(true, "Balzers", segments), "Brüel", 5);
  EXPECT_EQ(a.rank, 2);
  EXPECT_TRUE(a.otherSide);
  EXPECT_EQ(a.fallbackEnd, 4);
  ASSERT_TRUE(a.r.point);
  EXPECT_DOUBLE_EQ(a.r.point->x, 10);
  EXPECT_DOUBLE_EQ(a.r.point->y, -3);
  EXPECT_EQ(a.r.locationResult, eLocationParityMiss);
  EXPECT_DOUBLE_EQ(runs.offset, 4.0);  // given back after the line run
}

TEST(NumberPlacing, RanksOrderTheAnswers) {
  EXPECT_EQ(geocoder::RankOf(typed_test::NotFound(), false, false), -1);
  EXPECT_EQ(geocoder::RankOf(typed_test::NameOnly(eLocationNearestInRange), false, false), 0);
  EXPECT_EQ(geocoder::RankOf(typed_test::Placed(1, 0, 0, 0, eRegionOneOutside), false, true), 1);
  EXPECT_EQ(geocoder::RankOf(typed_test::Placed(1, 0, 0, 0, eRegionOneOutside), false, false), 3);
  EXPECT_EQ(geocoder::RankOf(typed_test::Placed(1, 0, 0), true, true), 2);
  EXPECT_EQ(geocoder::RankOf(typed_test::Placed(1, 0, 0), false, true), 3);
}

}  // namespace
