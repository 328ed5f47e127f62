// The Cartesian converter of in-memory tables: table/real conversions,
// distances, moves, and output locations read across tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "host/DistanceUnits.h"
#include "memhost/CartesianConverter.h"
#include "memhost/CoordInfo.h"
#include "memhost/MemTable.h"
#include "tests/fixtures/FixtureTable.h"

using namespace fixture;

namespace {

CartesianFrame Frame(double resolution, double originX, double originY, bool yDown = false) {
  CartesianFrame frame;
  frame.resolution = resolution;
  frame.origin = DPOINT{originX, originY};
  frame.yDown = yDown;
  return frame;
}

// Starts from -7, -7 so that a conversion that writes nothing does not pass for a result of zero.
// A refused conversion fails the test but still returns the point.
LPOINT ToTable(CoordConverter* converter, DPOINT real) {
  LPOINT point{-7, -7};
  EXPECT_TRUE(converter->RealToTable(&real, &point, 1));
  return point;
}

}  // namespace

TEST(CartesianConversion, RoundTripsThroughRealMetres) {
  // Millimetre units around a national-grid origin.
  CartesianConverter converter(Frame(0.001, 2756000.0, 1214000.0));
  // The third point sits at both ends of the 32-bit range, where a conversion that rounds or
  // clamps too early would lose the last unit. For the first, 2756000 + 1234567 * 0.001 =
  // 2757234.567 and 1214000 - 0.089 = 1213999.911.
  const LPOINT points[] = {{1234567, -89}, {0, 0}, {INT32_MAX, INT32_MIN}, {-1, 1}};
  const DPOINT reals[] = {{2757234.567, 1213999.911},
                          {2756000.0, 1214000.0},
                          {2756000.0 + 2147483.647, 1214000.0 - 2147483.648},
                          {2755999.999, 1214000.001}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    DPOINT real;
    ASSERT_TRUE(converter.TableToReal(&points[i], &real, 1));
    // The tolerance is a thousandth of one table unit, far too small to hide an error that would
    // change the rounded point on the way back.
    EXPECT_NEAR(real.x, reals[i].x, 1e-6);
    EXPECT_NEAR(real.y, reals[i].y, 1e-6);
    LPOINT back = ToTable(&converter, real);
    EXPECT_EQ(back.x, points[i].x);
    EXPECT_EQ(back.y, points[i].y);
  }
}

TEST(CartesianConversion, RoundsHalfAwayFromZeroAndSaturates) {
  // Half a metre per unit: real 1.25 m is 2.5 units, exactly.
  CartesianConverter converter(Frame(0.5, 0.0, 0.0));
  // Halves separate the rounding rules: 0.25 m is 0.5 units and must give 1, where rounding to
  // even would give 0, and -1.25 m must give -3, where rounding up would give -2. The 1.2 m case
  // is 2.4 units and goes to the nearer 2. The last case is far outside 32 bits and must clamp to
  // the ends instead of wrapping.
  struct Case {
    DPOINT real;
    LPOINT table;
  } cases[] = {
      {{1.25, -1.25}, {3, -3}},
      {{1.2, -1.2}, {2, -2}},
      {{0.25, -0.25}, {1, -1}},
      {{1e12, -1e12}, {INT32_MAX, INT32_MIN}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.real.x);
    LPOINT point = ToTable(&converter, c.real);
    EXPECT_EQ(point.x, c.table.x);
    EXPECT_EQ(point.y, c.table.y);
  }
  // One NaN coordinate is enough to refuse the point, even though the other is finite; NaN has no
  // table value to clamp to.
  DPOINT bad{std::numeric_limits<double>::quiet_NaN(), 1.0};
  LPOINT point;
  EXPECT_FALSE(converter.RealToTable(&bad, &point, 1));
}

TEST(CartesianConversion, YDownTablesMirrorRealY) {
  CartesianConverter up(LinearFrame());
  CartesianConverter down(YDownFrame());
  EXPECT_EQ(up.GetOrientation(), 0);
  EXPECT_EQ(down.GetOrientation(), 1);
  LPOINT point{10, 20};
  DPOINT real;
  ASSERT_TRUE(down.TableToReal(&point, &real, 1));
  EXPECT_EQ(real.x, 10.0);
  EXPECT_EQ(real.y, -20.0);
  LPOINT back = ToTable(&down, real);
  EXPECT_EQ(back.y, 20);
  // With an origin: real y = origin y - table y * resolution.
  CartesianConverter shifted(Frame(0.5, 100.0, 100.0, true));
  // For table point (10, 20) this gives x = 100 + 10 * 0.5 = 105 and y = 100 - 20 * 0.5 = 90; only
  // y is mirrored.
  ASSERT_TRUE(shifted.TableToReal(&point, &real, 1));
  EXPECT_EQ(real.x, 105.0);
  EXPECT_EQ(real.y, 90.0);
}

TEST(CartesianDistance, MeasuresInTheRequestedUnit) {
  CartesianConverter metres(LinearFrame());
  CartesianConverter millimetres(Frame(0.001, 500.0, 500.0));
  LPOINT a{0, 0};
  LPOINT b{3, 4};
  // The same 3-4-5 triangle in millimetre units: the resolution must scale the result, while the
  // origin of 500 must cancel out.
  LPOINT bMm{3000, 4000};
  EXPECT_DOUBLE_EQ(metres.GetDistance(&a, &b, eUnitMetre, 0), 5.0);
  EXPECT_DOUBLE_EQ(metres.GetDistance(&a, &b, eUnitKilometre, 0), 0.005);
  EXPECT_DOUBLE_EQ(metres.GetDistance(&a, &b, eUnitFoot, 0), 5.0 / 0.3048);
  EXPECT_DOUBLE_EQ(metres.GetDistance(&a, &b, 999, 0), 5.0);  // unknown unit: metres
  EXPECT_DOUBLE_EQ(millimetres.GetDistance(&a, &bMm, eUnitMetre, 0), 5.0);
  // The x difference is 2^32 - 1, which does not fit in 32 bits, so the coordinates must be
  // widened before they are subtracted.
  LPOINT far1{INT32_MIN, INT32_MIN};
  LPOINT far2{INT32_MAX, INT32_MIN};
  EXPECT_DOUBLE_EQ(metres.GetDistance(&far1, &far2, eUnitMetre, 0), 4294967295.0);
}

TEST(CartesianMove, PutsThePointAtTheDistanceTowardsWhereItWas) {
  CartesianConverter converter(LinearFrame());
  // The result is from plus the unit direction towards point, times the distance in metres. In the
  // first case the direction is (0.6, 0.8), so 10 m from (10, 10) lands on (16, 18). A negative
  // distance goes to the opposite side. The mode matters only when both points coincide and there
  // is no direction to follow; the second case uses mode 1 and still moves along the line.
  struct Case {
    const char* what;
    DPOINT from;
    DPOINT point;
    double distance;
    int unit;
    int mode;
    DPOINT expected;
  } cases[] = {
      {"3-4-5 direction", {10, 10}, {13, 14}, 10.0, eUnitMetre, 0, {16, 18}},
      {"shorter than before", {10, 10}, {13, 14}, 2.5, eUnitMetre, 1, {11.5, 12}},
      {"kilometres", {0, 0}, {0, -1}, 2.0, eUnitKilometre, 0, {0, -2000}},
      {"negative distance", {0, 0}, {1, 0}, -2.0, eUnitMetre, 0, {-2, 0}},
      {"coincident, mode 0: +y", {5, 5}, {5, 5}, 3.0, eUnitMetre, 0, {5, 8}},
      {"coincident, mode 1: +x", {5, 5}, {5, 5}, 3.0, eUnitMetre, 1, {8, 5}},
      {"zero distance", {5, 5}, {9, 9}, 0.0, eUnitMetre, 0, {5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The move overwrites its point argument, so it works on a copy of the constant case.
    DPOINT point = c.point;
    ASSERT_TRUE(converter.MovePointToDistance(&c.from, &point, c.distance, c.unit,
                                              converter.GetDistanceContext(), 0, c.mode));
    EXPECT_NEAR(point.x, c.expected.x, 1e-9);
    EXPECT_NEAR(point.y, c.expected.y, 1e-9);
  }
}

// The coincident moves run along real axes; on a y-down table a move
// towards positive real y lowers table y.
TEST(CartesianMove, CoincidentMovesFollowRealAxesInBothOrientations) {
  for (bool yDown : {false, true}) {
    SCOPED_TRACE(yDown ? "y down" : "y up");
    CartesianConverter converter(yDown ? YDownFrame() : LinearFrame());
    LPOINT start{5, 5};
    DPOINT from;
    ASSERT_TRUE(converter.TableToReal(&start, &from, 1));
    DPOINT alongY = from;
    DPOINT alongX = from;
    ASSERT_TRUE(converter.MovePointToDistance(&from, &alongY, 3.0, eUnitMetre, 0, 0, 0));
    ASSERT_TRUE(converter.MovePointToDistance(&from, &alongX, 3.0, eUnitMetre, 0, 0, 1));
    LPOINT y = ToTable(&converter, alongY);
    LPOINT x = ToTable(&converter, alongX);
    EXPECT_EQ(y.x, 5);
    // With y down, table y 5 is real y -5; moving 3 m up gives -2, which is table y 2. With y up
    // the same move gives 8.
    EXPECT_EQ(y.y, yDown ? 2 : 8);
    EXPECT_EQ(x.x, 8);
    EXPECT_EQ(x.y, 5);
  }
}

TEST(CartesianMove, RefusesNonFiniteInput) {
  CartesianConverter converter(LinearFrame());
  DPOINT from{0, 0};
  DPOINT point{1, 1};
  EXPECT_FALSE(converter.MovePointToDistance(&from, &point, std::nan(""), eUnitMetre, 0, 0, 0));
  // A refused move must leave the caller's point as it was.
  EXPECT_EQ(point.x, 1.0);
  EXPECT_FALSE(converter.MovePointToDistance(nullptr, &point, 1.0, eUnitMetre, 0, 0, 0));
}

TEST(OutputLocations, AreRealMetresTaggedWithTheirWriter) {
  MemTable table(Frame(0.001, 1000.0, 2000.0));
  table.SetCoordSys(eCoordKindCartesian, 2056, "EPSG:2056");
  CoordConverter* converter = nullptr;
  ASSERT_TRUE(table.GetCoordConverter(&converter));
  LPOINT point{500000, 250000};
  DPOINT location;
  COORDBLOCK info;
  // Filled with junk first, so the zero check on the reserved bytes below proves that the writer
  // sets them and does not merely leave what was there.
  std::memset(&info, 0xAB, sizeof info);
  ASSERT_TRUE(converter->ToOutputPoint(&point, &location, 1, &info));
  // 1000 + 500000 * 0.001 = 1500 and 2000 + 250000 * 0.001 = 2250.
  EXPECT_NEAR(location.x, 1500.0, 1e-9);
  EXPECT_NEAR(location.y, 2250.0, 1e-9);
  CoordInfoRecord record = ReadCoordInfo(info);
  EXPECT_EQ(record.magic, kCoordInfoMagic);
  EXPECT_EQ(record.version, kCoordInfoVersion);
  EXPECT_EQ(record.kind, eCoordKindCartesian);
  EXPECT_EQ(record.writerId, table.converter().writerId());
  EXPECT_EQ(record.crsCode, 2056u);
  for (unsigned char byte : record.reserved) EXPECT_EQ(byte, 0);
  LPOINT back{0, 0};
  ASSERT_TRUE(converter->FromOutputPoint(&location, &back, 1, &info));
  EXPECT_EQ(back.x, 500000);
  EXPECT_EQ(back.y, 250000);
}

// A location written by one table reads in another whose origin, resolution
// and orientation differ: both share the metric plane.
TEST(OutputLocations, ReadAcrossTablesWithOtherOrigins) {
  MemTable streets(Frame(0.001, 1000.0, 2000.0));
  MemTable regions(Frame(1.0, 0.0, 3000.0, true));  // y down from real y 3000
  CoordConverter* streetConverter = nullptr;
  CoordConverter* regionConverter = nullptr;
  ASSERT_TRUE(streets.GetCoordConverter(&streetConverter));
  ASSERT_TRUE(regions.GetCoordConverter(&regionConverter));

  LPOINT street{500000, 250000};  // real (1500, 2250)
  DPOINT location;
  COORDBLOCK info;
  ASSERT_TRUE(streetConverter->ToOutputPoint(&street, &location, 1, &info));
  LPOINT inRegions{0, 0};
  ASSERT_TRUE(regionConverter->FromOutputPoint(&location, &inRegions, 1, &info));
  EXPECT_EQ(inRegions.x, 1500);
  EXPECT_EQ(inRegions.y, 750);  // 3000 - 2250

  // The way back reuses location and info, so the street table now reads a record written by the
  // region table. The values here are whole in both resolutions, so the trip through the one-metre
  // table loses nothing.
  ASSERT_TRUE(regionConverter->ToOutputPoint(&inRegions, &location, 1, &info));
  LPOINT back{0, 0};
  ASSERT_TRUE(streetConverter->FromOutputPoint(&location, &back, 1, &info));
  EXPECT_EQ(back.x, 500000);
  EXPECT_EQ(back.y, 250000);
}

TEST(OutputLocations, AnAllZeroOrMissingRecordIsTheReadersOwn) {
  MemTable streets(Frame(0.001, 1000.0, 2000.0));
  CoordConverter* converter = nullptr;
  ASSERT_TRUE(streets.GetCoordConverter(&converter));
  COORDBLOCK zero;
  std::memset(&zero, 0, sizeof zero);
  // Read in the table's own frame, (1000.5 - 1000) / 0.001 = 500 and (2000.25 - 2000) / 0.001 =
  // 250.
  DPOINT location{1000.5, 2000.25};
  LPOINT point{0, 0};
  ASSERT_TRUE(converter->FromOutputPoint(&location, &point, 1, &zero));
  EXPECT_EQ(point.x, 500);
  EXPECT_EQ(point.y, 250);
  // Cleared so that the read without a record cannot pass on the values left by the one before.
  point = LPOINT{0, 0};
  ASSERT_TRUE(converter->FromOutputPoint(&location, &point, 1, nullptr));
  EXPECT_EQ(point.x, 500);
}

TEST(OutputLocations, RefuseRecordsTheyCannotRead) {
  MemTable writer(LinearFrame());
  MemTable reader(LinearFrame());
  writer.SetCoordSys(eCoordKindCartesian, 2056, "EPSG:2056");
  reader.SetCoordSys(eCoordKindCartesian, 26912, "EPSG:26912");
  LPOINT point{1, 2};
  DPOINT location;
  COORDBLOCK info;
  ASSERT_TRUE(writer.converter().ToOutputPoint(&point, &location, 1, &info));

  LPOINT out{-1, -1};
  EXPECT_FALSE(reader.converter().FromOutputPoint(&location, &out, 1, &info));  // CRS differs
  // A code of 0 on either side stands for an unknown system and does not count as a conflict. The
  // reader keeps it for the rest of the test, so the refusals below cannot come from differing
  // systems.
  reader.SetCoordSys(eCoordKindCartesian, 0, "unknown");
  EXPECT_TRUE(reader.converter().FromOutputPoint(&location, &out, 1, &info));  // one unknown
  EXPECT_EQ(out.y, 2);

  // Each altered record starts again from the accepted one, so exactly one field is wrong at a
  // time and each check has to refuse by itself.
  CoordInfoRecord record = ReadCoordInfo(info);
  COORDBLOCK changed;
  record.kind = 2;  // a kind this reader does not know
  WriteCoordInfo(record, &changed);
  EXPECT_FALSE(reader.converter().FromOutputPoint(&location, &out, 1, &changed));
  record = ReadCoordInfo(info);
  record.magic ^= 1u;
  WriteCoordInfo(record, &changed);
  EXPECT_FALSE(reader.converter().FromOutputPoint(&location, &out, 1, &changed));
  record = ReadCoordInfo(info);
  record.version = 99;
  WriteCoordInfo(record, &changed);
  EXPECT_FALSE(reader.converter().FromOutputPoint(&location, &out, 1, &changed));
}

TEST(OutputLocations, ConvertSeveralPointsWithOneRecordEach) {
  CartesianConverter converter(Frame(2.0, 10.0, 10.0));
  LPOINT points[2] = {{1, 1}, {-3, 4}};
  DPOINT locations[2];
  COORDBLOCK infos[2];
  // The info array must be as long as the point array, since each point gets its own record. The
  // second point is the one checked, because an error in stepping through the arrays would not
  // show in the first: 10 - 3 * 2 = 4 and 10 + 4 * 2 = 18.
  ASSERT_TRUE(converter.ToOutputPoint(points, locations, 2, infos));
  EXPECT_EQ(locations[1].x, 4.0);
  EXPECT_EQ(locations[1].y, 18.0);
  EXPECT_EQ(ReadCoordInfo(infos[1]).writerId, converter.writerId());
  LPOINT back[2];
  ASSERT_TRUE(converter.FromOutputPoint(locations, back, 2, infos));
  EXPECT_EQ(back[1].x, -3);
  EXPECT_EQ(back[1].y, 4);
}

TEST(CartesianFrames, InvalidFramesFallBackToTheDefault) {
  // Zero, negative, NaN and infinite resolutions are refused, as none of them can scale table
  // units to metres and back.
  for (double resolution : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
    SCOPED_TRACE(resolution);
    EXPECT_FALSE(IsValidFrame(Frame(resolution, 0, 0)));
    CartesianConverter converter(Frame(resolution, 5, 5));
    EXPECT_EQ(converter.frame().resolution, 0.001);
    // The origin of 5 is dropped as well: an invalid resolution replaces the frame's origin too,
    // not just the resolution.
    EXPECT_EQ(converter.frame().origin.x, 0.0);
  }
}
