// geofind batch writing GIS files: every row a point feature with every
// input and batch column, in the table's CRS or --output-crs; and find
// --geojson giving one GeoJSON Feature.

#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>

#include "tests/geofind/cli/ToolTestSupport.h"

namespace {

using tool_test::Geofind;
using tool_test::SourcePath;

// Table options put right after the subcommand by Batch(), the find test and the format test
// alike, so all of them search the same streets. A change here can move every expected code,
// coordinate and row count below.
const std::vector<std::string> kLiechtenstein = {
    "--table", SourcePath("data/osm-liechtenstein-2024/streets.gpkg"), "--regions",
    SourcePath("data/osm-liechtenstein-2024/regions.gpkg"), "--number-after-name", "--literal"};

// Two found (one exact, one on a parity miss), one ambiguous outside the
// asked municipality, one short row whose street is misspelt.
constexpr const char* kInput =
    "id,address,town\n"
    "1,Landstrasse 120,Schaan\n"
    "2,Landstrasse 12,Schaan\n"
    "3,Landstrase 5\n"
    "4,Landstrasse 13,Schaan\n";

// One feature copied out of GDAL, free of its handles. fields has no entry for a null, so at()
// throws on one; look with count() first where null is possible. x and y stay 0 without a point,
// hence hasPoint has to be read before them.
struct Feature {
  std::map<std::string, std::string> fields;  // as text; absent when null
  bool hasPoint = false;
  double x = 0, y = 0;
};

// fieldNames comes from the layer's definition, in its order, and so lists a column even when it
// is null in every feature. epsg stays 0 when the layer has no CRS or none that can be put to an
// EPSG code.
struct Layer {
  std::vector<std::string> fieldNames;
  std::vector<Feature> features;
  int epsg = 0;
};

// Reads the first layer whole and copies it, since GDAL's layer, definition and feature handles
// end with the dataset. A file that does not open is a non-fatal failure and an empty Layer; tests
// that index features therefore assert their number first.
Layer ReadLayer(const std::string& path) {
  GDALAllRegister();
  Layer read;
  GDALDatasetH dataset = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
  EXPECT_NE(dataset, nullptr) << path;
  if (dataset == nullptr) return read;
  OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
  OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
  for (int i = 0; i < OGR_FD_GetFieldCount(definition); ++i) {
    read.fieldNames.push_back(OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(definition, i)));
  }
  // The CRS is borrowed from the layer and must not be released here. One read from a file may
  // carry no authority code, so GDAL is asked to identify it first; its result is not needed,
  // because a failure leaves the code null and epsg 0.
  if (OGRSpatialReferenceH srs = OGR_L_GetSpatialRef(layer)) {
    OSRAutoIdentifyEPSG(srs);
    const char* code = OSRGetAuthorityCode(srs, nullptr);
    read.epsg = code != nullptr ? std::atoi(code) : 0;
  }
  OGR_L_ResetReading(layer);
  // The caller owns each feature this returns, which is why the loop ends with a destroy. The
  // geometry is only a reference into the feature, so its coordinates are copied before that.
  while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
    Feature f;
    for (int i = 0; i < OGR_FD_GetFieldCount(definition); ++i) {
      // Unset and null are treated alike and leave no entry, while an empty string is kept as "".
      // This is what lets a test tell a null x from an empty town.
      if (OGR_F_IsFieldSetAndNotNull(feature, i)) {
        f.fields[read.fieldNames[i]] = OGR_F_GetFieldAsString(feature, i);
      }
    }
    OGRGeometryH geometry = OGR_F_GetGeometryRef(feature);
    // Some formats may give back an empty geometry in place of none; both count as no point.
    if (geometry != nullptr && !OGR_G_IsEmpty(geometry)) {
      f.hasPoint = true;
      f.x = OGR_G_GetX(geometry, 0);
      f.y = OGR_G_GetY(geometry, 0);
    }
    read.features.push_back(std::move(f));
    OGR_F_Destroy(feature);
  }
  GDALClose(dataset);
  return read;
}

// Runs a forward batch over the columns of kInput. `extra` goes last, so tests add only what they
// vary. A reverse batch can't use this, as the text columns are fixed here.
tool_test::Run Batch(const std::string& input, const std::vector<std::string>& extra) {
  std::vector<std::string> words = {"batch"};
  words.insert(words.end(), kLiechtenstein.begin(), kLiechtenstein.end());
  words.insert(words.end(),
               {"--input", input, "--text-column", "address", "--region-text-column", "town"});
  words.insert(words.end(), extra.begin(), extra.end());
  return Geofind(words);
}

// The stream is a temporary that closes at the end of its statement, so the rows are on disk
// before geofind is started on the path.
std::string WriteInput(const std::string& folder) {
  const std::string path = folder + "/in.csv";
  std::ofstream(path) << kInput;
  return path;
}

// Three outputs go into one folder from the same input: two whose format follows from the
// extension, and a .dat that needs --format. They need different names, as the file count at the
// end covers them together.
TEST(BatchOutput, EveryRowAPointFeatureWithEveryColumn) {
  const std::string folder = tool_test::ScratchFolder();
  const std::string input = WriteInput(folder);
  // Three input columns come first, then the twenty of the batch, compared in order. "fid" is an
  // ordinary field here: a layer's own feature id does not show among its fields.
  const std::vector<std::string> expectedFields = {
      "id", "address", "town", "found", "code", "nameResult", "locationResult", "regionResult",
      "x",  "y",       "lon",  "lat",   "fid",  "name",       "street", "number", "place",
      "postcode", "unit", "corrections", "guess", "precision", "reason"};
  struct Case {
    std::string file;
    std::vector<std::string> format;
  };
  const Case cases[] = {
      {"out.gpkg", {}}, {"out.geojson", {}}, {"by-format.dat", {"--format", "gpkg"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string output = folder + "/" + c.file;
    std::vector<std::string> extra = {"--output", output};
    extra.insert(extra.end(), c.format.begin(), c.format.end());
    const tool_test::Run run = Batch(input, extra);
    ASSERT_EQ(run.status, 0) << run.err;
    // Row 3, "3,Landstrase 5", has two fields of three. It is reported but is no error: the status
    // is still 0 and the row still gives a feature.
    EXPECT_NE(run.err.find("1 rows had fewer fields"), std::string::npos) << run.err;
    const Layer layer = ReadLayer(output);
    EXPECT_EQ(layer.fieldNames, expectedFields);
    // The streets' CH1903+ / LV95; GeoJSON in WGS 84, as RFC 7946 has it.
    EXPECT_EQ(layer.epsg, c.file == "out.geojson" ? 4326 : 2056);
    ASSERT_EQ(layer.features.size(), 4u);
    for (const Feature& f : layer.features) {
      const bool found = f.fields.at("found") == "1";
      EXPECT_EQ(f.hasPoint, found) << f.fields.at("id");
      EXPECT_FALSE(f.fields.at("reason").empty());
      // A layer in the table's CRS must repeat the x and y columns, in metres; the GeoJSON one
      // must repeat lon and lat, in degrees, where 1e-7 is about a centimetre.
      if (found && layer.epsg == 2056) {
        EXPECT_NEAR(f.x, std::stod(f.fields.at("x")), 1e-6);
        EXPECT_NEAR(f.y, std::stod(f.fields.at("y")), 1e-6);
      } else if (found) {
        EXPECT_NEAR(f.x, std::stod(f.fields.at("lon")), 1e-7);
        EXPECT_NEAR(f.y, std::stod(f.fields.at("lat")), 1e-7);
      }
    }
    // Indexing by row relies on these formats giving features in input order: index 0 is id 1,
    // index 2 the short row.
    EXPECT_EQ(layer.features[0].fields.at("code"), "1");
    EXPECT_EQ(layer.features[1].fields.at("code"), "-201");
    EXPECT_EQ(layer.features[1].fields.count("x"), 0u);  // null, not 0
    EXPECT_EQ(layer.features[2].fields.at("town"), "");  // the short row's missing field
    EXPECT_EQ(layer.features[2].fields.at("address"), "Landstrase 5");
  }
  // Only the outputs are left: no partial files.
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos);
    ++files;
  }
  // One input and three outputs. A journal or other side file left by a driver would fail this
  // too.
  EXPECT_EQ(files, 4u);
}

// FlatGeobuf keeps no feature without geometry: the rows that found
// nothing are left out, and the run says how many.
TEST(BatchOutput, FlatGeobufSaysWhichRowsItCannotHold) {
  // Rows 1 and 4 are found, 2 and 3 are not. Leaving the latter out is announced on standard error
  // and does not change the exit status.
  const std::string folder = tool_test::ScratchFolder();
  const std::string output = folder + "/out.fgb";
  const tool_test::Run run = Batch(WriteInput(folder), {"--output", output});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("the 2 rows that found nothing are not in it"), std::string::npos)
      << run.err;
  const Layer layer = ReadLayer(output);
  ASSERT_EQ(layer.features.size(), 2u);
  // In the order of its spatial index.
  std::set<std::string> ids;
  for (const Feature& f : layer.features) ids.insert(f.fields.at("id"));
  EXPECT_EQ(ids, (std::set<std::string>{"1", "4"}));
}

// EPSG:4326 is defined with latitude first, but GIS files hold longitude first. A swap would put
// about 47 into x.
TEST(BatchOutput, OutputCrsTransformsThePoints) {
  const std::string folder = tool_test::ScratchFolder();
  const std::string output = folder + "/wgs84.geojson";
  const tool_test::Run run =
      Batch(WriteInput(folder), {"--output", output, "--output-crs", "EPSG:4326"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Layer layer = ReadLayer(output);
  EXPECT_EQ(layer.epsg, 4326);
  ASSERT_EQ(layer.features.size(), 4u);
  const Feature& f = layer.features[0];
  ASSERT_TRUE(f.hasPoint);
  // The geometry is where the lon, lat columns say: longitude first.
  EXPECT_NEAR(f.x, std::stod(f.fields.at("lon")), 1e-7);
  EXPECT_NEAR(f.y, std::stod(f.fields.at("lat")), 1e-7);
  // Compared with a fixed number as well, so that geometry and columns swapped together would
  // still fail.
  EXPECT_NEAR(f.x, 9.5, 0.1);
}

// Each case must end with status 2 and one line naming the trouble. The cases share a folder, and
// the count after the loop shows that no refusal, early or late, left an output or partial file in
// it.
TEST(BatchOutput, RefusalsAreOneLineAndLeaveNoFile) {
  const std::string folder = tool_test::ScratchFolder();
  const std::string input = WriteInput(folder);
  const struct {
    std::vector<std::string> extra;
    // Both the trace label and the text looked for in standard error.
    const char* says;
  } cases[] = {
      {{"--output", folder + "/x.gpkg", "--output-crs", "EPSG:999999"}, "--output-crs"},
      {{"--format", "gpkg"}, "give --output FILE"},
      {{"--output", folder + "/x.csv", "--output-crs", "EPSG:4326"}, "GIS output"},
      {{"--output", folder + "/x.out", "--format", "shapes-on-paper"}, "unknown format"},
      {{"--output", folder + "/x.dat", "--format", "ESRI Shapefile"}, "give --output NAME.shp"},
      {{"--output", folder + "/no-such-folder/x.gpkg"}, "x.gpkg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    const tool_test::Run run = Batch(input, c.extra);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    // Exactly one newline: a second message, for example one printed by GDAL itself, would make it
    // two.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1u);  // the input only
}

// The address has to stay the last word, because the second half of the test replaces words.back()
// to ask for a number that is not found.
TEST(FindGeoJson, OneFeatureAtTheLonLat) {
  std::vector<std::string> words = {"find"};
  words.insert(words.end(), kLiechtenstein.begin(), kLiechtenstein.end());
  words.insert(words.end(), {"--region", "Schaan", "--geojson", "Landstrasse 120"});
  const tool_test::Run found = Geofind(words);
  ASSERT_EQ(found.status, 0) << found.err;
  const nlohmann::json feature = found.Json();
  EXPECT_EQ(feature["type"], "Feature");
  EXPECT_EQ(feature["geometry"]["type"], "Point");
  EXPECT_NEAR(feature["geometry"]["coordinates"][0].get<double>(), 9.51, 0.01);
  EXPECT_NEAR(feature["geometry"]["coordinates"][1].get<double>(), 47.16, 0.01);
  EXPECT_EQ(feature["properties"]["code"], 1);
  EXPECT_EQ(feature["properties"]["NAME"], "Landstrasse");
  EXPECT_TRUE(feature["properties"]["reason"].is_string());

  words.back() = "Landstrasse 12";
  const tool_test::Run missing = Geofind(words);
  // Nothing found is status 1, yet a Feature is still printed, with a null geometry and found
  // false, so a reader can parse the output either way.
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(missing.Json()["geometry"].is_null());
  EXPECT_EQ(missing.Json()["properties"]["found"], false);
}

}  // namespace

namespace {

// Text in another encoding (Latin-1 here) still makes a readable file.
TEST(BatchOutput, TextNotInUtf8IsReplacedNotWrittenRaw) {
  const std::string folder = tool_test::ScratchFolder();
  const std::string input = folder + "/latin1.csv";
  // The literal is split after \xDF because a hex escape takes all hex digits that follow, and the
  // "e" is one. In UTF-8 the byte DF needs a continuation byte after it, which "e" is not, so the
  // text is invalid.
  std::ofstream(input) << "id,address,town\n1,Landstra\xDF" "e 120,Schaan\n";
  const std::string output = folder + "/out.geojson";
  const tool_test::Run run = Batch(input, {"--output", output});
  ASSERT_EQ(run.status, 0) << run.err;
  std::ifstream in(output);
  // With exceptions off, bad JSON gives a discarded value, which the next line turns into a plain
  // test failure.
  const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(json.is_discarded()) << "not valid JSON";
  // EF BF BD is U+FFFD, the replacement character. It stands for the one bad byte only: the "e"
  // after it has to survive.
  EXPECT_EQ(json["features"][0]["properties"]["address"], "Landstra\xEF\xBF\xBD" "e 120");
}

// Field names of GIS formats ignore case and must differ: repeated input
// columns are numbered, a batch column named like an input one prefixed.
TEST(BatchOutput, ClashingColumnNamesStayApart) {
  const std::string folder = tool_test::ScratchFolder();
  const std::string input = folder + "/names.csv";
  std::ofstream(input) << "name,NAME,address,town\na,b,Landstrasse 120,Schaan\n";
  const std::string output = folder + "/out.gpkg";
  const tool_test::Run run = Batch(input, {"--output", output});
  ASSERT_EQ(run.status, 0) << run.err;
  const Layer layer = ReadLayer(output);
  ASSERT_GE(layer.fieldNames.size(), 4u);
  // The first "name" stays as it is and "NAME", equal to it but for case, becomes "NAME_2" with
  // its own case kept. Input columns come before those of the batch, so they are the first four.
  EXPECT_EQ(std::vector<std::string>(layer.fieldNames.begin(), layer.fieldNames.begin() + 4),
            (std::vector<std::string>{"name", "NAME_2", "address", "town"}));
  EXPECT_NE(std::find(layer.fieldNames.begin(), layer.fieldNames.end(), "geofind_name"),
            layer.fieldNames.end());
  ASSERT_EQ(layer.features.size(), 1u);
  EXPECT_EQ(layer.features[0].fields.at("NAME_2"), "b");
  EXPECT_EQ(layer.features[0].fields.at("geofind_name"), "Landstrasse");
}

// --no-reason empties the column but keeps it, so readers of the CSV see the same columns with or
// without it.
TEST(BatchOutput, NoReasonLeavesTheColumnEmpty) {
  const std::string folder = tool_test::ScratchFolder();
  const std::string input = WriteInput(folder);
  for (const bool reasons : {true, false}) {
    SCOPED_TRACE(reasons);
    const std::string output = folder + (reasons ? "/with.csv" : "/without.csv");
    std::vector<std::string> extra = {"--output", output};
    if (!reasons) extra.push_back("--no-reason");
    const tool_test::Run run = Batch(input, extra);
    ASSERT_EQ(run.status, 0) << run.err;
    std::ifstream in(output);
    std::string line;
    std::getline(in, line);
    // ",reason" is seven characters: the column is the last one in both runs.
    EXPECT_EQ(line.substr(line.size() - 7), ",reason");
    const auto commas = std::count(line.begin(), line.end(), ',');
    int rows = 0;
    while (std::getline(in, line)) {
      ++rows;
      // An empty last field makes the row end in a comma. The comparison works both ways: with
      // reasons no row may end so, without them every row must.
      EXPECT_EQ(line.back() == ',', !reasons) << line;
      // Literal rows too have every column (no quoted commas here without reasons).
      if (!reasons) {
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), commas) << line;
      }
    }
    EXPECT_EQ(rows, 4);
  }
}

}  // namespace

namespace {

// Every output format, each with rows found, rows not found and a reverse
// batch, is whole when the run ends: GDAL opens it, finds every row (where
// the format keeps features without geometry), the points where they
// belong, and no partial file beside it.
TEST(BatchOutput, EveryFormatWholeForFoundNotFoundAndReverse) {
  // How one output is asked for and what it must leave. The field checks further down depend on
  // epsg and keepsEmpty, the folder check on files.
  struct Format {
    std::string file;  // by extension
    std::vector<std::string> format;
    int epsg;           // 0: CSV, no CRS of its own
    bool keepsEmpty;    // features without a point are kept
    std::vector<std::string> files;  // what must stand beside the folder's input
  };
  std::vector<Format> formats = {
      {"out.csv", {}, 0, true, {"out.csv"}},
      {"out.gpkg", {}, 2056, true, {"out.gpkg"}},
      {"out.geojson", {}, 4326, true, {"out.geojson"}},
      {"out.fgb", {}, 2056, false, {"out.fgb"}},
      {"out.shp", {}, 2056, true, {"out.shp", "out.shx", "out.dbf", "out.prj", "out.cpg"}},
      {"named.shp", {"--format", "ESRI Shapefile"}, 2056, true,
       {"named.shp", "named.shx", "named.dbf", "named.prj", "named.cpg"}},
  };
  GDALAllRegister();
  // GDAL can be built without Parquet, so it is tested only where the driver is there. The drivers
  // have to be registered before this lookup.
  if (GDALGetDriverByName("Parquet") != nullptr) {
    formats.push_back({"out.parquet", {}, 2056, true, {"out.parquet"}});
  }
  // One kind of batch input with its expected outcome: `rows` counts data rows, `found` those that
  // must get a point.
  struct Rows {
    const char* name;
    std::string input;
    std::vector<std::string> options;
    std::size_t rows, found;
    int status;  // 1 where a row could not be looked up
  };
  // Finding nothing is no failure: "not found" has status 0 with 0 of 2 found. In "reverse" the
  // second point lies over 100 km from the other two, so 2 of 3 are found and the status is 1.
  const Rows kinds[] = {
      {"found", "id,address,town\n1,Landstrasse 120,Schaan\n2,Landstrasse 13,Schaan\n",
       {"--text-column", "address", "--region-text-column", "town"}, 2, 2, 0},
      {"not found", "id,address,town\n1,Landstrasse 12,Schaan\n2,Nirgendweg 5,Vaduz\n",
       {"--text-column", "address", "--region-text-column", "town"}, 2, 0, 0},
      {"reverse",
       "id,x,y\n1,2757001,1226047\n2,2700000,1100000\n3,2756990,1225250\n",
       {"--reverse", "--x-column", "x", "--y-column", "y"}, 3, 2, 1},
  };
  // Each pairing gets a scratch folder of its own, so the files in it can be compared exactly.
  for (const Rows& kind : kinds) {
    for (const Format& format : formats) {
      SCOPED_TRACE(std::string(kind.name) + " -> " + format.file);
      const std::string folder = tool_test::ScratchFolder();
      const std::string input = folder + "/in.csv";
      std::ofstream(input) << kind.input;
      const std::string output = folder + "/" + format.file;
      // A side file of an older Shapefile of that name would be read with
      // the new one.
      std::ofstream(folder + "/out.qix") << "stale";
      std::vector<std::string> words = {"batch"};
      // The command is put together here and not by Batch(), since the reverse rows need
      // coordinate columns in place of text columns.
      words.insert(words.end(), kLiechtenstein.begin(), kLiechtenstein.end());
      words.insert(words.end(), {"--input", input, "--output", output});
      words.insert(words.end(), kind.options.begin(), kind.options.end());
      words.insert(words.end(), format.format.begin(), format.format.end());
      const tool_test::Run run = Geofind(words);
      ASSERT_EQ(run.status, kind.status) << run.err;

      std::set<std::string> present;
      for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        present.insert(entry.path().filename().string());
      }
      std::set<std::string> expected(format.files.begin(), format.files.end());
      expected.insert("in.csv");
      // Only out.shp may remove out.qix, being the Shapefile of the same base name. named.shp has
      // another base name, and out.gpkg and the like are no Shapefiles, so there the file must
      // remain.
      if (format.file != "out.shp") expected.insert("out.qix");
      EXPECT_EQ(present, expected);

      const Layer layer = ReadLayer(output);
      EXPECT_EQ(layer.epsg, format.epsg);
      // FlatGeobuf holds just the found rows. For "not found" that is 0 features, and the file
      // must still open as a layer.
      EXPECT_EQ(layer.features.size(), format.keepsEmpty ? kind.rows : kind.found);
      std::size_t found = 0;
      for (const Feature& f : layer.features) {
        const std::string flag = f.fields.count("found") ? f.fields.at("found") : "";
        // The flag reads as "1" from a boolean field; the word "true" is accepted too, for a
        // format that gives it as text.
        const bool isFound = flag == "1" || flag == "true";
        found += isFound;
        // Placed after the counting, so that CSV rows still add to `found` although they have no
        // geometry to check.
        if (format.epsg == 0) continue;  // CSV: the points are columns
        EXPECT_EQ(f.hasPoint, isFound) << f.fields.at("id");
        if (!f.hasPoint) continue;
        // Liechtenstein, in the layer's own CRS.
        if (format.epsg == 4326) {
          EXPECT_NEAR(f.x, 9.52, 0.1);
          EXPECT_NEAR(f.y, 47.15, 0.1);
        } else {
          // Within 10 km of the middle of the country, in metres. Degrees or swapped axes would
          // fall far outside.
          EXPECT_NEAR(f.x, 2757000, 10000);
          EXPECT_NEAR(f.y, 1225000, 10000);
        }
      }
      EXPECT_EQ(found, kind.found);
    }
  }
}

}  // namespace
