// The range rules on small hand-made streets (metres, x east, y north; the
// right side of an eastward street is its south side). Expected ranges are
// worked out by hand in the comments.
#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>
#include <utility>
#include <vector>

#include "geofind/prepare/RangeBuilder.h"

namespace prepare {
namespace {

AddressPoint Point(const char* number, const char* street, double x, double y) {
  AddressPoint p;
  p.number = number;
  p.street = street;
  p.at = {x, y};
  return p;
}

// The other cases work their ranges out with FROM and TO at the very ends
// and no end steps; the defaults have their own cases below.
RangeRules Rules() {
  RangeRules rules;
  rules.maxDistance = 50.0;
  rules.endSteps = 0;
  rules.insetPercent = 0.0;
  return rules;
}

// The defaults, worked by hand on one eastward segment of 100 m with even
// numbers on its right (south) side; the left side gets the odd ones
// mirrored (one lower and one higher, reaching one further).
//
// With a line through the points (10 at 30 m, 20 at 50 m, 30 at 70 m: half
// a number a metre), FROM and TO are what the line gives where a search
// puts them, at the inset from each end: at 15 % (15 m) 2.5, at 85 % 37.5,
// taken to 2 and 38 of the parity. At inset 0 they would be -5 and 45 (2,
// the lowest even number, and 46). A search at the default inset then puts
// 10 at 15 + 70 × 8 / 36 = 30.6 m, 20 at 50 m and 30 at 69.4 m: where
// they stand.
//
// Without a line (10, 12, 14 within 2 m: no slope) the street's ends reach
// `endSteps` numbers of the parity beyond the known ones: 2 by default,
// so 6 and 8 below 10, 16 and 18 above 14; none with 0.
TEST(RangeRules, DefaultInsetAndEndStepsOnHandWorkedCases) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, double>> points;  // number, metres along
    double insetPercent;
    int32_t endSteps;
    std::pair<int32_t, int32_t> right, left;
  };
  const RangeRules defaults;
  const Case cases[] = {
      {"a line at the default inset",
       {{"10", 30}, {"20", 50}, {"30", 70}}, defaults.insetPercent, defaults.endSteps, {2, 38},
       {1, 39}},
      {"a line at inset 0", {{"10", 30}, {"20", 50}, {"30", 70}}, 0.0, defaults.endSteps,
       {2, 46}, {1, 47}},
      {"no line, the default end steps", {{"10", 50}, {"12", 51}, {"14", 52}},
       defaults.insetPercent, defaults.endSteps, {6, 18}, {5, 19}},
      {"no line, no end steps", {{"10", 50}, {"12", 51}, {"14", 52}}, defaults.insetPercent, 0,
       {10, 14}, {9, 15}},
  };
  EXPECT_EQ(defaults.insetPercent, 15.0);
  EXPECT_EQ(defaults.endSteps, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<StreetLine> streets = {{"Elm Road", "w9", {{0, 0}, {100, 0}}}};
    std::vector<AddressPoint> points;
    for (const auto& [number, along] : c.points) {
      points.push_back(Point(number, "Elm Road", along, -5));
    }
    RangeRules rules;
    rules.insetPercent = c.insetPercent;
    rules.endSteps = c.endSteps;
    const PreparedTable t = BuildRanges(streets, points, nullptr, Scale{}, rules);
    ASSERT_EQ(t.segments.size(), 1u);
    const Segment& s = t.segments[0];
    EXPECT_EQ(std::make_pair(s.rightFrom, s.rightTo), c.right);
    EXPECT_EQ(std::make_pair(s.leftFrom, s.leftTo), c.left);
    EXPECT_EQ(t.counts.sidesMirrored, 1u);
    if (c.insetPercent == defaults.insetPercent && c.right == std::make_pair(2, 38)) {
      // Placed back at the inset the ranges were made for.
      for (const auto& [number, along] : c.points) {
        const double share = (std::atoi(number) - s.rightFrom) /
                             static_cast<double>(s.rightTo - s.rightFrom);
        EXPECT_NEAR(15.0 + 70.0 * share, along, 1.0) << number;
      }
    }
  }
}

// Main Street runs east through a junction with Cross Road at x = 50.
TEST(RangeRules, SideParityDirectionJunctionAndUnmatched) {
  const std::vector<StreetLine> streets = {{"Main Street", "w1", {{0, 0}, {50, 0}, {100, 0}}},
                                           {"Cross Road", "w2", {{50, -60}, {50, 0}, {50, 60}}}};
  const std::vector<AddressPoint> points = {
      Point("2", "Main Street", 10, -5),   Point("4", "main  street", 20, -5),
      Point("1", "Main Street", 10, 5),    Point("3", "Main Street", 20, 5),
      Point("8", "Main Street", 60, -5),   Point("10", "Main Street", 70, -5),
      Point("9", "Main Street", 60, 5),    Point("7", "Main Street", 70, 5),
      Point("6", "Main Street", 65, 5),    Point("5", "Nowhere Lane", 10, 5),
      Point("12", "Main Street", 10, 200), Point("x", "Main Street", 10, 5)};
  const PreparedTable t = BuildRanges(streets, points, nullptr, Scale{}, Rules());

  ASSERT_EQ(t.segments.size(), 4u);  // each street cut once at the junction
  EXPECT_EQ(t.counts.junctionCuts, 2u);
  const Segment& a = t.segments[0];  // Main Street, x 0..50
  const Segment& b = t.segments[1];  // Main Street, x 50..100
  // A right: 2 at 10 m, 4 at 20 m: 0.2 a metre, 0 at the start, capped at
  // the known span (2) beyond 4; B right: 8, 10 reach 6 and 12. The
  // boundary between 4 and 8 lies halfway between what each reaches (6).
  EXPECT_EQ(std::make_pair(a.rightFrom, a.rightTo), std::make_pair(2, 6));
  EXPECT_EQ(std::make_pair(b.rightFrom, b.rightTo), std::make_pair(8, 12));
  // A left: 1, 3 rise; B left: 9 then 7 fall along the line, so FROM > TO;
  // the 6 among them is of the other parity and makes no range.
  EXPECT_EQ(std::make_pair(a.leftFrom, a.leftTo), std::make_pair(1, 5));
  EXPECT_EQ(std::make_pair(b.leftFrom, b.leftTo), std::make_pair(11, 7));
  EXPECT_EQ(a.rightPoints, 2);
  EXPECT_EQ(b.leftPoints, 2);
  for (const Segment& cross : {t.segments[2], t.segments[3]}) {
    EXPECT_EQ(cross.name, "Cross Road");
    EXPECT_EQ(cross.rightFrom + cross.rightTo + cross.leftFrom + cross.leftTo, 0);
  }

  EXPECT_EQ(t.outcomes[0].segment, 1);
  EXPECT_EQ(t.outcomes[0].side, 'R');
  EXPECT_EQ(t.outcomes[1].status, kStatusMatched);  // case and blanks do not matter
  EXPECT_EQ(t.outcomes[6].segment, 2);
  EXPECT_EQ(t.outcomes[6].side, 'L');
  EXPECT_EQ(t.outcomes[8].status, kStatusOtherParity);
  EXPECT_EQ(t.outcomes[8].segment, 2);
  EXPECT_EQ(t.outcomes[9].status, kStatusNoStreet);
  EXPECT_EQ(t.outcomes[10].status, kStatusTooFar);
  EXPECT_EQ(t.outcomes[11].status, kStatusNoNumber);
  EXPECT_EQ(t.outcomes[11].segment, 0);
  EXPECT_EQ(t.counts.points, 12u);
  EXPECT_EQ(t.counts.matched, 9u);
  EXPECT_EQ(t.counts.otherParity, 1u);
  EXPECT_EQ(t.counts.gapsFilled, 2u);
}

// Hill Road's right side holds 2, 4 and then 5, 7: the parity changes, so
// the street is cut halfway between 4 (20 m) and 5 (60 m).
TEST(RangeRules, ParityChangeCutsTheSegment) {
  const std::vector<StreetLine> streets = {{"Hill Road", "w3", {{0, 0}, {100, 0}}}};
  const std::vector<AddressPoint> points = {
      Point("2", "Hill Road", 10, -5), Point("4", "Hill Road", 20, -5),
      Point("5", "Hill Road", 60, -5), Point("7", "Hill Road", 70, -5)};
  const PreparedTable t = BuildRanges(streets, points, nullptr, Scale{}, Rules());
  ASSERT_EQ(t.segments.size(), 2u);
  EXPECT_EQ(t.counts.sequenceCuts, 1u);
  EXPECT_DOUBLE_EQ(t.segments[0].vertices.back().x, 40.0);
  EXPECT_DOUBLE_EQ(t.segments[1].vertices.front().x, 40.0);
  // 2, 4 at 10, 20 m of 40 m reach 0 .. 8, capped to 2 .. 6; 5, 7 at 20,
  // 30 m of 60 m reach 1 .. 13, capped to 3 .. 9.
  EXPECT_EQ(std::make_pair(t.segments[0].rightFrom, t.segments[0].rightTo), std::make_pair(2, 6));
  EXPECT_EQ(std::make_pair(t.segments[1].rightFrom, t.segments[1].rightTo), std::make_pair(3, 9));
  EXPECT_EQ(t.outcomes[2].segment, 2);
}

// Two segments of one street whose right sides overlap (2..10 and 6..14):
// the first ends at its highest number below 6. A street with only even
// numbers gets odd ones across the street.
TEST(RangeRules, OverlapTrimmedAndLoneParityMirrored) {
  const std::vector<StreetLine> streets = {{"Lake Road", "w4", {{0, 0}, {100, 0}}},
                                           {"Lake Road", "w5", {{100, 0}, {200, 0}}}};
  // Points spread less than 5 m along each side give no slope: the ranges
  // are the numbers seen.
  const std::vector<AddressPoint> points = {
      Point("2", "Lake Road", 50, -5), Point("4", "Lake Road", 51, -5),
      Point("10", "Lake Road", 52, -5), Point("6", "Lake Road", 150, -5),
      Point("14", "Lake Road", 152, -5)};
  const PreparedTable t = BuildRanges(streets, points, nullptr, Scale{}, Rules());
  ASSERT_EQ(t.segments.size(), 2u);
  EXPECT_EQ(std::make_pair(t.segments[0].rightFrom, t.segments[0].rightTo), std::make_pair(2, 4));
  EXPECT_EQ(std::make_pair(t.segments[1].rightFrom, t.segments[1].rightTo), std::make_pair(6, 14));
  EXPECT_EQ(t.counts.overlapsTrimmed, 1u);
  // Mirrored from the seen numbers, one lower and one higher: 1..11 and
  // 5..15. They overlap, and having no points to trim to, are kept.
  EXPECT_EQ(t.counts.sidesMirrored, 2u);
  EXPECT_EQ(std::make_pair(t.segments[0].leftFrom, t.segments[0].leftTo), std::make_pair(1, 11));
  EXPECT_EQ(std::make_pair(t.segments[1].leftFrom, t.segments[1].leftTo), std::make_pair(5, 15));
  EXPECT_EQ(t.counts.overlapsKept, 1u);
}

// Long Road runs from region West into East: cut at its first vertex in
// East, each piece with its own region and numbers.
TEST(RangeRules, RegionBoundaryCutsTheStreet) {
  const std::vector<RegionShape> shapes = {
      {"West", {{{-10, -50}, {50, -50}, {50, 50}, {-10, 50}, {-10, -50}}}, {}},
      {"East", {{{50, -50}, {110, -50}, {110, 50}, {50, 50}, {50, -50}}}, {}}};
  const RegionLookup regions(shapes);
  const std::vector<StreetLine> streets = {
      {"Long Road", "w7", {{0, 0}, {40, 0}, {60, 0}, {100, 0}}}};
  const std::vector<AddressPoint> points = {Point("2", "Long Road", 10, -5),
                                            Point("2", "Long Road", 90, -5)};
  const PreparedTable t = BuildRanges(streets, points, &regions, Scale{}, Rules());
  ASSERT_EQ(t.segments.size(), 2u);
  EXPECT_EQ(t.counts.regionCuts, 1u);
  EXPECT_DOUBLE_EQ(t.segments[0].vertices.back().x, 60.0);
  EXPECT_EQ(t.segments[0].region, "West");
  EXPECT_EQ(t.segments[1].region, "East");
  EXPECT_EQ(t.segments[0].rightPoints, 1);
  EXPECT_EQ(t.segments[1].rightPoints, 1);
}

// A street longer than 100 m is cut at its first vertex beyond 100 m.
TEST(RangeRules, LongStreetIsCutAtItsNextVertex) {
  const std::vector<StreetLine> streets = {
      {"Far Road", "w8", {{0, 0}, {60, 0}, {120, 0}, {180, 0}, {200, 0}}}};
  const PreparedTable t = BuildRanges(streets, {}, nullptr, Scale{}, Rules());
  ASSERT_EQ(t.segments.size(), 2u);
  EXPECT_EQ(t.counts.lengthCuts, 1u);
  EXPECT_DOUBLE_EQ(t.segments[0].vertices.back().x, 120.0);
  EXPECT_EQ(t.segments[1].vertices.size(), 3u);  // 120, 180, 200: 80 m, no further cut
}

// Hof has no street: its points 1, 4 and 9 are linked in number order.
TEST(RangeRules, PointsOfAPlaceWithoutStreetAreLinked) {
  const std::vector<StreetLine> streets = {{"Main Street", "w1", {{0, 0}, {100, 0}}}};
  const std::vector<AddressPoint> points = {Point("9", "", 80, 500), Point("1", "", 0, 500),
                                            Point("4", "", 30, 500), Point("7", "Alone", 0, 900)};
  std::vector<AddressPoint> places = points;
  for (AddressPoint& p : places) {
    if (p.street.empty()) p.place = "Hof";
  }
  const PreparedTable t = BuildRanges(streets, places, nullptr, Scale{}, Rules());
  ASSERT_EQ(t.segments.size(), 3u);
  const Segment& first = t.segments[1];  // 1 -> 4: odd 1..3 right, even 2..4 left
  EXPECT_EQ(first.name, "Hof");
  EXPECT_EQ(std::make_tuple(first.rightFrom, first.rightTo, first.leftFrom, first.leftTo),
            std::make_tuple(1, 3, 2, 4));
  const Segment& second = t.segments[2];  // 4 -> 9: odd 5..9, even 4..8
  EXPECT_EQ(std::make_tuple(second.rightFrom, second.rightTo, second.leftFrom, second.leftTo),
            std::make_tuple(5, 9, 4, 8));
  EXPECT_DOUBLE_EQ(second.vertices.back().x, 80.0);
  EXPECT_EQ(t.outcomes[1].status, kStatusPlaceChain);
  EXPECT_EQ(t.outcomes[1].segment, 2);
  EXPECT_EQ(t.outcomes[0].segment, 3);
  EXPECT_EQ(t.outcomes[3].status, kStatusNoStreet);  // alone of its name: nothing to link
}

}  // namespace
}  // namespace prepare
