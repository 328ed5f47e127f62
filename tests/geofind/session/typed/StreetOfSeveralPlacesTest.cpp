// A street of one name in two towns, as the session answers it: a folded
// spelling found in both is ambiguous (never "street not found"); an
// address point answers only for its own street, never for the other
// town's street of the name; and a find the component leaves with several
// candidates is answered by a point only when the candidates are one
// street, and is then not ambiguous.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geofind/session/Locator.h"
#include "tests/fixtures/TestFiles.h"

namespace {

using geocoder::FindRequest;
using geocoder::FindResult;
using geocoder::Locator;

// Two towns 20 km apart, Westville (x 0-5 km) and Eastville (x 20-25 km).
constexpr const char* kRegions =
    "NAME,WKT\n"
    "Westville,\"POLYGON ((0 0, 5000 0, 5000 5000, 0 5000, 0 0))\"\n"
    "Eastville,\"POLYGON ((20000 0, 25000 0, 25000 5000, 20000 5000, 20000 0))\"\n";

// Each town's Main Street, 1-99 right and 2-98 left along 1 km.
constexpr const char* kStreets =
    "NAME,RFROM,RTO,LFROM,LTO,WKT\n"
    "Main Street,1,99,2,98,\"LINESTRING (500 500, 1500 500)\"\n"
    "Main Street,1,99,2,98,\"LINESTRING (20500 500, 21500 500)\"\n";

struct World {
  explicit World(const std::string& points, bool regions = true) {
    sources.table = folder.Write("streets.csv", kStreets);
    sources.tableLayer.integerFields = {"RFROM", "RTO", "LFROM", "LTO"};
    if (regions) sources.regions = folder.Write("regions.csv", kRegions);
    if (!points.empty()) sources.addresses = folder.Write("points.csv", points);
  }
  fixture::TempFolder folder{"several-places-"};
  geocoder::Sources sources;
};

FindResult Find(Locator& locator, const std::string& text) {
  FindRequest request;
  request.text = text;
  return locator.Find(request);
}

TEST(StreetOfSeveralPlaces, AFoldedSpellingInTwoTownsIsAmbiguousNotMissing) {
  for (const bool regions : {true, false}) {
    World world("", regions);
    Locator locator(world.sources);
    for (const char* text : {"1 Main St", "Main St 1", "main st 1", "1 Main St, Nowhere"}) {
      SCOPED_TRACE(std::string(text) + (regions ? " (regions)" : " (no regions)"));
      const FindResult r = Find(locator, text);
      EXPECT_FALSE(r.found);
      EXPECT_LT(r.code, 0);
      EXPECT_NE(r.code, -3) << r.reason;  // the street exists
      EXPECT_TRUE(r.ambiguous) << r.code;
      EXPECT_GE(r.candidates.size(), 2u);
      EXPECT_NE(r.reason.find("ambiguous"), std::string::npos) << r.reason;
    }
    // Named, the town settles it.
    const FindResult east = Find(locator, "1 Main St, Eastville");
    if (regions) {
      EXPECT_TRUE(east.found) << east.reason;
      ASSERT_TRUE(east.point.has_value());
      EXPECT_GT(east.point->x, 20000.0);
    }
  }
}

TEST(StreetOfSeveralPlaces, APointAnswersOnlyForItsOwnStreet) {
  // No REGION on the table: the points' street cannot be told by place.
  const struct {
    const char* name;
    const char* points;
    bool eastPoint;  // the answer is Eastville's own point of 10
  } cases[] = {
      {"a point of the other town only, no place",
       "NUMBER,STREET,WKT\n10,Main Street,\"POINT (590 488)\"\n", false},
      {"a point of the other town only, its place",
       "NUMBER,STREET,PLACE,WKT\n10,Main Street,Westville,\"POINT (590 488)\"\n", false},
      {"a point in each town",
       "NUMBER,STREET,WKT\n10,Main Street,\"POINT (590 488)\"\n"
       "10,Main Street,\"POINT (20595 488)\"\n",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World world(c.points);
    Locator locator(world.sources);
    const FindResult r = Find(locator, "Main Street 10, Eastville");
    ASSERT_TRUE(r.found) << r.reason;
    ASSERT_TRUE(r.point.has_value());
    EXPECT_GT(r.point->x, 20000.0) << r.reason;  // in Eastville
    EXPECT_EQ(r.source == geocoder::PointSource::kAddressPoint, c.eastPoint) << r.reason;
    if (c.eastPoint) {
      EXPECT_NEAR(r.point->x, 20595.0, 1e-6);
    }
  }
}

TEST(StreetOfSeveralPlaces, SeveralCandidatesAnsweredByPointsOnlyWhenOneStreet) {
  // No region table: the component leaves "Main Street 10" with two
  // candidates. Westville's points would place it between 8 and 12; the
  // other candidate, Eastville's, holds 10 as well.
  {
    World world("NUMBER,STREET,WKT\n8,Main Street,\"POINT (570 488)\"\n"
                "12,Main Street,\"POINT (610 488)\"\n",
                false);
    Locator locator(world.sources);
    const FindResult r = Find(locator, "Main Street 10");
    EXPECT_FALSE(r.found) << r.reason;
    EXPECT_LT(r.code, 0);
    EXPECT_TRUE(r.ambiguous);
  }
  // Two segments of one street side by side both holding 10: the points
  // settle it, and the answer is found, not ambiguous, with a positive code.
  {
    fixture::TempFolder folder{"several-places-"};
    geocoder::Sources sources;
    sources.table = folder.Write("streets.csv",
                                 "NAME,RFROM,RTO,LFROM,LTO,WKT\n"
                                 "Main Street,1,99,2,98,\"LINESTRING (500 500, 1500 500)\"\n"
                                 "Main Street,1,99,2,98,\"LINESTRING (500 520, 1500 520)\"\n");
    sources.tableLayer.integerFields = {"RFROM", "RTO", "LFROM", "LTO"};
    sources.addresses = folder.Write("points.csv",
                                     "NUMBER,STREET,WKT\n8,Main Street,\"POINT (570 488)\"\n"
                                     "12,Main Street,\"POINT (610 488)\"\n");
    Locator locator(sources);
    const FindResult r = Find(locator, "Main Street 10");
    ASSERT_TRUE(r.found) << r.reason;
    EXPECT_GT(r.code, 0);
    EXPECT_LT(r.code, 400) << r.code;
    EXPECT_FALSE(r.ambiguous);
    EXPECT_EQ(r.reason.find("ambiguous"), std::string::npos) << r.reason;
    EXPECT_NE(r.reason.find("placed between the address points"), std::string::npos) << r.reason;
    EXPECT_EQ(r.source, geocoder::PointSource::kInterpolated);
    ASSERT_TRUE(r.point.has_value());
    EXPECT_NEAR(r.point->x, 590.0, 1.0);
  }
}

}  // namespace
