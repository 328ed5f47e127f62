#include "geofind/prepare/PlaceAreas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

#include "geofind/prepare/ParallelChunks.h"

namespace prepare {

namespace {

// The points of one place in one cell (`n`), or a cell's votes for a place
// (`n` its weight). Ordered by row, then column, then place.
struct CellCount {
  int64_t y = 0, x = 0;
  uint32_t place = 0;
  uint64_t n = 0;
};

bool CellBefore(const CellCount& a, const CellCount& b) {
  return std::tie(a.y, a.x, a.place) < std::tie(b.y, b.x, b.place);
}

// Sums the counts of equal (row, column, place), in place; `counts` sorted.
void MergeEqual(std::vector<CellCount>* counts) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < counts->size(); ++i) {
    CellCount& c = (*counts)[i];
    if (out > 0) {
      CellCount& prev = (*counts)[out - 1];
      if (prev.y == c.y && prev.x == c.x && prev.place == c.place) {
        prev.n += c.n;
        continue;
      }
    }
    (*counts)[out++] = c;
  }
  counts->resize(out);
}

// One cell and the place it went to.
struct Won {
  int64_t y = 0, x = 0;
  uint32_t place = 0;
};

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
                                                     const PlaceAreaRules& rules, unsigned threads) {
  std::vector<std::vector<std::vector<XY>>> areas(places);
  if (points.empty() || !(scale.x > 0.0) || !(scale.y > 0.0) || !(rules.cellMetres > 0.0)) {
    return areas;
  }
  const double w = rules.cellMetres / scale.x, h = rules.cellMetres / scale.y;
  threads = PrepareThreads(threads);
  // Each place's points per cell: neighbouring points mostly share their
  // cell and place, so runs are counted first, then sorted and summed (in
  // chunks on every core, then merged), which keeps the work linear in the
  // points and the memory in flat arrays rather than a hash of cells.
  const std::vector<std::size_t> pointChunks = ChunkBounds(points.size(), threads, 200'000);
  std::vector<std::vector<CellCount>> ownParts(pointChunks.size() < 2 ? 0 : pointChunks.size() - 1);
  RunChunks(pointChunks, [&](std::size_t chunk, std::size_t begin, std::size_t end) {
    std::vector<CellCount>& part = ownParts[chunk];
    for (std::size_t i = begin; i < end; ++i) {
      const PlacedPoint& p = points[i];
      if (p.place >= places || !std::isfinite(p.at.x) || !std::isfinite(p.at.y)) continue;
      const int64_t x = static_cast<int64_t>(std::floor(p.at.x / w));
      const int64_t y = static_cast<int64_t>(std::floor(p.at.y / h));
      if (!part.empty() && part.back().y == y && part.back().x == x && part.back().place == p.place) {
        ++part.back().n;
      } else {
        part.push_back({y, x, p.place, 1});
      }
    }
    std::sort(part.begin(), part.end(), CellBefore);
    MergeEqual(&part);
  });
  std::vector<CellCount> own;
  for (std::vector<CellCount>& part : ownParts) {
    const std::size_t middle = own.size();
    own.insert(own.end(), part.begin(), part.end());
    std::vector<CellCount>().swap(part);
    std::inplace_merge(own.begin(), own.begin() + static_cast<std::ptrdiff_t>(middle), own.end(),
                       CellBefore);
  }
  MergeEqual(&own);
  if (own.empty()) return areas;
  // The rows holding points (their first entry in `own`), and every row
  // within reach of one: the rows whose cells get votes.
  const int reach = std::max(0, rules.reach);
  std::vector<std::size_t> rowStart;
  for (std::size_t i = 0; i < own.size(); ++i) {
    if (i == 0 || own[i].y != own[i - 1].y) rowStart.push_back(i);
  }
  rowStart.push_back(own.size());
  std::vector<int64_t> voted;
  for (std::size_t r = 0; r + 1 < rowStart.size(); ++r) {
    const int64_t y = own[rowStart[r]].y;
    for (int64_t v = std::max(y - reach, voted.empty() ? y - reach : voted.back() + 1); v <= y + reach; ++v) {
      voted.push_back(v);
    }
  }
  auto rowOf = [&](int64_t y) {  // index in rowStart of row y, or -1
    std::size_t lo = 0, hi = rowStart.size() - 1;
    while (lo < hi) {
      const std::size_t mid = (lo + hi) / 2;
      if (own[rowStart[mid]].y < y) lo = mid + 1; else hi = mid;
    }
    return lo < rowStart.size() - 1 && own[rowStart[lo]].y == y ? static_cast<std::ptrdiff_t>(lo)
                                                                  : std::ptrdiff_t{-1};
  };
  // A point weighs most in its own cell and less the farther a cell lies:
  // (reach + 1 - distance in cells)², so that a cell between two places
  // goes to the nearer and denser one. Each cell goes to its heaviest place
  // (of equal weights, the lower index). Rows are independent: chunks of
  // rows on every core, their cells kept in row order.
  const std::vector<std::size_t> rowChunks = ChunkBounds(voted.size(), threads, 64);
  std::vector<std::vector<Won>> wonParts(rowChunks.size() < 2 ? 0 : rowChunks.size() - 1);
  RunChunks(rowChunks, [&](std::size_t chunk, std::size_t begin, std::size_t end) {
    std::vector<CellCount> votes;
    std::vector<Won>& won = wonParts[chunk];
    for (std::size_t v = begin; v < end; ++v) {
      const int64_t y = voted[v];
      votes.clear();
      for (int dy = -reach; dy <= reach; ++dy) {
        const std::ptrdiff_t row = rowOf(y - dy);
        if (row < 0) continue;
        for (std::size_t i = rowStart[static_cast<std::size_t>(row)];
             i < rowStart[static_cast<std::size_t>(row) + 1]; ++i) {
          const CellCount& c = own[i];
          for (int dx = -reach; dx <= reach; ++dx) {
            const int64_t weight = reach + 1 - std::max(std::abs(dx), std::abs(dy));
            votes.push_back({y, c.x + dx, c.place, static_cast<uint64_t>(weight * weight) * c.n});
          }
        }
      }
      std::sort(votes.begin(), votes.end(), CellBefore);
      MergeEqual(&votes);
      for (std::size_t i = 0; i < votes.size();) {
        std::size_t j = i;
        uint32_t best = votes[i].place;
        uint64_t most = 0;
        for (; j < votes.size() && votes[j].x == votes[i].x; ++j) {
          if (votes[j].n > most) {  // places ascend: the first of the heaviest stays
            most = votes[j].n;
            best = votes[j].place;
          }
        }
        if (most > 0) won.push_back({y, votes[i].x, best});
        i = j;
      }
    }
  });
  // Each place's cells in row order, a run along a row one rectangle.
  struct Run {
    int64_t y = 0, x0 = 0, x1 = -1;
    bool open = false;
  };
  std::vector<Run> runs(places);
  auto close = [&](uint32_t place) {
    const Run& run = runs[place];
    if (!run.open) return;
    const double x0 = static_cast<double>(run.x0) * w, x1 = static_cast<double>(run.x1 + 1) * w;
    const double y0 = static_cast<double>(run.y) * h, y1 = static_cast<double>(run.y + 1) * h;
    // Counter-clockwise, closed.
    areas[place].push_back({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
  };
  for (const std::vector<Won>& part : wonParts) {
    for (const Won& cell : part) {
      Run& run = runs[cell.place];
      if (run.open && run.y == cell.y && run.x1 + 1 == cell.x) {
        run.x1 = cell.x;
        continue;
      }
      close(cell.place);
      run = {cell.y, cell.x, cell.x, true};
    }
  }
  for (uint32_t place = 0; place < places; ++place) close(place);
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
