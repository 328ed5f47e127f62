/*
 * Builds a grid town and a fixed set of points beside its streets, then checks and times two ways
 * of finding the nearest house number: the session's lookup and a plain search over a uniform
 * grid. The ReverseWorld constructor makes the blocks, turns them into a table and lookup tables,
 * and draws the queries. Check and Register then work on that one State, with its single scratch.
 * Register also stores allocation counts by size name, which PrintReverseReport reads later beside
 * the times its caller supplies. The registered benchmarks keep a plain pointer to the State, so
 * the world must outlive their run.
 */
#include "bench/ReverseBench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

#include "bench/AllocationCount.h"
#include "geofind/session/reverse/ReverseLookup.h"
#include "memhost/MemTable.h"
#include "platform/Geometry.h"

namespace bench {

const char* const kReverseName = "reverse";
const char* const kReverseFloorName = "reverse floor";

namespace {

constexpr std::size_t kQueries = 1000;
// A cell is twice the reach, so the window Lookup scans around a point normally spans two columns
// and two rows, fewer where the indices are clamped at the edge.
constexpr double kFloorCellMetres = 100.0;
constexpr double kFloorReachMetres = 50.0;

// A point put beside a segment of the town, and how far.
struct ReverseQuery {
  DPOINT point;  // metres
  double offset;
};

constexpr double kBlockMetres = 100.0;
constexpr double kUnitMetres = 0.001;  // table units, as GIS tables have them

// One block of the town: its vertices (table units) and its first side's
// range, for the floor.
struct Block {
  std::vector<LPOINT> vertices;
  int32_t rFrom, rTo;
};

// A square grid of blocks, horizontal ones numbered along x, vertical ones
// along y, 100 numbers a block (odd right, even left); every tenth block
// bends 2 m at its middle.
std::vector<Block> MakeTown(uint32_t segments) {
  // Each direction has cells + 1 lines of cells blocks, so 10000 segments give the root of 5000,
  // rounded up to 71, and 2 * 71 * 72 = 10224 blocks, never fewer than asked for.
  const auto cells = static_cast<int32_t>(std::ceil(std::sqrt(segments / 2.0)));
  const int32_t block = static_cast<int32_t>(kBlockMetres / kUnitMetres);
  const int32_t half = cells * block / 2;
  std::vector<Block> town;
  town.reserve(std::size_t{2} * cells * (cells + 1));
  for (int direction = 0; direction < 2; ++direction) {
    for (int32_t line = 0; line <= cells; ++line) {
      for (int32_t j = 0; j < cells; ++j) {
        LPOINT a{j * block - half, line * block - half};
        LPOINT b{(j + 1) * block - half, line * block - half};
        if (direction == 1) {
          std::swap(a.x, a.y);
          std::swap(b.x, b.y);
        }
        Block made;
        made.vertices = {a, b};
        // Blocks 3, 13, 23 and so on get a middle vertex moved 2000 units sideways. Their ends
        // stay put, so TownTable can still tell the direction from the first and last vertex.
        if (town.size() % 10 == 3) {
          LPOINT m{(a.x + b.x) / 2, (a.y + b.y) / 2};
          (direction == 0 ? m.y : m.x) += 2000;
          made.vertices = {a, m, b};
        }
        // Block j = 0 has 101 to 199; TownTable subtracts one from both for the other side, 100 to
        // 198. The span of 98 is even, so ReverseFloor can step by two and still reach the last
        // number.
        made.rFrom = 100 * (j + 1) + 1;
        made.rTo = 100 * (j + 1) + 99;
        town.push_back(std::move(made));
      }
    }
  }
  return town;
}

std::unique_ptr<MemTable> TownTable(const std::vector<Block>& town) {
  auto table = std::make_unique<MemTable>();
  table->AddColumn("geometry", ALLTYPE_GEOMETRY);
  // Only the first range column's index is kept. The next three are reached as ranges + 1 to
  // ranges + 3 and the geometry as column 0, so the order of these calls matters.
  const uint32_t name = table->AddColumn("NAME", ALLTYPE_STRING);
  const uint32_t ranges = table->AddColumn("RFROM", ALLTYPE_LONG);
  table->AddColumn("RTO", ALLTYPE_LONG);
  table->AddColumn("LFROM", ALLTYPE_LONG);
  table->AddColumn("LTO", ALLTYPE_LONG);
  table->Reserve(town.size());
  for (const Block& b : town) {
    const uint32_t row = table->AppendRow();
    const bool horizontal = b.vertices.front().y == b.vertices.back().y;
    const std::string street = (horizontal ? "Street " : "Avenue ") +
                               std::to_string(horizontal ? b.vertices[0].y : b.vertices[0].x);
    table->SetText(row, name, street.c_str());
    table->SetInteger(row, ranges, b.rFrom);
    table->SetInteger(row, ranges + 1, b.rTo);
    table->SetInteger(row, ranges + 2, b.rFrom - 1);
    table->SetInteger(row, ranges + 3, b.rTo - 1);
    table->SetGeometry(row, 0,
                       b.vertices.size() == 2 ? VnGeometry::MakeLine(b.vertices[0], b.vertices[1])
                                              : VnGeometry::MakePolyline({b.vertices}));
  }
  CartesianFrame frame;
  frame.resolution = kUnitMetres;
  table->SetFrame(frame);
  return table;
}

// The least a lookup can do: the blocks' boxes in a uniform grid (plain
// arrays, cells listing the blocks they touch), every piece of those
// around the point measured, the nearest one's first side's range
// interpolated linearly and rounded to its parity.
class ReverseFloor {
 public:
  // Keeps a reference to the town, not a copy: the vector must outlive the floor unchanged.
  explicit ReverseFloor(const std::vector<Block>& town) : town_(town) {
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
    for (const Block& s : town) {
      for (LPOINT v : s.vertices) {
        minX = std::min(minX, v.x * kUnitMetres);
        maxX = std::max(maxX, v.x * kUnitMetres);
        minY = std::min(minY, v.y * kUnitMetres);
        maxY = std::max(maxY, v.y * kUnitMetres);
      }
    }
    minX_ = minX;
    minY_ = minY;
    columns_ = static_cast<int>((maxX - minX) / kFloorCellMetres) + 1;
    rows_ = static_cast<int>((maxY - minY) / kFloorCellMetres) + 1;
    std::vector<std::vector<uint32_t>> cells(static_cast<std::size_t>(columns_) * rows_);
    for (uint32_t i = 0; i < town.size(); ++i) {
      double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
      for (LPOINT v : town[i].vertices) {
        x0 = std::min(x0, v.x * kUnitMetres);
        x1 = std::max(x1, v.x * kUnitMetres);
        y0 = std::min(y0, v.y * kUnitMetres);
        y1 = std::max(y1, v.y * kUnitMetres);
      }
      // A block goes into every cell its bounding box touches, so Lookup may measure the same
      // block more than once. Its strict comparison makes the repeat harmless.
      for (int c = Column(x0); c <= Column(x1); ++c) {
        for (int r = Row(y0); r <= Row(y1); ++r) cells[Cell(c, r)].push_back(i);
      }
    }
    // Cell c owns members_ from first_[c] up to, but not including, first_[c + 1], so first_ has
    // one entry more than there are cells. Cells of 2, 0 and 3 blocks give 0, 2, 2, 5.
    first_.push_back(0);
    for (const auto& cell : cells) {
      members_.insert(members_.end(), cell.begin(), cell.end());
      first_.push_back(static_cast<uint32_t>(members_.size()));
    }
  }

  // The number at `p` on the nearest block; -1 when none is within reach.
  int64_t Lookup(DPOINT p) const {
    // Starting from the squared reach lets the one comparison below also reject blocks 50 m away
    // or more.
    double best = kFloorReachMetres * kFloorReachMetres;
    int64_t number = -1;
    for (int c = Column(p.x - kFloorReachMetres); c <= Column(p.x + kFloorReachMetres); ++c) {
      for (int r = Row(p.y - kFloorReachMetres); r <= Row(p.y + kFloorReachMetres); ++r) {
        const std::size_t cell = Cell(c, r);
        for (uint32_t m = first_[cell]; m < first_[cell + 1]; ++m) {
          const Block& s = town_[members_[m]];
          for (std::size_t v = 0; v + 1 < s.vertices.size(); ++v) {
            // The piece is taken relative to p. With its start at (-36, 5) and direction (100, 0),
            // t is 3600 / 10000 = 0.36, the nearest spot is (0, 5) and d2 is 25. A piece of zero
            // length gets t = 0 instead of a division by zero.
            const double ax = s.vertices[v].x * kUnitMetres - p.x;
            const double ay = s.vertices[v].y * kUnitMetres - p.y;
            const double ex = (s.vertices[v + 1].x - s.vertices[v].x) * kUnitMetres;
            const double ey = (s.vertices[v + 1].y - s.vertices[v].y) * kUnitMetres;
            const double length2 = ex * ex + ey * ey;
            const double t =
                std::clamp(length2 > 0 ? -(ax * ex + ay * ey) / length2 : 0.0, 0.0, 1.0);
            const double dx = ax + t * ex, dy = ay + t * ey;
            const double d2 = dx * dx + dy * dy;
            if (d2 < best) {
              best = d2;
              // The first and last 15 percent of the piece take the end numbers, and the rest is
              // spread evenly. For t = 0.36 on 101 to 199 the share is 0.3, 0.3 * 98 / 2 = 14.7
              // rounds to 15, and the number is 101 + 30 = 131, odd like rFrom.
              const double share = std::clamp((t - 0.15) / 0.7, 0.0, 1.0);
              number = s.rFrom + 2 * std::llround(share * (s.rTo - s.rFrom) / 2.0);
            }
          }
        }
      }
    }
    return number;
  }

 private:
  int Column(double x) const {
    return std::clamp(static_cast<int>(std::floor((x - minX_) / kFloorCellMetres)), 0,
                      columns_ - 1);
  }
  int Row(double y) const {
    return std::clamp(static_cast<int>(std::floor((y - minY_) / kFloorCellMetres)), 0, rows_ - 1);
  }
  std::size_t Cell(int c, int r) const { return static_cast<std::size_t>(r) * columns_ + c; }

  const std::vector<Block>& town_;
  double minX_ = 0.0, minY_ = 0.0;
  int columns_ = 1, rows_ = 1;
  std::vector<uint32_t> first_, members_;
};

// Heap allocations of one lookup by size, measured when the size registers.
std::map<std::string, double>& AllocationsPerLookup() {
  // Being static, the map outlasts any one ReverseWorld, so the report can still read it once the
  // worlds are gone.
  static std::map<std::string, double> bySize;
  return bySize;
}

double Fastest(const std::vector<double>& values) {
  return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

}  // namespace

// The order of the members matters: town is initialised before floor, which refers to it, and
// layer stands before segments, which is built from it. tables points at both of these.
struct ReverseWorld::State {
  std::vector<Block> town;
  gis::LoadedLayer layer;
  std::unique_ptr<geocoder::StreetSegments> segments;
  geocoder::ReverseTables tables;
  geocoder::ReverseScratch scratch;
  std::vector<ReverseQuery> queries;
  ReverseFloor floor;

  explicit State(uint32_t segments) : town(MakeTown(segments)), floor(town) {}
};

ReverseWorld::ReverseWorld(uint32_t segments, uint64_t seed)
    : state_(std::make_unique<State>(segments)) {
  State& s = *state_;
  s.layer.table = TownTable(s.town);
  s.layer.frame.resolution = kUnitMetres;
  s.layer.source = "reverse town";
  s.segments = std::make_unique<geocoder::StreetSegments>(s.layer);
  s.tables.table = &s.layer;
  s.tables.addressColumns = true;
  s.tables.segments = s.segments.get();
  s.tables.settings.inset = 15.0;
  s.tables.settings.offset = 10.0;
  s.tables.settings.insetUnits = 7;
  s.tables.settings.offsetUnits = 7;
  // Points beside random segments, 2 to 20 m off either side, anywhere
  // between their ends: a fixed sequence, the same every run.
  uint64_t state = 0x9E3779B97F4A7C15ull ^ seed;
  // A linear congruential generator that relies on 64-bit wraparound. The low 11 bits, its
  // weakest, are dropped; the other 53 divided by 2 to the 53rd give a value from 0 to just under
  // 1.
  auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  for (std::size_t i = 0; i < kQueries; ++i) {
    // The product can round up to the size itself when the draw is close to 1, and the remainder
    // turns that into block 0. Each query takes four draws in a set order, so adding or moving one
    // changes the points that follow.
    const Block& block =
        s.town[static_cast<std::size_t>(next() * s.town.size()) % s.town.size()];
    // Only the ends are used, so on a bent block the street can lie up to 2 m farther from the
    // point than offset says. The 5 m allowance in Check covers that.
    const LPOINT a = block.vertices.front(), b = block.vertices.back();
    const double t = 0.05 + 0.9 * next();
    const double offset = 2.0 + 18.0 * next();
    const double ex = (b.x - a.x) * kUnitMetres, ey = (b.y - a.y) * kUnitMetres;
    const double length = std::hypot(ex, ey);
    const double sign = next() < 0.5 ? 1.0 : -1.0;
    const DPOINT on{a.x * kUnitMetres + t * ex, a.y * kUnitMetres + t * ey};
    // (-ey, ex) / length is the unit normal. For a block from (0, 0) to (100, 0), t = 0.5 and
    // offset 10, sign 1 gives (50, 10) and sign -1 gives (50, -10).
    s.queries.push_back(
        {DPOINT{on.x - sign * ey / length * offset, on.y + sign * ex / length * offset}, offset});
  }
}

ReverseWorld::~ReverseWorld() = default;

// Stops at the first failing query. The lookup's number must be present but is not compared with
// the floor's, which only has to find some block within its reach.
bool ReverseWorld::Check(std::string* error) {
  State& s = *state_;
  for (const ReverseQuery& query : s.queries) {
    geocoder::ReverseRequest request;
    request.x = query.point.x;
    request.y = query.point.y;
    const geocoder::ReverseResult result = geocoder::ReverseGeocode(s.tables, request, &s.scratch);
    // A nearer street may stand at a crossing, never a farther one (but
    // for the weight of a segment end).
    if (!result.found || result.best.number.empty() ||
        result.best.distance > query.offset + 5.0 + 1e-6 || s.floor.Lookup(query.point) < 0) {
      char text[160];
      std::snprintf(text, sizeof text, "reverse of (%.1f, %.1f), %.1f m off a street: %s",
                    query.point.x, query.point.y, query.offset,
                    result.found ? result.best.address.c_str() : "nothing");
      *error = text;
      return false;
    }
  }
  return true;
}

void ReverseWorld::Register(const std::string& sizeName) {
  State* s = state_.get();
  {
    // Every query once with the scratch and the result grown: what a
    // lookup allocates itself (its answer's texts and row included).
    geocoder::ReverseRequest request;
    geocoder::ReverseResult result;
    for (int pass = 0; pass < 2; ++pass) {
      // The first pass grows the buffers and creates the map entry; the second overwrites its
      // figure, so only the settled count remains. 2000 allocations over the 1000 queries are
      // stored as 2.0.
      const std::size_t before = AllocationsOfThisThread();
      for (const ReverseQuery& query : s->queries) {
        request.x = query.point.x;
        request.y = query.point.y;
        geocoder::ReverseGeocode(s->tables, request, &s->scratch, &result);
        benchmark::DoNotOptimize(result);
      }
      AllocationsPerLookup()[sizeName] =
          static_cast<double>(AllocationsOfThisThread() - before) / s->queries.size();
    }
  }
  benchmark::RegisterBenchmark((std::string(kReverseName) + "/" + sizeName).c_str(),
                               [s](benchmark::State& state) {
                                 // Every call of this function starts again at the first query and
                                 // goes round the list. All calls use the world's one scratch, so
                                 // timing on several threads would need a scratch for each.
                                 std::size_t next = 0;
                                 geocoder::ReverseRequest request;
                                 // One result per thread, as a batch keeps.
                                 geocoder::ReverseResult result;
                                 for (auto _ : state) {
                                   request.x = s->queries[next].point.x;
                                   request.y = s->queries[next].point.y;
                                   geocoder::ReverseGeocode(s->tables, request, &s->scratch,
                                                            &result);
                                   benchmark::DoNotOptimize(result);
                                   if (++next == s->queries.size()) next = 0;
                                 }
                                 state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
                               })
      ->ComputeStatistics("min", Fastest);
  benchmark::RegisterBenchmark((std::string(kReverseFloorName) + "/" + sizeName).c_str(),
                               [s](benchmark::State& state) {
                                 std::size_t next = 0;
                                 for (auto _ : state) {
                                   benchmark::DoNotOptimize(
                                       s->floor.Lookup(s->queries[next].point));
                                   if (++next == s->queries.size()) next = 0;
                                 }
                                 state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
                               })
      ->ComputeStatistics("min", Fastest);
}

void PrintReverseReport(
    const std::function<double(const std::string& name, const std::string& size)>& secondsPer,
    const std::vector<std::string>& sizes) {
  std::printf("\nReverse lookups (a grid town of 100 m blocks, points 2 to 20 m beside its "
              "streets, one core):\n\n");
  std::printf("| size | lookups/s | floor lookups/s | ratio to floor |\n|---|---:|---:|---:|\n");
  for (const std::string& size : sizes) {
    const double lookup = secondsPer(kReverseName, size);
    const double floor = secondsPer(kReverseFloorName, size);
    // A time of zero or less counts as not measured, and skipping it also keeps the divisions
    // defined. A lookup of 2 microseconds against a floor of 0.5 prints 500000, 2000000 and 4.00.
    if (lookup <= 0.0 || floor <= 0.0) continue;
    std::printf("| %s | %.0f | %.0f | %.2f |\n", size.c_str(), 1.0 / lookup, 1.0 / floor,
                lookup / floor);
  }
  std::printf("\nHeap allocations of one reverse lookup, its answer included (its work space "
              "kept between lookups):\n\n| size | allocations per lookup |\n|---|---:|\n");
  for (const std::string& size : sizes) {
    // Uses find because the index operator would insert a zero for a size that was never
    // registered.
    auto measured = AllocationsPerLookup().find(size);
    if (measured != AllocationsPerLookup().end()) {
      std::printf("| %s | %.1f |\n", size.c_str(), measured->second);
    }
  }
  if (sizes.size() > 1) {
    const double small = secondsPer(kReverseName, sizes.front());
    const double large = secondsPer(kReverseName, sizes.back());
    if (small > 0.0 && large > 0.0) {
      std::printf("\nCost per reverse lookup at %s over that at %s: %.2f\n", sizes.back().c_str(),
                  sizes.front().c_str(), large / small);
    }
  }
}

}  // namespace bench
