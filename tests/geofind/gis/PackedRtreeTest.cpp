// The packed spatial index of the GeoPackages the writer makes: the tree's
// shape (every feature once, boxes holding their children, nodes no fuller
// than SQLite's and equally full), and the written file as SQLite and GDAL
// see it: the R-tree module's own check, GDAL's spatial filter against a
// look at every feature, and the triggers keeping it right after GDAL
// changes the table.
#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "geofind/gis/GeoPackageWriter.h"
#include "geofind/gis/PackedRtree.h"
#include "tests/geofind/gis/GisTestFiles.h"

namespace gis {
namespace {

// Checks the index twice over: first the tree PackRtree builds in memory, then the index inside a
// GeoPackage that GDAL opens and edits. The in-memory shape test takes its boxes from RandomBoxes,
// whose ids run from 1 and whose fixed seed makes a failure repeatable, and compares parent cells
// with child cells through Holds. The file test finishes writing before it opens the file for
// update, then asks its questions through Sql and Filtered. Its edits come last, because the
// earlier counts and windows expect the table as written.
std::vector<RtreeBox> RandomBoxes(std::size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> at(-180.0, 180.0), size(0.0, 0.5);
  std::vector<RtreeBox> boxes;
  for (std::size_t i = 0; i < count; ++i) {
    // Halving y gives the range -90 to 90, so the boxes spread like longitudes and latitudes.
    const double x = at(random), y = at(random) / 2;
    // Every tenth box a point, and some boxes on one place.
    const double w = i % 10 == 0 ? 0.0 : size(random), h = i % 10 == 0 ? 0.0 : size(random);
    // The bounds go in as minX, maxX, minY, maxY, so 1, 1, 2, 2 is the point (1, 2), not a square.
    // Ids 6, 103, 200 and so on share it and differ in nothing but their id, which tests how ties
    // are ordered.
    boxes.push_back(i % 97 == 5 ? RtreeBoxOf(static_cast<int64_t>(i + 1), 1, 1, 2, 2)
                                : RtreeBoxOf(static_cast<int64_t>(i + 1), x, x + w, y, y + h));
  }
  return boxes;
}

// Shared edges count as held: a parent box is normally the exact union of its children and so
// touches some of them.
bool Holds(const RtreeBox& outer, const RtreeBox& inner) {
  return outer.minX <= inner.minX && outer.maxX >= inner.maxX && outer.minY <= inner.minY &&
         outer.maxY >= inner.maxY;
}

TEST(PackedRtree, EveryBoxOnceInNodesNoFullerThanAllowed) {
  constexpr std::size_t kCells = 51;  // SQLite's on pages of 4096 bytes
  struct Case {
    std::size_t boxes;
    int depth;
  };
  // The counts sit on both sides of each step in depth. 51 boxes fit in the root alone and 52 need
  // a level below it; 51 * 51 = 2601 is the most two levels hold, so 2602 needs a third. Zero
  // boxes must still give one root node.
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{51, 0}, Case{52, 1}, Case{2601, 1},
                       Case{2602, 2}, Case{20000, 2}}) {
    SCOPED_TRACE(c.boxes);
    const std::vector<RtreeBox> boxes = RandomBoxes(c.boxes, 7);
    const PackedTree tree = PackRtree(boxes, kCells);
    EXPECT_EQ(tree.depth, c.depth);
    ASSERT_FALSE(tree.nodes.empty());
    EXPECT_EQ(tree.nodes.front().number, 1);
    EXPECT_EQ(tree.nodes.front().parent, 0);
    std::map<int64_t, const RtreeNode*> byNumber;
    for (const RtreeNode& node : tree.nodes) byNumber[node.number] = &node;
    // Two nodes with the same number would overwrite each other in the map and make it smaller
    // than the list.
    ASSERT_EQ(byNumber.size(), tree.nodes.size());
    std::map<int64_t, RtreeBox> features;
    for (const RtreeBox& box : boxes) features[box.id] = box;
    std::set<int64_t> seen;
    for (const RtreeNode& node : tree.nodes) {
      EXPECT_LE(node.cells.size(), kCells);
      // The root is exempt from the lower bound: with 52 boxes it has just two cells, one for each
      // leaf.
      if (node.number != 1) {
        // 51 / 2 is 25 in integers. Filling leaves one after another would put 51 and 1 boxes in
        // two leaves for the case of 52, and fail here.
        EXPECT_GE(node.cells.size(), kCells / 2);
      }
      for (const RtreeBox& cell : node.cells) {
        // The id of a cell means two things: in a leaf it is a feature's id, in an inner node the
        // number of the child node.
        if (node.leaf) {
          EXPECT_TRUE(seen.insert(cell.id).second) << "twice: " << cell.id;
          // Has to stop the test, as operator[] on the next line would quietly add a default box
          // for an unknown id.
          ASSERT_EQ(features.count(cell.id), 1u);
          const RtreeBox& feature = features[cell.id];
          EXPECT_TRUE(feature.minX == cell.minX && feature.maxX == cell.maxX &&
                      feature.minY == cell.minY && feature.maxY == cell.maxY);
          continue;
        }
        // Without this stop an unknown number would give a null pointer, which the next line
        // dereferences.
        ASSERT_EQ(byNumber.count(cell.id), 1u);
        const RtreeNode& child = *byNumber[cell.id];
        EXPECT_EQ(child.parent, node.number);
        // One level at a time is enough: each inner node gets the same check, so a box high in the
        // tree also holds the features far below it.
        for (const RtreeBox& grandchild : child.cells) EXPECT_TRUE(Holds(cell, grandchild));
      }
    }
    // With no id seen twice and no unknown id, equal counts mean that no box was left out.
    EXPECT_EQ(seen.size(), boxes.size());
    // The same boxes in another order, sorted on several threads: the same tree.
    std::vector<RtreeBox> shuffled = boxes;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
    const PackedTree again = PackRtree(shuffled, kCells, 5);
    ASSERT_EQ(again.nodes.size(), tree.nodes.size());
    for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
      ASSERT_EQ(again.nodes[i].cells.size(), tree.nodes[i].cells.size());
      for (std::size_t k = 0; k < tree.nodes[i].cells.size(); ++k) {
        // Compares position by position, so the order of nodes and cells must match too, not just
        // their contents. The boxes sharing one place make this fail if ties fall back on input
        // order.
        EXPECT_EQ(again.nodes[i].cells[k].id, tree.nodes[i].cells[k].id);
      }
    }
  }
}

// An R-tree stores 32-bit floats, so a lower bound must round down and an upper bound up. Near
// 123456789.123 floats lie 8 apart: the nearest is 123456792, which as a minimum would shut the
// coordinate out, while 123456784 holds it. The negative values catch rounding towards zero, which
// would raise a minimum.
TEST(PackedRtree, SinglePrecisionBoundsHoldTheCoordinates) {
  for (const double d : {0.0, 1.0, -1.0, 8.123456789, -8.123456789, 47.000000001, -0.3,
                         123456789.123}) {
    SCOPED_TRACE(d);
    const RtreeBox box = RtreeBoxOf(1, d, d, d, d);
    EXPECT_LE(box.minX, d);
    EXPECT_GE(box.maxX, d);
    EXPECT_LE(box.minY, d);
    EXPECT_GE(box.maxY, d);
  }
}

// Runs one SQL statement on the file through GDAL; its first value as text.
std::string Sql(GDALDataset& dataset, const std::string& sql) {
  OGRLayer* result = dataset.ExecuteSQL(sql.c_str(), nullptr, nullptr);
  // A failed statement and one without a result layer both end as an empty string, so a broken
  // query fails the comparisons with "ok" or a count.
  if (result == nullptr) return "";
  std::string value;
  if (OGRFeature* row = result->GetNextFeature()) {
    value = row->GetFieldAsString(0);
    OGRFeature::DestroyFeature(row);
  }
  // The result layer belongs to the dataset that made it and must go back there, after its
  // features are destroyed.
  dataset.ReleaseResultSet(result);
  return value;
}

// The fids GDAL's spatial filter gives on `layer`, and those of the features
// whose envelope meets the window, looked at one by one.
std::pair<std::set<int64_t>, std::set<int64_t>> Filtered(OGRLayer& layer, double minX,
                                                         double minY, double maxX, double maxY) {
  std::set<int64_t> filtered, looked;
  layer.SetSpatialFilterRect(minX, minY, maxX, maxY);
  layer.ResetReading();
  while (OGRFeature* f = layer.GetNextFeature()) {
    filtered.insert(f->GetFID());
    OGRFeature::DestroyFeature(f);
  }
  // Taking the filter off makes the second pass read the whole layer, and leaves the layer
  // unfiltered for the caller.
  layer.SetSpatialFilter(nullptr);
  layer.ResetReading();
  while (OGRFeature* f = layer.GetNextFeature()) {
    OGREnvelope e;
    if (f->GetGeometryRef() != nullptr) f->GetGeometryRef()->getEnvelope(&e);
    // Touching the window's edge counts as meeting it. Features without a geometry are left out,
    // as their envelope was not filled.
    if (f->GetGeometryRef() != nullptr && e.MinX <= maxX && e.MaxX >= minX && e.MinY <= maxY &&
        e.MaxY >= minY) {
      looked.insert(f->GetFID());
    }
    OGRFeature::DestroyFeature(f);
  }
  return {filtered, looked};
}

TEST(PackedRtree, WrittenIndexReadsAndKeepsStepWithGdal) {
  gis_test::TempDir dir;
  const std::string file = dir.Path("indexed.gpkg");
  {
    GeoPackageWriter writer(file, file, "");
    const int points = writer.AddLayer("points", GeoPackageWriter::Shape::kPoint,
                                       {{"N", FieldKind::kInteger64}});
    const int lines = writer.AddLayer("lines", GeoPackageWriter::Shape::kLineString,
                                      {{"N", FieldKind::kInteger64}});
    // A layer with no features still gets an index, which is checked below as rtree_nothing_geom.
    const int empty = writer.AddLayer("nothing", GeoPackageWriter::Shape::kPoint,
                                      {{"N", FieldKind::kInteger64}});
    const int table = writer.AddLayer("plain", GeoPackageWriter::Shape::kNone,
                                      {{"N", FieldKind::kInteger64}});
    (void)empty;
    writer.Begin();
    std::mt19937 random(11);
    std::uniform_real_distribution<double> at(0.0, 10.0);
    // At 51 cells to a node, 6000 points need three levels, so the check covers inner nodes below
    // the root.
    for (int64_t i = 0; i < 6000; ++i) {
      writer.AddPoint(points, {i}, {at(random), at(random)}, "a point");
    }
    for (int64_t i = 0; i < 300; ++i) {
      const double x = at(random), y = at(random);
      writer.AddLine(lines, i + 1, {i}, {{x, y}, {x + 0.3, y}, {x + 0.3, y + 0.2}}, "a line");
    }
    writer.AddRow(table, {int64_t{1}}, "a row");
    writer.Finish();
  }
  GDALAllRegister();
  // Opened for update because the end of the test edits the table. The pointer closes the dataset,
  // and with it the layers fetched from it.
  std::unique_ptr<GDALDataset> dataset(static_cast<GDALDataset*>(
      GDALOpenEx(file.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr)));
  ASSERT_TRUE(dataset);
  for (const char* rtree : {"rtree_points_geom", "rtree_lines_geom", "rtree_nothing_geom"}) {
    EXPECT_EQ(Sql(*dataset, std::string("SELECT rtreecheck('") + rtree + "')"), "ok") << rtree;
  }
  EXPECT_EQ(Sql(*dataset, "SELECT count(*) FROM rtree_points_geom"), "6000");
  // One row each for points, lines and the empty layer; the table without geometry has no index to
  // register.
  EXPECT_EQ(Sql(*dataset, "SELECT count(*) FROM gpkg_extensions WHERE extension_name = "
                          "'gpkg_rtree_index'"),
            "3");
  EXPECT_EQ(Sql(*dataset, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name "
                          "LIKE 'rtree_points_geom_%'"),
            "6");
  OGRLayer* points = dataset->GetLayerByName("points");
  OGRLayer* lines = dataset->GetLayerByName("lines");
  ASSERT_TRUE(points != nullptr && lines != nullptr);
  struct Window {
    double minX, minY, maxX, maxY;
  };
  // A small square, a window over the whole spread, a thin strip, and one beyond the data, where
  // both sets must be empty.
  for (const Window w : {Window{1, 1, 2, 2}, Window{0, 0, 10, 10}, Window{4.5, 0, 4.6, 10},
                         Window{20, 20, 30, 30}}) {
    for (OGRLayer* layer : {points, lines}) {
      SCOPED_TRACE(layer->GetName());
      const auto [filtered, looked] = Filtered(*layer, w.minX, w.minY, w.maxX, w.maxY);
      EXPECT_EQ(filtered, looked);
    }
  }
  // GDAL adds, moves and deletes features: the triggers keep the index right.
  OGRFeature added(points->GetLayerDefn());
  added.SetField(0, static_cast<GIntBig>(-1));
  OGRPoint far(50, 50);
  // SetGeometry copies the point, so the local one stays the test's own.
  added.SetGeometry(&far);
  ASSERT_EQ(points->CreateFeature(&added), OGRERR_NONE);
  std::unique_ptr<OGRFeature> moved(points->GetFeature(1));
  ASSERT_TRUE(moved);
  OGRPoint elsewhere(60, 60);
  moved->SetGeometry(&elsewhere);
  ASSERT_EQ(points->SetFeature(moved.get()), OGRERR_NONE);
  ASSERT_EQ(points->DeleteFeature(2), OGRERR_NONE);
  // The written points all lie below 10, so this window can hold just the moved feature 1 and the
  // new one, whose id CreateFeature filled in.
  EXPECT_EQ(Filtered(*points, 49, 49, 61, 61).first, (std::set<int64_t>{1, added.GetFID()}));
  EXPECT_EQ(Sql(*dataset, "SELECT rtreecheck('rtree_points_geom')"), "ok");
  // One added and one deleted leave 6000; a move that left its old entry behind would make 6001.
  EXPECT_EQ(Sql(*dataset, "SELECT count(*) FROM rtree_points_geom"), "6000");
}

}  // namespace
}  // namespace gis
