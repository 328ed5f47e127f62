// The shipped dictionaries on the real data: each spelling the Liechtenstein
// data's README lists as differing from the street's (St. for Sankt, Dr.
// for Doktor, Oe for the O umlaut, hyphens against blanks) is turned into
// the street's own name and found; and US forms find TIGER's names.

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <strings.h>

#include "tests/geofind/cli/ToolTestSupport.h"

namespace {

using nlohmann::json;
using tool_test::Geofind;
using tool_test::SourcePath;

const std::string kOsm = SourcePath("data/osm-liechtenstein-2024/");
const std::string kGerman = SourcePath("data/dictionaries/de-streets.dict");

struct Variant {
  const char* typed;   // as a user writes it
  const char* street;  // the table's name
  const char* municipality;
  const char* number;  // a house number the street's ranges hold there, or ""
};

// The case by its name: gtest prints a parameter it cannot print as its
// raw bytes, which differ from build to build, also in CTest's test names.
void PrintTo(const Variant& c, std::ostream* out) { *out << c.typed; }

class GermanSpelling : public ::testing::TestWithParam<Variant> {};

TEST_P(GermanSpelling, NormalizesToTheStreetsName) {
  const Variant& v = GetParam();
  const tool_test::Run run = Geofind({"normalize", "--dictionary", kGerman, v.typed});
  EXPECT_EQ(run.status, 0) << run.err;
  // Names compare without regard to case; the rewritten word takes the
  // typed word's case, which for a word starting with Ö is upper case.
  const std::string text = run.Json()["text"];
  EXPECT_TRUE(strcasecmp(text.c_str(), v.street) == 0) << text;
  EXPECT_EQ(run.Json()["changed"], true);
}

TEST_P(GermanSpelling, IsFoundInItsMunicipality) {
  const Variant& v = GetParam();
  const std::string text = *v.number ? std::string(v.typed) + " " + v.number : v.typed;
  const tool_test::Run run = Geofind({"find", "--table", kOsm + "streets.gpkg", "--regions",
                                      kOsm + "regions.gpkg", "--dictionary", kGerman, "--normalize",
                                      "--number-after-name", "--region", v.municipality, text});
  const json result = run.Json();
  if (!*v.number) {
    // Without a number the whole text is the name: the probe search already
    // finds it rewritten and writes it back, so it counts as found as typed
    // (name component 1); the street has no numbers to place one on.
    EXPECT_EQ(result["nameResult"], 1) << run.out << run.err;
    EXPECT_EQ(result["locationResult"], 40);
  } else {
    // The name is found only after rewriting.
    EXPECT_EQ(result["nameResult"], 2) << run.out << run.err;
    EXPECT_EQ(result["normalized"], true);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(result["code"], 2);
    EXPECT_EQ(result["row"]["fields"]["NAME"], v.street);
    EXPECT_EQ(result["row"]["fields"]["REGION"], v.municipality);
  }
}

INSTANTIATE_TEST_SUITE_P(
    OsmLiechtenstein, GermanSpelling,
    ::testing::Values(
        // St. for Sankt; the street has no house numbers, so only its name
        // can be found.
        Variant{"St. Georg-Strasse", "Sankt Georg-Strasse", "Schellenberg", ""},
        Variant{"St. Wolfgangstrasse", "Sankt Wolfgangstrasse", "Triesen", "73"},
        Variant{"St. Wolfgangstr.", "Sankt Wolfgangstrasse", "Triesen", "73"},
        Variant{"Dr. Grass-Strasse", "Doktor Grass-Strasse", "Vaduz", "6"},
        Variant{"Dr. Grass-Str.", "Doktor Grass-Strasse", "Vaduz", "6"},
        Variant{"Franz-Josef-Öhri-Strasse", "Franz-Josef-Oehri-Strasse", "Mauren", "20"},
        Variant{"Michel-Öhri", "Michel-Oehri", "Gamprin", ""},
        // Further German abbreviations the dictionary knows.
        Variant{"Kohlpl.", "Kohlplatz", "Eschen", "5"},
        // Str and Pl at a word's end without the stop.
        Variant{"Alte Landstr", "Alte Landstrasse", "Balzers", "6"},
        Variant{"Kohlpl", "Kohlplatz", "Eschen", "5"}),
    [](const ::testing::TestParamInfo<Variant>& info) {
      // The typed text, every byte but a letter or digit as _.
      std::string name;
      for (const char* c = info.param.typed; *c != '\0'; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      }
      return name;
    });

// Hyphen against blank is left to the close matches, which rank the
// street first.
TEST(GermanSpelling, BlankForHyphenRanksTheStreetFirst) {
  const tool_test::Run run =
      Geofind({"find", "--table", kOsm + "streets.gpkg", "--dictionary", kGerman, "--normalize",
               "--number-after-name", "--collect-candidates", "--candidate-count", "5",
               "Sankt Georg Strasse"});
  const json result = run.Json();
  EXPECT_EQ(result["nameResult"], 3) << run.out;
  ASSERT_FALSE(result["candidates"].empty()) << run.out;
  EXPECT_EQ(result["candidates"][0]["name"], "Sankt Georg-Strasse");
}

TEST(UsSpelling, FullFormsFindTigerNames) {
  const std::string shapefile =
      SourcePath("data/tiger-2024-meagher-mt/source/tl_2024_30059_addrfeat.shp");
  for (const char* typed : {"315 West Main Street", "315 W. Main St."}) {
    SCOPED_TRACE(typed);
    const tool_test::Run run =
        Geofind({"find", "--table", shapefile, "--fields", "FULLNAME,RFROMHN,RTOHN,LFROMHN,LTOHN",
                 "--integer-fields", "RFROMHN,RTOHN,LFROMHN,LTOHN", "--dictionary",
                 SourcePath("data/dictionaries/us-streets.dict"), "--normalize", typed});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.Json()["code"], 2);
    EXPECT_EQ(run.Json()["row"]["fields"]["FULLNAME"], "W Main St");
  }
}

}  // namespace
