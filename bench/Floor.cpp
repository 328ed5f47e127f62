/*
 * Copies a city's streets into three flat arrays once, then answers lookups without changing them.
 * Names refer to a run of blocks and blocks to a run of vertices, both by index, so sorting the
 * names leaves the other two arrays valid. Find parses the text and picks a block and side, and
 * Place turns the number into a point.
 */
#include "bench/Floor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace city {
namespace {

constexpr double kInsetShare = 0.15;
constexpr double kOffsetMetres = 10.0;

// The range may run either way. With 199 to 101, 151 holds because -48 is even, while 150 fails on
// parity.
bool Holds(int32_t from, int32_t to, int32_t number) {
  return std::min(from, to) <= number && number <= std::max(from, to) &&
         ((number - from) & 1) == 0;
}

}  // namespace

Floor::Floor(const City& city) {
  for (const Street& street : city.streets) {
    Name name;
    name.upper = street.name;
    for (char& c : name.upper) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    name.firstSegment = static_cast<uint32_t>(blocks_.size());
    name.segmentCount = street.blocks;
    for (uint32_t j = 0; j < street.blocks; ++j) {
      const Segment& segment = city.segments[street.firstSegment + j];
      blocks_.push_back(Block{static_cast<uint32_t>(vertices_.size()),
                              static_cast<uint32_t>(segment.vertices.size()), segment.rFrom,
                              segment.rTo, segment.lFrom, segment.lTo});
      vertices_.insert(vertices_.end(), segment.vertices.begin(), segment.vertices.end());
    }
    names_.push_back(std::move(name));
  }
  std::sort(names_.begin(), names_.end(),
            [](const Name& a, const Name& b) { return a.upper < b.upper; });
}

bool Floor::Find(const char* text, DPOINT* point) const {
  char* end = nullptr;
  const long number = std::strtol(text, &end, 10);
  if (end == text) return false;
  while (*end == ' ') ++end;
  char upper[256];
  std::size_t length = 0;
  for (; end[length] != '\0' && length + 1 < sizeof upper; ++length) {
    const char c = end[length];
    upper[length] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  upper[length] = '\0';

  // strcmp orders bytes as std::string's operator< does in the constructor's sort, which the
  // binary search depends on.
  auto found = std::lower_bound(names_.begin(), names_.end(), upper,
                                [](const Name& name, const char* key) {
                                  return std::strcmp(name.upper.c_str(), key) < 0;
                                });
  if (found == names_.end() || found->upper != upper) return false;
  const int32_t n = static_cast<int32_t>(number);
  for (uint32_t i = 0; i < found->segmentCount; ++i) {
    const Block& block = blocks_[found->firstSegment + i];
    // The right side is tested first, so it wins when both sides hold the number.
    if (Holds(block.rFrom, block.rTo, n)) return Place(block, 0, n, point);
    if (Holds(block.lFrom, block.lTo, n)) return Place(block, 1, n, point);
  }
  return false;
}

bool Floor::Place(const Block& block, int side, int32_t number, DPOINT* point) const {
  const int32_t from = side == 0 ? block.rFrom : block.lFrom;
  const int32_t to = side == 0 ? block.rTo : block.lTo;
  // For 101 to 199, number 151 gives 50 / 98 = 0.51, hence 0.507 along the block. A descending
  // range works too, as both differences are negative. A single-number range would divide by zero,
  // so it takes the middle.
  const double share = from == to ? 0.5 : static_cast<double>(number - from) / (to - from);
  const double along = kInsetShare + share * (1.0 - 2.0 * kInsetShare);

  const LPOINT* v = &vertices_[block.firstVertex];
  double total = 0.0;
  for (uint32_t i = 1; i < block.vertexCount; ++i) {
    total += std::hypot(double(v[i].x) - v[i - 1].x, double(v[i].y) - v[i - 1].y);
  }
  double wanted = along * total;
  for (uint32_t i = 1; i < block.vertexCount; ++i) {
    const double dx = double(v[i].x) - v[i - 1].x, dy = double(v[i].y) - v[i - 1].y;
    const double piece = std::hypot(dx, dy);
    // The last piece takes whatever is left, so rounding in the subtractions cannot run past the
    // end.
    if (wanted <= piece || i + 1 == block.vertexCount) {
      const double t = piece > 0.0 ? wanted / piece : 0.0;
      // Right of the drawing direction for side 0, left for side 1.
      const double sign = side == 0 ? -1.0 : 1.0;
      // Dividing by the piece length makes (dx, dy) a unit vector scaled to the offset. A
      // zero-length piece has no direction and gets none.
      const double offset = piece > 0.0 ? kOffsetMetres / kUnitMetres / piece : 0.0;
      const double x = v[i - 1].x + t * dx - sign * dy * offset;
      const double y = v[i - 1].y + t * dy + sign * dx * offset;
      *point = DPOINT{x * kUnitMetres, y * kUnitMetres};
      return true;
    }
    wanted -= piece;
  }
  return false;
}

}  // namespace city
