// The geocoding endpoints' parameters read into typed queries, without a
// server: the conventional names and their older aliases, the groups that
// must come whole, ranges; and which answers a search area keeps.
#include "geofind/cli/web/GeocodeQuery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geofind/cli/web/HttpError.h"
#include "geofind/cli/web/SearchAreaFilter.h"

namespace {

using geofind::web::GeoPoint;
using geofind::web::HttpError;
using geofind::web::ParamMap;
using geofind::web::ParseReverseQuery;
using geofind::web::ParseSearchQuery;

// The expected messages below spell this limit out as "from 1 to 100", so changing it means
// changing them too.
constexpr int kMaxSize = 100;

TEST(GeocodeQuery, SearchReadsTheConventionalNamesAndTheirAliases) {
  const auto q = ParseSearchQuery({{"q", "Landstrasse 120"}, {"limit", "3"}}, kMaxSize);
  EXPECT_EQ(q.text, "Landstrasse 120");
  EXPECT_EQ(q.size, 3);
  // Region and area stay unset when the request names neither, which differs from a region given
  // as empty text.
  EXPECT_FALSE(q.region);
  EXPECT_FALSE(q.area.Any());

  const auto full = ParseSearchQuery({{"text", "Main Street"},
                                      {"region", "North"},
                                      {"size", "5"},
                                      {"focus.point.lat", "47.2"},
                                      {"focus.point.lon", "9.5"},
                                      {"boundary.rect.min_lon", "9.4"},
                                      {"boundary.rect.min_lat", "47.0"},
                                      {"boundary.rect.max_lon", "9.7"},
                                      {"boundary.rect.max_lat", "47.3"},
                                      {"boundary.circle.lat", "47.1"},
                                      {"boundary.circle.lon", "9.52"},
                                      {"boundary.circle.radius", "2.5"}},
                                     kMaxSize);
  EXPECT_EQ(*full.region, "North");
  EXPECT_EQ(full.size, 5);
  // The three parts are optional and are dereferenced below, so a missing one must end the test
  // here.
  ASSERT_TRUE(full.area.focus && full.area.rect && full.area.circle);
  EXPECT_DOUBLE_EQ(full.area.focus->lat, 47.2);
  EXPECT_DOUBLE_EQ(full.area.focus->lon, 9.5);
  EXPECT_DOUBLE_EQ(full.area.rect->maxLon, 9.7);
  EXPECT_DOUBLE_EQ(full.area.circle->radiusKm, 2.5);
  EXPECT_DOUBLE_EQ(full.area.circle->centre.lon, 9.52);

  // Without size: ten, or the most allowed when that is less.
  EXPECT_EQ(ParseSearchQuery({{"text", "a"}}, kMaxSize).size, 10);
  // With a limit of 4 the default of ten is cut to 4 rather than refused, unlike an explicit size
  // above the limit, which the next test expects to fail.
  EXPECT_EQ(ParseSearchQuery({{"text", "a"}}, 4).size, 4);
}

TEST(GeocodeQuery, SearchRefusesWhatCannotBeRead) {
  // Each pair holds a request and the exact message it must give. Messages name the parameter as
  // the request spelt it, so a bad "limit" is not reported as "size". The case with "text" twice
  // works only if ParamMap keeps entries with equal keys; a map that dropped the second would make
  // the request look valid.
  const std::vector<std::pair<ParamMap, std::string>> cases = {
      {{}, "parameter \"text\" is missing"},
      {{{"text", "a"}, {"q", "b"}}, "parameters \"text\" and \"q\" mean the same: give one"},
      {{{"text", "a"}, {"txt", "b"}}, "unknown parameter \"txt\""},
      {{{"text", "a"}, {"text", "b"}}, "parameter \"text\" is given more than once"},
      {{{"text", "a"}, {"size", "0"}}, "parameter \"size\" must be a whole number from 1 to 100"},
      {{{"text", "a"}, {"limit", "101"}},
       "parameter \"limit\" must be a whole number from 1 to 100"},
      {{{"text", "a"}, {"focus.point.lat", "47"}},
       "a focus point needs all of \"focus.point.lat\", \"focus.point.lon\""},
      {{{"text", "a"}, {"focus.point.lat", "91"}, {"focus.point.lon", "9"}},
       "parameter \"focus.point.lat\" must be a latitude from -90 to 90"},
      {{{"text", "a"}, {"focus.point.lat", "47"}, {"focus.point.lon", "nan"}},
       "parameter \"focus.point.lon\" must be a finite number"},
      {{{"text", "a"},
        {"boundary.rect.min_lon", "9.7"},
        {"boundary.rect.min_lat", "47"},
        {"boundary.rect.max_lon", "9.4"},
        {"boundary.rect.max_lat", "47.3"}},
       "the boundary rectangle's minimum lies beyond its maximum"},
      {{{"text", "a"},
        {"boundary.circle.lat", "47"},
        {"boundary.circle.lon", "9"},
        {"boundary.circle.radius", "0"}},
       "parameter \"boundary.circle.radius\" must be above 0 (kilometres)"},
  };
  for (const auto& [params, message] : cases) {
    try {
      ParseSearchQuery(params, kMaxSize);
      // Reached only when the query was accepted. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "accepted: " << message;
    } catch (const HttpError& error) {
      EXPECT_EQ(error.status(), 400);
      // The message is a std::string, so this compares the characters and not two pointers.
      EXPECT_EQ(error.what(), message);
    }
  }
}

TEST(GeocodeQuery, ReverseTakesPointLatLonOrItsOlderNamesOrTheTablesXY) {
  const auto conventional =
      ParseReverseQuery({{"point.lat", "47.1"}, {"point.lon", "9.5"}, {"size", "2"}}, kMaxSize);
  EXPECT_TRUE(conventional.lonlat);
  // The longitude goes to x and the latitude to y, the reverse of the order in which the request
  // gives them.
  EXPECT_DOUBLE_EQ(conventional.x, 9.5);
  EXPECT_DOUBLE_EQ(conventional.y, 47.1);
  EXPECT_EQ(conventional.size, 2);
  const auto older = ParseReverseQuery({{"lat", "47.1"}, {"lon", "9.5"}, {"limit", "2"}}, kMaxSize);
  EXPECT_TRUE(older.lonlat);
  EXPECT_DOUBLE_EQ(older.x, 9.5);
  EXPECT_EQ(older.size, 2);
  const auto table = ParseReverseQuery({{"x", "2757000"}, {"y", "1225000"}, {"distance", "50"}},
                                       kMaxSize);
  // With x and y the numbers stay in the table's own coordinates, which is why values in the
  // millions pass here while a latitude of 95 is refused below.
  EXPECT_FALSE(table.lonlat);
  EXPECT_DOUBLE_EQ(table.x, 2757000);
  EXPECT_DOUBLE_EQ(*table.distanceMetres, 50);

  // The vector type is written out because nested braces alone give the loop no type to deduce.
  // Only the exception's type is checked for these requests, not its text.
  for (const ParamMap& bad : std::vector<ParamMap>{
           {{"point.lat", "47"}},                                        // half a point
           {{"point.lat", "47"}, {"lat", "47"}, {"point.lon", "9"}},     // two names of one
           {{"point.lat", "47"}, {"point.lon", "9"}, {"x", "1"}, {"y", "2"}},  // both systems
           {{"point.lat", "95"}, {"point.lon", "9"}},                    // out of range
           {{"x", "1"}, {"y", "2"}, {"distance", "0"}},
           {{"x", "1"}, {"y", "2"}, {"size", "0"}}}) {
    EXPECT_THROW(ParseReverseQuery(bad, kMaxSize), HttpError) << bad.begin()->first;
  }
}

TEST(SearchArea, BoundariesKeepAndTheFocusOrders) {
  using geofind::web::ArrangeInArea;
  using geofind::web::GroundDistanceMetres;
  using geofind::web::SearchArea;
  // One degree of latitude is about 111.2 km on the mean sphere.
  EXPECT_NEAR(GroundDistanceMetres({9.5, 47.0}, {9.5, 48.0}), 111195.0, 1.0);
  EXPECT_DOUBLE_EQ(GroundDistanceMetres({9.5, 47.0}, {9.5, 47.0}), 0.0);

  // Points are longitude first, then latitude. ArrangeInArea answers with indices into this list,
  // so the expected vectors below name positions: 2 is the entry without a place.
  const std::vector<std::optional<GeoPoint>> points = {
      GeoPoint{9.51, 47.15}, GeoPoint{9.52, 47.24}, std::nullopt, GeoPoint{9.509, 47.16}};
  SearchArea none;
  // With no area set nothing is dropped or moved, and the entry without a place stays too.
  EXPECT_EQ(ArrangeInArea(points, none), (std::vector<std::size_t>{0, 1, 2, 3}));

  SearchArea focus;
  // Distances from here are about 0.56 km to point 1, 8.4 km to point 3 and 9.5 km to point 0,
  // which gives 1, 3, 0. A focus only sorts, so point 2 is kept at the end.
  focus.focus = GeoPoint{9.52, 47.235};
  // Nearest first; a point without a place last.
  EXPECT_EQ(ArrangeInArea(points, focus), (std::vector<std::size_t>{1, 3, 0, 2}));

  SearchArea rect;
  // The order is minimum longitude, minimum latitude, maximum longitude, maximum latitude. Point 0
  // at 47.15 lies below the top edge of 47.155, while points 3 (47.16) and 1 (47.24) lie above it.
  // Point 2 has no place to test and is dropped.
  rect.rect = geofind::web::GeoRect{9.5, 47.1, 9.6, 47.155};
  EXPECT_EQ(ArrangeInArea(points, rect), (std::vector<std::size_t>{0}));
  // The rectangle's edges are inside.
  rect.rect->maxLat = 47.16;
  // Point 3 now lies exactly on the top edge. Without a focus, the kept points stay in input
  // order.
  EXPECT_EQ(ArrangeInArea(points, rect), (std::vector<std::size_t>{0, 3}));

  SearchArea circle;
  // The centre is point 0 itself. Point 3 is about 1.1 km away and inside, point 1 about 10 km
  // away and outside.
  circle.circle = geofind::web::GeoCircle{GeoPoint{9.51, 47.15}, 1.5};  // km
  circle.focus = GeoPoint{9.509, 47.161};
  // The circle selects and the focus then sorts: point 3 is about 0.11 km from the focus and point
  // 0 about 1.2 km, so 3 comes first. Point 2 is dropped, although a focus alone would keep it.
  EXPECT_EQ(ArrangeInArea(points, circle), (std::vector<std::size_t>{3, 0}));
}

}  // namespace
