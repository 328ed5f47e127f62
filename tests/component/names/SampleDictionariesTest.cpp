// The sample dictionaries of data/dictionaries turn the spellings people
// type into the names the street tables carry: TIGER's abbreviations for
// US streets, OpenStreetMap's full forms for German ones.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "tests/fixtures/FixtureTable.h"
#include "tests/component/names/DictionaryFiles.h"
#include "tests/component/names/SearchSupport.h"

namespace {

using fixture::FixtureTable;

std::string SamplePath(const char* name) {
  return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "data" /
          "dictionaries" / name)
      .string();
}

struct Spelling {
  const char* typed;
  const char* table;
};

class SampleDictionary : public names_test::DictionaryTest {
 protected:
  void Check(const char* file, const Spelling* cases, std::size_t count) {
    const std::string path = SamplePath(file);
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    FindObject::Init(path.c_str());
    ASSERT_NE(dictionaryBlock, nullptr);
    FixtureTable places({{"ANY", fixture::Point{0, 0}}});
    std::unique_ptr<FindObject> find(FindObject::Create(places, fixture::kNameColumn, nullptr, 0));
    ASSERT_NE(find, nullptr);
    for (std::size_t i = 0; i < count; ++i) {
      SCOPED_TRACE(cases[i].typed);
      char text[80];
      std::strcpy(text, cases[i].typed);
      find->NormalizeName(text);
      EXPECT_STREQ(text, cases[i].table);
    }
  }
};

TEST_F(SampleDictionary, UsStreetsTakeTigerForms) {
  const Spelling cases[] = {
      {"Main Street", "Main St"},
      {"main street", "main st"},
      {"West Main Street", "W Main St"},
      {"North Central Avenue", "N Central Ave"},
      {"N. Central Ave.", "N Central Ave"},
      // Case follows the typed word (Southwest gives Sw); names compare
      // without regard to case, so Sw Folsom St finds SW Folsom St.
      {"Southwest Folsom Street", "Sw Folsom St"},
      {"SOUTHWEST FOLSOM STREET", "SW FOLSOM ST"},
      {"First Avenue Northeast", "1st Ave Ne"},
      {"First Avenue North East", "1st Ave Ne"},
      {"US Highway 89", "US Hwy 89"},
      {"U.S. Highway 89", "US Hwy 89"},
      {"State Highway 360", "State Hwy 360"},
      {"Mike Day Drive", "Mike Day Dr"},
      {"Arrowhead Circle", "Arrowhead Cir"},
      {"Stagecoach Trail", "Stagecoach Trl"},
      {"Bachler Lane", "Bachler Ln"},
      // Words TIGER keeps in full inside names stay as they are.
      {"Battle Creek Road", "Battle Creek Rd"},
      {"Castle Mountain Road", "Castle Mountain Rd"},
      {"Pine Hill Drive", "Pine Hill Dr"},
      // Unit designators end the street name.
      {"Main St Apt 4", "Main St"},
      {"Main St. #4", "Main St"},
      {"Main Street, Suite 200", "Main St"},
  };
  Check("us-streets.dict", cases, sizeof(cases) / sizeof(cases[0]));
}

TEST_F(SampleDictionary, GermanStreetsTakeOsmForms) {
  const Spelling cases[] = {
      {"St. Georg-Strasse", "Sankt Georg-Strasse"},
      {"St Martins-Ring", "Sankt Martins-Ring"},
      {"Dr. Grass-Strasse", "Doktor Grass-Strasse"},
      {"Dr. Albert Schädler Strasse", "Doktor Albert Schädler Strasse"},
      {"Sankt Luzi-Str.", "Sankt Luzi-Strasse"},
      {"Landstr.", "Landstrasse"},
      {"Fürst-Franz-Josef-Straße", "Fürst-Franz-Josef-Strasse"},
      {"Pfr. Ludwig Jenal-Weg", "Pfarrer Ludwig Jenal-Weg"},
      // Names compare without regard to ASCII case, so the capitals of an
      // inserted OE do no harm.
      {"Franz-Josef-Öhri-Strasse", "Franz-Josef-OEHRI-Strasse"},
      {"michel-öhri", "michel-OEHRI"},
  };
  Check("de-streets.dict", cases, sizeof(cases) / sizeof(cases[0]));
}

TEST_F(SampleDictionary, NormalisedNamesAreFound) {
  FindObject::Init(SamplePath("de-streets.dict").c_str());
  FixtureTable places({{"Doktor Grass-Strasse", fixture::Point{10, 20}},
                       {"Franz-Josef-Oehri-Strasse", fixture::Point{30, 40}},
                       {"Sankt Georg-Strasse", fixture::Point{50, 60}}});
  names_test::SearchRig rig(&places);
  ASSERT_TRUE(rig.ok());
  rig.find()->SetNormalizeNames(true);
  const Spelling cases[] = {{"Dr. Grass-Strasse", "Doktor Grass-Strasse"},
                            {"Franz-Josef-Öhri-Strasse", "Franz-Josef-OEHRI-Strasse"},
                            {"St. Georg-Strasse", "Sankt Georg-Strasse"}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].typed);
    rig.find()->SetSearchText(cases[i].typed);
    EXPECT_TRUE(rig.find()->Find(true));
    EXPECT_EQ(rig.find()->GetNameResult(), eNameNormalized);
    EXPECT_STREQ(rig.impl()->searchText, cases[i].table);
    EXPECT_EQ(places.IndexOf(rig.find()->GetResultRow()), static_cast<int64_t>(i));
  }
}

}  // namespace
