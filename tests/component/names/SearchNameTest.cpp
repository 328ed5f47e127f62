// Name search: exact rows, the normalised retry, probes, the close-match
// walk and automatic acceptance. Scores in the expectations are worked out
// by hand from the similarity rule (matched * 200 / total).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FaultInjection.h"
#include "tests/component/names/DictionaryFiles.h"
#include "tests/component/names/SearchSupport.h"

namespace {

using fixture::FixtureTable;
using names_test::Offered;
using names_test::PlacesNamed;
using names_test::SearchRig;
using names_test::StreetsNamed;

using SearchName = names_test::DictionaryTest;

TEST_F(SearchName, ExactNameCollectsEveryRowCarryingIt) {
  // Key order: ELM(1) MAIN(0) MAIN(2) MAIN(4) MAINE(5) OAK(3).
  FixtureTable places = PlacesNamed({"MAIN", "ELM", "MAIN", "OAK", "Main", "MAINE"});
  SearchRig rig(&places);
  ASSERT_TRUE(rig.ok());
  EXPECT_TRUE(rig.Search("main"));
  EXPECT_EQ(rig.impl()->nameResult, eNameFound);
  EXPECT_EQ(rig.FirstRows(), (std::vector<int64_t>{0, 2, 4}));
  EXPECT_STREQ(rig.impl()->searchText, "main");

  // An existing list is emptied before the new rows go in.
  EXPECT_TRUE(rig.Search("OAK"));
  EXPECT_EQ(rig.FirstRows(), (std::vector<int64_t>{3}));

  // The last name of the table: collection stops at the table's end.
  EXPECT_TRUE(rig.Search("oak"));
  EXPECT_EQ(rig.FirstRows(), (std::vector<int64_t>{3}));
  EXPECT_TRUE(NullQueue(&rig.impl()->candidates));
}

TEST_F(SearchName, NotFoundWithoutSettingsIsFalseAndTouchesNothing) {
  FixtureTable places = PlacesNamed({"ELM", "OAK"});
  SearchRig rig(&places);
  ASSERT_TRUE(rig.ok());
  EXPECT_FALSE(rig.Search("MAPLE"));
  EXPECT_EQ(rig.impl()->nameResult, eNameNotSearched);
  EXPECT_EQ(rig.impl()->firstRows, nullptr);
  EXPECT_EQ(rig.impl()->candidatesAdded, 0);
  EXPECT_FALSE(rig.Search(""));  // an empty text is no key
}

TEST_F(SearchName, ProbeReportsButCollectsNothing) {
  names_test::LoadDictionaryText(dir_, "STREET ST\n");
  FixtureTable places = PlacesNamed({"ELM", "MAIN ST", "OAK"});
  SearchRig rig(&places);
  ASSERT_TRUE(rig.ok());
  FindImpl* impl = rig.impl();
  impl->SetCollectCandidates(true);
  impl->SetCandidateCount(5);
  impl->SetNormalizeNames(true);

  EXPECT_TRUE(rig.Search("Main St", true));
  EXPECT_EQ(impl->nameResult, eNameFound);
  EXPECT_EQ(impl->firstRows, nullptr);

  impl->nameResult = 0;
  EXPECT_TRUE(rig.Search("Main Street", true));
  EXPECT_EQ(impl->nameResult, eNameNormalized);
  EXPECT_STREQ(impl->searchText, "Main St");
  EXPECT_EQ(impl->firstRows, nullptr);

  impl->nameResult = 0;
  EXPECT_FALSE(rig.Search("Maple", true));
  EXPECT_EQ(impl->nameResult, eNameNotSearched);
  EXPECT_EQ(impl->firstRows, nullptr);
  EXPECT_TRUE(NullQueue(&impl->candidates));
  EXPECT_EQ(impl->candidatesAdded, 0);
}

TEST_F(SearchName, NormalisedNameIsWrittenBack) {
  names_test::LoadDictionaryText(dir_, "STREET ST\n");
  FixtureTable places = PlacesNamed({"ELM", "MAIN ST", "OAK"});
  SearchRig rig(&places);
  ASSERT_TRUE(rig.ok());
  rig.find()->SetNormalizeNames(true);
  rig.find()->SetSearchText("Main Street");
  EXPECT_TRUE(rig.find()->Find(true));
  EXPECT_EQ(rig.find()->GetNameResult(), eNameNormalized);
  EXPECT_TRUE(rig.find()->IsNormalized());
  EXPECT_STREQ(rig.impl()->searchText, "Main St");
  EXPECT_EQ(places.IndexOf(rig.find()->GetResultRow()), 1);

  // The second street of a crossing is written back into its own buffer.
  FindImpl* impl = rig.impl();
  std::strcpy(impl->secondText, "main street");
  impl->nameResult = 0;
  EXPECT_TRUE(impl->SearchName(impl->secondText, &impl->secondRows, false));
  EXPECT_EQ(impl->nameResult, eNameNormalized);
  EXPECT_STREQ(impl->secondText, "main st");
  EXPECT_EQ(rig.RowsOf(impl->secondRows), (std::vector<int64_t>{1}));
}

TEST_F(SearchName, TextStaysAsGivenWhenNormalisingDoesNotFind) {
  names_test::LoadDictionaryText(dir_, "STREET ST\n");
  FixtureTable places = PlacesNamed({"ELM", "MAIN ST", "OAK"});
  SearchRig rig(&places);
  ASSERT_TRUE(rig.ok());
  rig.impl()->SetNormalizeNames(true);
  const char* texts[] = {
      "Elm  Road",    // nothing to rewrite (only tidied): no retry
      "Oak Street",   // rewritten to Oak St, which is not there either
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(rig.Search(text));
    EXPECT_STREQ(rig.impl()->searchText, text);
    EXPECT_EQ(rig.impl()->nameResult, eNameNotSearched);
  }
  // Without the setting there is no retry.
  rig.impl()->SetNormalizeNames(false);
  EXPECT_FALSE(rig.Search("Main Street"));
  EXPECT_EQ(rig.impl()->nameResult, eNameNotSearched);
}

TEST_F(SearchName, NoRetryWithoutDictionary) {
  FixtureTable places = PlacesNamed({"MAIN ST"});
  SearchRig rig(&places);
  ASSERT_TRUE(rig.ok());
  rig.impl()->SetNormalizeNames(true);
  fault::Reset();
  EXPECT_FALSE(rig.Search("Main Street"));
  EXPECT_EQ(fault::Calls("SetFromString"), 0);
  EXPECT_STREQ(rig.impl()->searchText, "Main Street");
}

// Twelve names N01..N12, row i holding N(i+1), so rows and key positions
// coincide.
FixtureTable TwelveNames() {
  std::vector<std::string> names;
  for (int i = 1; i <= 12; ++i) names.push_back((i < 10 ? "N0" : "N") + std::to_string(i));
  return PlacesNamed(names);
}

struct WalkCase {
  const char* what;
  const char* search;
  int count;
  std::vector<Offered> offered;  // in list order: best score first, ties in walk order
};

TEST_F(SearchName, CloseMatchWalk) {
  // Against N05X a name N05 scores 3 of 7 letters: 85; other N0k and N10
  // share "N0": 57. Against N01X, N01 85 and N02..N07 57. Against N11X:
  // N11 85, N10 and N12 share "N1": 57, N08 and N09 only "N": 28.
  const WalkCase cases[] = {
      {"n = 7 starts 4 back from N06, where the lookup stopped", "N05X", 7,
       {{"N05", 85, 4}, {"N02", 57, 1}, {"N03", 57, 2}, {"N04", 57, 3}, {"N06", 57, 5},
        {"N07", 57, 6}, {"N08", 57, 7}}},
      {"near the start the steps back stop at the first row", "N01X", 7,
       {{"N01", 85, 0}, {"N02", 57, 1}, {"N03", 57, 2}, {"N04", 57, 3}, {"N05", 57, 4},
        {"N06", 57, 5}, {"N07", 57, 6}}},
      {"near the end the walk stops early", "N11X", 7,
       {{"N11", 85, 10}, {"N10", 57, 9}, {"N12", 57, 11}, {"N08", 28, 7}, {"N09", 28, 8}}},
      {"past the last name the walk starts from the end", "ZZZ", 7,
       {{"N09", 0, 8}, {"N10", 0, 9}, {"N11", 0, 10}, {"N12", 0, 11}}},
      {"n = 1 steps back once", "N05X", 1, {{"N05", 85, 4}}},
      {"n = 2 steps back twice", "N05X", 2, {{"N05", 85, 4}, {"N04", 57, 3}}},
      {"n = 0 offers nothing", "N05X", 0, {}},
      {"a negative count offers nothing", "N05X", -3, {}},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.what);
    FixtureTable places = TwelveNames();
    SearchRig rig(&places);
    ASSERT_TRUE(rig.ok());
    rig.impl()->SetCollectCandidates(true);
    rig.impl()->SetCandidateCount(c.count);
    EXPECT_FALSE(rig.Search(c.search));
    EXPECT_EQ(rig.impl()->nameResult, eNameNotSearched);
    EXPECT_EQ(rig.impl()->firstRows, nullptr);
    EXPECT_EQ(rig.impl()->candidatesAdded, static_cast<int32_t>(c.offered.size()));
    EXPECT_EQ(rig.TakeCandidates(), c.offered);
  }
}

TEST_F(SearchName, CandidatesOfSeveralSearchesAccumulate) {
  FixtureTable places = TwelveNames();
  SearchRig rig(&places);
  ASSERT_TRUE(rig.ok());
  rig.impl()->SetCollectCandidates(true);
  rig.impl()->SetCandidateCount(1);
  EXPECT_FALSE(rig.Search("N05X"));
  EXPECT_FALSE(rig.Search("N11X"));
  EXPECT_EQ(rig.impl()->candidatesAdded, 2);
  EXPECT_EQ(rig.TakeCandidates(),
            (std::vector<Offered>{{"N05", 85, 4}, {"N11", 85, 10}}));
}

TEST_F(SearchName, DistinctSteppingPassesOverRepeatedNames) {
  // Rows in key order A B B B C D D E; CX falls before the first D (row 5).
  // Only C shares a letter with CX: 1 of 1 + 2 = 66.
  struct Case {
    bool distinct;
    std::vector<Offered> offered;
  } cases[] = {
      // Three steps back by name: C, B (row 3), A; then one row per name.
      {true, {{"C", 66, 4}, {"A", 0, 0}, {"B", 0, 1}, {"D", 0, 5}, {"E", 0, 7}}},
      // Three steps back by row: C, B, B (row 2); then five rows.
      {false, {{"C", 66, 4}, {"B", 0, 2}, {"B", 0, 3}, {"D", 0, 5}, {"D", 0, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distinct ? "distinct names" : "row by row");
    FixtureTable places = PlacesNamed({"A", "B", "B", "B", "C", "D", "D", "E"});
    SearchRig rig(&places);
    ASSERT_TRUE(rig.ok());
    rig.impl()->distinctSteps = c.distinct;
    rig.impl()->SetCollectCandidates(true);
    rig.impl()->SetCandidateCount(5);
    EXPECT_FALSE(rig.Search("CX"));
    EXPECT_EQ(rig.TakeCandidates(), c.offered);
  }
}

TEST_F(SearchName, AddressTableCandidatesHaveNoRow) {
  FixtureTable streets = StreetsNamed({"ELM ST", "MAIN ST", "OAK ST"});
  SearchRig rig(&streets);
  ASSERT_TRUE(rig.ok());
  ASSERT_TRUE(rig.impl()->hasAddressColumns);
  rig.impl()->SetCollectCandidates(true);
  rig.impl()->SetCandidateCount(5);
  EXPECT_FALSE(rig.Search("MAIN AVE"));
  // Against MAIN AVE: MAIN ST pairs MAIN with MAIN, 4 of 13 = 61; ELM ST
  // and OAK ST pair one letter with MAIN, 1 of 12 = 16.
  EXPECT_EQ(rig.TakeCandidates(),
            (std::vector<Offered>{{"MAIN ST", 61, -1}, {"ELM ST", 16, -1}, {"OAK ST", 16, -1}}));
}

struct AcceptCase {
  const char* what;
  std::vector<std::string> names;  // in row order
  const char* search;
  bool taken;
  std::vector<int64_t> rows;
};

TEST_F(SearchName, AutomaticAcceptance) {
  // Against ABCDEFGH: ABCDEF 6 of 14 = 85, ABCDEG too, ABCDEFG 7 of 15 = 93.
  // ABCDEFGHIJK against ABCDEFGHIJKLMNO: 11 of 26 = 84.
  const AcceptCase cases[] = {
      {"85 is taken", {"ABCDEF", "ZZZ"}, "ABCDEFGH", true, {0}},
      {"84 is refused", {"ABCDEFGHIJK", "ZZZ"}, "ABCDEFGHIJKLMNO", false, {}},
      {"of equal top scores the first walked over", {"ZZZ", "ABCDEG", "ABCDEF"}, "ABCDEFGH", true,
       {2}},
      {"a better score later wins", {"ABCDEF", "ABCDEFG", "ZZZ"}, "ABCDEFGH", true, {1}},
      {"every row of the taken name", {"ABCDEF", "ABCDEF", "ZZZ"}, "ABCDEFGH", true, {0, 1}},
  };
  for (const AcceptCase& c : cases) {
    SCOPED_TRACE(c.what);
    FixtureTable places = PlacesNamed(c.names);
    SearchRig rig(&places);
    ASSERT_TRUE(rig.ok());
    rig.impl()->SetAcceptBestMatch(true);
    rig.impl()->SetCandidateCount(3);
    EXPECT_EQ(rig.Search(c.search), c.taken);
    EXPECT_EQ(rig.impl()->nameResult, c.taken ? 6 : 0);
    EXPECT_EQ(rig.FirstRows(), c.rows);
    EXPECT_EQ(rig.impl()->candidatesAdded, 0);
  }
}

TEST_F(SearchName, BothCloseMatchSettingsBuildOnlyTheList) {
  FixtureTable places = PlacesNamed({"ABCDEF", "ZZZ"});
  SearchRig rig(&places);
  ASSERT_TRUE(rig.ok());
  rig.impl()->SetAcceptBestMatch(true);
  rig.impl()->SetCollectCandidates(true);
  rig.impl()->SetCandidateCount(3);
  EXPECT_FALSE(rig.Search("ABCDEFGH"));
  EXPECT_EQ(rig.impl()->nameResult, eNameNotSearched);
  EXPECT_EQ(rig.impl()->firstRows, nullptr);
  EXPECT_EQ(rig.TakeCandidates(), (std::vector<Offered>{{"ABCDEF", 85, 0}, {"ZZZ", 0, 1}}));
}

TEST_F(SearchName, CloseMatchesThroughFind) {
  FixtureTable places = PlacesNamed({"ABCDEF", "ZZZ"});
  SearchRig rig(&places);
  ASSERT_TRUE(rig.ok());
  FindObject* find = rig.find();
  find->SetCollectCandidates(true);
  find->SetCandidateCount(3);
  find->SetSearchText("abcdefgh");
  EXPECT_FALSE(find->Find(true));
  EXPECT_EQ(find->GetResultCode(), -3);
  EXPECT_EQ(rig.TakeCandidates(), (std::vector<Offered>{{"ABCDEF", 85, 0}, {"ZZZ", 0, 1}}));

  // Taken by itself, the match is located like any found name: 6 + 10.
  find->SetCollectCandidates(false);
  find->SetAcceptBestMatch(true);
  find->SetSearchText("abcdefgh");
  EXPECT_TRUE(find->Find(true));
  EXPECT_EQ(find->GetNameResult(), eNameBestMatch);
  EXPECT_EQ(find->GetResultCode(), 16);
  EXPECT_EQ(places.IndexOf(find->GetResultRow()), 0);
}

TEST_F(SearchName, RowsWithoutANameAreNoCandidates) {
  // Empty name cells sort first; they have no name to offer.
  FixtureTable places = FixtureTable::EmptyPlaces();
  places.Add(fixture::NamedRow(nullptr, fixture::Point{0, 0}));
  places.Add(fixture::NamedRow("ELM", fixture::Point{0, 0}));
  SearchRig rig(&places);
  ASSERT_TRUE(rig.ok());
  rig.impl()->SetCollectCandidates(true);
  rig.impl()->SetCandidateCount(3);
  EXPECT_FALSE(rig.Search("ELK"));
  // ELM against ELK: EL, 2 of 6 = 66.
  EXPECT_EQ(rig.TakeCandidates(), (std::vector<Offered>{{"ELM", 66, 1}}));

  FixtureTable nothing = FixtureTable::EmptyStreets();
  SearchRig empty(&nothing);
  ASSERT_TRUE(empty.ok());
  empty.impl()->SetCollectCandidates(true);
  empty.impl()->SetCandidateCount(3);
  EXPECT_FALSE(empty.Search("ELK"));
  EXPECT_EQ(empty.impl()->candidatesAdded, 0);
}

}  // namespace
