// The result point is printed with the decimals of the table's resolution,
// not with the binary noise of origin + k * resolution.

#include <gtest/gtest.h>

#include <cmath>

#include "geofind/session/Locator.h"
#include "geofind/session/ResultJson.h"
#include "tests/geofind/cli/ToolTestSupport.h"

namespace {

using tool_test::SourcePath;

// The expected point is text rather than two doubles, because the number of printed decimals is
// what is being checked.
struct PointCase {
  const char* table;
  bool numberAfterName;
  const char* text;
  const char* point;  // as the JSON prints it
};

TEST(ResultPoint, CarriesTheDecimalsOfTheResolution) {
  const PointCase cases[] = {
      // Cartesian metres at 1 mm: 600 - 555.417 is 44.58299999999997 in doubles.
      {"data/sample/streets.csv", false, "12 Main Street", "[44.583,10.0]"},
      {"data/sample/streets.csv", false, "Main Street && 3rd Street", "[400.0,0.0]"},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.text);
    geocoder::Sources sources;
    sources.table = SourcePath(c.table);
    geocoder::Settings settings;
    settings.numberAfterName = c.numberAfterName;
    geocoder::Locator locator(sources, settings);
    geocoder::FindRequest request;
    request.text = c.text;
    const geocoder::FindResult result = locator.Find(request);
    // Stops the test here when nothing is found, as the point is read from the result next.
    ASSERT_TRUE(result.found);
    EXPECT_EQ(geocoder::FindResultJson(result, false)["point"].dump(), c.point);
  }
}

// Checks the coordinates themselves rather than their printed form: scaled to millimetres, each
// must lie next to a whole number.
TEST(ResultPoint, ProjectedPointsKeepTheirMillimetres) {
  geocoder::Sources sources;
  sources.table = SourcePath("data/osm-liechtenstein-2024/streets.gpkg");
  sources.regions = SourcePath("data/osm-liechtenstein-2024/regions.gpkg");
  geocoder::Settings settings;
  settings.numberAfterName = true;
  geocoder::Locator locator(sources, settings);
  geocoder::FindRequest request;
  request.text = "Landstrasse 120";
  request.region = "Schaan";
  const geocoder::FindResult result = locator.Find(request);
  ASSERT_TRUE(result.found);
  ASSERT_TRUE(result.point.has_value());
  for (double coordinate : {result.point->x, result.point->y}) {
    const double millimetres = coordinate * 1000.0;
    // The tolerance is a thousandth of a millimetre. Doubles of a few 1e9, the size of these
    // products, are spaced less than 1e-6 apart, so rounding noise passes while a stray tenth of a
    // millimetre fails.
    EXPECT_NEAR(millimetres, std::round(millimetres), 1e-3) << coordinate;
    // Keeps the millimetre check from passing on a trivial value: a coordinate of 0 would be whole
    // too.
    EXPECT_GT(coordinate, 1e6);  // LV95 easting and northing
  }
}

}  // namespace
