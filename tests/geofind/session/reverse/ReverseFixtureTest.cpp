// Reverse lookups on a small planar town whose answers are worked out by
// hand. Every segment is 200 m long with the default placement (15 % kept
// free at each end), so the number at p % of a side numbered from F to T is
// F + (p - 15) / 70 * (T - F), rounded to the side's parity and kept in the
// range. The first side lies right of the way the segment is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/geofind/session/reverse/ReverseSupport.h"

namespace {

using geocoder::Error;
using geocoder::Locator;
using geocoder::ReverseRequest;
using geocoder::ReverseResult;
using reverse_test::At;
using reverse_test::Fixture;

geocoder::Sources Streets() {
  geocoder::Sources sources;
  sources.table = Fixture("streets.csv");
  return sources;
}

struct Expected {
  const char* what;
  double x, y;
  const char* street;
  const char* number;  // "" none
  const char* side;
  double distance;
};

// The lookup at `c`'s point found its street, number, side and distance.
void ExpectBest(const ReverseResult& result, const Expected& c) {
  ASSERT_TRUE(result.found);
  EXPECT_EQ(result.best.street, c.street);
  EXPECT_EQ(result.best.number, c.number);
  EXPECT_EQ(result.best.side, c.side);
  EXPECT_NEAR(result.best.distance, c.distance, 1e-6);
}

TEST(ReverseFixture, StreetSideAndNumber) {
  Locator locator(Streets());
  const Expected cases[] = {
      // Main Street runs east: the first side (1..99, odd) lies south.
      // 25 %: 1 + 10/70 * 98 = 15.
      {"first side, odd", 50, -6, "Main Street", "15", "R", 6},
      // Second side 2..98: 2 + 10/70 * 96 = 15.7, even: 16.
      {"second side, even", 50, 6, "Main Street", "16", "L", 6},
      // 2.5 % lies in the inset before the first number: the range's start.
      {"before the first number", 5, -6, "Main Street", "1", "R", 6},
      // 99.5 %: 1 + 84.5/70 * 98 = 119.3, kept at the range's end.
      {"past the last number", 199, -6, "Main Street", "99", "R", 6},
      // Oak Avenue's first side runs down from 120 to 100: at 25 %,
      // 120 - 10/70 * 20 = 117.1, even: 118.
      {"descending range", 50, 94, "Oak Avenue", "118", "R", 6},
      // Field Path carries no numbers: an answer there weighs 35 + 14 m
      // more than its distance. 40 m from it, Hill Street lies 100 m away.
      {"segment without numbers", 100, 260, "Field Path", "", "R", 40},
      // 2 m from Field Path (51), 58 m from Hill Street: still Field Path.
      {"numbered street much farther", 100, 302, "Field Path", "", "L", 2},
      // 20 m from Field Path (69), 40 m from Hill Street, whose first side
      // faces the point (its 5 numbers leave 33.3 m free at each end: 100 m
      // along stands among them): the numbered street. 50 %:
      // 1 + 35/70 * 8 = 5.
      {"numbered street a little farther", 100, 320, "Hill Street", "5", "R", 40},
      // 8 m from Twin Lane and from Twin Road: the first in table order.
      // Twin Lane runs north, its first side (10..20) east; 60 %:
      // 10 + 45/70 * 10 = 16.4, even: 16.
      {"tie between two segments", 508, 120, "Twin Lane", "16", "R", 8},
  };
  for (const Expected& c : cases) {
    SCOPED_TRACE(c.what);
    const ReverseResult result = locator.Reverse(At(c.x, c.y));
    ASSERT_NO_FATAL_FAILURE(ExpectBest(result, c));
    EXPECT_EQ(result.method, *c.number ? "interpolated" : "street");
    EXPECT_EQ(result.best.address, *c.number ? std::string(c.number) + " " + c.street
                                             : std::string(c.street));
  }
}

TEST(ReverseFixture, PositionFootAndAddressCustom) {
  geocoder::Settings settings;
  settings.numberAfterName = true;
  Locator locator(Streets(), settings);
  const ReverseResult result = locator.Reverse(At(50, -6));
  EXPECT_EQ(result.best.address, "Main Street 15");
  EXPECT_DOUBLE_EQ(result.best.position, 0.25);
  EXPECT_NEAR(result.best.onStreet.x, 50, 1e-9);
  EXPECT_NEAR(result.best.onStreet.y, 0, 1e-9);
  EXPECT_EQ(result.best.row.fid, 1);
  EXPECT_EQ(std::get<std::string>(result.best.row.fields[0].second), "Main Street");
}

TEST(ReverseFixture, MaximumDistance) {
  Locator locator(Streets());
  ReverseRequest request = At(100, -60);
  request.maxDistance = 50;
  EXPECT_FALSE(locator.Reverse(request).found);
  request.maxDistance = 70;
  const ReverseResult result = locator.Reverse(request);
  ASSERT_TRUE(result.found);
  EXPECT_EQ(result.best.street, "Main Street");
  // 50 % of 1..99: 1 + 35/70 * 98 = 50, odd: 51 (rounded half away).
  EXPECT_EQ(result.best.number, "51");
  // Main Street 150 m away, beyond the default 100 m.
  EXPECT_FALSE(locator.Reverse(At(100, -150)).found);
}

TEST(ReverseFixture, CandidatesAreTheNearestStreetsEachOnce) {
  Locator locator(Streets());
  ReverseRequest request = At(508, 120);
  request.candidates = 5;
  const ReverseResult result = locator.Reverse(request);
  ASSERT_EQ(result.candidates.size(), 2u);
  EXPECT_EQ(result.candidates[0].street, "Twin Lane");
  EXPECT_EQ(result.candidates[0].number, "16");
  // Twin Road runs north 8 m east of the point: its second side (31..41),
  // 31 + 45/70 * 10 = 37.4, odd: 37.
  EXPECT_EQ(result.candidates[1].street, "Twin Road");
  EXPECT_EQ(result.candidates[1].number, "37");
  EXPECT_EQ(result.candidates[1].side, "L");
}

// Short Lane runs east from the corner with Cross Road, 100 m long, its
// first side (south) numbered 2 to 4: two houses, which stand about a
// third of the length in from each end, so a place along it before 33.3 m
// weighs 0.2 m per metre more. Cross Road runs north through the corner,
// 1..99 on its east side (50 numbers: 3.9 m free at each end), and ends
// 32 m short of Far Street, which runs east (1..99 on its south side).
TEST(ReverseFixture, PointNearACornerWeighsWhereTheHousesStand) {
  geocoder::Sources sources;
  sources.table = Fixture("corner.csv");
  Locator locator(sources);
  const Expected cases[] = {
      // 8 m from Short Lane 10 m along it (23.3 m short of its houses:
      // 8 + 4.67), 10 m from Cross Road at 46 %: 1 + 31/70 * 98 = 44.4,
      // odd: 45.
      {"beside the corner, short of the houses", 10, -8, "Cross Road", "45", "R", 10},
      // 4 m from Short Lane: 4 + 4.67 still weighs less than 10; 10 % lies
      // in the placement's inset: the range's start.
      {"close beside the short side", 10, -4, "Short Lane", "2", "R", 4},
      // Among Short Lane's houses, 60 %: 2 + 45/70 * 2 = 3.3, even: 4.
      {"among the houses", 60, -8, "Short Lane", "4", "R", 8},
      // 12 m past Cross Road's end (12.17 away, 3.9 m outside its houses:
      // 12.17 + 0.78 + 5 + 0.4 * 12 = 22.75), 20 m from Far Street, 51 %
      // along it: 1 + 36/70 * 98 = 51.4, odd: 51.
      {"past the end of a street", 2, 112, "Far Street", "51", "R", 20},
  };
  for (const Expected& c : cases) {
    SCOPED_TRACE(c.what);
    const ReverseResult result = locator.Reverse(At(c.x, c.y));
    ASSERT_NO_FATAL_FAILURE(ExpectBest(result, c));
  }
}

TEST(ReverseFixture, AddressPointAnswersExactlyWhenNearEnough) {
  geocoder::Sources sources = Streets();
  sources.addresses = Fixture("addresses.csv");
  Locator locator(sources);
  ReverseResult result = locator.Reverse(At(58, -14));
  ASSERT_TRUE(result.found);
  EXPECT_EQ(result.method, "addressPoint");
  EXPECT_EQ(result.best.number, "18a");
  EXPECT_FALSE(result.best.houseNumber);
  EXPECT_EQ(result.best.address, "18a Main Street");
  ASSERT_TRUE(result.addressPoint);
  EXPECT_NEAR(result.addressPoint->distance, std::sqrt(5.0), 1e-6);
  EXPECT_EQ(result.addressPoint->postcode, "1234");
  EXPECT_EQ(result.addressPoint->place, "Town");
  // The street beside it still comes with the answer.
  EXPECT_EQ(result.best.row.fid, 1);
  // 40 m from the nearest point: interpolation.
  ReverseRequest far = At(100, -6);
  result = locator.Reverse(far);
  EXPECT_EQ(result.method, "interpolated");
  far.addressPointDistance = 50;
  EXPECT_EQ(locator.Reverse(far).method, "addressPoint");
}

TEST(ReverseFixture, GeoPackageAddressLayerIsPickedUp) {
  geocoder::Sources sources;
  sources.table = Fixture("town.gpkg");
  sources.tableLayer.layer = "streets";
  {
    Locator locator(sources);
    ASSERT_NE(locator.addressPoints(), nullptr);
    EXPECT_EQ(locator.addressPoints()->size(), 2u);
    const geocoder::AddressRecord record = locator.addressPoints()->Record(1);
    EXPECT_EQ(record.number, "7");
    EXPECT_EQ(record.segmentFid, 2);
    EXPECT_EQ(record.side, "L");
    EXPECT_EQ(record.status, "matched");
    EXPECT_EQ(locator.Reverse(At(150, 110)).method, "addressPoint");
  }
  sources.findAddresses = false;
  Locator without(sources);
  EXPECT_EQ(without.addressPoints(), nullptr);
  EXPECT_EQ(without.Reverse(At(150, 110)).method, "interpolated");
}

TEST(ReverseFixture, AddressFieldsThatDoNotExistAreErrors) {
  geocoder::Sources sources = Streets();
  sources.addresses = Fixture("addresses.csv");
  sources.addressFields.number = "HOUSENO";
  try {
    Locator locator(sources);
    FAIL() << "loaded";
  } catch (const Error& error) {
    EXPECT_EQ(error.kind(), Error::Kind::kInput);
    EXPECT_NE(std::string(error.what()).find("HOUSENO"), std::string::npos) << error.what();
  }
}

TEST(ReverseFixture, PointsThatCannotBeUsedAreRefused) {
  Locator locator(Streets());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Bad {
    const char* what;
    ReverseRequest request;
  };
  ReverseRequest lonlat = At(9.5, 47.1);
  lonlat.lonlat = true;
  ReverseRequest negative = At(50, -6);
  negative.maxDistance = -1;
  const Bad cases[] = {
      {"not a number", At(nan, 0)},
      {"infinite", At(0, inf)},
      {"far outside the table", At(1e7, 1e7)},
      {"longitude and latitude on a table without CRS", lonlat},
      {"negative distance", negative},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      locator.Reverse(c.request);
      ADD_FAILURE() << "answered";
    } catch (const Error& error) {
      EXPECT_EQ(error.kind(), Error::Kind::kUsage);
      EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos);
    }
  }
}

TEST(ReverseFixture, EmptyTableIsAnInputError) {
  geocoder::Sources sources;
  sources.table = Fixture("empty.csv");
  Locator locator(sources);
  try {
    locator.Reverse(At(0, 0));
    FAIL() << "answered";
  } catch (const Error& error) {
    EXPECT_EQ(error.kind(), Error::Kind::kInput);
  }
}

}  // namespace
