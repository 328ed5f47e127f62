// The converter of projected and geographic layers: distances and moves in
// the CRS's terms, the table frame, lon/lat output and the location info
// records it writes and reads.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "geofind/gis/GisConverter.h"
#include "geofind/gis/LayerLoader.h"
#include "host/DistanceUnits.h"
#include "memhost/CoordInfo.h"
#include "memhost/MemTable.h"
#include "tests/geofind/gis/CrsTestSupport.h"
#include "tests/geofind/gis/GisTestFiles.h"

namespace {

using gis::LayerOptions;
using gis::LoadedLayer;
using gis_test::TempDir;

LoadedLayer LoadOneLine(const TempDir& dir, const std::string& name, const std::string& crs,
                        const std::string& wkt, const LayerOptions& options = LayerOptions()) {
  std::string path = dir.Path(name + ".gpkg");
  gis_test::WriteLayer("GPKG", path, name, crs, {{"NAME", "String"}}, {{wkt, {"Line"}}});
  return gis::LoadLayer(path, options);
}

DPOINT RealOf(LoadedLayer& layer, LPOINT point) {
  DPOINT real;
  layer.table->activeConverter().TableToReal(&point, &real, 1);
  return real;
}

LPOINT TableOf(LoadedLayer& layer, DPOINT real) {
  LPOINT point;
  EXPECT_TRUE(layer.table->activeConverter().RealToTable(&real, &point, 1));
  return point;
}

// National grids count in millions of metres; the origin taken from the
// extent keeps the table points small and the millimetres exact.
TEST(GisConverter, NationalGridCoordinatesFitThroughTheOrigin) {
  TempDir dir;
  LoadedLayer layer = LoadOneLine(dir, "lv95", "EPSG:2056",
                                  "LINESTRING (2757123.456 1225987.654,2761000.001 1219000.999)");
  EXPECT_EQ(layer.crs.kind, eCoordKindProjected);
  EXPECT_EQ(layer.crs.epsg, 2056u);
  EXPECT_DOUBLE_EQ(layer.frame.resolution, 0.001);
  const VnGeometry* line = layer.table->GetGeometry(0, 0);
  ASSERT_NE(line, nullptr);
  for (LPOINT vertex : line->sections()[0]) {
    EXPECT_LT(std::abs(static_cast<int64_t>(vertex.x)), 10000000);
    EXPECT_LT(std::abs(static_cast<int64_t>(vertex.y)), 10000000);
  }
  DPOINT start = RealOf(layer, line->GetStartPoint());
  EXPECT_NEAR(start.x, 2757123.456, 1e-6);
  EXPECT_NEAR(start.y, 1225987.654, 1e-6);
  // Planar distances in the CRS's metres, in any unit.
  LPOINT a = TableOf(layer, {2757000.0, 1225000.0});
  LPOINT b = TableOf(layer, {2760000.0, 1229000.0});
  CoordConverter& converter = layer.table->activeConverter();
  EXPECT_NEAR(converter.GetDistance(&a, &b, eUnitMetre, 0), 5000.0, 1e-9);
  EXPECT_NEAR(converter.GetDistance(&a, &b, eUnitKilometre, 0), 5.0, 1e-12);
  DPOINT from{2757000.0, 1225000.0};
  DPOINT towards{2757003.0, 1225004.0};
  ASSERT_TRUE(converter.MovePointToDistance(&from, &towards, 10.0, eUnitMetre, 0, 0, 0));
  EXPECT_NEAR(towards.x, 2757006.0, 1e-9);
  EXPECT_NEAR(towards.y, 1225008.0, 1e-9);

  // The Swiss grid's fundamental point in Bern, in WGS 84.
  double lon = 0.0;
  double lat = 0.0;
  ASSERT_TRUE(gis::ToLonLat(layer, 2600000.0, 1200000.0, &lon, &lat));
  EXPECT_NEAR(lon, 7.43863, 1e-4);
  EXPECT_NEAR(lat, 46.95108, 1e-4);
}

TEST(GisConverter, TooWideForMillimetresRaisesTheResolutionUnlessChosen) {
  TempDir dir;
  // 6000 km across does not fit 32 bits of millimetres (4295 km).
  const std::string wide = "LINESTRING (-3000000 0,3000000 10)";
  LoadedLayer layer = LoadOneLine(dir, "wide", "EPSG:3857", wide);
  EXPECT_DOUBLE_EQ(layer.frame.resolution, 0.01);
  ASSERT_EQ(layer.warnings.size(), 1u);
  EXPECT_NE(layer.warnings[0].find("resolution raised"), std::string::npos) << layer.warnings[0];
  DPOINT end = RealOf(layer, layer.table->GetGeometry(0, 0)->GetEndPoint());
  EXPECT_NEAR(end.x, 3000000.0, 0.005);

  // A resolution chosen is kept: coarser works, too fine is an error.
  LayerOptions chosen;
  chosen.resolution = 0.05;
  EXPECT_DOUBLE_EQ(LoadOneLine(dir, "wide2", "EPSG:3857", wide, chosen).frame.resolution, 0.05);
  chosen.resolution = 0.001;
  EXPECT_THROW(LoadOneLine(dir, "wide3", "EPSG:3857", wide, chosen), gis::LoadError);
}

// On a geographic layer 10 metres are 10 metres on the ground, whatever
// the direction, and moves follow the geodesic.
TEST(GisConverter, GeographicDistancesAndMovesAreGeodesic) {
  TempDir dir;
  LoadedLayer layer = LoadOneLine(dir, "wgs84", "EPSG:4326", "LINESTRING (9.5 47.1,9.52 47.12)");
  EXPECT_EQ(layer.crs.kind, eCoordKindGeographic);
  EXPECT_EQ(layer.crs.epsg, 4326u);
  EXPECT_DOUBLE_EQ(layer.frame.resolution, 1e-7);
  CoordConverter& converter = layer.table->activeConverter();
  LPOINT a = TableOf(layer, {9.5, 47.1});
  LPOINT b = TableOf(layer, {9.51, 47.1});
  EXPECT_NEAR(converter.GetDistance(&a, &b, eUnitMetre, 0),
              gis_test::GroundMetres({9.5, 47.1}, {9.51, 47.1}), 1e-6);
  EXPECT_NEAR(converter.GetDistance(&a, &b, eUnitMetre, 0), 760.0, 5.0);

  const struct {
    const char* what;
    DPOINT towards;
    int mode;
    double dx;  // sign of the longitude change (0: none)
    double dy;  // sign of the latitude change
  } kCases[] = {
      {"north-east", {9.6, 47.2}, 0, 1, 1},
      {"west", {9.4, 47.1}, 0, -1, 0},
      {"coincident, mode 0: north", {9.5, 47.1}, 0, 0, 1},
      {"coincident, mode 1: east", {9.5, 47.1}, 1, 1, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    DPOINT from{9.5, 47.1};
    DPOINT moved = c.towards;
    ASSERT_TRUE(converter.MovePointToDistance(&from, &moved, 10.0, eUnitMetre, 0, 0, c.mode));
    EXPECT_NEAR(gis_test::GroundMetres(from, moved), 10.0, 1e-6);
    // Along an azimuth of 90 degrees the geodesic leaves the parallel by a
    // few millimetres over 10 m: that is no change of latitude here.
    auto sign = [](double v) { return std::fabs(v) < 1e-6 ? 0.0 : (v > 0 ? 1.0 : -1.0); };
    EXPECT_EQ(sign(moved.x - from.x), c.dx);
    EXPECT_EQ(sign(moved.y - from.y), c.dy);
  }
  // Lon/lat of a WGS 84 layer are its own real coordinates.
  double lon = 0.0;
  double lat = 0.0;
  ASSERT_TRUE(gis::ToLonLat(layer, 9.5, 47.1, &lon, &lat));
  EXPECT_NEAR(lon, 9.5, 1e-9);
  EXPECT_NEAR(lat, 47.1, 1e-9);
}

TEST(GisConverter, CsvOfLonLatWithAnAssignedCrs) {
  TempDir dir;
  std::string path = dir.Path("points.csv");
  gis_test::WriteText(path, "NAME,WKT\nTown Hall,POINT (9.52 47.14)\n");
  LoadedLayer plain = gis::LoadLayer(path, LayerOptions());
  EXPECT_FALSE(plain.crs.HasCrs());
  double lon = 0.0;
  double lat = 0.0;
  EXPECT_FALSE(gis::ToLonLat(plain, 9.52, 47.14, &lon, &lat));

  LayerOptions options;
  options.crs = "EPSG:4326";
  LoadedLayer layer = gis::LoadLayer(path, options);
  EXPECT_TRUE(layer.crs.IsGeographic());
  EXPECT_EQ(layer.crs.epsg, 4326u);
  DPOINT at = RealOf(layer, layer.table->GetGeometry(0, 0)->GetStartPoint());
  EXPECT_NEAR(at.x, 9.52, 1e-7);  // x stays the longitude
  EXPECT_NEAR(at.y, 47.14, 1e-7);
  ASSERT_TRUE(gis::ToLonLat(layer, at.x, at.y, &lon, &lat));
  EXPECT_NEAR(lon, 9.52, 1e-7);

  // A definition that is no CRS is an error naming it.
  options.crs = "+proj=nonsense";
  try {
    gis::LoadLayer(path, options);
    ADD_FAILURE() << "loaded";
  } catch (const gis::LoadError& error) {
    EXPECT_NE(std::string(error.what()).find("+proj=nonsense"), std::string::npos) << error.what();
  }
}

// Local and engineering systems are the Cartesian plane in metres; a
// system the host cannot measure in is an error that says so.
TEST(GisConverter, LocalSystemsAreCartesianAndGeocentricIsRefused) {
  TempDir dir;
  std::string path = dir.Path("site.csv");
  gis_test::WriteText(path, "NAME,WKT\nGate,POINT (12.5 40.25)\n");
  const struct {
    const char* what;
    const char* crs;
    bool loads;
  } kCases[] = {
      {"engineering (WKT2)",
       "ENGCRS[\"site\",EDATUM[\"site datum\"],CS[Cartesian,2],AXIS[\"x\",east,ORDER[1]],"
       "AXIS[\"y\",north,ORDER[2]],LENGTHUNIT[\"metre\",1]]",
       true},
      {"local (WKT1)",
       "LOCAL_CS[\"site\",LOCAL_DATUM[\"site datum\",0],UNIT[\"metre\",1],AXIS[\"X\",EAST],"
       "AXIS[\"Y\",NORTH]]",
       true},
      {"geocentric", "EPSG:4978", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    LayerOptions options;
    options.crs = c.crs;
    if (!c.loads) {
      try {
        gis::LoadLayer(path, options);
        ADD_FAILURE() << "loaded";
      } catch (const gis::LoadError& error) {
        EXPECT_NE(std::string(error.what()).find("geocentric"), std::string::npos) << error.what();
      }
      continue;
    }
    LoadedLayer layer = gis::LoadLayer(path, options);
    EXPECT_FALSE(layer.crs.HasCrs());
    EXPECT_EQ(layer.table->GetCoordSys(0)->kind, eCoordKindCartesian);
    DPOINT at = RealOf(layer, layer.table->GetGeometry(0, 0)->GetStartPoint());
    EXPECT_NEAR(at.x, 12.5, 1e-9);
    EXPECT_NEAR(at.y, 40.25, 1e-9);
  }
}

// Info records: what a reader of another CRS accepts and refuses.
TEST(GisConverter, ReadsLocationsOfOtherSystemsItCanTransform) {
  TempDir dir;
  LoadedLayer lv95 = LoadOneLine(dir, "lv95", "EPSG:2056",
                                 "LINESTRING (2757000 1225000,2758000 1226000)");
  LoadedLayer wgs84 = LoadOneLine(dir, "wgs84", "EPSG:4326", "LINESTRING (9.5 47.1,9.6 47.2)");
  CoordConverter& writer = lv95.table->activeConverter();
  CoordConverter& reader = wgs84.table->activeConverter();
  LPOINT at = TableOf(lv95, {2757500.0, 1225500.0});
  DPOINT location;
  COORDBLOCK info;
  ASSERT_TRUE(writer.ToOutputPoint(&at, &location, 1, &info));
  CoordInfoRecord record = ReadCoordInfo(info);
  EXPECT_EQ(record.kind, eCoordKindProjected);
  EXPECT_EQ(record.crsCode, 2056u);

  LPOINT read;
  ASSERT_TRUE(reader.FromOutputPoint(&location, &read, 1, &info));
  DPOINT expected = gis_test::Transform("EPSG:2056", "EPSG:4326", {2757500.0, 1225500.0});
  DPOINT got = RealOf(wgs84, read);
  EXPECT_LT(gis_test::GroundMetres(got, expected), 0.02);
  // Its own records and all-zero records read as its own real points.
  ASSERT_TRUE(writer.FromOutputPoint(&location, &read, 1, &info));
  EXPECT_EQ(read.x, at.x);
  EXPECT_EQ(read.y, at.y);

  // Refused: a Cartesian location (no system to transform from), an
  // unknown kind, a foreign magic.
  MemTable cartesian;
  LPOINT origin{0, 0};
  COORDBLOCK cartesianInfo;
  ASSERT_TRUE(cartesian.activeConverter().ToOutputPoint(&origin, &location, 1, &cartesianInfo));
  EXPECT_FALSE(reader.FromOutputPoint(&location, &read, 1, &cartesianInfo));
  // ...and a Cartesian reader refuses a projected writer's record.
  EXPECT_FALSE(cartesian.activeConverter().FromOutputPoint(&location, &read, 1, &info));
  CoordInfoRecord odd = record;
  odd.kind = 77;
  COORDBLOCK oddInfo;
  WriteCoordInfo(odd, &oddInfo);
  EXPECT_FALSE(reader.FromOutputPoint(&location, &read, 1, &oddInfo));
  odd = record;
  odd.magic = 1;
  WriteCoordInfo(odd, &oddInfo);
  EXPECT_FALSE(reader.FromOutputPoint(&location, &read, 1, &oddInfo));
}

}  // namespace
