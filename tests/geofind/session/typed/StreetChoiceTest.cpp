// Candidate streets and their choice on a stand-in Find object: the typed
// name first, the table's folded spellings, a trailing number as part of
// the name, close matches last; a close match with a rival as near, or a
// street of several regions without a place, is no answer; the Find
// object is left holding the answer's run.

#include "geofind/session/typed/StreetChoice.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FakeRuns.h"
#include "memhost/MemTable.h"

namespace {

using geocoder::StreetChoice;
using geocoder::StreetSegment;
using typed_test::Asked;
using typed_test::FakeRuns;

class StreetChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table_.AddColumn("geometry", ALLTYPE_GEOMETRY);
    const uint32_t name = table_.AddColumn("NAME", ALLTYPE_STRING, true);
    for (const char* text : {"Landstrasse", "Alberweg", "US Hwy 89", "Luppold Rd", "Leuppold Rd",
                             "Kirchweg", "Kirch-Weg"}) {
      table_.SetText(table_.AppendRow(), name, text);
    }
    index_ = std::make_unique<geocoder::NameIndex>(table_, name);
  }
  // Runs answering as the table: a name of `placing` places any number
  // (no number: the name alone), any other table name is found unplaced.
  StreetChoice Choose(const char* street, std::optional<int> number,
                      std::map<std::string, geocoder::FindResult> placing, bool regionNamed = true) {
    runs_.answer = [placing](const Asked& q) {
      const auto it = placing.find(q.name);
      if (it != placing.end()) return it->second;
      return typed_test::NotFound();
    };
    geocoder::PlacingContext context;
    context.addressTable = true;
    context.regionTable = true;
    context.regionNamed = regionNamed;
    context.region = regionNamed ? "Balzers" : "";
    context.segmentsOf = [this](const std::string& name) {
      const auto it = segments_.find(name);
      return it != segments_.end() ? it->second : std::vector<StreetSegment>();
    };
    context.tableNameOf = [](const std::string& name, const geocoder::FindResult&) { return name; };
    geocoder::TypedAddress typed = geocoder::ReadTypedAddress(
        number ? std::string(street) + " " + std::to_string(*number) : std::string(street));
    return geocoder::ChooseStreet(runs_, context, *index_, typed, typed.street, typed.number);
  }
  MemTable table_;
  std::unique_ptr<geocoder::NameIndex> index_;
  std::map<std::string, std::vector<StreetSegment>> segments_;
  FakeRuns runs_;
};

TEST_F(StreetChoiceTest, EachCandidateInItsTurn) {
  const auto placed = typed_test::Placed(1, 0, 0);
  const struct {
    const char* street;
    std::optional<int> number;
    const char* placing;  // the one name the table places
    const char* chosen;
    int nameFix;
    const char* wholeName;
  } cases[] = {
      {"Landstrasse", 12, "Landstrasse", "Landstrasse", eNameNotSearched, ""},
      {"LANDSTR.", 12, "Landstrasse", "Landstrasse", eNameNormalized, ""},
      {"US Hwy", 89, "US Hwy 89", "US Hwy 89", eNameNotSearched, "US Hwy 89"},
      {"Alberwg", 4, "Alberweg", "Alberweg", eNameBestMatch, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.street);
    runs_.asked.clear();
    const StreetChoice choice = Choose(c.street, c.number, {{c.placing, placed}});
    EXPECT_TRUE(choice.best.r.found);
    EXPECT_EQ(choice.best.name, c.chosen);
    EXPECT_EQ(choice.nameFix, c.nameFix);
    EXPECT_EQ(choice.wholeName, c.wholeName);
    // The Find object holds the answer's run.
    EXPECT_EQ(runs_.asked.back().name, c.chosen);
  }
}

TEST_F(StreetChoiceTest, ACloseMatchWithARivalAsNearIsNoAnswer) {
  const auto placed = typed_test::Placed(1, 0, 0);
  const StreetChoice both = Choose("Lueppold Rd", 7, {{"Luppold Rd", placed}, {"Leuppold Rd", placed}});
  EXPECT_FALSE(both.best.r.found);
  EXPECT_EQ(both.best.name, "Lueppold Rd");  // the text as read, run again
  EXPECT_EQ(both.nameFix, eNameNotSearched);
  EXPECT_EQ(runs_.asked.back().name, "Lueppold Rd");
  // The rival that places nothing is none.
  const StreetChoice one = Choose("Lueppold Rd", 7, {{"Luppold Rd", placed}});
  EXPECT_TRUE(one.best.r.found);
  EXPECT_EQ(one.nameFix, eNameBestMatch);
}

TEST_F(StreetChoiceTest, WithoutAPlaceAStreetOfSeveralRegionsAnswersWhereOneHoldsTheNumber) {
  // One street spelt two ways in two municipalities; the component places
  // the number on one spelling only.
  segments_["Kirchweg"] = {{1, 2, 10, 1, 9, "Schaan"}};
  segments_["Kirch-Weg"] = {{2, 2, 6, 1, 5, "Vaduz"}};
  const std::map<std::string, geocoder::FindResult> placing = {
      {"Kirchweg", typed_test::Placed(1, 0, 0, eLocationExact, eRegionOneNoText)},
      {"Kirch-Weg", typed_test::NameOnly(eLocationNearestInRange, eRegionOneNoText)}};
  // 8 lies in Schaan only: the answer stands.
  const StreetChoice one = Choose("Kirch-Weg", 8, placing, false);
  EXPECT_TRUE(one.best.r.found);
  EXPECT_EQ(one.best.name, "Kirchweg");
  EXPECT_EQ(one.nameFix, eNameNormalized);
  // 4 lies in both: the component's answer for the text as read.
  const StreetChoice both = Choose("Kirch-Weg", 4, placing, false);
  EXPECT_FALSE(both.best.r.found);
  EXPECT_EQ(both.best.name, "Kirch-Weg");
  EXPECT_EQ(both.nameFix, eNameNotSearched);
  EXPECT_EQ(runs_.asked.back().name, "Kirch-Weg");
}

TEST_F(StreetChoiceTest, AFoldedSpellingWhoseNumberExistsNowhereAnswersAsIfTypedSo) {
  // Kirchweg lies in two regions, neither holding 11 with its parity; the
  // component places it on its one candidate (a parity miss), as it does
  // for "Kirchweg 11" typed in the table's spelling.
  segments_["Kirchweg"] = {{1, 2, 10, 0, 0, "Schaan"}, {2, 20, 30, 0, 0, "Vaduz"}};
  const std::map<std::string, geocoder::FindResult> placing = {
      {"Kirchweg", typed_test::Placed(1, 0, 0, eLocationParityMiss, eRegionOneNoText)}};
  const StreetChoice choice = Choose("KIRCHWEG", 11, placing, false);
  EXPECT_TRUE(choice.best.r.found);
  EXPECT_EQ(choice.best.name, "Kirchweg");
  EXPECT_EQ(choice.nameFix, eNameNormalized);
  EXPECT_EQ(runs_.asked.back().name, "Kirchweg");
}

TEST_F(StreetChoiceTest, ACloseMatchAcrossTheTableTellsItsRegion) {
  segments_["Alberweg"] = {{1, 2, 10, 1, 9, "Balzers"}};
  const StreetChoice choice = Choose("Alberwg", 4, {{"Alberweg", typed_test::Placed(1, 0, 0)}}, false);
  EXPECT_EQ(choice.nameFix, eNameBestMatch);
  EXPECT_EQ(choice.best.region, "Balzers");
  EXPECT_EQ(choice.closeTried, "Alberweg");
}

}  // namespace
