// Describing a source: layers, CRS, extent, columns, and whether (or with
// which options) a layer binds as an address table.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geofind/gis/SourceInfo.h"
#include "tests/geofind/gis/GisTestFiles.h"

namespace {

using gis::LayerOptions;
using gis::SourceSummary;
using gis_test::TempDir;

// TIGER's address features: text house numbers, other names, other order,
// type fields that begin like bounds.
void WriteTigerLike(const std::string& path) {
  // The row's seven values follow the field list, so the left side is 2 to 98 and the right side 1
  // to 99, both written as text. RFROMTYP gets an empty value and is there because its name starts
  // like RFROMHN without being a bound.
  gis_test::WriteLayer("ESRI Shapefile", path, "edges", "EPSG:4269",
                       {{"TLID", "Integer64"},
                        {"FULLNAME", "String"},
                        {"LFROMHN", "String"},
                        {"LTOHN", "String"},
                        {"RFROMHN", "String"},
                        {"RTOHN", "String"},
                        {"RFROMTYP", "String"}},
                       {{"LINESTRING (-110.9 46.5,-110.8 46.6)",
                         {"1", "Main St", "2", "98", "1", "99", ""}}});
}

// Describes the same file twice: first without options, which has to fail to bind and yield a
// suggestion, then with the suggested lists fed back in, which has to bind.
TEST(SourceInfo, SuggestsTheOptionsThatMakeTigerBind) {
  TempDir dir;
  std::string path = dir.Path("edges.shp");
  WriteTigerLike(path);
  SourceSummary summary = gis::DescribeSource(path);
  EXPECT_EQ(summary.driver, "ESRI Shapefile");
  ASSERT_EQ(summary.layers.size(), 1u);
  const gis::LayerSummary& layer = summary.layers[0];
  EXPECT_EQ(layer.rows, 1);
  EXPECT_EQ(layer.crs.epsg, 4269u);
  EXPECT_TRUE(layer.crs.IsGeographic());
  ASSERT_TRUE(layer.hasExtent);
  // EPSG defines 4269 with latitude first, so an extent read in that axis order would give 46.5
  // here instead of -110.9.
  EXPECT_DOUBLE_EQ(layer.minX, -110.9);  // x is the longitude
  EXPECT_DOUBLE_EQ(layer.maxY, 46.6);
  // Seven fields were written but eight columns are expected. The written fields start at index 1,
  // which puts TLID at 1 and LFROMHN at 3.
  ASSERT_EQ(layer.columns.size(), 8u);
  EXPECT_EQ(layer.columns[0].type, 13);
  EXPECT_EQ(layer.columns[1].name, "TLID");
  EXPECT_EQ(layer.columns[1].type, 8);
  EXPECT_EQ(layer.columns[3].name, "LFROMHN");
  EXPECT_EQ(layer.columns[3].type, 1);
  EXPECT_FALSE(layer.bindsAsAddressTable);
  EXPECT_FALSE(layer.bindingProblem.empty());
  // The order is part of the expectation: name, right bounds, left bounds, although the file lists
  // the left ones first. TLID and RFROMTYP must stay out, and the four bounds are listed again as
  // integers because the file holds them as text.
  EXPECT_EQ(layer.suggestion,
            "--fields FULLNAME,RFROMHN,RTOHN,LFROMHN,LTOHN "
            "--integer-fields RFROMHN,RTOHN,LFROMHN,LTOHN");

  // The suggested options do make it bind.
  LayerOptions options;
  // The lists are passed on as they are rather than parsed from the suggestion text, so this
  // checks that the structured form is enough to make the layer bind.
  options.fields = layer.suggestedFields;
  options.renames = layer.suggestedRenames;
  options.integerFields = layer.suggestedIntegerFields;
  SourceSummary bound = gis::DescribeSource(path, options);
  ASSERT_EQ(bound.layers.size(), 1u);
  EXPECT_TRUE(bound.layers[0].bindsAsAddressTable) << bound.layers[0].bindingProblem;
  EXPECT_TRUE(bound.layers[0].suggestion.empty());
}

// An empty suggestion is expected both for a layer that binds already and for one that can't be
// helped, so the binding flag is needed to tell the two apart.
TEST(SourceInfo, BindingOfOtherLayouts) {
  TempDir dir;
  const struct {
    const char* what;
    std::vector<gis_test::FieldSpec> fields;
    bool binds;
    const char* suggestion;
  } kCases[] = {
      {"binds as it is",
       {{"NAME", "String"}, {"RFROM", "Integer"}, {"RTO", "Integer"}, {"LFROM", "Integer"},
        {"LTO", "Integer64"}},
       true, ""},
      {"spelled-out names, renamed",
       {{"STREET", "String"}, {"FROMLEFT", "Integer"}, {"TOLEFT", "Integer"},
        {"FROMRIGHT", "Integer"}, {"TORIGHT", "Integer"}},
       false,
       "--fields STREET,FROMRIGHT,TORIGHT,FROMLEFT,TOLEFT --rename FROMRIGHT=RFROM "
       "--rename TORIGHT=RTO --rename FROMLEFT=LFROM --rename TOLEFT=LTO"},
      {"a place table: nothing to suggest", {{"NAME", "String"}, {"KIND", "String"}}, false, ""},
  };
  // Numbers the files, layer0.gpkg and so on, so that no case writes over another's.
  int n = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string path = dir.Path("layer" + std::to_string(n++) + ".gpkg");
    // One value per field, and "1" can be read as a name as well as a number, so the same row
    // suits each layout.
    std::vector<std::string> values(c.fields.size(), "1");
    gis_test::WriteLayer("GPKG", path, "t", "EPSG:2056", c.fields,
                         {{"LINESTRING (2757000 1225000,2758000 1226000)", values}});
    SourceSummary summary = gis::DescribeSource(path);
    ASSERT_EQ(summary.layers.size(), 1u);
    EXPECT_EQ(summary.layers[0].crs.epsg, 2056u);
    EXPECT_EQ(summary.layers[0].crs.name, "CH1903+ / LV95");
    EXPECT_EQ(summary.layers[0].bindsAsAddressTable, c.binds) << summary.layers[0].bindingProblem;
    EXPECT_EQ(summary.layers[0].suggestion, c.suggestion);
  }
}

}  // namespace
