// The Find object's face: defaults, settings, texts, candidates handed out
// and the exact-match predicate.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "find/FindCandidate.h"
#include "find/FindImpl.h"
#include "tests/fixtures/FixtureTable.h"
#include "tests/fixtures/Guards.h"

namespace {

using namespace fixture;

// Reaches the fields behind the interface, so that tests can read or set state directly. The cast
// relies on Create building a FindImpl, and the pointer is valid only as long as the unique_ptr
// holds the object.
FindImpl* Impl(const std::unique_ptr<FindObject>& find) {
  return static_cast<FindImpl*>(find.get());
}

// Every test here checks at its end that every block came back.
class FindObjectFace : public ::testing::Test {
 protected:
  // As a fixture member it outlives the locals of the test body, so the table and the find object
  // are already gone when it counts.
  BlockCountGuard guard_;
};

// Reads everything straight after Create, before any setter or search has run. The table holds a
// street, which is why address columns are expected, while no region table is passed in.
TEST_F(FindObjectFace, NewObjectDefaults) {
  FixtureTable streets({{"MAIN ST", Line{{0, 0}, {100, 0}}, 1, 99, 2, 100}});
  std::unique_ptr<FindObject> find(FindObject::Create(streets, kNameColumn, nullptr, 0));
  ASSERT_NE(find, nullptr);
  EXPECT_EQ(find->GetInset(), 15.0);
  EXPECT_EQ(find->GetOffset(), 10.0);
  EXPECT_EQ(find->GetOffsetUnits(), 7);
  EXPECT_EQ(find->GetInsetUnits(), 7);
  EXPECT_FALSE(find->GetInsetIsDistance());
  EXPECT_FALSE(find->GetNumberAfterName());
  EXPECT_FALSE(find->GetNormalizeNames());
  EXPECT_FALSE(find->GetAcceptBestMatch());
  EXPECT_FALSE(find->GetAddressByRegion());
  EXPECT_FALSE(find->GetAcceptSingleCandidate());
  EXPECT_FALSE(find->GetCollectCandidates());
  EXPECT_EQ(find->GetCandidateCount(), 0);
  EXPECT_EQ(find->GetResultCode(), 0);
  EXPECT_EQ(find->GetNameResult(), eNameNotSearched);
  EXPECT_EQ(find->GetLocationResult(), eLocationExact);
  EXPECT_EQ(find->GetRegionResult(), eRegionClear);
  EXPECT_EQ(find->GetResultRow(), nullptr);
  EXPECT_FALSE(find->HasRegionTable());
  EXPECT_TRUE(find->HasAddressColumns());
  EXPECT_STREQ(Impl(find)->searchText, "");
  EXPECT_STREQ(Impl(find)->secondText, "");
  EXPECT_STREQ(Impl(find)->regionText, "");
  EXPECT_TRUE(NullQueue(&Impl(find)->candidates));
}

// Each switch must reach its own field and no other.
TEST_F(FindObjectFace, EachSwitchSetsOnlyItself) {
  // Setter and getter as member pointers, so that one loop can check every switch against every
  // other.
  struct Switch {
    const char* name;
    void (FindObject::*set)(bool);
    bool (FindObject::*get)();
  };
  const Switch switches[] = {
      {"NumberAfterName", &FindObject::SetNumberAfterName, &FindObject::GetNumberAfterName},
      {"NormalizeNames", &FindObject::SetNormalizeNames, &FindObject::GetNormalizeNames},
      {"AcceptBestMatch", &FindObject::SetAcceptBestMatch, &FindObject::GetAcceptBestMatch},
      {"AddressByRegion", &FindObject::SetAddressByRegion, &FindObject::GetAddressByRegion},
      {"AcceptSingleCandidate", &FindObject::SetAcceptSingleCandidate,
       &FindObject::GetAcceptSingleCandidate},
      {"CollectCandidates", &FindObject::SetCollectCandidates, &FindObject::GetCollectCandidates},
      {"InsetIsDistance", &FindObject::SetInsetIsDistance, &FindObject::GetInsetIsDistance},
  };
  FixtureTable places({{"TOWN HALL", Point{5, 5}}});
  for (const Switch& on : switches) {
    SCOPED_TRACE(on.name);
    // A fresh object for each switch, so nothing set in an earlier round can hide a setter that
    // writes to the wrong field.
    std::unique_ptr<FindObject> find(FindObject::Create(places, kNameColumn, nullptr, 0));
    ASSERT_NE(find, nullptr);
    (find.get()->*on.set)(true);
    for (const Switch& other : switches) {
      SCOPED_TRACE(other.name);
      // True only where the inner loop meets the very entry that was switched on, compared by
      // address. With seven switches this makes 49 checks, of which seven expect true.
      EXPECT_EQ((find.get()->*other.get)(), &other == &on);
    }
    (find.get()->*on.set)(false);
    // Switching off again catches a setter that ignores its argument and always stores true.
    EXPECT_FALSE((find.get()->*on.get)());
  }
}

TEST_F(FindObjectFace, NumberSettingsKeepTheirValuesAcrossARestart) {
  FixtureTable places({{"TOWN HALL", Point{5, 5}}});
  std::unique_ptr<FindObject> find(FindObject::Create(places, kNameColumn, nullptr, 0));
  ASSERT_NE(find, nullptr);
  // None of these values equals its default, so a restart that reset a setting would show. The
  // negative ones also prove that the setters store a value without clamping it.
  find->SetCandidateCount(-3);
  find->SetInset(2.5);
  find->SetOffset(-4.25);
  find->SetInsetUnits(2);
  find->SetOffsetUnits(8);
  // The empty text makes the search itself fail, but Find(true) still goes through its restart,
  // which is the step under test.
  find->SetSearchText("");
  find->Find(true);
  EXPECT_EQ(find->GetCandidateCount(), -3);
  EXPECT_EQ(find->GetInset(), 2.5);
  EXPECT_EQ(find->GetOffset(), -4.25);
  EXPECT_EQ(find->GetInsetUnits(), 2);
  EXPECT_EQ(find->GetOffsetUnits(), 8);
}

TEST_F(FindObjectFace, TextsAreCutTo255AndNullKeepsThem) {
  FixtureTable places({{"TOWN HALL", Point{5, 5}}});
  std::unique_ptr<FindObject> find(FindObject::Create(places, kNameColumn, nullptr, 0));
  ASSERT_NE(find, nullptr);
  std::string long300;
  // The repeating alphabet makes a shifted text visible: the last character kept, at index 254,
  // must be U, since 254 % 26 is 20.
  for (int i = 0; i < 300; ++i) long300 += char('A' + i % 26);

  const struct {
    const char* what;
    void (FindObject::*set)(const char*);
    // Fetched once before any setter runs, so the setters have to write into this same buffer.
    const char* field;
  } texts[] = {{"search text", &FindObject::SetSearchText, Impl(find)->searchText},
               {"region text", &FindObject::SetRegionText, Impl(find)->regionText}};
  for (const auto& t : texts) {
    SCOPED_TRACE(t.what);
    (find.get()->*t.set)(long300.c_str());
    // 300 characters lose their last 45, while the next call passes exactly 255 and must lose
    // none.
    EXPECT_EQ(std::string(t.field), long300.substr(0, 255));
    (find.get()->*t.set)(long300.substr(0, 255).c_str());
    EXPECT_EQ(std::string(t.field), long300.substr(0, 255));
    (find.get()->*t.set)("NORTH");
    (find.get()->*t.set)(nullptr);
    // A null pointer is ignored and NORTH stays, whereas the empty string below does clear the
    // text.
    EXPECT_STREQ(t.field, "NORTH");
    (find.get()->*t.set)("");
    EXPECT_STREQ(t.field, "");
  }
}

TEST_F(FindObjectFace, NoCandidateLeavesTheCallersBuffersAlone) {
  FixtureTable places({{"TOWN HALL", Point{5, 5}}});
  std::unique_ptr<FindObject> find(FindObject::Create(places, kNameColumn, nullptr, 0));
  ASSERT_NE(find, nullptr);
  char name[256] = "sentinel";
  // An address that is only compared and never dereferenced; it differs from null, so a null
  // written by the call would be noticed too.
  RowRef* sentinelRow = reinterpret_cast<RowRef*>(0x1);
  RowRef* row = sentinelRow;
  int score = -77;
  // No search has run and the list is empty, so the call must return false before it writes to any
  // of the three outputs.
  EXPECT_FALSE(find->GetNextCandidate(name, &row, &score));
  EXPECT_STREQ(name, "sentinel");
  EXPECT_EQ(row, sentinelRow);
  EXPECT_EQ(score, -77);
}

// Fills the candidate list by hand instead of searching, then empties it through GetNextCandidate.
// This fixes the order, the ownership of the rows and the end of the list.
TEST_F(FindObjectFace, CandidatesAreHandedOutInListOrderWithTheirOwnRow) {
  FixtureTable places({{"TOWN HALL", Point{5, 5}}, {"TOWN HILL", Point{6, 6}}});
  std::unique_ptr<FindObject> find(FindObject::Create(places, kNameColumn, nullptr, 0));
  ASSERT_NE(find, nullptr);
  FindCandidate* first = FallocNew<FindCandidate>();
  FindCandidate* second = FallocNew<FindCandidate>();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  std::strcpy(first->name, "TOWN HILL");
  first->score = 91;
  // The candidate takes over the row here; the second one deliberately stays without.
  first->row = places.Row(1).release();
  std::strcpy(second->name, "TOWN HALL");
  second->score = 64;  // no row
  Enqueue(&Impl(find)->candidates, first, 1);
  Enqueue(&Impl(find)->candidates, second, 1);
  // Enqueue knows nothing of this counter, so the test sets it to match the list.
  Impl(find)->candidatesAdded = 2;

  char name[256];
  RowRef* row = nullptr;
  int score = 0;
  ASSERT_TRUE(find->GetNextCandidate(name, &row, &score));
  EXPECT_STREQ(name, "TOWN HILL");
  EXPECT_EQ(score, 91);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(places.IndexOf(row), 1);
  // The row handed out belongs to the caller; without this delete the block count at the end would
  // not balance.
  delete row;

  // Starts from a non-null value, so the null expected below must have been written by the call
  // for a candidate without a row.
  row = reinterpret_cast<RowRef*>(0x1);
  ASSERT_TRUE(find->GetNextCandidate(name, &row, &score));
  EXPECT_STREQ(name, "TOWN HALL");
  EXPECT_EQ(score, 64);
  EXPECT_EQ(row, nullptr);
  // Each candidate is handed out once: after two calls the list is empty and the third returns
  // false.
  EXPECT_FALSE(find->GetNextCandidate(name, &row, &score));
  EXPECT_EQ(Impl(find)->candidatesAdded, 2);  // handing out does not count down
}

// In these cases name results 1 and 2 can be exact while 0, 3 and 6 cannot, and region results 100
// and 200 spoil the match while 300, 400 and 500 do not. Location matters only with address
// columns: 0 passes, and 30 passes only if addressByRegion is set.
TEST_F(FindObjectFace, ExactMatchByComponents) {
  const struct {
    bool addressColumns;
    bool addressByRegion;
    int name, location, region;
    bool exact;
  } cases[] = {
      // Without address columns the location component is not looked at.
      {false, false, 1, 0, 0, true},
      {false, false, 2, 60, 0, true},
      {false, false, 1, 10, 300, true},
      {false, false, 3, 0, 0, false},
      {false, false, 6, 0, 0, false},
      {false, false, 0, 0, 0, false},
      {false, false, 1, 0, 100, false},
      {false, false, 2, 0, 200, false},
      {false, false, 1, 0, 500, true},
      // With them only an exact address counts, or 30 when the region decides.
      {true, false, 1, 0, 0, true},
      {true, false, 1, 10, 0, false},
      {true, false, 1, 30, 0, false},
      {true, true, 1, 30, 0, true},
      {true, true, 2, 30, 400, true},
      {true, true, 1, 20, 0, false},
      {true, true, 1, 40, 0, false},
      {true, true, 1, 30, 200, false},
      {true, true, 6, 0, 0, false},
  };
  FixtureTable places({{"TOWN HALL", Point{5, 5}}});
  std::unique_ptr<FindObject> find(FindObject::Create(places, kNameColumn, nullptr, 0));
  ASSERT_NE(find, nullptr);
  for (const auto& c : cases) {
    // The label shows the parts as a sum, the way the result code is built: name 1 and location 10
    // give 11.
    SCOPED_TRACE(testing::Message() << c.addressColumns << c.addressByRegion << " " << c.name
                                    << "+" << c.location << "+" << c.region);
    // Written straight into the object, since no search runs here and the predicate must work from
    // the current fields alone.
    Impl(find)->hasAddressColumns = c.addressColumns;
    find->SetAddressByRegion(c.addressByRegion);
    Impl(find)->nameResult = c.name;
    Impl(find)->locationResult = c.location;
    Impl(find)->regionResult = c.region;
    EXPECT_EQ(find->IsExactMatch(), c.exact);
  }
}

TEST_F(FindObjectFace, NoIntersectionOnlyForTwoStreets) {
  FixtureTable places({{"TOWN HALL", Point{5, 5}}});
  std::unique_ptr<FindObject> find(FindObject::Create(places, kNameColumn, nullptr, 0));
  ASSERT_NE(find, nullptr);
  const struct {
    int mode, location;
    bool none;
  } cases[] = {{0, 50, false}, {1, 50, true}, {2, 50, true}, {2, 0, false}, {2, 60, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.location);
    Impl(find)->mode = c.mode;
    Impl(find)->locationResult = c.location;
    EXPECT_EQ(find->IsNoIntersection(), c.none);
  }
}

}  // namespace
