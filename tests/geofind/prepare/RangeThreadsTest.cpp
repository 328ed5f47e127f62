// The range rules give the same table whatever the number of threads they
// share the work between: a town large enough to be split into several
// chunks, with every kind of point (matched on either side, suffixed, of
// the other parity, without number, without street, too far).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "geofind/prepare/RangeBuilder.h"

namespace prepare {
namespace {

struct Town {
  std::vector<StreetLine> streets;
  std::vector<AddressPoint> points;
};

// Streets east-west and north-south every 200 m, each a line of a few
// vertices; points along them at random offsets, numbered up the street
// with some noise.
Town MakeTown(int blocks, int pointsPerStreet) {
  Town town;
  uint64_t state = 12345;
  auto next = [&state](uint32_t below) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 33) % below;
  };
  const double length = 200.0 * blocks;
  for (int i = 0; i <= blocks; ++i) {
    for (const bool eastward : {true, false}) {
      StreetLine line;
      line.name = (eastward ? "East " : "North ") + std::to_string(i) + " Street";
      line.sourceId = "w" + std::to_string(town.streets.size() + 1);
      for (int k = 0; k <= blocks; ++k) {
        const double along = 200.0 * k, across = 200.0 * i;
        line.vertices.push_back(eastward ? XY{along, across} : XY{across, along});
      }
      for (int p = 0; p < pointsPerStreet; ++p) {
        AddressPoint point;
        const double along = length * (p + 0.5) / pointsPerStreet;
        const bool right = next(2) == 0;
        const double offset = 5.0 + next(20) + (next(50) == 0 ? 400.0 : 0.0);
        const double across = 200.0 * i + (right ? -offset : offset);
        point.at = eastward ? XY{along, across} : XY{across, along};
        int number = 2 * (p / 2) + (right ? 2 : 1);
        if (next(40) == 0) number += 1;  // the other parity
        point.number = std::to_string(number);
        if (next(30) == 0) point.number += "a";
        if (next(60) == 0) point.number.clear();
        point.street = next(70) == 0 ? "Nowhere Lane" : line.name;
        point.sourceId = "n" + std::to_string(town.points.size() + 1);
        town.points.push_back(point);
      }
      town.streets.push_back(std::move(line));
    }
  }
  return town;
}

void ExpectSameTables(const PreparedTable& a, const PreparedTable& b) {
  EXPECT_EQ(0, std::memcmp(&a.counts, &b.counts, sizeof a.counts));
  EXPECT_EQ(a.offsets.all, b.offsets.all);
  EXPECT_EQ(a.offsets.right, b.offsets.right);
  EXPECT_EQ(a.offsets.left, b.offsets.left);
  EXPECT_EQ(a.offsets.points, b.offsets.points);
  ASSERT_EQ(a.segments.size(), b.segments.size());
  for (std::size_t i = 0; i < a.segments.size(); ++i) {
    const Segment& x = a.segments[i];
    const Segment& y = b.segments[i];
    ASSERT_EQ(x.name, y.name) << i;
    EXPECT_EQ(x.region, y.region) << i;
    EXPECT_EQ(x.sourceIds, y.sourceIds) << i;
    ASSERT_EQ(x.vertices.size(), y.vertices.size()) << i;
    for (std::size_t v = 0; v < x.vertices.size(); ++v) {
      EXPECT_EQ(x.vertices[v].x, y.vertices[v].x) << i;
      EXPECT_EQ(x.vertices[v].y, y.vertices[v].y) << i;
    }
    EXPECT_EQ(std::vector<int32_t>({x.rightFrom, x.rightTo, x.leftFrom, x.leftTo, x.rightPoints,
                                    x.leftPoints}),
              std::vector<int32_t>({y.rightFrom, y.rightTo, y.leftFrom, y.leftTo, y.rightPoints,
                                    y.leftPoints}))
        << i;
    EXPECT_EQ(x.scheme, y.scheme) << i;
  }
  ASSERT_EQ(a.outcomes.size(), b.outcomes.size());
  for (std::size_t i = 0; i < a.outcomes.size(); ++i) {
    ASSERT_EQ(a.outcomes[i].segment, b.outcomes[i].segment) << i;
    ASSERT_EQ(a.outcomes[i].side, b.outcomes[i].side) << i;
    ASSERT_EQ(a.outcomes[i].status, b.outcomes[i].status) << i;
  }
}

TEST(RangeThreads, SameTableWhateverTheThreadCount) {
  // Few long streets of many points (the matching in chunks), and many
  // streets of few points (the street-wide rules in chunks of streets).
  struct Case {
    int blocks, pointsPerStreet;
  };
  for (const Case c : {Case{20, 3000}, Case{300, 24}}) {  // 42 streets, 126,000 points; 602, 14,448
    SCOPED_TRACE(c.blocks);
    const Town town = MakeTown(c.blocks, c.pointsPerStreet);
    RangeRules rules;
    rules.maxDistance = 60.0;
    const PreparedTable one = BuildRanges(town.streets, town.points, nullptr, Scale{}, rules, 1);
    // Every kind of point is there, and gaps the street rules fill, or the
    // comparison shows little.
    EXPECT_GT(one.counts.matched, town.points.size() * 8 / 10);
    EXPECT_GT(one.counts.noNumber, 0u);
    EXPECT_GT(one.counts.noStreetOfName, 0u);
    EXPECT_GT(one.counts.tooFar, 0u);
    if (c.pointsPerStreet > 1000) {
      EXPECT_GT(one.counts.otherParity, 0u);
    }
    EXPECT_GT(one.counts.gapsFilled, 100u);
    EXPECT_GT(one.counts.segmentsWithNumbers, 400u);
    for (const unsigned threads : {2u, 3u, 8u, 0u}) {
      SCOPED_TRACE(threads);
      ExpectSameTables(one, BuildRanges(town.streets, town.points, nullptr, Scale{}, rules, threads));
    }
  }
}

}  // namespace
}  // namespace prepare
