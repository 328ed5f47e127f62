// The GeoPackage's spatial index of a layer (its R-tree extension: an
// SQLite R-tree virtual table `rtree_<table>_<column>`, the six triggers
// that keep it in step with the table, and its row in gpkg_extensions),
// built in one pass from the features' bounding boxes instead of one
// insertion a feature.
//
// Why our own: GDAL builds the index by inserting every feature into the
// R-tree, which SQLite splits node by node (7 of the 11 s a million
// address points took to write). Here the boxes are sorted into full nodes
// (sort-tile-recursive packing) and the R-tree's node, parent and rowid
// tables are written directly, in SQLite's own node layout; SQLite's R-tree
// module then reads, queries and updates the tree as if it had built it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geofind/gis/SqliteFile.h"

namespace gis {

// One feature's box as the R-tree stores it: single-precision bounds,
// rounded outwards from the double coordinates as SQLite rounds them.
struct RtreeBox {
  int64_t id = 0;
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
};
RtreeBox RtreeBoxOf(int64_t id, double minX, double maxX, double minY, double maxY);

// One node as SQLite's R-tree stores it (`cells` per node at most).
struct RtreeNode {
  int64_t number = 0;  // 1: the root
  int64_t parent = 0;  // 0 for the root
  std::vector<RtreeBox> cells;  // leaf: feature ids; else child node numbers
  bool leaf = true;
};
struct PackedTree {
  int depth = 0;  // levels above the leaves (0: the root is a leaf)
  std::vector<RtreeNode> nodes;  // the root first
};
// Packs the boxes into nodes of at most `cells` entries, each level's
// nodes equally full, sorting on `threads` threads. The same boxes in any
// order give the same tree, on any number of threads.
PackedTree PackRtree(std::vector<RtreeBox> boxes, std::size_t cells, unsigned threads = 1);

// The index of one layer: its table, fid and geometry columns and the box
// of every feature with a geometry.
struct LayerIndex {
  std::string table, fidColumn, geometryColumn;
  std::vector<RtreeBox> boxes;
};

// Adds the spatial index of each layer to the GeoPackage open in `file`
// (whose layers have none yet), within the caller's transaction. Throws
// std::runtime_error naming what failed.
void AddPackedRtrees(SqliteFile& file, std::vector<LayerIndex> layers, unsigned threads = 1);

}  // namespace gis
