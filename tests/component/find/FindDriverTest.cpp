// The find driver: stages, state and mode, and the result code it composes.

#include <gtest/gtest.h>

#include <memory>

#include "find/FindImpl.h"
#include "tests/fixtures/FixtureTable.h"
#include "tests/fixtures/Guards.h"

namespace {

using namespace fixture;

struct Outcome {
  bool found;
  int code, name, location, region;
};

void ExpectOutcome(FindObject* find, bool found, const Outcome& expected) {
  EXPECT_EQ(found, expected.found);
  EXPECT_EQ(find->GetResultCode(), expected.code);
  EXPECT_EQ(find->GetNameResult(), expected.name);
  EXPECT_EQ(find->GetLocationResult(), expected.location);
  EXPECT_EQ(find->GetRegionResult(), expected.region);
}

// A Find object on a table; declared after the table, so it goes first.
class Session {
 public:
  explicit Session(FixtureTable& table)
      : object_(FindObject::Create(table, kNameColumn, nullptr, 0)) {}
  FindImpl* get() { return static_cast<FindImpl*>(object_.get()); }

 private:
  std::unique_ptr<FindObject> object_;
};

// Every test here checks at its end that every block came back.
class FindDriver : public ::testing::Test {
 protected:
  BlockCountGuard guard_;
};

// Three streets: MAIN ST along y = 0, OAK AVE crossing it at (50, 0), ELM ST
// parallel to MAIN ST at y = 50.
#define CROSSING_STREETS                                              \
  FixtureTable streets({{"MAIN ST", Line{{0, 0}, {100, 0}}, 1, 99, 2, 100}, \
                        {"OAK AVE", Line{{50, -50}, {50, 50}}, 1, 9, 2, 10}, \
                        {"ELM ST", Line{{0, 50}, {100, 50}}, 1, 99, 2, 100}})

TEST_F(FindDriver, EmptyTextFailsWithCodeMinus4) {
  FixtureTable places({{"TOWN HALL", Point{5, 5}}});
  Session session(places);
  FindImpl* find = session.get();
  ASSERT_NE(find, nullptr);
  find->SetSearchText("");
  ExpectOutcome(find, find->Find(true), {false, -4, 4, 0, 0});
  EXPECT_EQ(find->state, 0);
}

TEST_F(FindDriver, UnknownNameFailsWithCodeMinus3) {
  FixtureTable places({{"TOWN HALL", Point{5, 5}}});
  CROSSING_STREETS;
  for (FixtureTable* table : {&places, &streets}) {
    Session session(*table);
    FindImpl* find = session.get();
    ASSERT_NE(find, nullptr);
    find->SetSearchText("NOWHERE");
    ExpectOutcome(find, find->Find(true), {false, -3, 3, 0, 0});
    EXPECT_EQ(find->state, 0);
  }
}

TEST_F(FindDriver, PlaceFoundAsTypedGives11) {
  FixtureTable places({{"TOWN HALL", Point{5, 5}}, {"MARKET", Point{9, 1}}});
  Session session(places);
  FindImpl* find = session.get();
  ASSERT_NE(find, nullptr);
  find->SetSearchText("TOWN HALL");
  ExpectOutcome(find, find->Find(true), {true, 11, 1, 10, 0});
  EXPECT_EQ(find->state, 2);
  EXPECT_EQ(find->GetResultPoint().x, 5.0);
  EXPECT_EQ(find->GetResultPoint().y, 5.0);
  ASSERT_NE(find->GetResultRow(), nullptr);
  EXPECT_EQ(places.IndexOf(find->GetResultRow()), 0);
  EXPECT_TRUE(find->IsExactMatch());
}

TEST_F(FindDriver, ExactAddressGives1) {
  CROSSING_STREETS;
  Session session(streets);
  FindImpl* find = session.get();
  ASSERT_NE(find, nullptr);
  find->SetSearchText("12 MAIN ST");
  ExpectOutcome(find, find->Find(true), {true, 1, 1, 0, 0});
  EXPECT_TRUE(find->numberTaken);
  EXPECT_EQ(find->houseNumber, 12);
  EXPECT_STREQ(find->searchText, "MAIN ST");
  EXPECT_EQ(streets.IndexOf(find->GetResultRow()), 0);
}

TEST_F(FindDriver, CrossingStreetsFindTheirCrossing) {
  CROSSING_STREETS;
  Session session(streets);
  FindImpl* find = session.get();
  ASSERT_NE(find, nullptr);
  find->SetSearchText("MAIN ST && OAK AVE");
  ExpectOutcome(find, find->Find(true), {true, 1, 1, 0, 0});
  EXPECT_EQ(find->mode, 2);
  EXPECT_EQ(find->state, 2);
  EXPECT_EQ(find->GetResultPoint().x, 50.0);
  EXPECT_EQ(find->GetResultPoint().y, 0.0);
  EXPECT_FALSE(find->IsNoIntersection());
}

TEST_F(FindDriver, IntersectionModes) {
  CROSSING_STREETS;
  const struct {
    const char* text;
    Outcome outcome;
    int mode, state;
    bool secondRows;  // the second street's rows were collected
  } cases[] = {
      // The first street is missing: the second, which exists, is never
      // searched.
      {"NOPE ST && OAK AVE", {false, -3, 3, 0, 0}, 1, 0, false},
      // Both found, but they never cross.
      {"MAIN ST && ELM ST", {false, -51, 1, 50, 0}, 2, 0, true},
      // The second street is missing, also when its text is empty.
      {"MAIN ST && NOPE ST", {false, -3, 3, 0, 0}, 2, 0, false},
      {"MAIN ST &&", {false, -3, 3, 0, 0}, 2, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Session session(streets);
    FindImpl* find = session.get();
    ASSERT_NE(find, nullptr);
    find->SetSearchText(c.text);
    ExpectOutcome(find, find->Find(true), c.outcome);
    EXPECT_EQ(find->mode, c.mode);
    EXPECT_EQ(find->state, c.state);
    EXPECT_EQ(find->secondRows != nullptr, c.secondRows);
    EXPECT_TRUE(find->distinctSteps);
    EXPECT_EQ(find->IsNoIntersection(), c.outcome.location == 50);
  }
}

TEST_F(FindDriver, ContinuedFindKeepsTheNumberAlreadyTaken) {
  CROSSING_STREETS;
  Session session(streets);
  FindImpl* find = session.get();
  ASSERT_NE(find, nullptr);
  find->SetSearchText("12 34 NOPE ST");
  ExpectOutcome(find, find->Find(true), {false, -3, 3, 0, 0});
  EXPECT_TRUE(find->numberTaken);
  EXPECT_EQ(find->houseNumber, 12);
  EXPECT_STREQ(find->searchText, "34 NOPE ST");

  ExpectOutcome(find, find->Find(false), {false, -3, 3, 0, 0});
  EXPECT_EQ(find->houseNumber, 12);
  EXPECT_STREQ(find->searchText, "34 NOPE ST");
}

// The number of one search must not reach the next: a street text without
// a number would otherwise be placed by its predecessor's number.
TEST_F(FindDriver, RestartStartsWithoutAHouseNumber) {
  CROSSING_STREETS;
  Session session(streets);
  FindImpl* find = session.get();
  ASSERT_NE(find, nullptr);
  find->SetSearchText("12 MAIN ST");
  ASSERT_TRUE(find->Find(true));
  EXPECT_EQ(find->houseNumber, 12);
  find->SetSearchText("MAIN ST");
  find->Find(true);
  EXPECT_FALSE(find->numberTaken);
  EXPECT_EQ(find->houseNumber, 0);
}

TEST_F(FindDriver, RestartDropsTheLastResult) {
  CROSSING_STREETS;
  Session session(streets);
  FindImpl* find = session.get();
  ASSERT_NE(find, nullptr);
  find->SetSearchText("MAIN ST && OAK AVE");
  ASSERT_TRUE(find->Find(true));
  ASSERT_NE(find->GetResultRow(), nullptr);

  find->SetSearchText("");
  ExpectOutcome(find, find->Find(true), {false, -4, 4, 0, 0});
  EXPECT_EQ(find->GetResultRow(), nullptr);
  EXPECT_EQ(find->firstRows, nullptr);
  EXPECT_EQ(find->secondRows, nullptr);
  EXPECT_EQ(find->mode, 0);
  EXPECT_TRUE(NullQueue(&find->candidates));
  EXPECT_TRUE(find->distinctSteps);  // never cleared
}

}  // namespace
