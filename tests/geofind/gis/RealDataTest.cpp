// Spot checks on the real data sets committed under data/: they load, bind
// and find as their READMEs describe.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "find/FindObject.h"
#include "geofind/gis/LayerLoader.h"
#include "geofind/gis/SourceInfo.h"
#include "memhost/MemTable.h"

namespace {

using gis::LayerOptions;
using gis::LoadedLayer;

std::string DataFile(const std::string& relative) {
  return std::string(GIS_TEST_DATA_DIR) + "/" + relative;
}

// The unmodified TIGER shapefile binds with the options `info` suggests,
// its text house numbers read as integers.
TEST(RealData, TigerShapefileWithTextHouseNumbers) {
  std::string path = DataFile("tiger-2024-meagher-mt/source/tl_2024_30059_addrfeat.shp");
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not there";
  gis::SourceSummary summary = gis::DescribeSource(path);
  ASSERT_EQ(summary.layers.size(), 1u);
  const gis::LayerSummary& layer = summary.layers[0];
  EXPECT_EQ(layer.rows, 666);
  EXPECT_EQ(layer.crs.epsg, 4269u);
  EXPECT_FALSE(layer.bindsAsAddressTable);
  LayerOptions options;
  options.fields = layer.suggestedFields;
  options.renames = layer.suggestedRenames;
  options.integerFields = layer.suggestedIntegerFields;
  LoadedLayer streets = gis::LoadLayer(path, options);
  ASSERT_EQ(streets.table->RowCount(), 666u);
  EXPECT_TRUE(streets.warnings.empty()) << streets.warnings[0];
  std::unique_ptr<FindObject> find(FindObject::Create(streets.table.get(), 1, nullptr, 1));
  ASSERT_NE(find, nullptr);
  ASSERT_TRUE(find->HasAddressColumns());
  // Main St 200..298 / 201..299 in White Sulphur Springs.
  find->SetSearchText("250 Main St");
  ASSERT_TRUE(find->Find(true)) << find->GetResultCode() << " " << find->GetNameResult() << " "
                                << find->GetLocationResult() << " " << find->GetRegionResult();
  EXPECT_EQ(find->GetResultCode(), 1);
  DPOINT point = find->GetResultPoint();
  EXPECT_NEAR(point.x, -110.3145, 0.001);
  EXPECT_NEAR(point.y, 46.4567, 0.001);
  double lon = 0.0;
  double lat = 0.0;
  ASSERT_TRUE(gis::ToLonLat(streets, point.x, point.y, &lon, &lat));
  EXPECT_NEAR(lon, point.x, 1e-4);  // NAD83 and WGS 84 agree to a metre here
  EXPECT_NEAR(lat, point.y, 1e-4);
}

// One street name in six municipalities: the region text picks the segment
// of the right one. (Streets are cut at the boundaries, so numbers of
// segments along a boundary may be placed across it; these are not.)
TEST(RealData, LiechtensteinStreetInANamedMunicipality) {
  std::string streetsPath = DataFile("osm-liechtenstein-2024/streets.gpkg");
  std::string regionsPath = DataFile("osm-liechtenstein-2024/regions.gpkg");
  if (!std::filesystem::exists(streetsPath) || !std::filesystem::exists(regionsPath)) {
    GTEST_SKIP() << "the Liechtenstein GeoPackages are not there";
  }
  LoadedLayer streets = gis::LoadLayer(streetsPath, LayerOptions());
  LoadedLayer regions = gis::LoadLayer(regionsPath, LayerOptions());
  EXPECT_EQ(streets.table->RowCount(), 3406u);
  EXPECT_EQ(regions.table->RowCount(), 11u);
  EXPECT_EQ(streets.crs.epsg, 2056u);
  int32_t regionField = streets.table->FindColumn("REGION");
  ASSERT_GE(regionField, 0);
  std::unique_ptr<FindObject> find(
      FindObject::Create(streets.table.get(), 1, regions.table.get(), 1));
  ASSERT_NE(find, nullptr);
  ASSERT_TRUE(find->HasAddressColumns());
  find->SetNumberAfterName(true);
  const struct {
    const char* text;
    const char* region;
  } kCases[] = {{"Landstrasse 20", "Triesen"},
                 {"Landstrasse 20", "Schaan"},
                 {"Landstrasse 20", "Balzers"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.region);
    find->SetSearchText(c.text);
    find->SetRegionText(c.region);
    ASSERT_TRUE(find->Find(true)) << find->GetResultCode() << " " << find->GetNameResult() << " "
                                  << find->GetLocationResult() << " " << find->GetRegionResult();
    EXPECT_EQ(find->GetResultCode(), 1);
    EXPECT_EQ(find->GetRegionResult(), eRegionClear);
    int64_t row = streets.table->RowIndexOf(find->GetResultRow());
    ASSERT_GE(row, 0);
    EXPECT_STREQ(streets.table->GetText(static_cast<uint32_t>(row), regionField), c.region);
  }
}

}  // namespace
