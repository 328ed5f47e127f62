// The packed box tree against a plain scan of its boxes: with a fixed
// limit a search hands over exactly the boxes within it, each with its
// exact distance; with a limit that shrinks to the best found it ends on
// the nearest box. Sizes around a node's fan-out and over several levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <vector>

#include "geofind/session/reverse/BoxTree.h"

namespace {

using geocoder::BoxTree;
using geocoder::GroundScale;

double Distance2(const LRECT& box, DPOINT point, GroundScale scale) {
  const double dx = point.x < box.xmin   ? box.xmin - point.x
                    : point.x > box.xmax ? point.x - box.xmax
                                         : 0.0;
  const double dy = point.y < box.ymin   ? box.ymin - point.y
                    : point.y > box.ymax ? point.y - box.ymax
                                         : 0.0;
  return dx * scale.x * dx * scale.x + dy * scale.y * dy * scale.y;
}

std::vector<BoxTree::Entry> RandomBoxes(std::size_t count, std::mt19937* random) {
  std::uniform_int_distribution<int32_t> corner(-100000, 100000), size(0, 3000);
  std::vector<BoxTree::Entry> boxes;
  for (std::size_t i = 0; i < count; ++i) {
    const int32_t x = corner(*random), y = corner(*random);
    // Ids out of order, as rows kept of a table are.
    boxes.push_back({LRECT{x, y, x + size(*random), y + size(*random)},
                     static_cast<uint32_t>(count * 3 - i * 2)});
  }
  return boxes;
}

TEST(BoxTree, HandsOverExactlyTheBoxesWithinTheLimit) {
  std::mt19937 random(5);
  const GroundScale scale{0.7, 1.1};
  for (const std::size_t count : {0u, 1u, 15u, 16u, 17u, 257u, 5000u}) {
    SCOPED_TRACE(count);
    const std::vector<BoxTree::Entry> boxes = RandomBoxes(count, &random);
    BoxTree tree;
    tree.Build(boxes);
    ASSERT_EQ(tree.EntryCount(), count);
    std::vector<uint32_t> ids = tree.ids();
    std::sort(ids.begin(), ids.end());
    std::vector<uint32_t> given;
    for (const BoxTree::Entry& box : boxes) given.push_back(box.id);
    std::sort(given.begin(), given.end());
    EXPECT_EQ(ids, given);

    BoxTree::Scratch scratch;
    std::uniform_real_distribution<double> at(-110000.0, 110000.0);
    for (int query = 0; query < 50; ++query) {
      const DPOINT point{at(random), at(random)};
      const double limit2 = 4000.0 * 4000.0;
      std::map<uint32_t, double> expected, visited;
      for (const BoxTree::Entry& box : boxes) {
        const double d2 = Distance2(box.bounds, point, scale);
        if (d2 <= limit2) expected[box.id] = d2;
      }
      tree.Nearest(point, scale, limit2, &scratch, [&](uint32_t id, double d2) {
        EXPECT_TRUE(visited.emplace(id, d2).second) << "visited twice: " << id;
        return limit2;
      });
      EXPECT_EQ(visited, expected);

      // Shrinking to the best so far ends on the nearest box.
      double best = std::numeric_limits<double>::infinity();
      for (const auto& [id, d2] : expected) best = std::min(best, d2);
      double found = std::numeric_limits<double>::infinity();
      tree.Nearest(point, scale, limit2, &scratch, [&](uint32_t, double d2) {
        found = std::min(found, d2);
        return found;
      });
      EXPECT_EQ(found, best);
    }
  }
}

TEST(BoxTree, NumberedByPositionKeepsNoIds) {
  std::mt19937 random(9);
  BoxTree tree;
  tree.Build(RandomBoxes(40, &random));
  tree.NumberByPosition();
  EXPECT_TRUE(tree.ids().empty());
  std::vector<uint32_t> visited;
  BoxTree::Scratch scratch;
  tree.Nearest(DPOINT{0, 0}, GroundScale{}, std::numeric_limits<double>::max(), &scratch,
               [&](uint32_t id, double) {
                 visited.push_back(id);
                 return std::numeric_limits<double>::max();
               });
  std::sort(visited.begin(), visited.end());
  ASSERT_EQ(visited.size(), 40u);
  for (uint32_t i = 0; i < 40; ++i) EXPECT_EQ(visited[i], i);
}

}  // namespace
