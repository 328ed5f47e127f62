// The drawing's own placement of a house number must put the point exactly
// where the Find object put it, and show the steps in between.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "geofind/mapview/AddressPlacement.h"
#include "tests/geofind/mapview/MapTestSupport.h"

namespace {

using namespace fixture;
using map_test::FindSetup;
using map_test::RunFind;

// Side 1 is the one numbered rFrom to rTo, side 2 the one numbered lFrom to lTo. The percent is
// measured along the whole line from its start, inset included.
struct PlacementCase {
  const char* label;
  Shape shape;
  int rFrom, rTo, lFrom, lTo;
  FindSetup setup;
  bool yDown;
  int side;
  double percent;
};

// The expected percent is inset + (number - from) / (to - from) * (100 - 2 * inset). For 12 on
// 2..72 with an inset of 15 that is 15 + 10/70 * 70 = 25. On the descending range 71..1 the number
// 71 sits at the start, so only the inset of 15 remains. An inset of 100 m on a 1000 m line counts
// as 10 percent.
TEST(AddressPlacement, AgreesWithTheFind) {
  // The polylines are chosen so that the walk passes corners. In the second, 77 lies at about 69.3
  // percent of 1300 m, or 901 m, which is beyond the corners at 400 m and 700 m and so on the last
  // stretch.
  const PlacementCase kCases[] = {
      {"even number, second side",
       Line{{0, 0}, {1000, 0}},
       1,
       71,
       2,
       72,
       {"12 Main Street"},
       false,
       2,
       25.0},
      {"odd number, first side",
       Line{{0, 0}, {1000, 0}},
       1,
       71,
       2,
       72,
       {"11 Main Street"},
       false,
       1,
       25.0},
      {"descending range",
       Line{{0, 0}, {0, 800}},
       71,
       1,
       72,
       2,
       {"71 Main Street"},
       false,
       1,
       15.0},
      {"no inset",
       Line{{0, 0}, {1000, 0}},
       1,
       71,
       2,
       72,
       {"1 Main Street", "", false, false, 0.0},
       false,
       1,
       0.0},
      {"no offset",
       Line{{0, 0}, {1000, 500}},
       1,
       71,
       2,
       72,
       {"40 Main Street", "", false, false, 15.0, 0.0},
       false,
       2,
       53.0},
      {"inset as a distance",
       Line{{0, 0}, {1000, 0}},
       1,
       71,
       2,
       72,
       {"1 Main Street", "", false, false, 100.0, 10.0, true},
       false,
       1,
       10.0},
      {"polyline",
       Polyline{{0, 0}, {100, 0}, {100, 300}},
       1,
       99,
       2,
       100,
       {"50 Main Street"},
       false,
       2,
       15.0 + 48.0 * 70.0 / 98.0},
      {"polyline, vertex passed",
       Polyline{{0, 0}, {400, 0}, {400, 300}, {-200, 300}},
       1,
       99,
       2,
       100,
       {"77 Main Street"},
       false,
       1,
       100.0 - 15.0 - (99.0 - 77.0) * 70.0 / 98.0},
      {"table y downwards",
       Line{{0, 0}, {1000, 0}},
       1,
       71,
       2,
       72,
       {"12 Main Street"},
       true,
       2,
       25.0},
  };
  for (const PlacementCase& c : kCases) {
    SCOPED_TRACE(c.label);
    // The table has a single row, so the geometry read from row 0 below is the one the find used.
    FixtureTable streets({{"MAIN STREET", c.shape, c.rFrom, c.rTo, c.lFrom, c.lTo}},
                         c.yDown ? YDownFrame() : LinearFrame());
    const mapview::FindOutcome outcome = RunFind(streets, nullptr, c.setup);
    ASSERT_TRUE(outcome.found) << outcome.code;
    // The comparison only makes sense for a point interpolated from the number, so a find that
    // ended in a fallback location has to stop the case here.
    ASSERT_EQ(outcome.locationResult, eLocationExact);
    const mapview::RealPoint result = *outcome.point;
    const DPOINT real{result.x, result.y};
    LPOINT expected{0, 0};
    // The find reports real coordinates while the placement works in table units. Converting with
    // the table's own converter brings both to whole units, and it also covers the frame whose y
    // runs downwards.
    streets.converter()->RealToTable(&real, &expected, 1);

    const VnGeometry* geometry = streets->GetGeometry(0, kGeometryColumn);
    // The settings come from the find's outcome, so both calculations use the same inset and
    // offset. Taking front() relies on each case's text holding a number, which is also the first
    // one in it.
    const std::optional<mapview::TablePlacement> placed = mapview::PlaceNumber(
        *geometry, *streets.converter(), mapview::NumbersInText(c.setup.text).front(),
        {c.rFrom, c.rTo, c.lFrom, c.lTo}, outcome.settings);
    ASSERT_TRUE(placed.has_value());
    EXPECT_EQ(placed->side, c.side);
    EXPECT_NEAR(placed->percent, c.percent, 1e-9);
    EXPECT_EQ(placed->placed.x, expected.x);
    EXPECT_EQ(placed->placed.y, expected.y);
    // The offset line joins the point on the line to the result, at the
    // offset's length (1 table unit = 1 m).
    const double offsetLength =
        std::hypot(static_cast<double>(placed->placed.x) - placed->onLine.x,
                   static_cast<double>(placed->placed.y) - placed->onLine.y);
    // Both points are whole table units, so the length between them may differ from the offset by
    // rounding.
    EXPECT_NEAR(offsetLength, c.setup.offset, 1.0);
    // Inset zones: both ends, each the inset's share of the walked length.
    if (placed->insetPercent > 0.0) {
      // The size has to be certain before the zones are indexed. Zone 0 must begin at the line's
      // start and zone 1 must finish at its end.
      ASSERT_EQ(placed->insetZones.size(), 2u);
      EXPECT_EQ(placed->insetZones[0].front().x, geometry->GetStartPoint().x);
      EXPECT_EQ(placed->insetZones[0].front().y, geometry->GetStartPoint().y);
      EXPECT_EQ(placed->insetZones[1].back().x, geometry->GetEndPoint().x);
      EXPECT_EQ(placed->insetZones[1].back().y, geometry->GetEndPoint().y);
    } else {
      EXPECT_TRUE(placed->insetZones.empty());
    }
  }
}

TEST(AddressPlacement, LineStepsWorkedByHand) {
  // 12 on 2..72 lies at 15 % + 10/70 of 70 % = 25 %: (250, 0) on the line,
  // then 10 m to the left of the way east: (250, 10). The inset zones are
  // the first and last 150 m.
  FixtureTable streets({{"MAIN STREET", Line{{0, 0}, {1000, 0}}, 1, 71, 2, 72}});
  // No find runs here: the number and ranges go in directly, with default settings. The expected
  // values therefore rest on the arithmetic above and not on agreement with other code.
  const std::optional<mapview::TablePlacement> placed = mapview::PlaceNumber(
      *streets->GetGeometry(0, kGeometryColumn), *streets.converter(), 12, {1, 71, 2, 72}, {});
  ASSERT_TRUE(placed.has_value());
  EXPECT_EQ(placed->onLine.x, 250);
  EXPECT_EQ(placed->onLine.y, 0);
  EXPECT_EQ(placed->placed.x, 250);
  EXPECT_EQ(placed->placed.y, 10);
  ASSERT_EQ(placed->insetZones.size(), 2u);
  EXPECT_EQ(placed->insetZones[0].back().x, 150);
  EXPECT_EQ(placed->insetZones[1].front().x, 850);
}

// Each refusal must come back as an empty result, not as a point at some default place.
TEST(AddressPlacement, NothingWhereNoSideHoldsTheNumber) {
  FixtureTable streets({{"MAIN STREET", Line{{0, 0}, {1000, 0}}, 1, 71, 2, 72},
                        {"TOWN HALL", Point{5, 5}, 0, 0, 0, 0}});
  const mapview::SideNumbers numbers{1, 71, 2, 72};
  // Out of range, and in range without the parity of either side.
  EXPECT_FALSE(
      mapview::PlaceNumber(*streets->GetGeometry(0, 0), *streets.converter(), 99, numbers, {}));
  // 12 lies within both 1..71 and 3..73, but both ranges are odd, so neither side can hold it.
  EXPECT_FALSE(mapview::PlaceNumber(*streets->GetGeometry(0, 0), *streets.converter(), 12,
                                    {1, 71, 3, 73}, {}));
  // The numbers would fit 12, but row 1 is a point and has no length to place it along.
  EXPECT_FALSE(
      mapview::PlaceNumber(*streets->GetGeometry(1, 0), *streets.converter(), 12, numbers, {}));
  // Both odd ranges hold 7, and the second side is the one expected.
  EXPECT_EQ(mapview::SideOfNumber(7, {1, 9, 3, 11}), 2);
  // Negative numbers follow the same rules: -4 lies between -10 and -2 and is even like them,
  // while 0..0 doesn't reach it.
  EXPECT_EQ(mapview::SideOfNumber(-4, {-10, -2, 0, 0}), 1);
}

TEST(NumbersInText, HouseNumberCandidates) {
  EXPECT_EQ(mapview::NumbersInText("12 Main Street"), (std::vector<int>{12}));
  // A hyphen right after a digit separates two numbers, so the second is 14 and not -14.
  EXPECT_EQ(mapview::NumbersInText("Landstrasse 12-14"), (std::vector<int>{12, 14}));
  EXPECT_EQ(mapview::NumbersInText("12a 4th Street"), (std::vector<int>{12, 4}));
  // At the start of the text the hyphen is a sign.
  EXPECT_EQ(mapview::NumbersInText("-3 Main"), (std::vector<int>{-3}));
  // After a letter the hyphen is no sign, so this gives 3. The fourteen nines don't fit an int and
  // are dropped, not clipped.
  EXPECT_EQ(mapview::NumbersInText("A-3 x 99999999999999"), (std::vector<int>{3}));
  EXPECT_TRUE(mapview::NumbersInText("Main Street").empty());
}

}  // namespace
