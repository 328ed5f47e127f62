// Loading layers of the common formats into in-memory tables: columns,
// types, geometry kinds, feature ids, field selection and conversion, and
// the errors a user meets.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geofind/gis/LayerLoader.h"
#include "memhost/MemTable.h"
#include "tests/geofind/gis/GisTestFiles.h"

namespace {

using gis::LayerOptions;
using gis::LoadedLayer;
using gis::LoadError;
using gis_test::FeatureSpec;
using gis_test::FieldSpec;
using gis_test::TempDir;

const std::vector<FieldSpec> kStreetFields = {{"NAME", "String"},   {"RFROM", "Integer"},
                                              {"RTO", "Integer"},   {"LFROM", "Integer"},
                                              {"LTO", "Integer"}};

// A line, a polyline with a repeated vertex, a multi-line of two parts and
// a feature without geometry (null fields).
const std::vector<FeatureSpec> kStreets = {
    {"LINESTRING (0 0,100 0)", {"Main Street", "1", "99", "2", "98"}},
    {"LINESTRING (100 0,100 0,150 50)", {"Main Street", "101", "199", "102", "198"}},
    {"MULTILINESTRING ((0 10,10 10),(20 10,30 10))", {"Split Road", "1", "9", "2", "8"}},
    {"", {"Nowhere", "", "", "", ""}},
};

const char kStreetsCsv[] =
    "NAME,RFROM,RTO,LFROM,LTO,WKT\n"
    "Main Street,1,99,2,98,\"LINESTRING (0 0,100 0)\"\n"
    "Main Street,101,199,102,198,\"LINESTRING (100 0,100 0,150 50)\"\n"
    "Split Road,1,9,2,8,\"MULTILINESTRING ((0 10,10 10),(20 10,30 10))\"\n"
    "Nowhere,,,,,\n";

// Real coordinates of the vertices of `row`'s geometry, section by section.
std::vector<std::vector<DPOINT>> RealVertices(LoadedLayer& layer, uint32_t row) {
  std::vector<std::vector<DPOINT>> out;
  const VnGeometry* geometry = layer.table->GetGeometry(row, 0);
  if (geometry == nullptr) return out;
  for (const VertexList& section : geometry->sections()) {
    out.emplace_back(section.size());
    layer.table->activeConverter().TableToReal(section.data(), out.back().data(),
                                               static_cast<int>(section.size()));
  }
  return out;
}

int64_t IntegerAt(const LoadedLayer& layer, uint32_t row, uint32_t column) {
  int64_t value = -12345;
  EXPECT_TRUE(layer.table->GetInteger(row, column, &value)) << "row " << row << " column " << column;
  return value;
}

TEST(LayerLoader, StreetsInEveryFormat) {
  TempDir dir;
  const struct {
    const char* format;
    std::string path;
    int64_t firstFid;
    bool hasCrs;  // GeoJSON is always WGS 84
  } kCases[] = {
      {"GPKG", dir.Path("streets.gpkg"), 1, false},
      {"ESRI Shapefile", dir.Path("streets.shp"), 0, false},
      {"GeoJSON", dir.Path("streets.geojson"), 0, true},
      {"CSV", dir.Path("streets.csv"), 1, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.format);
    if (std::string(c.format) == "CSV") {
      gis_test::WriteText(c.path, kStreetsCsv);
    } else {
      gis_test::WriteLayer(c.format, c.path, "streets", "", kStreetFields, kStreets);
    }
    LoadedLayer layer = gis::LoadLayer(c.path, LayerOptions());
    MemTable& table = *layer.table;
    EXPECT_EQ(layer.crs.HasCrs(), c.hasCrs);
    // Column 0 the geometry, then the fields in order; the CSV's WKT column
    // is the geometry and not repeated.
    ASSERT_EQ(table.GetColumnCount(), 6u);
    ColumnInfo info{};
    const struct {
      const char* name;
      int32_t type;
    } kColumns[] = {{nullptr, 13}, {"NAME", 1}, {"RFROM", 4}, {"RTO", 4}, {"LFROM", 4}, {"LTO", 4}};
    for (uint32_t column = 0; column < 6; ++column) {
      ASSERT_TRUE(table.GetColumnInfo(column, &info));
      EXPECT_EQ(info.type, kColumns[column].type) << "column " << column;
      if (kColumns[column].name != nullptr) {
        EXPECT_STREQ(info.name, kColumns[column].name);
      }
    }
    ReleaseColumnInfo(&info);

    ASSERT_EQ(table.RowCount(), 4u);
    for (uint32_t row = 0; row < 4; ++row) EXPECT_EQ(table.GetFid(row), c.firstFid + row);
    EXPECT_STREQ(table.GetText(0, 1), "Main Street");
    EXPECT_EQ(IntegerAt(layer, 1, 2), 101);
    EXPECT_EQ(IntegerAt(layer, 1, 5), 198);

    // A two-vertex line string is a line; three vertices (one repeated) a
    // polyline that keeps them all.
    ASSERT_NE(table.GetGeometry(0, 0), nullptr);
    EXPECT_EQ(table.GetGeometry(0, 0)->GetType(), eObjLine);
    auto line = RealVertices(layer, 0);
    ASSERT_EQ(line.size(), 1u);
    ASSERT_EQ(line[0].size(), 2u);
    EXPECT_DOUBLE_EQ(line[0][1].x, 100.0);
    EXPECT_DOUBLE_EQ(line[0][1].y, 0.0);
    ASSERT_NE(table.GetGeometry(1, 0), nullptr);
    EXPECT_EQ(table.GetGeometry(1, 0)->GetType(), eObjPolyline);
    auto polyline = RealVertices(layer, 1);
    ASSERT_EQ(polyline.size(), 1u);
    ASSERT_EQ(polyline[0].size(), 3u);
    EXPECT_DOUBLE_EQ(polyline[0][2].x, 150.0);
    EXPECT_DOUBLE_EQ(polyline[0][2].y, 50.0);

    // A multi-line whose parts do not meet keeps one section per part.
    ASSERT_NE(table.GetGeometry(2, 0), nullptr);
    EXPECT_EQ(table.GetGeometry(2, 0)->GetType(), eObjPolyline);
    auto split = RealVertices(layer, 2);
    ASSERT_EQ(split.size(), 2u);
    EXPECT_DOUBLE_EQ(split[1][0].x, 20.0);
    EXPECT_DOUBLE_EQ(split[1][1].y, 10.0);

    // The feature without geometry is a row with an empty object; its null
    // numbers read 0.
    EXPECT_TRUE(table.IsEmpty(3, 0));
    EXPECT_STREQ(table.GetText(3, 1), "Nowhere");
    EXPECT_EQ(IntegerAt(layer, 3, 2), 0);
  }
}

// TIGER's layout: text house numbers under other names, in another order,
// with extra fields between.
TEST(LayerLoader, FieldsPickedRenamedAndConvertedToIntegers) {
  TempDir dir;
  std::string path = dir.Path("edges.shp");
  gis_test::WriteLayer("ESRI Shapefile", path, "edges", "",
                       {{"TLID", "Integer"},
                        {"LFROMHN", "String"},
                        {"LTOHN", "String"},
                        {"FULLNAME", "String"},
                        {"RFROMHN", "String"},
                        {"RTOHN", "String"}},
                       {{"LINESTRING (0 0,100 0)", {"7", "2", "98", "Main St", "1", "99"}},
                        {"LINESTRING (100 0,200 0)", {"8", "12A", "", "Main St", " 101 ", "x"}},
                        {"LINESTRING (200 0,300 0)", {"9", "", "", "Side St", "99999999999", ""}}});
  LayerOptions options;
  options.fields = {"FULLNAME", "RFROMHN", "RTOHN", "LFROMHN", "LTOHN"};
  options.renames = {{"FULLNAME", "NAME"}, {"RFROMHN", "RFROM"}};
  options.integerFields = {"RFROM", "RTOHN", "LFROMHN", "LTOHN"};
  LoadedLayer layer = gis::LoadLayer(path, options);
  MemTable& table = *layer.table;
  ASSERT_EQ(table.GetColumnCount(), 6u);
  const char* const kNames[] = {"NAME", "RFROM", "RTOHN", "LFROMHN", "LTOHN"};
  ColumnInfo info{};
  for (uint32_t column = 1; column < 6; ++column) {
    ASSERT_TRUE(table.GetColumnInfo(column, &info));
    EXPECT_STREQ(info.name, kNames[column - 1]);
    EXPECT_EQ(info.type, column == 1 ? 1 : 4) << kNames[column - 1];
  }
  ReleaseColumnInfo(&info);
  EXPECT_STREQ(table.GetText(1, 1), "Main St");
  const int64_t kExpected[3][4] = {{1, 99, 2, 98}, {101, 0, 0, 0}, {INT32_MAX, 0, 0, 0}};
  for (uint32_t row = 0; row < 3; ++row) {
    for (uint32_t column = 2; column < 6; ++column) {
      EXPECT_EQ(IntegerAt(layer, row, column), kExpected[row][column - 2])
          << "row " << row << " column " << column;
    }
  }
  // "x" and "12A" are no numbers; empty texts are 0 without complaint.
  ASSERT_EQ(layer.warnings.size(), 2u);
  EXPECT_NE(layer.warnings[0].find("1 values of RTOHN are not numbers"), std::string::npos)
      << layer.warnings[0];
  EXPECT_NE(layer.warnings[1].find("1 values of LFROMHN are not numbers"), std::string::npos)
      << layer.warnings[1];
}

TEST(LayerLoader, NamedLayerOfManyAndItsErrors) {
  TempDir dir;
  std::string path = dir.Path("town.gpkg");
  gis_test::WriteLayer("GPKG", path, "streets", "", kStreetFields, kStreets);
  gis_test::WriteLayer("GPKG", path, "places", "", {{"NAME", "String"}},
                       {{"POINT (5 5)", {"Town Hall"}}});
  LayerOptions places;
  places.layer = "PLACES";
  LoadedLayer layer = gis::LoadLayer(path, places);
  EXPECT_EQ(layer.layerName, "places");
  ASSERT_EQ(layer.table->RowCount(), 1u);
  EXPECT_EQ(layer.table->GetGeometry(0, 0)->GetType(), eObjPoint);

  std::string garbage = dir.Path("garbage.gpkg");
  gis_test::WriteText(garbage, "this is no GeoPackage\n");
  const struct {
    const char* what;
    std::string path;
    LayerOptions options;
    LoadError::Kind kind;
    const char* mentions;
  } kCases[] = {
      {"missing file", dir.Path("none.gpkg"), {}, LoadError::Kind::kFileNotFound, "none.gpkg"},
      {"unreadable file", garbage, {}, LoadError::Kind::kInput, "garbage.gpkg"},
      {"unknown layer", path, LayerOptions{"roads", {}, {}, {}, "", 0.0}, LoadError::Kind::kInput,
       "roads"},
      {"unknown field", path, LayerOptions{"", {"NAME", "HOUSE"}, {}, {}, "", 0.0},
       LoadError::Kind::kInput, "HOUSE"},
      {"unknown renamed field", path, LayerOptions{"", {}, {{"STREET", "NAME"}}, {}, "", 0.0},
       LoadError::Kind::kInput, "STREET"},
      {"unknown integer field", path, LayerOptions{"", {}, {}, {"NUMBER"}, "", 0.0},
       LoadError::Kind::kInput, "NUMBER"},
      {"bad CRS", path, LayerOptions{"", {}, {}, {}, "EPSG:99999999", 0.0},
       LoadError::Kind::kInput, "EPSG:99999999"},
      {"bad resolution", path, LayerOptions{"", {}, {}, {}, "", -1.0}, LoadError::Kind::kInput,
       "resolution"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    try {
      gis::LoadLayer(c.path, c.options);
      ADD_FAILURE() << "loaded";
    } catch (const LoadError& error) {
      EXPECT_EQ(error.kind(), c.kind);
      std::string message = error.what();
      EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
}

}  // namespace

namespace {

// The parts of a multi-line street that meet are one line, whichever way
// round each runs and in whatever order they come; parts that do not meet
// put the longest line they make first (where addresses are placed), and
// the load counts them.
TEST(LayerLoader, MultiLinePartsJoinWhereTheyMeet) {
  TempDir dir;
  const struct {
    const char* wkt;
    std::vector<std::vector<DPOINT>> sections;
    bool disjoint;
  } kCases[] = {
      {"MULTILINESTRING ((0 0,10 0),(10 0,20 0))", {{{0, 0}, {10, 0}, {20, 0}}}, false},
      // The second part runs backwards: end meets end.
      {"MULTILINESTRING ((0 0,10 0),(20 0,10 0))", {{{0, 0}, {10, 0}, {20, 0}}}, false},
      // The second part comes before the first; the first keeps its way.
      {"MULTILINESTRING ((10 0,20 0),(0 0,10 0))", {{{0, 0}, {10, 0}, {20, 0}}}, false},
      {"MULTILINESTRING ((10 0,20 0),(10 0,0 0))", {{{0, 0}, {10, 0}, {20, 0}}}, false},
      // Three parts out of order, one reversed.
      {"MULTILINESTRING ((20 0,30 0),(0 0,10 0),(20 0,10 0))",
       {{{0, 0}, {10, 0}, {20, 0}, {30, 0}}},
       false},
      // A part of one point joins nothing and goes.
      {"MULTILINESTRING ((0 0,10 0),(40 40),(10 0,20 0))", {{{0, 0}, {10, 0}, {20, 0}}}, false},
      // Apart: the longer line first, then the other.
      {"MULTILINESTRING ((0 10,10 10),(50 10,80 10))", {{{50, 10}, {80, 10}}, {{0, 10}, {10, 10}}},
       true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.wkt);
    const std::string path = dir.Path("multi.csv");
    gis_test::WriteText(path, std::string("NAME,WKT\nRoad,\"") + c.wkt + "\"\n");
    LoadedLayer layer = gis::LoadLayer(path, LayerOptions());
    ASSERT_EQ(layer.table->RowCount(), 1u);
    const auto sections = RealVertices(layer, 0);
    ASSERT_EQ(sections.size(), c.sections.size());
    for (std::size_t s = 0; s < sections.size(); ++s) {
      ASSERT_EQ(sections[s].size(), c.sections[s].size()) << "section " << s;
      for (std::size_t v = 0; v < sections[s].size(); ++v) {
        EXPECT_NEAR(sections[s][v].x, c.sections[s][v].x, 1e-9) << s << "/" << v;
        EXPECT_NEAR(sections[s][v].y, c.sections[s][v].y, 1e-9) << s << "/" << v;
      }
    }
    EXPECT_EQ(layer.warnings.size(), c.disjoint ? 1u : 0u);
    LayerOptions strict;
    strict.strict = true;
    if (c.disjoint) {
      EXPECT_THROW(gis::LoadLayer(path, strict), LoadError);
    } else {
      EXPECT_NO_THROW(gis::LoadLayer(path, strict));
    }
  }
}

}  // namespace
