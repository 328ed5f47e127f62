// Which region holds a point: rings with holes, neighbours, points outside.
#include <gtest/gtest.h>

#include "geofind/prepare/RegionLookup.h"

namespace prepare {
namespace {

TEST(RegionLookup, RingsHolesAndNeighbours) {
  // West: a 10 x 10 square with a 2 x 2 hole in its middle; East beside it;
  // the hole holds the enclave Inner.
  const std::vector<RegionShape> regions = {
      {"West",
       {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, {{4, 4}, {6, 4}, {6, 6}, {4, 6}, {4, 4}}},
       {}},
      {"East", {{{10, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 0}}}, {}},
      {"Inner", {{{4, 4}, {6, 4}, {6, 6}, {4, 6}, {4, 4}}}, {}}};
  const RegionLookup lookup(regions);
  const struct {
    XY point;
    const char* region;
  } cases[] = {{{1, 1}, "West"}, {{5, 5}, "Inner"}, {{15, 5}, "East"},
               {{25, 5}, ""},    {{5, -1}, ""},     {{9.5, 9.5}, "West"}};
  for (const auto& c : cases) {
    EXPECT_EQ(lookup.RegionOf(c.point), c.region) << c.point.x << "," << c.point.y;
  }
  EXPECT_EQ(RegionLookup({}).RegionOf({0, 0}), "");
}

}  // namespace
}  // namespace prepare
