// The two readers of OpenStreetMap extracts (libosmium, GDAL's OSM driver)
// give prepare the same features, so that they write the same table.
#include <cpl_conv.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "geofind/prepare/Prepare.h"
#include "geofind/gis/SourceReader.h"
#include "tests/fixtures/TestFiles.h"

namespace prepare {
namespace {

using gis::OsmReader;
using gis::ReadSources;
using gis::SourceData;
using gis::SourceOptions;

// The literal begins with a slash, so the directory macro needs none at its end.
const std::string kLiechtenstein = std::string(PREPARE_TEST_DATA_DIR) +
                                   "/osm-liechtenstein-2024/source/liechtenstein-2024-03-04.osm.pbf";

// Everything but the path, coordinate system and reader stays at its default, so two reads with
// the same path and crs can differ only through the reader.
SourceData Read(const std::string& path, OsmReader reader, const std::string& crs) {
  SourceOptions options;
  options.streets.path = path;
  options.crs = crs;
  options.osmReader = reader;
  return ReadSources(options);
}

// Ids before the bar occur only in a, those after it only in b. The sets drop repeats while the
// counts keep them: ids 1, 1, 2 against 1, 2 give "3 vs 2, only in one: |", which points to a
// duplicate rather than a missing feature.
template <typename Items>
std::string OnlyInOne(const Items& a, const Items& b) {
  std::set<std::string> left, right;
  for (const auto& item : a) left.insert(item.sourceId);
  for (const auto& item : b) right.insert(item.sourceId);
  std::string only;
  for (const std::string& id : left) {
    if (!right.count(id)) only += " " + id;
  }
  only += " |";
  for (const std::string& id : right) {
    if (!left.count(id)) only += " " + id;
  }
  return std::to_string(a.size()) + " vs " + std::to_string(b.size()) + ", only in one:" + only;
}

// The first difference between two reads, or empty.
std::string FirstDifference(const SourceData& a, const SourceData& b) {
  // Equal sizes are settled first, so the loop may index b with a's positions. Features are paired
  // by position: the same streets in another order count as a difference.
  if (a.streets.size() != b.streets.size()) return "streets " + OnlyInOne(a.streets, b.streets);
  for (std::size_t i = 0; i < a.streets.size(); ++i) {
    const StreetLine &x = a.streets[i], &y = b.streets[i];
    if (x.name != y.name || x.sourceId != y.sourceId || x.vertices.size() != y.vertices.size()) {
      return "street " + std::to_string(i) + ": " + x.sourceId + " vs " + y.sourceId;
    }
    for (std::size_t v = 0; v < x.vertices.size(); ++v) {
      // Compared exactly, with no tolerance: both readers must arrive at the same doubles, also
      // after a projection.
      if (x.vertices[v].x != y.vertices[v].x || x.vertices[v].y != y.vertices[v].y) {
        return "street " + x.sourceId + " vertex " + std::to_string(v);
      }
    }
  }
  if (a.points.size() != b.points.size()) return "points " + OnlyInOne(a.points, b.points);
  for (std::size_t i = 0; i < a.points.size(); ++i) {
    const AddressPoint &x = a.points[i], &y = b.points[i];
    if (x.sourceId != y.sourceId || x.number != y.number || x.street != y.street ||
        x.place != y.place || x.postcode != y.postcode || x.at.x != y.at.x || x.at.y != y.at.y) {
      // When the ids agree and another field differs, the message shows the same id twice.
      return "point " + std::to_string(i) + ": " + x.sourceId + " vs " + y.sourceId;
    }
  }
  if (a.regions.size() != b.regions.size()) {
    std::string names;
    for (const RegionShape& r : a.regions) names += " " + r.name;
    names += " |";
    for (const RegionShape& r : b.regions) names += " " + r.name;
    return "regions " + std::to_string(a.regions.size()) + " vs " +
           std::to_string(b.regions.size()) + ":" + names;
  }
  for (std::size_t i = 0; i < a.regions.size(); ++i) {
    // Shapes are compared in their encoded form, so the same area with a ring begun at another
    // vertex is a difference.
    if (a.regions[i].name != b.regions[i].name || a.regions[i].wkb != b.regions[i].wkb) {
      return "region " + a.regions[i].name + " vs " + b.regions[i].name;
    }
  }
  if (a.crsWkt != b.crsWkt) return "coordinate system";
  if (a.notes != b.notes) return "notes";
  return {};
}

TEST(OsmReaders, ReadTheSameFeatures) {
  struct Case {
    const char* what;
    std::string path, crs;
  };
  // One extract, read twice by each reader: the second case adds the coordinate transformation to
  // what has to agree.
  const Case cases[] = {
      {"Liechtenstein in lon/lat", kLiechtenstein, ""},
      {"Liechtenstein projected", kLiechtenstein, "EPSG:2056"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SourceData osmium = Read(c.path, OsmReader::kOsmium, c.crs);
    const SourceData gdal = Read(c.path, OsmReader::kGdal, c.crs);
    // Two empty reads would also be equal; the lower bound makes the comparison below mean
    // something.
    EXPECT_GT(osmium.points.size(), 12000u);
    EXPECT_EQ(FirstDifference(osmium, gdal), "");
  }
}

// A file that cannot be opened gives an empty string, not an error, so a caller comparing two
// results must also check that one has content. Binary mode keeps line ends untranslated.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// GeoPackages carry the time they were written; one fixed time for the test.
class FixedWriteTime {
 public:
  FixedWriteTime() { CPLSetConfigOption("OGR_CURRENT_DATE", "2000-01-01T00:00:00.000Z"); }
  // The option is global to GDAL, so it is cleared here; otherwise later tests in the process
  // would write the fixed time too.
  ~FixedWriteTime() { CPLSetConfigOption("OGR_CURRENT_DATE", nullptr); }
};

TEST(OsmReaders, WriteTheSameTableByteForByte) {
  fixture::TempFolder folder;
  // Held to the end of the test, so that all the runs below write the same time.
  const FixedWriteTime fixed;
  struct Case {
    const char* name;
    OsmReader reader;
    bool locationsOnDisk;
  };
  // The first case supplies the reference that the later ones are compared with.
  const Case cases[] = {{"gdal", OsmReader::kGdal, false},
                        {"osmium", OsmReader::kOsmium, false},
                        {"osmium-disk", OsmReader::kOsmium, true}};
  std::string table, report;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrepareOptions options;
    options.sources.streets.path = kLiechtenstein;
    options.sources.crs = "EPSG:2056";
    options.sources.osmReader = c.reader;
    if (c.locationsOnDisk) options.sources.osmium.nodeLocationsFile = folder.PathOf("nodes.bin");
    options.output = folder.PathOf(std::string(c.name) + ".gpkg");
    options.report = folder.PathOf(std::string(c.name) + ".csv");
    RunPrepare(options);
    // Empty means that no reference has been kept yet. Should the first run leave no readable
    // output, the size check fails and the next case becomes the reference.
    if (table.empty()) {
      table = Bytes(options.output);
      report = Bytes(options.report);
      EXPECT_GT(table.size(), 100000u);
      continue;
    }
    // A plain truth check, so that a mismatch does not print two whole binary files.
    EXPECT_TRUE(Bytes(options.output) == table);
    EXPECT_TRUE(Bytes(options.report) == report);
  }
  // The file of node locations is gone after the read.
  EXPECT_FALSE(std::ifstream(folder.PathOf("nodes.bin")).good());
}

TEST(OsmReaders, RefuseWhatTheyCannotRead) {
  fixture::TempFolder folder;
  struct Case {
    const char* what;
    std::string path, locations, message;
  };
  // The last case uses a readable extract, so its failure can come only from the locations path,
  // whose folder is never created.
  const Case cases[] = {
      {"no file", folder.PathOf("none.osm.pbf"), "", "no such file"},
      {"not an extract", folder.Write("text.osm.pbf", "not a PBF file\n"), "",
       "cannot be read as an OpenStreetMap extract"},
      {"locations file in no folder", kLiechtenstein, folder.PathOf("none/nodes.bin"),
       "cannot make the node locations file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SourceOptions options;
    options.streets.path = c.path;
    options.osmium.nodeLocationsFile = c.locations;
    try {
      ReadSources(options);
      // Reached only when the read succeeds; without it, a source wrongly accepted would pass
      // unnoticed.
      ADD_FAILURE() << "read";
    } catch (const SourceError& e) {
      // Only a part of the message is required, so the text around it, such as a path, is free to
      // vary.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace prepare
