#include "geofind/gis/PackedRtree.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <tuple>

#include "geofind/gis/BatchedInsert.h"

namespace gis {

namespace {

// SQLite's R-tree rounds a bound it cannot hold exactly in a float by one
// part in 2^23 outwards, so that the box always holds the geometry.
constexpr double kTowardsZero = 1.0 - 1.0 / 8388608.0;
constexpr double kAwayFromZero = 1.0 + 1.0 / 8388608.0;

float Down(double d) {
  float f = static_cast<float>(d);
  if (f > d) f = static_cast<float>(d * (d < 0 ? kAwayFromZero : kTowardsZero));
  return f;
}
float Up(double d) {
  float f = static_cast<float>(d);
  if (f < d) f = static_cast<float>(d * (d < 0 ? kTowardsZero : kAwayFromZero));
  return f;
}

double CentreX(const RtreeBox& b) { return (double{b.minX} + b.maxX) / 2.0; }
double CentreY(const RtreeBox& b) { return (double{b.minY} + b.maxY) / 2.0; }

RtreeBox Union(const std::vector<RtreeBox>& boxes, int64_t id) {
  RtreeBox u = boxes.front();
  u.id = id;
  for (const RtreeBox& b : boxes) {
    u.minX = std::min(u.minX, b.minX);
    u.maxX = std::max(u.maxX, b.maxX);
    u.minY = std::min(u.minY, b.minY);
    u.maxY = std::max(u.maxY, b.maxY);
  }
  return u;
}

bool ByX(const RtreeBox& a, const RtreeBox& b) {
  return std::make_tuple(CentreX(a), CentreY(a), a.id) < std::make_tuple(CentreX(b), CentreY(b), b.id);
}
bool ByY(const RtreeBox& a, const RtreeBox& b) {
  return std::make_tuple(CentreY(a), CentreX(a), a.id) < std::make_tuple(CentreY(b), CentreX(b), b.id);
}

// Puts into [at[first], at[last]) of `entries` what a sort by x would put
// there, for every boundary between: each slice holds the same entries as
// after a full sort, in some order (the order within is the y sort's).
void PartitionByX(std::vector<RtreeBox>& entries, const std::vector<std::size_t>& at,
                  std::size_t first, std::size_t last) {
  if (last - first < 2) return;
  const std::size_t middle = (first + last) / 2;
  const auto begin = entries.begin();
  std::nth_element(begin + static_cast<std::ptrdiff_t>(at[first]),
                   begin + static_cast<std::ptrdiff_t>(at[middle]),
                   begin + static_cast<std::ptrdiff_t>(at[last]), ByX);
  PartitionByX(entries, at, first, middle);
  PartitionByX(entries, at, middle, last);
}

// Sort-tile-recursive: the entries by their centres' x into vertical
// slices, each slice by y into nodes; the slices sorted on `threads`
// threads. Ties fall to the ids, so the tree is the same on any count.
std::vector<std::vector<RtreeBox>> Tile(std::vector<RtreeBox>& entries, std::size_t cells,
                                        unsigned threads) {
  const std::size_t n = entries.size();
  const std::size_t nodes = (n + cells - 1) / cells;
  std::vector<std::vector<RtreeBox>> groups;
  if (nodes <= 1) {
    groups.push_back(entries);
    return groups;
  }
  // The nodes shared out between the slices, the entries between the
  // nodes, so that every node holds as many as every other, give or take one.
  const auto slices = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(nodes))));
  std::vector<std::size_t> firstNode(slices + 1), at(slices + 1);
  for (std::size_t s = 0; s <= slices; ++s) {
    firstNode[s] = nodes * s / slices;
    at[s] = n * firstNode[s] / nodes;
  }
  PartitionByX(entries, at, 0, slices);
  const unsigned workers = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(slices)));
  auto sortSlices = [&](unsigned worker) {
    for (std::size_t s = worker; s < slices; s += workers) {
      std::sort(entries.begin() + static_cast<std::ptrdiff_t>(at[s]),
                entries.begin() + static_cast<std::ptrdiff_t>(at[s + 1]), ByY);
    }
  };
  std::vector<std::thread> helpers;
  for (unsigned w = 1; w < workers; ++w) helpers.emplace_back(sortSlices, w);
  sortSlices(0);
  for (std::thread& helper : helpers) helper.join();
  groups.reserve(nodes);
  for (std::size_t node = 0; node < nodes; ++node) {
    groups.emplace_back(entries.begin() + static_cast<std::ptrdiff_t>(n * node / nodes),
                        entries.begin() + static_cast<std::ptrdiff_t>(n * (node + 1) / nodes));
  }
  return groups;
}

// Big-endian, as SQLite's R-tree writes its nodes.
void PutBigEndian(unsigned char* at, uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) {
    at[i] = static_cast<unsigned char>(value & 0xff);
    value >>= 8;
  }
}
void PutFloat(unsigned char* at, float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  PutBigEndian(at, bits, 4);
}

// Each cell: the 64-bit id and the four bounds in column order.
constexpr std::size_t kCellBytes = 8 + 4 * 4;
constexpr std::size_t kNodeHeader = 4;  // the tree's depth (root only), the cell count

std::vector<unsigned char> NodeBlob(const RtreeNode& node, int depth, std::size_t bytes) {
  std::vector<unsigned char> blob(bytes, 0);
  PutBigEndian(blob.data(), node.number == 1 ? static_cast<uint64_t>(depth) : 0, 2);
  PutBigEndian(blob.data() + 2, node.cells.size(), 2);
  unsigned char* at = blob.data() + kNodeHeader;
  for (const RtreeBox& cell : node.cells) {
    PutBigEndian(at, static_cast<uint64_t>(cell.id), 8);
    PutFloat(at + 8, cell.minX);
    PutFloat(at + 12, cell.maxX);
    PutFloat(at + 16, cell.minY);
    PutFloat(at + 20, cell.maxY);
    at += kCellBytes;
  }
  return blob;
}

// The triggers the GeoPackage's R-tree extension defines, as GDAL writes
// them, so that GDAL and any other reader keep the index in step when they
// change the table later.
std::vector<std::string> Triggers(const std::string& table, const std::string& fid,
                                  const std::string& column) {
  const std::string rtree = "rtree_" + table + "_" + column;
  const std::string t = QuotedIdentifier(table), r = QuotedIdentifier(rtree), i = QuotedIdentifier(fid), c = QuotedIdentifier(column);
  const std::string values = " VALUES (NEW." + i + ",ST_MinX(NEW." + c + "), ST_MaxX(NEW." + c +
                             "),ST_MinY(NEW." + c + "), ST_MaxY(NEW." + c + ")); END";
  auto name = [&](const char* suffix) { return QuotedIdentifier(rtree + suffix); };
  return {
      "CREATE TRIGGER " + name("_insert") + " AFTER INSERT ON " + t + " WHEN (new." + c +
          " NOT NULL AND NOT ST_IsEmpty(NEW." + c + ")) BEGIN INSERT OR REPLACE INTO " + r +
          values,
      "CREATE TRIGGER " + name("_update1") + " AFTER UPDATE OF " + c + " ON " + t +
          " WHEN OLD." + i + " = NEW." + i + " AND (NEW." + c + " NOTNULL AND NOT ST_IsEmpty(NEW." +
          c + ")) BEGIN INSERT OR REPLACE INTO " + r + values,
      "CREATE TRIGGER " + name("_update2") + " AFTER UPDATE OF " + c + " ON " + t +
          " WHEN OLD." + i + " = NEW." + i + " AND (NEW." + c + " ISNULL OR ST_IsEmpty(NEW." + c +
          ")) BEGIN DELETE FROM " + r + " WHERE id = OLD." + i + "; END",
      "CREATE TRIGGER " + name("_update3") + " AFTER UPDATE ON " + t + " WHEN OLD." + i +
          " != NEW." + i + " AND (NEW." + c + " NOTNULL AND NOT ST_IsEmpty(NEW." + c +
          ")) BEGIN DELETE FROM " + r + " WHERE id = OLD." + i + "; INSERT OR REPLACE INTO " + r +
          values,
      "CREATE TRIGGER " + name("_update4") + " AFTER UPDATE ON " + t + " WHEN OLD." + i +
          " != NEW." + i + " AND (NEW." + c + " ISNULL OR ST_IsEmpty(NEW." + c +
          ")) BEGIN DELETE FROM " + r + " WHERE id IN (OLD." + i + ", NEW." + i + "); END",
      "CREATE TRIGGER " + name("_delete") + " AFTER DELETE ON " + t + " WHEN old." + c +
          " NOT NULL BEGIN DELETE FROM " + r + " WHERE id = OLD." + i + "; END",
  };
}

void AddIndex(SqliteFile& db, LayerIndex& layer, unsigned threads) {
  const std::string rtree = "rtree_" + layer.table + "_" + layer.geometryColumn;
  db.Exec("CREATE VIRTUAL TABLE " + QuotedIdentifier(rtree) + " USING rtree(id, minx, maxx, miny, maxy)");
  // The node size SQLite chose for this file's page size.
  int64_t nodeBytes = -1;
  {
    SqliteStatement root(
        db, "SELECT length(data) FROM " + QuotedIdentifier(rtree + "_node") + " WHERE nodeno = 1");
    while (root.Next()) nodeBytes = root.Integer(0);
  }
  if (nodeBytes < static_cast<int64_t>(kNodeHeader + 2 * kCellBytes)) {
    throw std::runtime_error(layer.table + ": the R-tree's root node is not there");
  }
  const auto cells = (static_cast<std::size_t>(nodeBytes) - kNodeHeader) / kCellBytes;
  if (!layer.boxes.empty()) {
    const std::size_t features = layer.boxes.size();
    const PackedTree tree = PackRtree(std::move(layer.boxes), cells, threads);
    layer.boxes = {};
    db.Exec("DELETE FROM " + QuotedIdentifier(rtree + "_node"));
    SqliteStatement node(db, "INSERT INTO " + QuotedIdentifier(rtree + "_node") + " VALUES (?, ?)");
    SqliteStatement parent(db,
                           "INSERT INTO " + QuotedIdentifier(rtree + "_parent") + " VALUES (?, ?)");
    std::vector<std::pair<int64_t, int64_t>> rowids;  // feature id, leaf
    rowids.reserve(features);
    int64_t lowest = INT64_MAX, highest = INT64_MIN;
    for (const RtreeNode& n : tree.nodes) {
      const std::vector<unsigned char> blob =
          NodeBlob(n, tree.depth, static_cast<std::size_t>(nodeBytes));
      node.Bind(1, n.number);
      node.Bind(2, blob);
      node.Run("writing an R-tree node");
      if (n.parent != 0) {
        parent.Bind(1, n.number);
        parent.Bind(2, n.parent);
        parent.Run("writing an R-tree node's parent");
      }
      if (n.leaf) {
        for (const RtreeBox& cell : n.cells) {
          rowids.emplace_back(cell.id, n.number);
          lowest = std::min(lowest, cell.id);
          highest = std::max(highest, cell.id);
        }
      }
    }
    // In id order: fids numbered from 1 up are put in place, others sorted.
    const auto span = static_cast<uint64_t>(highest) - static_cast<uint64_t>(lowest);
    if (span < 2 * static_cast<uint64_t>(rowids.size())) {
      std::vector<int64_t> leafOf(span + 1, 0);
      for (const auto& [id, leaf] : rowids) leafOf[static_cast<std::size_t>(id - lowest)] = leaf;
      rowids.clear();
      for (std::size_t i = 0; i < leafOf.size(); ++i) {
        if (leafOf[i] != 0) rowids.emplace_back(lowest + static_cast<int64_t>(i), leafOf[i]);
      }
    } else {
      std::sort(rowids.begin(), rowids.end());
    }
    BatchedInsert rowid(db, rtree + "_rowid", {"rowid", "nodeno"});
    for (const auto& [id, leaf] : rowids) {
      rowid.Integer(id);
      rowid.Integer(leaf);
      rowid.EndRow("writing an R-tree leaf of a feature");
    }
    rowid.Flush();
  }
  for (const std::string& trigger : Triggers(layer.table, layer.fidColumn, layer.geometryColumn)) {
    db.Exec(trigger);
  }
  db.Exec("INSERT INTO gpkg_extensions (table_name, column_name, extension_name, definition, "
          "scope) VALUES (" +
          QuotedLiteral(layer.table) + ", " + QuotedLiteral(layer.geometryColumn) +
          ", 'gpkg_rtree_index', 'http://www.geopackage.org/spec120/#extension_rtree', "
          "'write-only')");
}

}  // namespace

RtreeBox RtreeBoxOf(int64_t id, double minX, double maxX, double minY, double maxY) {
  return RtreeBox{id, Down(minX), Up(maxX), Down(minY), Up(maxY)};
}

PackedTree PackRtree(std::vector<RtreeBox> boxes, std::size_t cells, unsigned threads) {
  cells = std::max<std::size_t>(cells, 2);
  // Level by level from the leaves up: each level's nodes as their cells;
  // a cell of an upper level names its node of the level below by position.
  std::vector<std::vector<std::vector<RtreeBox>>> levels;
  std::vector<RtreeBox> entries = std::move(boxes);
  auto byId = [](const RtreeBox& a, const RtreeBox& b) {
    return std::tie(a.id, a.minX, a.maxX, a.minY, a.maxY) <
           std::tie(b.id, b.minX, b.maxX, b.minY, b.maxY);
  };
  // (A writer's boxes come in the order of their ids.)
  if (!std::is_sorted(entries.begin(), entries.end(), byId)) {
    std::sort(entries.begin(), entries.end(), byId);
  }
  while (true) {
    levels.push_back(Tile(entries, cells, threads));
    const auto& made = levels.back();
    if (made.size() <= 1) break;
    entries.clear();
    for (std::size_t i = 0; i < made.size(); ++i) {
      entries.push_back(Union(made[i], static_cast<int64_t>(i)));
    }
  }
  // Numbered from the root down, level by level.
  PackedTree tree;
  tree.depth = static_cast<int>(levels.size()) - 1;
  std::vector<int64_t> first(levels.size());  // the number of each level's first node
  int64_t next = 1;
  for (std::size_t l = levels.size(); l-- > 0;) {
    first[l] = next;
    next += static_cast<int64_t>(levels[l].size());
  }
  tree.nodes.resize(static_cast<std::size_t>(next - 1));
  for (std::size_t l = levels.size(); l-- > 0;) {
    for (std::size_t i = 0; i < levels[l].size(); ++i) {
      RtreeNode& node = tree.nodes[static_cast<std::size_t>(first[l] - 1) + i];
      node.number = first[l] + static_cast<int64_t>(i);
      node.leaf = l == 0;
      node.cells = std::move(levels[l][i]);
      if (l > 0) {
        for (RtreeBox& cell : node.cells) {
          cell.id += first[l - 1];
          tree.nodes[static_cast<std::size_t>(cell.id - 1)].parent = node.number;
        }
      }
    }
  }
  return tree;
}

void AddPackedRtrees(SqliteFile& file, std::vector<LayerIndex> layers, unsigned threads) {
  if (layers.empty()) return;
  file.Exec(
      "CREATE TABLE IF NOT EXISTS gpkg_extensions (table_name TEXT,column_name TEXT,"
      "extension_name TEXT NOT NULL,definition TEXT NOT NULL,scope TEXT NOT NULL,CONSTRAINT "
      "ge_tce UNIQUE (table_name, column_name, extension_name))");
  for (LayerIndex& layer : layers) AddIndex(file, layer, threads);
}

}  // namespace gis
