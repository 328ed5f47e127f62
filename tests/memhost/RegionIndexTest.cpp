// The region index against a look at every entry: trees of one to several
// levels, overlapping boxes, points on corners and edges and outside all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "memhost/RegionIndex.h"

namespace {

TEST(RegionIndex, FindsWhatAScanOfEveryEntryFinds) {
  for (int32_t side : {1, 3, 20, 90}) {  // 1 to 8,100 entries: one level to four
    SCOPED_TRACE(side);
    // Boxes of 15 x 15 on a grid of pitch 10: neighbours overlap by 5.
    std::vector<RegionIndex::Entry> entries;
    for (int32_t y = 0; y < side; ++y) {
      for (int32_t x = 0; x < side; ++x) {
        entries.push_back(RegionIndex::Entry{LRECT{x * 10, y * 10, x * 10 + 15, y * 10 + 15},
                                             static_cast<uint32_t>(entries.size())});
      }
    }
    RegionIndex index;
    index.Build(entries);
    for (int32_t y = -5; y <= side * 10 + 20; y += 5) {
      for (int32_t x = -5; x <= side * 10 + 20; x += 7) {
        std::vector<uint32_t> expected, found;
        for (const RegionIndex::Entry& e : entries) {
          if (e.bounds.xmin <= x && x <= e.bounds.xmax && e.bounds.ymin <= y &&
              y <= e.bounds.ymax) {
            expected.push_back(e.row);
          }
        }
        index.Query(LPOINT{x, y}, &found);
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found, expected) << "at " << x << ", " << y;
      }
    }
  }
}

}  // namespace
