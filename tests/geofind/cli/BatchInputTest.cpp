// geofind batch reading its rows from any GIS layer GDAL reads, or from a
// CSV with another delimiter, found on the header line or given: the fields
// by name, every row searched.

#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/geofind/cli/ToolTestSupport.h"

namespace {

using tool_test::Geofind;
using tool_test::SourcePath;

const std::vector<std::string> kLiechtenstein = {
    "--table", SourcePath("data/osm-liechtenstein-2024/streets.gpkg"), "--regions",
    SourcePath("data/osm-liechtenstein-2024/regions.gpkg"), "--number-after-name", "--literal"};

struct Address {
  const char* id;
  const char* address;
  const char* town;
};
// Two found, one not: a GIS file's rows are searched as a CSV's are.
const Address kAddresses[] = {{"1", "Landstrasse 120", "Schaan"},
                              {"2", "Landstrasse 13", "Schaan"},
                              {"3", "Landstrasse 12", "Schaan"}};

// A point layer of kAddresses (with the field `extra` first, so that the
// columns are found by name, not by place) written with `driver`.
void WriteLayer(const std::string& path, const std::string& driver, bool withCrs = true) {
  GDALAllRegister();
  CPLPushErrorHandler(CPLQuietErrorHandler);  // "in.data" is no GeoPackage's extension
  GDALDriverH handle = GDALGetDriverByName(driver.c_str());
  ASSERT_NE(handle, nullptr) << driver;
  GDALDatasetH dataset = GDALCreate(handle, path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  ASSERT_NE(dataset, nullptr) << path;
  OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
  OSRImportFromEPSG(srs, 2056);
  OGRLayerH layer =
      GDALDatasetCreateLayer(dataset, "addresses", withCrs ? srs : nullptr, wkbPoint, nullptr);
  OSRDestroySpatialReference(srs);
  ASSERT_NE(layer, nullptr);
  for (const char* name : {"extra", "id", "address", "town"}) {
    OGRFieldDefnH field = OGR_Fld_Create(name, OFTString);
    OGR_L_CreateField(layer, field, TRUE);
    OGR_Fld_Destroy(field);
  }
  double x = 2757000;
  for (const Address& a : kAddresses) {
    OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    OGR_F_SetFieldString(feature, 0, "x, \"quoted\"");
    OGR_F_SetFieldString(feature, 1, a.id);
    OGR_F_SetFieldString(feature, 2, a.address);
    OGR_F_SetFieldString(feature, 3, a.town);
    OGRGeometryH point = OGR_G_CreateGeometry(wkbPoint);
    OGR_G_SetPoint_2D(point, 0, x, 1225000);
    x += 10;
    OGR_F_SetGeometryDirectly(feature, point);
    EXPECT_EQ(OGR_L_CreateFeature(layer, feature), OGRERR_NONE);
    OGR_F_Destroy(feature);
  }
  GDALClose(dataset);
  CPLPopErrorHandler();
}

std::string CsvWith(char delimiter) {
  std::string text = std::string("extra") + delimiter + "id" + delimiter + "address" + delimiter +
                     "town\n";
  for (const Address& a : kAddresses) {
    text += std::string("\"x, \"\"quoted\"\"\"") + delimiter + a.id + delimiter + a.address +
            delimiter + a.town + "\n";
  }
  return text;
}

tool_test::Run Batch(const std::string& input, const std::vector<std::string>& extra) {
  std::vector<std::string> words = {"batch"};
  words.insert(words.end(), kLiechtenstein.begin(), kLiechtenstein.end());
  words.insert(words.end(),
               {"--input", input, "--text-column", "address", "--region-text-column", "town"});
  words.insert(words.end(), extra.begin(), extra.end());
  return Geofind(words);
}

// The CSV written: its header, and per row the id and found.
void ExpectRows(const tool_test::Run& run) {
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream out(run.out);
  std::string line;
  std::getline(out, line);
  EXPECT_EQ(line.rfind("extra,id,address,town,found,", 0), 0u) << line;
  std::vector<std::string> rows;
  while (std::getline(out, line)) rows.push_back(line);
  ASSERT_EQ(rows.size(), 3u) << run.out;
  // FlatGeobuf hands its features out in the order of its spatial index:
  // rows are matched by their id.
  for (const Address& a : kAddresses) {
    const std::string start = std::string("\"x, \"\"quoted\"\"\",") + a.id + "," + a.address +
                              "," + a.town + ",";
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const std::string& r) {
      return r.rfind(start, 0) == 0;
    });
    ASSERT_NE(row, rows.end()) << start << "\n" << run.out;
    EXPECT_EQ(row->compare(start.size(), 4, "true") == 0, std::string(a.id) != "3") << *row;
  }
}

TEST(BatchInput, AnyGisLayerIsReadByFieldName) {
  struct Format {
    const char* file;
    const char* driver;
  };
  std::vector<Format> formats = {{"in.gpkg", "GPKG"},
                                 {"in.shp", "ESRI Shapefile"},
                                 {"in.geojson", "GeoJSON"},
                                 {"in.fgb", "FlatGeobuf"},
                                 // Known by its content, not its name.
                                 {"in.data", "GPKG"}};
  GDALAllRegister();
  if (GDALGetDriverByName("Parquet") != nullptr) formats.push_back({"in.parquet", "Parquet"});
  for (const Format& format : formats) {
    SCOPED_TRACE(format.file);
    const std::string folder = tool_test::ScratchFolder();
    const std::string path = folder + "/" + format.file;
    WriteLayer(path, format.driver);
    ExpectRows(Batch(path, {}));
  }
}

TEST(BatchInput, CsvDelimiterIsFoundOrGiven) {
  struct Case {
    char delimiter;
    std::vector<std::string> options;
  };
  const Case cases[] = {{',', {}},
                        {';', {}},
                        {'\t', {}},
                        {'|', {}},
                        {';', {"--delimiter", ";"}},
                        {'\t', {"--delimiter", "\\t"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.delimiter));
    const std::string folder = tool_test::ScratchFolder();
    const std::string path = folder + "/in.csv";
    std::ofstream(path) << CsvWith(c.delimiter);
    ExpectRows(Batch(path, c.options));
  }
}

// batch --reverse on a point layer, given no point columns, looks up the
// features' points: as WGS 84 longitude, latitude where the layer has a
// CRS (here LV95, as the streets), else in the layer's own coordinates.
TEST(BatchInput, ReverseTakesTheLayersPoints) {
  for (const bool withCrs : {true, false}) {
    SCOPED_TRACE(withCrs ? "with a CRS" : "without a CRS");
    const std::string folder = tool_test::ScratchFolder();
    const std::string path = folder + "/points.gpkg";
    WriteLayer(path, "GPKG", withCrs);
    std::vector<std::string> words = {"batch"};
    words.insert(words.end(), kLiechtenstein.begin(), kLiechtenstein.end());
    words.insert(words.end(), {"--input", path, "--reverse"});
    const tool_test::Run run = Geofind(words);
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream out(run.out);
    std::string line;
    std::getline(out, line);
    EXPECT_EQ(line.rfind(withCrs ? "extra,id,address,town,geofind_lon,geofind_lat,found,"
                                 : "extra,id,address,town,geofind_x,geofind_y,found,",
                         0),
              0u)
        << line;
    int rows = 0;
    while (std::getline(out, line)) {
      ++rows;
      EXPECT_NE(line.find(withCrs ? ",9.5" : ",2757"), std::string::npos) << line;
      EXPECT_NE(line.find(",true,"), std::string::npos) << line;
      EXPECT_NE(line.find("Landstrasse"), std::string::npos) << line;
    }
    EXPECT_EQ(rows, 3);
  }
}

TEST(BatchInput, RefusalsAreOneLine) {
  const std::string folder = tool_test::ScratchFolder();
  const std::string gpkg = folder + "/in.gpkg";
  WriteLayer(gpkg, "GPKG");
  const std::string csv = folder + "/in.csv";
  std::ofstream(csv) << CsvWith(',');
  const struct {
    std::string input;
    std::vector<std::string> extra;
    int status;
    const char* says;
  } cases[] = {
      {gpkg, {"--input-layer", "streets"}, 2, "(layers: addresses)"},  // names the layers there are
      {gpkg, {"--delimiter", ";"}, 2, "--delimiter is for CSV input"},
      {csv, {"--input-layer", "addresses"}, 2, "--input-layer is for a GIS file"},
      {csv, {"--delimiter", "ab"}, 2, "--delimiter ab: one character"},
      {csv, {"--delimiter", ";"}, 2, "no such column"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    const tool_test::Run run = Batch(c.input, c.extra);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

}  // namespace
