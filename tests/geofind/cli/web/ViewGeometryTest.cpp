// The map's shapes by view, without a server: Douglas-Peucker simplifying
// lines and keeping rings rings, the pixel's size by zoom, which shapes a
// view holds and in what order when there are too many, and the view's
// parameters.
#include "geofind/cli/web/ViewGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geofind/cli/web/HttpError.h"

namespace {

using geofind::web::MapBox;
using geofind::web::MapPath;
using geofind::web::MapShape;
using geofind::web::ShapeKind;

TEST(ViewGeometry, SimplifyDropsWhatATolerancePassesOverAndKeepsTheEnds) {
  // A line with a bump of 0.4 at x=2 and a corner of 3 at x=5.
  const MapPath line = {{0, 0}, {1, 0.1}, {2, 0.4}, {3, 0.1}, {4, 0}, {5, 3}, {6, 0}};
  const MapPath coarse = geofind::web::Simplify(line, 0.5);
  ASSERT_EQ(coarse.size(), 4u);
  EXPECT_DOUBLE_EQ(coarse[0].x, 0);
  EXPECT_DOUBLE_EQ(coarse[1].x, 4);
  EXPECT_DOUBLE_EQ(coarse[2].x, 5);
  EXPECT_DOUBLE_EQ(coarse[3].x, 6);
  const MapPath fine = geofind::web::Simplify(line, 0.05);
  EXPECT_EQ(fine.size(), line.size());
  // No tolerance, or too few vertices: unchanged.
  EXPECT_EQ(geofind::web::Simplify(line, 0.0).size(), line.size());
  EXPECT_EQ(geofind::web::Simplify({{0, 0}, {1, 1}}, 10).size(), 2u);
}

TEST(ViewGeometry, SimplifyKeepsARingARing) {
  // A square with points along its sides, closed.
  MapPath ring;
  for (int i = 0; i < 10; ++i) ring.push_back({double(i), 0});
  for (int i = 0; i < 10; ++i) ring.push_back({10, double(i)});
  for (int i = 10; i > 0; --i) ring.push_back({double(i), 10});
  for (int i = 10; i >= 0; --i) ring.push_back({0, double(i)});
  const MapPath square = geofind::web::Simplify(ring, 0.5);
  EXPECT_EQ(square.size(), 5u);  // four corners, the first again
  EXPECT_DOUBLE_EQ(square.front().x, square.back().x);
  EXPECT_DOUBLE_EQ(square.front().y, square.back().y);
  // Far out the square is smaller than the tolerance, and still a ring.
  const MapPath tiny = geofind::web::Simplify(ring, 100);
  EXPECT_GE(tiny.size(), 4u);
  EXPECT_DOUBLE_EQ(tiny.front().x, tiny.back().x);
}

TEST(ViewGeometry, PixelSizeHalvesWithEachZoom) {
  const double z10 = geofind::web::PixelSize(true, 10, 0.0);
  EXPECT_DOUBLE_EQ(z10, 360.0 / (256.0 * 1024.0));
  EXPECT_DOUBLE_EQ(geofind::web::PixelSize(true, 11, 0.0), z10 / 2);
  // Narrower towards the poles, as Web Mercator draws them.
  EXPECT_NEAR(geofind::web::PixelSize(true, 10, 60.0), z10 / 2, 1e-12);
  EXPECT_DOUBLE_EQ(geofind::web::PixelSize(false, 0, 0.0), 1.0);
  EXPECT_DOUBLE_EQ(geofind::web::PixelSize(false, -2, 0.0), 4.0);
}

MapShape Street(const std::string& name, MapPath path) {
  MapShape shape;
  shape.kind = ShapeKind::kStreet;
  shape.name = name;
  shape.paths = {std::move(path)};
  shape.box = geofind::web::BoxOfPaths(shape.paths);
  return shape;
}

TEST(ViewGeometry, AViewHoldsTheShapesThatMeetItLargestFirstWhenTooMany) {
  MapShape region;
  region.kind = ShapeKind::kRegion;
  region.name = "North";
  region.paths = {{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}};
  region.ringCounts = {1};
  region.box = geofind::web::BoxOfPaths(region.paths);
  MapShape place;
  place.kind = ShapeKind::kPlace;
  place.name = "Well";
  place.paths = {{{50, 50}}};
  place.box = geofind::web::BoxOfPaths(place.paths);
  const std::vector<MapShape> shapes = {
      Street("Short", {{10, 10}, {12, 10}}), place, Street("Long", {{0, 20}, {90, 20}}),
      Street("Away", {{500, 500}, {600, 500}}), region, Street("Speck", {{30, 30}, {30.1, 30}})};

  const auto all = geofind::web::ShapesInView(shapes, MapBox{0, 0, 100, 100}, 0.5, 100);
  ASSERT_EQ(all.shapes, 5u);  // not Away (outside); Speck, under the tolerance, last
  EXPECT_FALSE(all.truncated);
  const auto& f = all.collection["features"];
  EXPECT_EQ(f[0]["properties"]["layer"], "region");
  EXPECT_EQ(f[0]["geometry"]["type"], "MultiPolygon");
  EXPECT_EQ(f[1]["properties"]["name"], "Long");
  EXPECT_EQ(f[1]["geometry"]["type"], "MultiLineString");
  EXPECT_EQ(f[2]["properties"]["name"], "Short");
  EXPECT_EQ(f[3]["properties"]["name"], "Speck");
  EXPECT_EQ(f[4]["properties"]["layer"], "place");
  EXPECT_EQ(f[4]["geometry"]["coordinates"], nlohmann::ordered_json::array({50.0, 50.0}));

  const auto two = geofind::web::ShapesInView(shapes, MapBox{0, 0, 100, 100}, 0.5, 2);
  EXPECT_TRUE(two.truncated);
  EXPECT_EQ(two.collection["truncated"], true);
  ASSERT_EQ(two.shapes, 2u);
  EXPECT_EQ(two.collection["features"][1]["properties"]["name"], "Long");

  EXPECT_EQ(geofind::web::ShapesInView(shapes, MapBox{200, 200, 300, 300}, 0.5, 100).shapes, 0u);
}

TEST(ViewGeometry, ViewQueryReadsTheBoxAndTheZoom) {
  const auto view = geofind::web::ParseViewQuery({{"bbox", "9.4,47.0,9.7,47.3"}, {"zoom", "13"}});
  EXPECT_DOUBLE_EQ(view.box.xmin, 9.4);
  EXPECT_DOUBLE_EQ(view.box.ymax, 47.3);
  EXPECT_EQ(view.zoom, 13);
  EXPECT_EQ(geofind::web::ParseViewQuery({{"bbox", "-5,-5,5,5"}}).zoom, 0);
  for (const char* bad : {"1,2,3", "1,2,3,4,5", "a,2,3,4", "1,,3,4", "3,2,1,4", "1,2,3,inf", ""}) {
    EXPECT_THROW(geofind::web::ParseViewQuery({{"bbox", bad}}), geofind::web::HttpError) << bad;
  }
  EXPECT_THROW(geofind::web::ParseViewQuery({{"bbox", "0,0,1,1"}, {"zoom", "30"}}),
               geofind::web::HttpError);
}

}  // namespace
