// Point layers written beside their target: what stands in the folder
// after a commit and after a writer dropped unfinished.
#include "geofind/gis/PointLayerWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/fixtures/TestFiles.h"

namespace gis {
namespace {

// Runs PointLayerWriter through GDAL formats of several files and of one, and lists the folder to
// see what stands there before a commit, after it, and without one. Options fills in just the path
// and the driver; the inner scopes destroy the writer before the last look.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

PointWriterOptions Options(const std::string& path, const std::string& driver) {
  PointWriterOptions options;
  options.path = path;
  options.driver = driver;
  return options;
}

TEST(PointLayerWriter, AShapefileTakesItsPlaceWithItsSideFiles) {
  fixture::TempFolder folder;
  {
    PointLayerWriter writer(Options(folder.PathOf("points.shp"), "ESRI Shapefile"),
                            {{"NAME", FieldKind::kText}});
    writer.Add({std::string("a")}, std::make_pair(1.0, 2.0));
    EXPECT_EQ(Names(folder.path()).size(), 1u);  // only the folder beside the target
    writer.Commit();
  }
  const std::set<std::string> names = Names(folder.path());
  // These three files make up a shapefile; further ones are allowed as long as they share its
  // stem.
  EXPECT_TRUE(names.count("points.shp") && names.count("points.dbf") && names.count("points.shx"));
  // rfind from position 0 gives 0 only for a name that starts with "points.", so a leftover under
  // another name fails.
  for (const std::string& name : names) EXPECT_EQ(name.rfind("points.", 0), 0u) << name;
}

TEST(PointLayerWriter, NothingIsLeftBesideTheTargetWithoutCommit) {
  fixture::TempFolder folder;
  {
    PointLayerWriter writer(Options(folder.PathOf("points.gpkg"), "GPKG"),
                            {{"NAME", FieldKind::kText}});
    // A row is added first, so the destructor has real output to clear away.
    writer.Add({std::string("a")}, std::make_pair(1.0, 2.0));
  }
  EXPECT_TRUE(Names(folder.path()).empty());
}

}  // namespace
}  // namespace gis
