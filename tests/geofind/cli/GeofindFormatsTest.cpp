// geofind end to end: the built binary on the sample town in each file
// format and coordinate system, and on the two real datasets.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "tests/geofind/cli/ToolTestSupport.h"

namespace {

using nlohmann::json;
using tool_test::Geofind;
using tool_test::SourcePath;
using tool_test::TestData;

json FindJson(const std::vector<std::string>& arguments, int expectedStatus) {
  std::vector<std::string> words = {"find"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  const tool_test::Run run = Geofind(words);
  EXPECT_EQ(run.status, expectedStatus) << run.err;
  const json result = run.Json();
  EXPECT_TRUE(result.is_object()) << run.out << run.err;
  return result;
}

struct FormatCase {
  const char* label;
  std::string table;
  std::vector<std::string> options;
  // Where "150 Main Street" lands: the table's real coordinates of the
  // town's (300, 0) block point, give or take the offset.
  double x, y;
  double tolerance;
  bool hasLonLat;
};

// The case by its name: gtest prints a parameter it cannot print as its
// raw bytes, which differ from build to build, also in CTest's test names.
void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.label; }

class Formats : public ::testing::TestWithParam<FormatCase> {};

// Every format loads the same town: the same street, row and place.
TEST_P(Formats, FindsTheSameAddress) {
  const FormatCase& c = GetParam();
  std::vector<std::string> arguments = {"--table", c.table};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  arguments.push_back("150 Main Street");
  const json result = FindJson(arguments, 0);
  EXPECT_EQ(result["ok"], true);
  EXPECT_EQ(result["found"], true);
  EXPECT_EQ(result["code"], 1);
  EXPECT_EQ(result["exact"], true);
  ASSERT_TRUE(result["point"].is_array());
  EXPECT_NEAR(result["point"][0].get<double>(), c.x, c.tolerance);
  EXPECT_NEAR(result["point"][1].get<double>(), c.y, c.tolerance);
  EXPECT_EQ(result["lonlat"].is_array(), c.hasLonLat) << result["lonlat"];
  const json& fields = result["row"]["fields"];
  EXPECT_EQ(fields["NAME"], "Main Street");
  EXPECT_EQ(fields["RFROM"], 101);  // integers stay integers
  EXPECT_EQ(fields["LTO"], 198);
  ASSERT_TRUE(result["candidates"].is_array());
}

// The town's point (300, 0) moved by the generator of tests/geofind/cli/data.
constexpr double kLv95X = 2757000.0 + 300.0, kLv95Y = 1225000.0;

INSTANTIATE_TEST_SUITE_P(
    SampleTown, Formats,
    ::testing::Values(
        FormatCase{"csv", SourcePath("data/sample/streets.csv"), {}, 300.0, 10.0, 11.0, false},
        FormatCase{"gpkg", TestData("town.gpkg"), {"--layer", "streets"}, 300.0, 10.0, 11.0, false},
        FormatCase{"shapefile", TestData("town_lv95.shp"), {}, kLv95X, kLv95Y + 10.0, 11.0, true},
        // Longitude and latitude of the same point near Schaan.
        FormatCase{"geojson", TestData("town_wgs84.geojson"), {}, 9.51315, 47.15734, 2e-4, true}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return info.param.label; });

// On a geographic table the offset is a distance on the ground: 10 metres
// off the street line, measured on the ellipsoid.
TEST(GeographicTable, OffsetIsMetresOnTheGround) {
  const std::string table = TestData("town_wgs84.geojson");
  const json onLine = FindJson({"--table", table, "--offset", "0", "150 Main Street"}, 0);
  const json off = FindJson({"--table", table, "--offset", "10", "150 Main Street"}, 0);
  ASSERT_TRUE(onLine["point"].is_array());
  ASSERT_TRUE(off["point"].is_array());
  const double metres = tool_test::GroundMetres(onLine["point"][0], onLine["point"][1],
                                                off["point"][0], off["point"][1]);
  EXPECT_NEAR(metres, 10.0, 0.05);
  // The point is the table's own lon/lat, and so is lonlat.
  EXPECT_NEAR(off["lonlat"][0].get<double>(), off["point"][0].get<double>(), 1e-9);
}

// Streets in EPSG:2056, districts in EPSG:4326: the region test runs in the
// districts' system and still picks the right Church Street.
TEST(RegionTableInAnotherCrs, RefinesByRegion) {
  for (const auto& [district, east] : {std::pair<std::string, bool>{"Harbour", true},
                                       std::pair<std::string, bool>{"North", false}}) {
    SCOPED_TRACE(district);
    const json result =
        FindJson({"--table", TestData("town_lv95.shp"), "--regions",
                  TestData("districts_wgs84.geojson"), "--region", district, "12 Church Street"},
                 0);
    EXPECT_EQ(result["code"], 1);
    const double x = result["point"][0].get<double>() - 2757000.0;
    EXPECT_EQ(x > 700.0, east) << x;
  }
}

TEST(RealData, AddressInANamedMunicipalityOfLiechtenstein) {
  const std::string folder = SourcePath("data/osm-liechtenstein-2024/");
  // Landstrasse runs through six municipalities; Schaan's holds number 5.
  const json result =
      FindJson({"--table", folder + "streets.gpkg", "--regions", folder + "regions.gpkg",
                "--number-after-name", "--region", "Schaan", "Landstrasse 5"},
               0);
  EXPECT_EQ(result["code"], 1);
  EXPECT_EQ(result["row"]["fields"]["NAME"], "Landstrasse");
  EXPECT_EQ(result["row"]["fields"]["REGION"], "Schaan");
  // EPSG:2056 metres, and its WGS 84 position in the Rhine valley.
  EXPECT_GT(result["point"][0].get<double>(), 2750000.0);
  EXPECT_NEAR(result["lonlat"][0].get<double>(), 9.51, 0.02);
  EXPECT_NEAR(result["lonlat"][1].get<double>(), 47.167, 0.02);
}

TEST(RealData, TigerShapefileWithTextHouseNumbers) {
  const std::string shapefile =
      SourcePath("data/tiger-2024-meagher-mt/source/tl_2024_30059_addrfeat.shp");
  const std::vector<std::string> layer = {
      "--table",          shapefile,
      "--fields",         "FULLNAME,RFROMHN,RTOHN,LFROMHN,LTOHN",
      "--integer-fields", "RFROMHN,RTOHN,LFROMHN,LTOHN"};
  std::vector<std::string> arguments = layer;
  arguments.push_back("315 W Main St");
  const json result = FindJson(arguments, 0);
  EXPECT_EQ(result["code"], 1);
  EXPECT_EQ(result["row"]["fields"]["FULLNAME"], "W Main St");
  EXPECT_EQ(result["row"]["fields"]["RFROMHN"], 301);  // was the text "301"
  EXPECT_EQ(result["row"]["fields"]["RTOHN"], 399);
  // NAD83 longitude, latitude in White Sulphur Springs.
  EXPECT_NEAR(result["point"][0].get<double>(), -110.90, 0.05);
  EXPECT_NEAR(result["point"][1].get<double>(), 46.55, 0.05);

  // Left as text, the range fields make no address table: the house
  // number stays in the name, which no row carries.
  const tool_test::Run plain =
      Geofind({"find", "--table", shapefile, "--fields", "FULLNAME,RFROMHN,RTOHN,LFROMHN,LTOHN",
               "--pretty", "315 W Main St"});
  EXPECT_EQ(plain.status, 1);
  EXPECT_EQ(plain.Json()["code"], -3) << plain.out;
}

TEST(TextCommands, NormalizeAndScore) {
  const tool_test::Run normalize =
      Geofind({"normalize", "--dictionary", SourcePath("data/dictionaries/us-streets.dict"),
               "West Main Street"});
  EXPECT_EQ(normalize.status, 0) << normalize.err;
  EXPECT_EQ(normalize.Json(), json({{"text", "W Main St"}, {"changed", true}}));
  const tool_test::Run score = Geofind({"score", "Main Street", "Main Street"});
  EXPECT_EQ(score.Json(), json({{"score", 100}}));
  const tool_test::Run low = Geofind({"score", "Main Street", "Harbour Road"});
  EXPECT_LT(low.Json()["score"].get<int>(), 50);
}

TEST(Help, EveryCommandHasHelp) {
  for (const char* command : {"info", "find", "batch", "serve", "normalize", "score"}) {
    SCOPED_TRACE(command);
    const tool_test::Run run = Geofind({command, "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find(command), std::string::npos);
  }
}

}  // namespace
