// Placing house numbers by the address points of a prepared table: small
// streets in longitude and latitude at 47° N (1e-4° of longitude is 7.6 m,
// 5e-5° of latitude 5.6 m; eastward streets have their odd numbers north,
// on the left), worked out by hand in the comments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gdal.h>

#include "geofind/prepare/Prepare.h"
#include "geofind/session/Locator.h"
#include "geofind/session/ReverseTypes.h"
#include "geofind/session/StreetPoints.h"
#include "memhost/MemTable.h"
#include "tests/fixtures/TestFiles.h"

namespace prepare {
namespace {

constexpr double kNorth = 47.00005, kSouth = 46.99995;

struct House {
  double lon, lat;
  const char* number;
  const char* street;
  const char* city = "Town";
};

class Prepared {
 public:
  Prepared(const std::string& streets, const std::vector<House>& houses) {
    std::string csv = "LON,LAT,NUMBER,STREET,CITY,POSTCODE\n";
    for (const House& h : houses) {
      csv += std::to_string(h.lon) + "," + std::to_string(h.lat) + "," + h.number + "," +
             h.street + "," + h.city + ",1000\n";
    }
    PrepareOptions options;
    options.sources.streets.path = folder_.Write("streets.csv", "NAME,WKT\n" + streets);
    options.sources.addresses.push_back({folder_.Write("addresses.csv", csv), ""});
    options.sources.crs = "EPSG:4326";
    options.output = folder_.PathOf("town.gpkg");
    summary = RunPrepare(options);
    path = options.output;
  }
  geocoder::Locator Open(bool addresses = true, geocoder::Settings settings = {}) const {
    geocoder::Sources sources;
    sources.table = path;
    sources.findAddresses = addresses;
    return geocoder::Locator(sources, settings);
  }

  PrepareSummary summary;
  std::string path;

 private:
  fixture::TempFolder folder_;
};

geocoder::FindResult Find(geocoder::Locator& locator, const std::string& text) {
  geocoder::FindRequest request;
  request.text = text;
  return locator.Find(request);
}

// The statuses, schemes and ranges of a prepared table, read back through a
// session on its layers.
std::vector<std::string> Column(const std::string& path, const char* layer, const char* field) {
  geocoder::Sources sources;
  sources.table = path;
  sources.tableLayer.layer = layer;
  sources.findAddresses = false;
  geocoder::Locator locator(sources);
  const gis::LoadedLayer& table = locator.table();
  std::vector<std::string> values;
  const int32_t column = table.table->FindColumn(field);
  for (uint32_t row = 0; column > 0 && row < table.table->RowCount(); ++row) {
    const char* text = table.table->GetText(row, static_cast<uint32_t>(column));
    int64_t number = 0;
    if (text == nullptr && table.table->GetInteger(row, static_cast<uint32_t>(column), &number)) {
      values.push_back(std::to_string(number));
      continue;
    }
    values.emplace_back(text != nullptr ? text : "");
  }
  return values;
}

const std::string kMainStreet = "\"Main Street\",\"LINESTRING (10.0 47.0, 10.002 47.0)\"\n";
// Odd numbers north, unevenly spaced: 1 and 9 are 15 m apart, 9 and 11 45 m.
const std::vector<House> kMainHouses = {
    {10.0001, kNorth, "1", "Main Street"},   {10.0003, kNorth, "9", "Main Street"},
    {10.0009, kNorth, "11", "Main Street"},  {10.0011, kNorth, "13", "Main Street"},
    {10.0001, kSouth, "2", "Main Street"},   {10.0005, kSouth, "4", "Main Street"},
    {10.0009, kSouth, "16", "Main Street"},  {10.0010, kSouth, "16a", "Main Street"},
    {10.0013, kSouth, "18", "Main Street"}};

TEST(HousePlacement, BetweenNeighboursInProportionToTheNumbers) {
  const Prepared table(kMainStreet, kMainHouses);
  geocoder::Locator locator = table.Open();
  struct Case {
    const char* text;
    double lon, lat;
    const char* between;  // the reason's start; null: the ranges placed it
  };
  const Case cases[] = {
      // 5 is halfway from 1 to 9, 3 a quarter of the way; both at the
      // neighbours' distance north of the line.
      {"5 Main Street", 10.0002, kNorth, "placed between the address points 1 and 9 of Main Street"},
      {"3 Main Street", 10.00015, kNorth, "placed between the address points 1 and 9 of Main Street"},
      {"10 Main Street", 10.0007, kSouth, "placed between the address points 4 and 16 of Main Street"},
      {"15 Main Street", 0, 0, nullptr},  // beyond the last odd point
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const geocoder::FindResult r = Find(locator, c.text);
    ASSERT_TRUE(r.found);
    if (c.between == nullptr) {
      EXPECT_EQ(r.reason.find("placed between"), std::string::npos) << r.reason;
      EXPECT_EQ(r.source, geocoder::PointSource::kInterpolated);
      continue;
    }
    EXPECT_EQ(r.precision, geocoder::Precision::kInterpolated);
    EXPECT_EQ(r.reason.rfind(c.between, 0), 0u) << r.reason;
    EXPECT_NEAR(r.point->x, c.lon, 2e-7);
    EXPECT_NEAR(r.point->y, c.lat, 2e-7);
  }
}

TEST(HousePlacement, SuffixFallsBackToTheNearestExistingOne) {
  const Prepared table(kMainStreet, kMainHouses);
  geocoder::Locator locator = table.Open();
  struct Case {
    const char* text;
    double lon;
    bool close;
    const char* reason;
  };
  const Case cases[] = {
      {"16a Main Street", 10.0010, false, "answered by the house's own address point; "},
      {"16c Main Street", 10.0010, true,
       "answered by the address point of 16a, the nearest existing suffix of 16c (close); "},
      {"16b Main Street", 10.0010, true,
       "answered by the address point of 16a, the nearest existing suffix of 16b (close); "},
      {"16 Main Street", 10.0009, false, "answered by the house's own address point; "},
      {"18c Main Street", 10.0013, true,
       "answered by the house's own address point (of the number without its suffix); "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const geocoder::FindResult r = Find(locator, c.text);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.precision, geocoder::Precision::kAddressPoint);
    EXPECT_EQ(r.close, c.close);
    EXPECT_EQ(r.reason.rfind(c.reason, 0), 0u) << r.reason;
    EXPECT_NEAR(r.point->x, c.lon, 1e-9);
    EXPECT_NEAR(r.point->y, kSouth, 1e-9);
  }
}

// Long Lane: 1 2 _ 4 5 east along its south side, 6 7 _ 9 10 back west
// along the north. Mill Row: both sides hold one stretch of numbers.
const std::string kSchemeStreets = kMainStreet +
                                   "\"Long Lane\",\"LINESTRING (10.0 47.001, 10.002 47.001)\"\n"
                                   "\"Mill Row\",\"LINESTRING (10.0 47.002, 10.002 47.002)\"\n";
std::vector<House> SchemeHouses() {
  std::vector<House> houses = kMainHouses;
  const double lane = 0.001, row = 0.002;
  for (const House& h : std::vector<House>{{10.0002, kSouth + lane, "1", "Long Lane"},
                                           {10.0004, kSouth + lane, "2", "Long Lane"},
                                           {10.0008, kSouth + lane, "4", "Long Lane"},
                                           {10.0010, kSouth + lane, "5", "Long Lane"},
                                           {10.0010, kNorth + lane, "6", "Long Lane"},
                                           {10.0008, kNorth + lane, "7", "Long Lane"},
                                           {10.0004, kNorth + lane, "9", "Long Lane"},
                                           {10.0002, kNorth + lane, "10", "Long Lane"},
                                           {10.0002, kNorth + row, "1", "Mill Row"},
                                           {10.0004, kNorth + row, "2", "Mill Row"},
                                           {10.0008, kNorth + row, "5", "Mill Row"},
                                           {10.0010, kNorth + row, "6", "Mill Row"},
                                           {10.0002, kSouth + row, "3", "Mill Row"},
                                           {10.0006, kSouth + row, "4", "Mill Row"},
                                           {10.0010, kSouth + row, "7", "Mill Row"},
                                           {10.0012, kSouth + row, "8", "Mill Row"}}) {
    houses.push_back(h);
  }
  return houses;
}

TEST(HousePlacement, NumberingSchemesAreReadAndKeepEveryPoint) {
  const std::string& streets = kSchemeStreets;
  const std::vector<House> houses = SchemeHouses();
  const double lane = 0.001;
  const Prepared table(streets, houses);
  EXPECT_EQ(table.summary.counts.consecutiveStreets, 1u);
  EXPECT_EQ(table.summary.counts.mixedStreets, 1u);
  EXPECT_EQ(table.summary.counts.otherParity, 0u);
  for (const std::string& status : Column(table.path, "addresses", "STATUS")) {
    EXPECT_EQ(status, "matched");
  }
  const std::vector<std::string> names = Column(table.path, "streets", "NAME");
  const std::vector<std::string> schemes = Column(table.path, "streets", "SCHEME");
  ASSERT_EQ(names.size(), schemes.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(schemes[i], names[i] == "Long Lane" ? "consecutive"
                          : names[i] == "Mill Row" ? "mixed"
                                                   : "odd-even");
  }
  // 3 lies between 2 and 4 on the south side, 8 between 7 and 9 on the
  // north: the neighbours of a consecutive street are the numbers next
  // to it on its side, whatever their parity.
  geocoder::Locator locator = table.Open();
  struct Case {
    const char* text;
    double lat;
  };
  for (const Case& c : {Case{"3 Long Lane", kSouth + lane}, Case{"8 Long Lane", kNorth + lane}}) {
    SCOPED_TRACE(c.text);
    const geocoder::FindResult r = Find(locator, c.text);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.precision, geocoder::Precision::kInterpolated) << r.reason;
    EXPECT_NEAR(r.point->x, 10.0006, 2e-7);
    EXPECT_NEAR(r.point->y, c.lat, 2e-7);
  }
}

TEST(HousePlacement, RangesOfStreetsNotNumberedOddEvenSpanTheirOwnSidesNumbers) {
  // A range accepts only numbers of its ends' parity, so each side takes the
  // lowest to the highest number of one of its parities. Long Lane (1 2 4 5
  // south, running east; 10 9 7 6 north): 1-5 south, 10-6 north; one number
  // further out (0-4, 11-5) could be another segment's house. Mill Row
  // (3 4 7 8 south, 1 2 5 6 north): the sides' stretches overlap, so each
  // parity choice lets one side accept a number of the other; of those, the
  // sides take different parities, so that every number the component
  // accepts is accepted by one side only: 3-7 south, 2-6 north.
  const Prepared table(kSchemeStreets, SchemeHouses());
  const std::vector<std::string> names = Column(table.path, "streets", "NAME");
  std::map<std::string, std::string> ranges;
  for (const char* field : {"RFROM", "RTO", "LFROM", "LTO"}) {
    const std::vector<std::string> values = Column(table.path, "streets", field);
    ASSERT_EQ(values.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) ranges[names[i]] += values[i] + " ";
  }
  EXPECT_EQ(ranges["Long Lane"], "1 5 10 6 ");
  EXPECT_EQ(ranges["Mill Row"], "3 7 2 6 ");
}

TEST(HousePlacement, ParityFallbacksReadTheStreetsScheme) {
  // Without the points, by the ranges above, at the default inset of 15 %
  // and the measured offset of 5.56 m (5e-5 degrees of latitude). A number
  // of the side's parity is the component's exact find; one of the other
  // parity that its side's range spans is placed there by the session.
  const Prepared table(kSchemeStreets, SchemeHouses());
  geocoder::Locator locator = table.Open(false);
  const double south = 47.001 - 5e-5, north = 47.001 + 5e-5;
  struct Case {
    const char* text;
    double lat;          // the side it is placed on
    double lon;          // worked by hand; 0: not checked
    const char* scheme;  // the session's scheme-side placement; null: exact
  };
  const Case cases[] = {
      // Long Lane: no number lands across the street.
      {"Long Lane 1", south, 0, nullptr},
      {"Long Lane 5", south, 0, nullptr},
      {"Long Lane 6", north, 0, nullptr},
      {"Long Lane 10", north, 0, nullptr},
      // 4 lies in 1-5 south: 15 + 3 x 70 / 4 = 67.5 % along from the west.
      {"Long Lane 4", south, 10.00135, "consecutive"},
      {"Long Lane 2", south, 0, "consecutive"},
      // 7 lies in 10-6 north, which starts at the west end: 15 + 3 x 70 / 4.
      {"Long Lane 7", north, 10.00135, "consecutive"},
      {"Long Lane 9", north, 0, "consecutive"},
      // Mill Row: the numbers the ranges can tell apart (4 and 5 they
      // cannot: each lies in both, 4 accepted north, 5 south).
      {"Mill Row 3", south + 0.001, 0, nullptr},
      {"Mill Row 7", south + 0.001, 0, nullptr},
      {"Mill Row 2", north + 0.001, 0, nullptr},
      {"Mill Row 6", north + 0.001, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const geocoder::FindResult r = Find(locator, c.text);
    ASSERT_TRUE(r.found);
    ASSERT_TRUE(r.point);
    EXPECT_NEAR(r.point->y, c.lat, 2e-7);
    if (c.lon != 0) {
      EXPECT_NEAR(r.point->x, c.lon, 2e-7);
    }
    if (c.scheme == nullptr) {
      EXPECT_TRUE(r.corrections.empty()) << r.reason;
      EXPECT_NE(r.reason.find("lies in a range of the matched segment with its parity"),
                std::string::npos)
          << r.reason;
      continue;
    }
    EXPECT_EQ(r.code, 1) << r.reason;
    ASSERT_EQ(r.corrections.size(), 1u);
    EXPECT_EQ(r.corrections[0].kind, geocoder::CorrectionKind::kSchemeSide);
    EXPECT_EQ(r.corrections[0].after, c.scheme);
    EXPECT_NE(r.reason.find("numbered \"" + std::string(c.scheme) + "\""), std::string::npos)
        << r.reason;
    EXPECT_EQ(r.reason.find("with its parity"), std::string::npos) << r.reason;
  }
  // Main Street is odd-even: 10 between 4 and 16 keeps its parity's range.
  const geocoder::FindResult even = Find(locator, "Main Street 10");
  ASSERT_TRUE(even.found);
  EXPECT_TRUE(even.corrections.empty());
}

TEST(HousePlacement, AcrossTheStreetTakesTheOffsetMeasuredOnThatSide) {
  // Main Street's odd houses stand 5.56 m north (left), its even ones
  // 11.12 m south (right); Park Road has odd houses north only. Measured:
  // left 5.56, right 11.12, all 5.56 (8 of the 12 points).
  const std::string streets =
      kMainStreet + "\"Park Road\",\"LINESTRING (10.0 47.001, 10.002 47.001)\"\n";
  std::vector<House> houses;
  for (const char* n : {"1", "3", "5", "7"}) {
    const double lon = 10.0001 + 0.0002 * (std::atoi(n) / 2);
    houses.push_back({lon, kNorth, n, "Main Street"});
    houses.push_back({lon, kNorth + 0.001, n, "Park Road"});
  }
  for (const char* n : {"2", "4", "6", "8"}) {
    houses.push_back({10.0001 + 0.0002 * (std::atoi(n) / 2 - 1), 46.9999, n, "Main Street"});
  }
  const Prepared table(streets, houses);
  // prepare numbers both sides; Park Road's south side is made empty, as a
  // block along a park.
  {
    GDALDatasetH dataset = GDALOpenEx(table.path.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE,
                                      nullptr, nullptr, nullptr);
    ASSERT_NE(dataset, nullptr);
    GDALDatasetExecuteSQL(dataset, "UPDATE streets SET RFROM = 0, RTO = 0 WHERE NAME = 'Park Road'",
                          nullptr, nullptr);
    GDALClose(dataset);
  }
  EXPECT_NEAR(table.summary.offsets.left, 5.56, 0.01);
  EXPECT_NEAR(table.summary.offsets.right, 11.12, 0.01);
  EXPECT_NEAR(table.summary.offsets.all, 5.56, 0.01);
  geocoder::Locator locator = table.Open(false);
  // 4 goes across the street from 3: as far south of the line as the
  // right side's houses stand, twice 3's distance north.
  const geocoder::FindResult three = Find(locator, "Park Road 3");
  const geocoder::FindResult four = Find(locator, "Park Road 4");
  ASSERT_TRUE(three.found && three.point);
  ASSERT_TRUE(four.found && four.point);
  ASSERT_FALSE(four.corrections.empty());
  EXPECT_EQ(four.corrections[0].kind, geocoder::CorrectionKind::kOtherSide);
  EXPECT_NEAR(three.point->y - 47.001, 0.00005, 2e-7);
  EXPECT_NEAR(four.point->x, three.point->x, 2e-7);
  EXPECT_NEAR(47.001 - four.point->y, 0.0001, 2e-7);
  // With an offset set, both sides take it.
  geocoder::Settings ten;
  ten.offset = 10.0;
  geocoder::Locator set = table.Open(false, ten);
  const geocoder::FindResult threeSet = Find(set, "Park Road 3");
  const geocoder::FindResult fourSet = Find(set, "Park Road 4");
  ASSERT_TRUE(threeSet.point && fourSet.point);
  EXPECT_NEAR((threeSet.point->y - 47.001) + (fourSet.point->y - 47.001), 0.0, 2e-7);
}

TEST(HousePlacement, AnAddressPointBeatsAnotherSegmentsRange) {
  // Grace Avenue in two pieces 1.5 km apart: the west one numbered 36-44
  // (its range reaches down past 34), the east one 31-35 with 34 among its
  // odd numbers. 34 is the east one's point, not a place on the west range.
  const std::string streets =
      "\"Grace Avenue\",\"LINESTRING (10.01 47.0, 10.012 47.0)\"\n"
      "\"Grace Avenue\",\"LINESTRING (10.03 47.0, 10.032 47.0)\"\n";
  const Prepared table(streets, {{10.0102, kSouth, "36", "Grace Avenue"},
                                 {10.0106, kSouth, "38", "Grace Avenue"},
                                 {10.0110, kSouth, "40", "Grace Avenue"},
                                 {10.0114, kSouth, "44", "Grace Avenue"},
                                 {10.0302, kSouth, "31", "Grace Avenue"},
                                 {10.0306, kSouth, "33", "Grace Avenue"},
                                 {10.0308, kSouth, "34", "Grace Avenue"},
                                 {10.0310, kSouth, "35", "Grace Avenue"}});
  geocoder::Locator withoutPoints = table.Open(false);
  const geocoder::FindResult range = Find(withoutPoints, "34 Grace Avenue");
  ASSERT_TRUE(range.found);
  ASSERT_LT(range.point->x, 10.02);  // the west range holds it
  geocoder::Locator locator = table.Open();
  const geocoder::FindResult r = Find(locator, "34 Grace Avenue");
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r.precision, geocoder::Precision::kAddressPoint);
  EXPECT_NEAR(r.point->x, 10.0308, 1e-9);
  EXPECT_NEAR(r.point->y, kSouth, 1e-9);
}

TEST(HousePlacement, OneEndedSegmentKeepsItsPointAtItsEnd) {
  // Ridge Road runs east 760 m, cut at 150 m by Cross Street. The first
  // segment holds 90-96 on its south side, the second only 100, 15 m
  // before its east end: its numbers rise eastward (its lower neighbour
  // lies west) and reach no further than 100, so a range without the
  // points still puts 100 near its house, not 600 m west of it.
  const std::string streets =
      "\"Ridge Road\",\"LINESTRING (10.05 47.0, 10.052 47.0, 10.06 47.0)\"\n"
      "\"Cross Street\",\"LINESTRING (10.052 46.999, 10.052 47.0, 10.052 47.001)\"\n";
  const Prepared table(streets, {{10.0503, kSouth, "90", "Ridge Road"},
                                 {10.0507, kSouth, "92", "Ridge Road"},
                                 {10.0511, kSouth, "94", "Ridge Road"},
                                 {10.0515, kSouth, "96", "Ridge Road"},
                                 {10.0598, kSouth, "100", "Ridge Road"}});
  geocoder::Locator locator = table.Open(false);
  const geocoder::FindResult r = Find(locator, "100 Ridge Road");
  ASSERT_TRUE(r.found);
  ASSERT_TRUE(r.row);
  const auto& fields = r.row->fields;
  const int64_t from = std::get<int64_t>(fields[1].second), to = std::get<int64_t>(fields[2].second);
  EXPECT_LT(from, to);
  EXPECT_EQ(to, 100);
  // 100 m at 47° N is about 0.0013° of longitude.
  EXPECT_LT(std::fabs(r.point->x - 10.0598), 0.0013) << r.point->x;
}

TEST(HousePlacement, ReverseAtEveryPointGivesItsOwnAddressAndBetweenThemTheirNeighbours) {
  const Prepared table(kMainStreet, kMainHouses);
  geocoder::Settings settings;
  settings.numberAfterName = false;
  geocoder::Locator locator = table.Open(true, settings);
  for (const House& h : kMainHouses) {
    SCOPED_TRACE(h.number);
    geocoder::ReverseRequest request;
    request.x = h.lon;
    request.y = h.lat;
    const geocoder::ReverseResult r = locator.Reverse(request);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.method, "addressPoint");
    EXPECT_EQ(r.best.number, h.number);
    EXPECT_EQ(r.best.street, "Main Street");
  }
  // Halfway from 1 to 9 on the north side, with no point within a metre:
  // 5, between those two; across the street between 4 and 16, 10.
  struct Case {
    double lon, lat;
    const char* number;
    const char* lower;
    const char* higher;
  };
  for (const Case& c : {Case{10.0002, kNorth, "5", "1", "9"}, Case{10.0007, kSouth, "10", "4", "16"}}) {
    SCOPED_TRACE(c.number);
    geocoder::ReverseRequest request;
    request.x = c.lon;
    request.y = c.lat;
    request.addressPointDistance = 1.0;
    const geocoder::ReverseResult r = locator.Reverse(request);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.method, "interpolated");
    EXPECT_EQ(r.best.number, c.number);
    ASSERT_TRUE(r.between);
    EXPECT_EQ(r.between->first, c.lower);
    EXPECT_EQ(r.between->second, c.higher);
  }
}

// Two eastward streets 55.6 m apart: Main Street's houses north of it and
// south, Back Lane's (written "Back Ln" by its points) south of its western
// segment, every house 16.7 m off its street.
const std::string kTwoStreets =
    "\"Main Street\",\"LINESTRING (10.0 47.0, 10.002 47.0)\"\n"
    "\"Back Lane\",\"LINESTRING (10.0 47.0005, 10.0015 47.0005)\"\n"
    "\"Back Lane\",\"LINESTRING (10.0015 47.0005, 10.003 47.0005)\"\n";
const std::vector<House> kTwoStreetsHouses = {
    {10.0006, 47.00015, "1", "Main Street"}, {10.0010, 47.00015, "5", "Main Street"},
    {10.0012, 47.00015, "9", "Main Street"}, {10.0016, 47.00015, "11", "Main Street"},
    {10.0006, 46.99985, "2", "Main Street"}, {10.0010, 46.99985, "4", "Main Street"},
    {10.0014, 46.99985, "8", "Main Street"}, {10.0018, 46.99985, "40", "Main Street"},
    {10.0009, 47.00035, "6", "Back Ln"},     {10.0011, 47.00035, "8", "Back Ln"},
    {10.0013, 47.00035, "10", "Back Ln"}};

TEST(HousePlacement, ReverseAnswersWithTheStreetWhoseHousesSurroundThePoint) {
  const Prepared table(kTwoStreets, kTwoStreetsHouses);
  geocoder::Settings settings;
  settings.numberAfterName = false;
  geocoder::Locator locator = table.Open(true, settings);
  struct Case {
    const char* what;
    double lon, lat;
    const char* street;
    const char* number;
    const char* method;
    const char* lower;  // `between`; null: none
    const char* higher;
  };
  const Case cases[] = {
      // 12.6 m from Main Street 5 and 9, halfway, 12.2 m from Back Lane 8;
      // 26.7 m from Main Street, 28.9 m from Back Lane. Main Street weighs
      // 26.7 + 12.6 (its nearest house) + 0.5 x 9.9 (the way from 5 to 9
      // grows by 9.9 m through the point) = 44.2, Back Lane 28.9 + 12.2 +
      // 0.5 x 16.5 (from 6 to 8) = 49.4.
      {"among Main Street's houses, a Back Lane house nearer", 10.0011, 47.00024, "Main Street",
       "7", "interpolated", "5", "9"},
      {"a house's own point", 10.0011, 47.00035, "Back Ln", "8", "addressPoint", nullptr, nullptr},
      {"1.1 m from a house", 10.0011, 47.00034, "Back Ln", "8", "addressPoint", nullptr, nullptr},
      // 15.2 m from 4, halfway to 8: the numbers are close, so in proportion.
      {"between near numbers", 10.0012, 46.99985, "Main Street", "6", "interpolated", "4", "8"},
      // 7.6 m from 8, a quarter of the way to 40: no proportion, the house.
      {"between numbers far apart", 10.0015, 46.99985, "Main Street", "8", "addressPoint",
       nullptr, nullptr},
      // Between Back Ln 6 and 8, three quarters of the way (3.8 m from 8):
      // the street as they write it.
      {"between points written otherwise", 10.00105, 47.00035, "Back Ln", "8", "interpolated",
       "6", "8"},
      // 11.1 m north of Back Lane's eastern segment, which has no houses and
      // no range: the street's nearest house, 53.3 m off.
      {"a segment without houses", 10.0019, 47.0006, "Back Ln", "10", "nearestPoint", nullptr,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    geocoder::ReverseRequest request;
    request.x = c.lon;
    request.y = c.lat;
    const geocoder::ReverseResult r = locator.Reverse(request);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.best.street, c.street);
    EXPECT_EQ(r.best.number, c.number);
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.addressPoint.has_value(), std::string(c.method) != "interpolated");
    if (c.lower == nullptr) {
      EXPECT_FALSE(r.between);
      continue;
    }
    ASSERT_TRUE(r.between);
    EXPECT_EQ(r.between->first, c.lower);
    EXPECT_EQ(r.between->second, c.higher);
  }
}

TEST(HousePlacement, PointsThatWriteTheirTownTwoWaysStillPlaceANumberWithoutAPlace) {
  // Main Street's odd side names its town three ways; a second Main Street
  // 15 km east in Other has 1 and 5 of its own.
  const std::string streets =
      kMainStreet + "\"Main Street\",\"LINESTRING (10.2 47.0, 10.202 47.0)\"\n";
  const std::vector<House> houses = {
      {10.0001, kNorth, "1", "Main Street", "Town"},
      {10.0003, kNorth, "5", "Main Street", "Town City"},
      {10.0005, kNorth, "9", "Main Street", ""}};
  std::vector<House> twoTowns = houses;
  twoTowns.push_back({10.2001, kNorth, "1", "Main Street", "Other"});
  twoTowns.push_back({10.2003, kNorth, "5", "Main Street", "Other"});
  for (const bool second : {false, true}) {
    SCOPED_TRACE(second ? "two towns" : "one town");
    const Prepared table(streets, second ? twoTowns : houses);
    geocoder::Locator locator = table.Open();
    const geocoder::StreetPoints points(*locator.addressPoints(), locator.table(), 1, {});
    geocoder::StreetPoints::Query query;
    query.street = "Main Street";
    query.number = geocoder::NumberParts{3, ""};
    const std::optional<geocoder::StreetPoints::Between> between = points.Interpolate(query, 100.0);
    if (second) {
      // Town's points put 3 at 10.0002, Other's 15 km away: no answer.
      EXPECT_FALSE(between);
      continue;
    }
    // Halfway from 1 (Town) to 5 (Town City).
    ASSERT_TRUE(between);
    EXPECT_EQ(locator.addressPoints()->Record(between->lower->row).number, "1");
    EXPECT_EQ(locator.addressPoints()->Record(between->higher->row).number, "5");
    EXPECT_NEAR(between->at.x, 10.0002, 2e-7);
    EXPECT_NEAR(between->at.y, kNorth, 2e-7);
  }
}

TEST(HousePlacement, MeasuredOffsetIsTheTablesUnlessASettingGivesOne) {
  // Every point stands 5e-5° of latitude (5.56 m) off Main Street.
  const Prepared table(kMainStreet, kMainHouses);
  EXPECT_NEAR(table.summary.offsets.all, 5.56, 0.01);
  EXPECT_NEAR(table.Open().settings().offset * 1.0, 5.56, 0.01);
  geocoder::Settings onTheLine;
  onTheLine.offset = 0.0;
  EXPECT_EQ(table.Open(true, onTheLine).settings().offset, 0.0);
}

}  // namespace
}  // namespace prepare
