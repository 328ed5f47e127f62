// Typed addresses on the bundled data: each way of typing finds the street
// a literal find of the table's own spelling finds, at the same point, with
// a result code that tells what the front end corrected. And the literal
// path stays the component's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "geofind/session/Locator.h"
#include "tests/fixtures/TestFiles.h"

namespace {

using geocoder::FindRequest;
using geocoder::FindResult;
using geocoder::Locator;

const std::string kSource = GEOFIND_SOURCE_DIR;

struct Form {
  const char* typed;
  const char* region;  // given apart; null: none
  // The answer: the table's street, and the literal find placing the same
  // point (the table's spelling, in the table's layout).
  const char* street;
  const char* literalText;
  const char* literalRegion;
  int code;
  bool guess;
};

FindResult Typed(Locator& locator, const char* text, const char* region) {
  FindRequest request;
  request.text = text;
  if (region != nullptr) request.region = region;
  return locator.Find(request);
}

std::string StreetOf(const FindResult& r, const char* column) {
  if (!r.row) return "";
  for (const auto& [name, value] : r.row->fields) {
    if (name == column) return std::get<std::string>(value);
  }
  return "";
}

class Liechtenstein : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    geocoder::Sources sources;
    sources.table = kSource + "/data/osm-liechtenstein-2024/streets.gpkg";
    sources.regions = kSource + "/data/osm-liechtenstein-2024/regions.gpkg";
    typed_ = new Locator(sources);
    geocoder::Settings literal;
    literal.literal = true;
    literal.numberAfterName = true;
    literal.acceptSingleCandidate = true;
    literal_ = new Locator(sources, literal);
  }
  static void TearDownTestSuite() {
    delete typed_;
    delete literal_;
  }
  static Locator* typed_;
  static Locator* literal_;
};
Locator* Liechtenstein::typed_ = nullptr;
Locator* Liechtenstein::literal_ = nullptr;

// Codes: name 1 as typed, 2 through the folded spelling, 6 close match;
// location 0 exact, 20 fallback inside the street's numbers, 30 outside;
// region 0 taken in the named region, 300 the one candidate without one.
const std::vector<Form> kGermanForms = {
    {"Brüel 7, Balzers", nullptr, "Brüel", "Brüel 7", "Balzers", 1, false},
    {"Brüel 7, 9496 Balzers", nullptr, "Brüel", "Brüel 7", "Balzers", 1, false},
    {"Brüel 7", "9496 Balzers", "Brüel", "Brüel 7", "Balzers", 1, false},
    {"Brüel 7, Balzrs", nullptr, "Brüel", "Brüel 7", "Balzers", 1, true},
    {"BRÜEL 7", "Balzers", "Brüel", "Brüel 7", "Balzers", 2, false},
    {"äussere wiesen 13", "Eschen", "Äussere Wiesen", "Äussere Wiesen 13", "Eschen", 2, false},
    {"Brueckle 15, Balzers", nullptr, "Brückle", "Brückle 15", "Balzers", 2, false},
    {"Alte Landstr 6, Balzers", nullptr, "Alte Landstrasse", "Alte Landstrasse 6", "Balzers", 2,
     false},
    {"Alte Landstr. 6", "Balzers", "Alte Landstrasse", "Alte Landstrasse 6", "Balzers", 2, false},
    {"Sankt Peter 3, Balzers", nullptr, "St. Peter", "St. Peter 3", "Balzers", 2, false},
    {"4 Alberweg, Balzers", nullptr, "Alberweg", "Alberweg 4", "Balzers", 1, false},
    {"Alberweg 4 a, Balzers", nullptr, "Alberweg", "Alberweg 4", "Balzers", 1, false},
    {"Alberweg 4A", "Balzers", "Alberweg", "Alberweg 4", "Balzers", 1, false},
    {"Alberweg, 4", "Balzers", "Alberweg", "Alberweg 4", "Balzers", 1, false},
    {"Alberweg 12-14", "Balzers", "Alberweg", "Alberweg 12", "Balzers", 1, false},
    {"Alberweg 12/1", "Balzers", "Alberweg", "Alberweg 12", "Balzers", 1, false},
    {"  Alte   Landstrasse  6 ,  Balzers ", nullptr, "Alte Landstrasse", "Alte Landstrasse 6",
     "Balzers", 1, false},
    {"Alberwge 4, Balzers", nullptr, "Alberweg", "Alberweg 4", "Balzers", 6, true},
    {"Alberweg 4 Top 3, Balzers", nullptr, "Alberweg", "Alberweg 4", "Balzers", 1, false},
    // Labelled, glued, quoted, punctuated, lower case, with the country.
    {"Adresse: Alberweg4, Balzers.", nullptr, "Alberweg", "Alberweg 4", "Balzers", 1, false},
    {"\"alberweg nr.4, fl-9496 balzers, liechtenstein\"", nullptr, "Alberweg", "Alberweg 4",
     "Balzers", 1, false},
    // Splits the table confirms: the place or a venue before the address.
    {"Balzers, Brüel 7", nullptr, "Brüel", "Brüel 7", "Balzers", 1, false},
    {"Kaschk Bar, Alberweg 4 9496 Balzers", nullptr, "Alberweg", "Alberweg 4", "Balzers", 1, false},
    {"alberweg 4 balzers liechtenstein", nullptr, "Alberweg", "Alberweg 4", "Balzers", 1, false},
    // No place: answered when one region holds the street and number.
    {"Alberweg 4", nullptr, "Alberweg", "Alberweg 4", "Balzers", 301, false},
    // Schaan's Landstrasse has even ranges 2-8 and 20-26 around 12: the
    // nearest end of 12's parity is 8, placed as an exact find of 8 is.
    {"Landstrasse 12, Schaan", nullptr, "Landstrasse", "Landstrasse 8", "Schaan", 21, false},
    // 200 lies beyond every number of the street (at most 170 in Schaan).
    {"Landstrasse 200, Schaan", nullptr, "Landstrasse", "Landstrasse 170", "Schaan", 31, false},
};

TEST_F(Liechtenstein, TypedFormsFindTheStreetAtTheLiteralPoint) {
  for (const Form& form : kGermanForms) {
    SCOPED_TRACE(form.typed);
    const FindResult r = Typed(*typed_, form.typed, form.region);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(StreetOf(r, "NAME"), form.street);
    EXPECT_EQ(r.code, form.code);
    EXPECT_EQ(r.guess, form.guess);
    ASSERT_TRUE(r.typed.has_value());
    const FindResult literal = Typed(*literal_, form.literalText, form.literalRegion);
    ASSERT_TRUE(literal.found) << form.literalText;
    EXPECT_EQ(literal.locationResult, 0) << "the literal find places the number exactly";
    ASSERT_TRUE(r.point && literal.point);
    EXPECT_DOUBLE_EQ(r.point->x, literal.point->x);
    EXPECT_DOUBLE_EQ(r.point->y, literal.point->y);
  }
}

TEST_F(Liechtenstein, WhatCannotBePlacedIsNotFound) {
  // Landstrasse 12 lies in several municipalities; no street of the name.
  // Alberweg lies in Balzers only: a close match of it in Vaduz would be
  // a second guess.
  for (const char* text : {"Landstrasse 12", "Xyzwqstrasse 5, Vaduz", "Landstrasse 12, Nowhere",
                           "Alberwge 4, Vaduz"}) {
    SCOPED_TRACE(text);
    const FindResult r = Typed(*typed_, text, nullptr);
    EXPECT_FALSE(r.found);
    EXPECT_LT(r.code, 0);
    EXPECT_FALSE(r.guess);
  }
}

// A misspelt street with no place: taken across the table whether or not
// a region table is loaded, the same street at the same point, and the
// region that holds it told.
TEST_F(Liechtenstein, MisspeltStreetWithoutPlaceIsTheSameWithAndWithoutRegions) {
  geocoder::Sources bare;
  bare.table = kSource + "/data/osm-liechtenstein-2024/streets.gpkg";
  Locator noRegions(bare);
  const struct {
    const char* typed;
    const char* street;
    const char* region;
  } cases[] = {
      {"Alberwg 4", "Alberweg", "Balzers"},
      {"Bruel 7", "Brüel", "Balzers"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const FindResult with = Typed(*typed_, c.typed, nullptr);
    const FindResult without = Typed(noRegions, c.typed, nullptr);
    ASSERT_TRUE(with.found);
    ASSERT_TRUE(without.found);
    EXPECT_EQ(StreetOf(with, "NAME"), c.street);
    EXPECT_EQ(StreetOf(without, "NAME"), c.street);
    EXPECT_TRUE(with.guess);
    ASSERT_TRUE(with.point && without.point);
    EXPECT_DOUBLE_EQ(with.point->x, without.point->x);
    EXPECT_DOUBLE_EQ(with.point->y, without.point->y);
    ASSERT_TRUE(with.typed.has_value());
    EXPECT_EQ(with.typed->place, c.region);
  }
  // Aeulestrasse (Triesen) and Äulestrasse (several municipalities) are
  // alike as typed and both hold 20: ambiguous either way.
  EXPECT_FALSE(Typed(*typed_, "Aeulestrase 20", nullptr).found);
  EXPECT_FALSE(Typed(noRegions, "Aeulestrase 20", nullptr).found);
}

// A region table without rows (as `prepare` writes for an extract without
// boundaries) is said in a warning and changes nothing.
TEST(TypedRegions, AnEmptyRegionTableWarnsAndChangesNothing) {
  const std::string empty = ::testing::TempDir() + "/empty-regions.csv";
  // (The coordinate system is given: an empty CSV names none.)
  {
    std::FILE* f = std::fopen(empty.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("NAME,WKT\n", f);
    std::fclose(f);
  }
  geocoder::Sources bare;
  bare.table = kSource + "/data/osm-liechtenstein-2024/streets.gpkg";
  geocoder::Sources withEmpty = bare;
  withEmpty.regions = empty;
  withEmpty.regionsLayer.crs = "EPSG:2056";
  Locator plain(bare), emptyRegions(withEmpty);
  EXPECT_EQ(emptyRegions.regions(), nullptr);
  const std::vector<std::string> warnings = emptyRegions.warnings();
  EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const std::string& w) {
    return w.find("holds no region") != std::string::npos;
  }));
  for (const char* text : {"Alberwg 4", "Brüel 7, Balzers", "Landstrasse 12"}) {
    SCOPED_TRACE(text);
    const FindResult a = Typed(plain, text, nullptr), b = Typed(emptyRegions, text, nullptr);
    EXPECT_EQ(a.code, b.code);
    EXPECT_EQ(a.found, b.found);
  }
}

TEST_F(Liechtenstein, ReadingAndCorrectionsAreReported) {
  const FindResult r = Typed(*typed_, "BRUECKLE 15 Top 2, FL-9496 Balzrs", nullptr);
  ASSERT_TRUE(r.found);
  ASSERT_TRUE(r.typed.has_value());
  EXPECT_EQ(r.typed->text, "Brückle");
  EXPECT_EQ(r.typed->number, 15);
  EXPECT_EQ(r.typed->place, "Balzers");
  EXPECT_EQ(r.typed->postcode, "9496");
  EXPECT_EQ(r.typed->unit, "Top 2");
  std::vector<geocoder::CorrectionKind> kinds;
  for (const geocoder::Correction& c : r.corrections) kinds.push_back(c.kind);
  EXPECT_EQ(kinds, (std::vector<geocoder::CorrectionKind>{
                       geocoder::CorrectionKind::kRegionCloseMatch,
                       geocoder::CorrectionKind::kSpelling}));
  EXPECT_EQ(r.corrections[1].before, "BRUECKLE");
  EXPECT_EQ(r.corrections[1].after, "Brückle");
  EXPECT_EQ(r.nameResult, 2);  // never 1 for a corrected name
  EXPECT_TRUE(r.guess);        // the region was a close match
}

TEST_F(Liechtenstein, LiteralHandsTheTextToTheComponentUntouched) {
  geocoder::Settings on;
  on.literal = true;
  typed_->Apply(on);
  const FindResult upper = Typed(*typed_, "BRÜEL 7", "Balzers");
  EXPECT_FALSE(upper.found);  // the component compares names in ASCII case only
  EXPECT_EQ(upper.code, -3);
  EXPECT_FALSE(upper.typed.has_value());
  const FindResult placeInText = Typed(*typed_, "Brüel 7, Balzers", nullptr);
  EXPECT_FALSE(placeInText.found);
  geocoder::Settings off;
  off.literal = false;
  typed_->Apply(off);
  EXPECT_TRUE(Typed(*typed_, "BRÜEL 7", "Balzers").found);
  // The front end leaves the caller's settings as they were.
  EXPECT_FALSE(typed_->settings().acceptSingleCandidate);
  EXPECT_FALSE(typed_->settings().numberAfterName);
}

// A session opened literal builds no name index at its load; the first
// typed find builds it, once, whichever share of the session asks first.
TEST(TypedAfterLiteral, FirstTypedFindsBuildTheNameIndexOnce) {
  geocoder::Sources sources;
  sources.table = kSource + "/data/osm-liechtenstein-2024/streets.gpkg";
  sources.regions = kSource + "/data/osm-liechtenstein-2024/regions.gpkg";
  geocoder::Settings literal;
  literal.literal = true;
  Locator opened(sources, literal);
  EXPECT_FALSE(Typed(opened, "Alberwge 4, Balzers", nullptr).found);
  std::vector<std::unique_ptr<Locator>> shares;
  for (int i = 0; i < 4; ++i) shares.push_back(opened.Share());
  std::vector<FindResult> results(shares.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < shares.size(); ++i) {
    threads.emplace_back([&, i] {
      geocoder::Settings typed;
      typed.literal = false;
      shares[i]->Apply(typed);
      results[i] = Typed(*shares[i], "Alberwge 4, Balzers", nullptr);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const FindResult& r : results) {
    ASSERT_TRUE(r.found);
    EXPECT_EQ(StreetOf(r, "NAME"), "Alberweg");
    EXPECT_EQ(r.code, 6);  // a close match of the name
  }
  EXPECT_GT(opened.nameIndexUse().first, 900u);  // Liechtenstein's ~1,000 names
}

class MeagherCounty : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    geocoder::Sources sources;
    sources.table = kSource + "/data/tiger-2024-meagher-mt/source/tl_2024_30059_addrfeat.shp";
    sources.tableLayer.fields = {"FULLNAME", "RFROMHN", "RTOHN", "LFROMHN", "LTOHN"};
    sources.tableLayer.integerFields = {"RFROMHN", "RTOHN", "LFROMHN", "LTOHN"};
    typed_ = new Locator(sources);
    geocoder::Settings literal;
    literal.literal = true;
    literal_ = new Locator(sources, literal);
  }
  static void TearDownTestSuite() {
    delete typed_;
    delete literal_;
  }
  static Locator* typed_;
  static Locator* literal_;
};
Locator* MeagherCounty::typed_ = nullptr;
Locator* MeagherCounty::literal_ = nullptr;

const std::vector<Form> kUsForms = {
    {"315 W Main St", nullptr, "W Main St", "315 W Main St", nullptr, 1, false},
    {"315 W Main St, White Sulphur Springs, MT 59645", nullptr, "W Main St", "315 W Main St",
     nullptr, 1, false},
    {"315 W Main St, White Sulphur Springs MT 59645-1234", nullptr, "W Main St", "315 W Main St",
     nullptr, 1, false},
    {"315 W Main St Apt 4", nullptr, "W Main St", "315 W Main St", nullptr, 1, false},
    {"315 W Main St #4, MT", nullptr, "W Main St", "315 W Main St", nullptr, 1, false},
    {"315 W Main St, Suite 200", nullptr, "W Main St", "315 W Main St", nullptr, 1, false},
    {"315 West Main Street", nullptr, "W Main St", "315 W Main St", nullptr, 2, false},
    {"315 W. MAIN ST.", nullptr, "W Main St", "315 W Main St", nullptr, 2, false},
    {"W Main St 315", nullptr, "W Main St", "315 W Main St", nullptr, 1, false},
    {"315   W  Main St", nullptr, "W Main St", "315 W Main St", nullptr, 1, false},
    {"315 W Mian St", nullptr, "W Main St", "315 W Main St", nullptr, 6, true},
};

TEST_F(MeagherCounty, TypedFormsFindTheStreetAtTheLiteralPoint) {
  for (const Form& form : kUsForms) {
    SCOPED_TRACE(form.typed);
    const FindResult r = Typed(*typed_, form.typed, form.region);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(StreetOf(r, "FULLNAME"), form.street);
    EXPECT_EQ(r.code, form.code);
    EXPECT_EQ(r.guess, form.guess);
    const FindResult literal = Typed(*literal_, form.literalText, form.literalRegion);
    ASSERT_TRUE(literal.found && r.point && literal.point);
    EXPECT_DOUBLE_EQ(r.point->x, literal.point->x);
    EXPECT_DOUBLE_EQ(r.point->y, literal.point->y);
  }
  const FindResult tail = Typed(*typed_, "315 W Main St Apt 4, White Sulphur Springs, MT 59645", nullptr);
  ASSERT_TRUE(tail.typed.has_value());
  EXPECT_EQ(tail.typed->unit, "Apt 4");
  EXPECT_EQ(tail.typed->place, "White Sulphur Springs");
  EXPECT_EQ(tail.typed->state, "MT");
  EXPECT_EQ(tail.typed->postcode, "59645");
}

}  // namespace

namespace {

// A number inside a range of the other parity goes to its own side, at the
// nearest end of a range of its parity, with the parity-miss code 10.
TEST(TypedFallback, OtherParityGoesToItsOwnSide) {
  const std::string path = ::testing::TempDir() + "/typed-parity-streets.csv";
  {
    std::FILE* out = std::fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    // Right 1..99 (odd) holds 50 without its parity; left 2..48 is even.
    std::fputs("NAME,RFROM,RTO,LFROM,LTO,WKT\n"
               "Odd Even Road,1,99,2,48,\"LINESTRING (0 0, 1000 0)\"\n",
               out);
    std::fclose(out);
  }
  geocoder::Sources sources;
  sources.table = path;
  sources.tableLayer.integerFields = {"RFROM", "RTO", "LFROM", "LTO"};
  Locator typed(sources);
  geocoder::Settings literalOn;
  literalOn.literal = true;
  Locator literal(sources, literalOn);

  const FindResult parityMiss = Typed(literal, "50 Odd Even Road", nullptr);
  ASSERT_TRUE(parityMiss.found);
  EXPECT_EQ(parityMiss.locationResult, 10);  // the component: on the centre line

  const FindResult r = Typed(typed, "50 Odd Even Road", nullptr);
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r.code, 11);  // name 1, parity miss 10, region 0
  const FindResult end = Typed(literal, "48 Odd Even Road", nullptr);
  ASSERT_TRUE(end.found && end.point && r.point);
  EXPECT_EQ(end.locationResult, 0);
  EXPECT_DOUBLE_EQ(r.point->x, end.point->x);
  EXPECT_DOUBLE_EQ(r.point->y, end.point->y);
  ASSERT_FALSE(r.corrections.empty());
  EXPECT_EQ(r.corrections.back().kind, geocoder::CorrectionKind::kFallbackNumber);
  EXPECT_EQ(r.corrections.back().after, "48");
  std::remove(path.c_str());
}

}  // namespace

namespace {

// A number of the other parity on a segment numbered on one side only (as
// TIGER edges along a park or a river are) belongs to the unnumbered side:
// across the line from its neighbour number, at the exact find's offset
// (10 m), still coded as a parity miss. Worked out from the placement
// rule: the numbers of a side fill 15 % to 85 % of the line, the first
// side lies right of the digitised direction.
TEST(TypedFallback, OtherParityOnAOneSidedSegmentGoesAcross) {
  const std::string path = ::testing::TempDir() + "/typed-one-sided-streets.csv";
  {
    std::FILE* out = std::fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs("NAME,RFROM,RTO,LFROM,LTO,WKT\n"
               "Right Side Road,1,99,0,0,\"LINESTRING (0 0, 1000 0)\"\n"
               "Left Side Road,0,0,2,98,\"LINESTRING (0 100, 1000 100)\"\n"
               "Down Side Road,99,1,0,0,\"LINESTRING (0 200, 1000 200)\"\n",
               out);
    std::fclose(out);
  }
  geocoder::Sources sources;
  sources.table = path;
  sources.tableLayer.integerFields = {"RFROM", "RTO", "LFROM", "LTO"};
  Locator typed(sources);
  geocoder::Settings literalOn;
  literalOn.literal = true;
  Locator literal(sources, literalOn);

  struct Case {
    const char* text;
    const char* neighbour;
    double x, y;  // where the number lands
  };
  const Case cases[] = {
      // 49 at 15 + 48/98 of 70 = 49.29 % along, right (y -10); 50 across.
      {"50 Right Side Road", "49", 492.857, 10.0},
      // 50 at 15 + 48/96 of 70 = 50 % along, left (y 110); 51 across.
      {"51 Left Side Road", "50", 500.0, 90.0},
      // Descending 99..1: 49 at 100 - 49.29 = 50.71 %, right (y 190); 50 across.
      {"50 Down Side Road", "49", 507.143, 210.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const FindResult centre = Typed(literal, c.text, nullptr);
    ASSERT_TRUE(centre.found);
    EXPECT_EQ(centre.locationResult, 10);  // the component: on the centre line

    const FindResult r = Typed(typed, c.text, nullptr);
    ASSERT_TRUE(r.found && r.point);
    EXPECT_EQ(r.code, 11);  // name 1, parity miss 10, region 0
    EXPECT_FALSE(r.exact);
    EXPECT_NEAR(r.point->x, c.x, 0.5);
    EXPECT_NEAR(r.point->y, c.y, 0.5);
    ASSERT_FALSE(r.corrections.empty());
    EXPECT_EQ(r.corrections.back().kind, geocoder::CorrectionKind::kOtherSide);
    EXPECT_EQ(r.corrections.back().after, c.neighbour);
  }
  // The placing across runs the Find object without its offset: the
  // caller's offset is back after every find.
  EXPECT_DOUBLE_EQ(typed.settings().offset, literal.settings().offset);
  // A number of the numbered side's parity stays an exact find there.
  const FindResult exact = Typed(typed, "49 Right Side Road", nullptr);
  ASSERT_TRUE(exact.found && exact.point);
  EXPECT_EQ(exact.code, 1);
  EXPECT_NEAR(exact.point->y, -10.0, 0.5);
  std::remove(path.c_str());
}

}  // namespace

namespace {

// The same with a region named while the number's parity holds it in
// another region (Oak Street in North is numbered on both sides): the
// one-sided block of the named region takes it across from its
// neighbour, whatever the settings (address by region, close matches, a
// dictionary).
TEST(TypedFallback, OtherParityInTheNamedRegionGoesAcrossUnderEverySetting) {
  const std::string folder = ::testing::TempDir();
  const std::string streets = folder + "/typed-parity-region-streets.csv";
  const std::string regions = folder + "/typed-parity-region-regions.csv";
  const std::string dictionary = folder + "/typed-parity-region.dict";
  auto write = [](const std::string& path, const char* text) {
    std::FILE* out = std::fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs(text, out);
    std::fclose(out);
  };
  write(streets,
        "NAME,RFROM,RTO,LFROM,LTO,WKT\n"
        "Oak Street,101,199,0,0,\"LINESTRING (0 0, 1000 0)\"\n"
        "Oak Street,201,299,200,298,\"LINESTRING (1000 0, 2000 0)\"\n"
        "Oak Street,101,199,100,198,\"LINESTRING (0 5000, 1000 5000)\"\n");
  write(regions,
        "NAME,WKT\n"
        "North,\"POLYGON ((-100 4000, 3000 4000, 3000 6000, -100 6000, -100 4000))\"\n"
        "South,\"POLYGON ((-100 -1000, 3000 -1000, 3000 1000, -100 1000, -100 -1000))\"\n");
  write(dictionary, "STREET=ST\n");
  struct Case {
    const char* what;
    bool byRegion, bestMatch, withDictionary;
  };
  const Case cases[] = {{"defaults", false, false, false},
                        {"address by region", true, false, false},
                        {"best match", false, true, false},
                        {"dictionary", false, false, true},
                        {"all of them", true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    geocoder::Sources sources;
    sources.table = streets;
    sources.tableLayer.integerFields = {"RFROM", "RTO", "LFROM", "LTO"};
    sources.regions = regions;
    if (c.withDictionary) sources.dictionary = dictionary;
    geocoder::Settings settings;
    settings.addressByRegion = c.byRegion;
    settings.acceptBestMatch = c.bestMatch;
    settings.offset = 10.0;
    Locator locator(sources, settings);
    const FindResult r = Typed(locator, "150 Oak Street", "South");
    ASSERT_TRUE(r.found && r.point);
    // 149 at 49.29 % along the South block, right (y -10); 150 across.
    EXPECT_NEAR(r.point->x, 492.857, 0.5);
    EXPECT_NEAR(r.point->y, 10.0, 0.5);
    ASSERT_FALSE(r.corrections.empty());
    EXPECT_EQ(r.corrections.back().kind, geocoder::CorrectionKind::kOtherSide);
  }
  std::remove(streets.c_str());
  std::remove(regions.c_str());
  std::remove(dictionary.c_str());
}

}  // namespace

namespace {

// No place named and a street in two regions: the number is answered
// where it exists (a range of its parity or an address point holds it)
// when that is one region, and is ambiguous, with its candidates, when it
// exists in both, even where one of them has a point of it.
TEST(TypedNoPlace, TheNumberAnswersWhereItExists) {
  const fixture::TempFolder folder("typed-no-place-");
  const std::string streets = folder.PathOf("streets.csv");
  const std::string regions = folder.PathOf("regions.csv");
  const std::string points = folder.PathOf("points.csv");
  auto write = [&folder](const std::string& path, const char* text) {
    folder.Write(path.substr(path.rfind('/') + 1), text);
  };
  // Twin Road: 1-99 and 2-98 in North, 1-9 and 2-10 in South, where the
  // points 20 and 120 stand beside it (each segment's REGION written, as
  // prepare writes it).
  write(streets,
        "NAME,RFROM,RTO,LFROM,LTO,REGION,WKT\n"
        "Twin Road,1,99,2,98,North,\"LINESTRING (0 5000, 1000 5000)\"\n"
        "Twin Road,1,9,2,10,South,\"LINESTRING (0 0, 1000 0)\"\n");
  write(regions,
        "NAME,WKT\n"
        "North,\"POLYGON ((-100 4000, 3000 4000, 3000 6000, -100 6000, -100 4000))\"\n"
        "South,\"POLYGON ((-100 -1000, 3000 -1000, 3000 1000, -100 1000, -100 -1000))\"\n");
  write(points,
        "NUMBER,STREET,PLACE,WKT\n"
        "20,Twin Road,South,\"POINT (800 -12)\"\n"
        "120,Twin Road,South,\"POINT (900 -12)\"\n");
  geocoder::Sources sources;
  sources.table = streets;
  sources.tableLayer.integerFields = {"RFROM", "RTO", "LFROM", "LTO"};
  sources.regions = regions;
  sources.addresses = points;
  Locator locator(sources);
  const struct {
    const char* text;
    bool found;
    double y;  // of the answer
  } cases[] = {
      {"Twin Road 40", true, 5000},   // North's range only
      {"Twin Road 120", true, -12},   // South's point only
      {"Twin Road 20", false, 0},     // North's range and South's point
      {"Twin Road 7", false, 0},      // both ranges
      {"Twin Road 20, South", true, -12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const FindResult r = Typed(locator, c.text, nullptr);
    EXPECT_EQ(r.found, c.found) << r.code << " " << r.reason;
    if (c.found) {
      ASSERT_TRUE(r.point);
      EXPECT_NEAR(r.point->y, c.y, 15.0);
    } else {
      EXPECT_TRUE(r.ambiguous);
      EXPECT_EQ(r.code, -401);
      EXPECT_EQ(r.candidates.size(), 2u);  // one in each region
    }
  }
}

}  // namespace
