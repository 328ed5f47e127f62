// Whole finds through the Find object on loaded layers: offsets measured on
// the ground in a geographic layer, and a region table in another CRS than
// the street table.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "find/FindObject.h"
#include "geofind/gis/LayerLoader.h"
#include "host/DistanceUnits.h"
#include "memhost/MemTable.h"
#include "tests/geofind/gis/CrsTestSupport.h"
#include "tests/geofind/gis/GisTestFiles.h"

namespace {

using gis::LayerOptions;
using gis::LoadedLayer;
using gis_test::FeatureSpec;
using gis_test::TempDir;

// Feature values are matched to these fields by position, so {"Main Street", "1", "71", "2", "72"}
// puts 1..71 on the right side and 2..72 on the left.
const std::vector<gis_test::FieldSpec> kStreetFields = {
    {"NAME", "String"}, {"RFROM", "Integer"}, {"RTO", "Integer"}, {"LFROM", "Integer"},
    {"LTO", "Integer"}};

// The find object gets plain pointers to tables the layers still own, so the layers must outlive
// it. Column 1 is NAME, because a loaded table holds its geometry in column 0. Without a region
// layer the region table is null.
std::unique_ptr<FindObject> MakeFind(LoadedLayer& streets, LoadedLayer* regions) {
  return std::unique_ptr<FindObject>(FindObject::Create(
      streets.table.get(), 1, regions != nullptr ? regions->table.get() : nullptr, 1));
}

// The point of "12 Main Street" (even: the left side, 2..72) with the
// offset given, in the layer's real coordinates.
DPOINT Locate(FindObject* find, double offset) {
  // Offset, units and search text must be in place before Find runs, and the result is read only
  // afterwards. The object keeps its settings between calls, so each call sets all three again.
  find->SetOffset(offset);
  find->SetOffsetUnits(eUnitMetre);
  find->SetSearchText("12 Main Street");
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
  // stand in a function that returns a point.
  EXPECT_TRUE(find->Find(true));
  EXPECT_EQ(find->GetResultCode(), 1);
  return find->GetResultPoint();
}

// At 47.1 degrees north a degree of longitude is about 76 km and one of latitude about 111 km. An
// offset of 10 m is therefore some 0.00013 degrees east-west but 0.00009 north-south. One fixed
// scale for both axes would fail at least one of the directions below.
TEST(FindOnLayers, GeographicOffsetIsMetresOnTheGround) {
  TempDir dir;
  const struct {
    const char* what;
    const char* wkt;
  } kCases[] = {
      {"along a parallel", "LINESTRING (9.5 47.1,9.51 47.1)"},
      {"along a meridian", "LINESTRING (9.5 47.1,9.5 47.11)"},
      {"diagonal", "LINESTRING (9.5 47.1,9.51 47.11)"},
      {"polyline", "LINESTRING (9.5 47.1,9.505 47.1,9.51 47.105)"},
  };
  // All cases share one folder, so the counter gives each its own file, streets0 to streets3.
  int n = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string path = dir.Path("streets" + std::to_string(n++) + ".geojson");
    gis_test::WriteLayer("GeoJSON", path, "streets", "EPSG:4326", kStreetFields,
                         {{c.wkt, {"Main Street", "1", "71", "2", "72"}}});
    LoadedLayer streets = gis::LoadLayer(path, LayerOptions());
    ASSERT_TRUE(streets.crs.IsGeographic());
    std::unique_ptr<FindObject> find = MakeFind(streets, nullptr);
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(find->HasAddressColumns());
    // The same address without offset is the reference, so the distance to it is the offset alone,
    // wherever along the street the house falls.
    DPOINT online = Locate(find.get(), 0.0);
    for (double offset : {10.0, 25.0}) {
      DPOINT aside = Locate(find.get(), offset);
      // A table unit is 1e-7 degree, about a centimetre.
      EXPECT_NEAR(gis_test::GroundMetres(online, aside), offset, 0.03) << "offset " << offset;
    }
  }
}

// The street table in one system, the regions in another: the candidate's
// location, written by the streets' converter, must land in the right
// region of the region table.
TEST(FindOnLayers, RegionTableInAnotherCrsRefines) {
  // Two Main Streets 300 m apart in the Swiss grid; North holds the upper,
  // South the lower one.
  const std::vector<std::pair<DPOINT, DPOINT>> kSegments = {
      {{2757000, 1225000}, {2758000, 1225000}}, {{2757000, 1224700}, {2758000, 1224700}}};
  // The regions meet at northing 1224850, 150 m from either street, and reach 100 m past the
  // street ends. Small conversion errors thus cannot move a street into the wrong region.
  const struct {
    const char* name;
    double xmin, ymin, xmax, ymax;
  } kRegions[] = {{"North", 2756900, 1224850, 2758100, 1225300},
                  {"South", 2756900, 1224400, 2758100, 1224850}};
  const struct {
    const char* what;
    const char* streetsCrs;
    const char* streetsFile;
    const char* regionsCrs;
    const char* regionsFile;
  } kCases[] = {
      {"projected streets, geographic regions", "EPSG:2056", "streets.gpkg", "EPSG:4326",
       "regions.geojson"},
      {"geographic streets, projected regions", "EPSG:4326", "streets.geojson", "EPSG:2056",
       "regions.gpkg"},
      {"projected streets, regions in another projection", "EPSG:2056", "streets.shp",
       "EPSG:32632", "regions.gpkg"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // A folder per case, since the cases use some file names again, such as regions.gpkg.
    TempDir dir;
    // Gives a Swiss grid point as WKT coordinates in `crs`. The stream's default of six digits
    // would cut degrees to about a metre, hence the 15.
    auto in = [](const char* crs, DPOINT p) {
      DPOINT q = std::string(crs) == "EPSG:2056" ? p : gis_test::Transform("EPSG:2056", crs, p);
      std::ostringstream text;
      text.precision(15);
      text << q.x << " " << q.y;
      return text.str();
    };
    auto driverOf = [](const std::string& file) {
      if (file.find(".gpkg") != std::string::npos) return std::string("GPKG");
      if (file.find(".shp") != std::string::npos) return std::string("ESRI Shapefile");
      return std::string("GeoJSON");
    };
    // Both rows have the same name and house numbers, so only the region can decide between them.
    // Row 0 is the upper street and row 1 the lower.
    std::vector<FeatureSpec> streetRows;
    for (const auto& segment : kSegments) {
      streetRows.push_back({"LINESTRING (" + in(c.streetsCrs, segment.first) + "," +
                                in(c.streetsCrs, segment.second) + ")",
                            {"Main Street", "1", "71", "2", "72"}});
    }
    // Each corner is converted on its own, and the first is repeated at the end to close the ring.
    std::vector<FeatureSpec> regionRows;
    for (const auto& r : kRegions) {
      regionRows.push_back(
          {"POLYGON ((" + in(c.regionsCrs, {r.xmin, r.ymin}) + "," + in(c.regionsCrs, {r.xmax, r.ymin}) +
               "," + in(c.regionsCrs, {r.xmax, r.ymax}) + "," + in(c.regionsCrs, {r.xmin, r.ymax}) +
               "," + in(c.regionsCrs, {r.xmin, r.ymin}) + "))",
           {r.name}});
    }
    std::string streetsPath = dir.Path(c.streetsFile);
    std::string regionsPath = dir.Path(c.regionsFile);
    gis_test::WriteLayer(driverOf(c.streetsFile), streetsPath, "streets", c.streetsCrs,
                         kStreetFields, streetRows);
    gis_test::WriteLayer(driverOf(c.regionsFile), regionsPath, "regions", c.regionsCrs,
                         {{"NAME", "String"}}, regionRows);
    LoadedLayer streets = gis::LoadLayer(streetsPath, LayerOptions());
    LoadedLayer regions = gis::LoadLayer(regionsPath, LayerOptions());
    // If both layers had the same system, the find could succeed without converting anything, and
    // the case would prove nothing.
    ASSERT_NE(streets.crs.hash, regions.crs.hash);
    std::unique_ptr<FindObject> find = MakeFind(streets, &regions);
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(find->HasRegionTable());
    // With no offset the result lies on the street itself, which the northing check below relies
    // on.
    find->SetOffset(0.0);
    for (uint32_t expectedRow : {0u, 1u}) {
      const char* region = expectedRow == 0 ? "North" : "South";
      SCOPED_TRACE(region);
      find->SetSearchText("12 Main Street");
      find->SetRegionText(region);
      ASSERT_TRUE(find->Find(true));
      EXPECT_EQ(find->GetResultCode(), 1);
      EXPECT_EQ(find->GetRegionResult(), eRegionClear);
      EXPECT_EQ(streets.table->RowIndexOf(find->GetResultRow()), expectedRow);
      // The result point is in the street table's real coordinates.
      DPOINT point = find->GetResultPoint();
      DPOINT lv95 = std::string(c.streetsCrs) == "EPSG:2056"
                        ? point
                        : gis_test::Transform(c.streetsCrs, "EPSG:2056", point);
      // Both streets run due east in the Swiss grid, so the northing alone tells them apart:
      // 1225000 for row 0 and 1224700 for row 1.
      EXPECT_NEAR(lv95.y, kSegments[expectedRow].first.y, 0.05);
    }
  }
}

}  // namespace
