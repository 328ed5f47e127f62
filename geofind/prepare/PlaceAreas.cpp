#include "geofind/prepare/PlaceAreas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <unordered_map>

namespace prepare {

namespace {

struct Cell {
  int64_t x = 0, y = 0;
  bool operator==(const Cell& other) const { return x == other.x && y == other.y; }
};

struct CellHash {
  std::size_t operator()(const Cell& c) const {
    return std::hash<int64_t>()(c.x * 0x9E3779B97F4A7C15LL ^ c.y);
  }
};

// Points of one place in one cell, then the votes of every cell.
using Counts = std::unordered_map<Cell, std::unordered_map<uint32_t, uint64_t>, CellHash>;

void Put(std::vector<unsigned char>* out, const void* bytes, std::size_t size) {
  const auto* b = static_cast<const unsigned char*>(bytes);
  out->insert(out->end(), b, b + size);
}

void PutUint(std::vector<unsigned char>* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void PutDouble(std::vector<unsigned char>* out, double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) out->push_back(static_cast<unsigned char>(bits >> (8 * i)));
}

}  // namespace

std::vector<std::vector<std::vector<XY>>> PlaceCells(const std::vector<PlacedPoint>& points,
                                                     std::size_t places, Scale scale,
                                                     const PlaceAreaRules& rules) {
  std::vector<std::vector<std::vector<XY>>> areas(places);
  if (points.empty() || !(scale.x > 0.0) || !(scale.y > 0.0) || !(rules.cellMetres > 0.0)) {
    return areas;
  }
  const double w = rules.cellMetres / scale.x, h = rules.cellMetres / scale.y;
  Counts own;
  for (const PlacedPoint& p : points) {
    if (p.place >= places || !std::isfinite(p.at.x) || !std::isfinite(p.at.y)) continue;
    const Cell cell{static_cast<int64_t>(std::floor(p.at.x / w)),
                    static_cast<int64_t>(std::floor(p.at.y / h))};
    ++own[cell][p.place];
  }
  // A point weighs most in its own cell and less the farther a cell lies:
  // (reach + 1 - distance in cells)², so that a cell between two places
  // goes to the nearer and denser one.
  Counts votes;
  const int reach = std::max(0, rules.reach);
  for (const auto& [cell, counts] : own) {
    for (int dy = -reach; dy <= reach; ++dy) {
      for (int dx = -reach; dx <= reach; ++dx) {
        const int64_t weight = reach + 1 - std::max(std::abs(dx), std::abs(dy));
        auto& cellVotes = votes[Cell{cell.x + dx, cell.y + dy}];
        for (const auto& [place, n] : counts) {
          cellVotes[place] += static_cast<uint64_t>(weight * weight) * n;
        }
      }
    }
  }
  // Each cell to its heaviest place (of equal weights, the lower index).
  std::vector<std::vector<Cell>> cells(places);
  for (const auto& [cell, cellVotes] : votes) {
    uint32_t best = 0;
    uint64_t most = 0;
    for (const auto& [place, weight] : cellVotes) {
      if (weight > most || (weight == most && place < best)) {
        best = place;
        most = weight;
      }
    }
    if (most > 0) cells[best].push_back(cell);
  }
  for (std::size_t place = 0; place < places; ++place) {
    std::vector<Cell>& mine = cells[place];
    std::sort(mine.begin(), mine.end(),
              [](const Cell& a, const Cell& b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); });
    for (std::size_t i = 0; i < mine.size();) {
      std::size_t j = i + 1;
      while (j < mine.size() && mine[j].y == mine[i].y && mine[j].x == mine[j - 1].x + 1) ++j;
      const double x0 = static_cast<double>(mine[i].x) * w,
                   x1 = static_cast<double>(mine[j - 1].x + 1) * w;
      const double y0 = static_cast<double>(mine[i].y) * h, y1 = static_cast<double>(mine[i].y + 1) * h;
      // Counter-clockwise, closed.
      areas[place].push_back({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
      i = j;
    }
  }
  return areas;
}

std::vector<unsigned char> RingsWkb(const std::vector<std::vector<XY>>& rings) {
  std::vector<unsigned char> wkb;
  const unsigned char littleEndian = 1;
  Put(&wkb, &littleEndian, 1);
  PutUint(&wkb, 6);  // MultiPolygon
  PutUint(&wkb, static_cast<uint32_t>(rings.size()));
  for (const std::vector<XY>& ring : rings) {
    Put(&wkb, &littleEndian, 1);
    PutUint(&wkb, 3);  // Polygon
    PutUint(&wkb, 1);
    PutUint(&wkb, static_cast<uint32_t>(ring.size()));
    for (const XY& v : ring) {
      PutDouble(&wkb, v.x);
      PutDouble(&wkb, v.y);
    }
  }
  return wkb;
}

}  // namespace prepare
