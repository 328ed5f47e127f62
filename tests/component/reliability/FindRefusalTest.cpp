// Whole finds in which one host operation refuses: what the host then reads
// (result, code components, result row, candidate list), that every block
// comes back, and, where the refusal leaves a stage to finish, that a
// continued Find completes the search as if nothing had happened.
//
// The operation-level suites (names, table, locate, refine) test each
// refusal inside its own operation; these cases follow the refusal out to
// the host through the driver's result code.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "host/Memory.h"
#include "module/ModuleState.h"
#include "platform/FaultInjection.h"
#include "tests/fixtures/FixtureTable.h"
#include "tests/component/names/DictionaryFiles.h"
#include "tests/component/reliability/FindOutcome.h"
#include "tests/component/reliability/Scenarios.h"

namespace {

using namespace fixture;
using namespace reliability;

struct Refusal {
  const char* operation;
  long nth;
};

struct Case {
  const char* what;
  const Scenario* scenario;
  Refusal refusal;
  FindOutcome expected;
  // The refusal left a stage to finish: Find(false) must then give the
  // scenario's clean outcome.
  bool continues;
};

class FindRefusal : public ::testing::Test {
 protected:
  FaultPlanGuard faults_;
};

// Runs `scenario` with `refusal` planned after the object was made and
// returns the outcome; with `continues` also checks the continued find.
FindOutcome RunRefused(const Scenario& scenario, Refusal refusal, bool continues) {
  Tables tables = scenario.tables();
  BlockCountGuard blocks;
  std::unique_ptr<FindObject> find = MakeFind(tables);
  EXPECT_NE(find, nullptr);
  if (!find) return FindOutcome();
  Prepare(scenario, find.get());
  fault::Reset();
  if (refusal.operation != nullptr) fault::FailNth(refusal.operation, refusal.nth);
  const bool ok = find->Find(true);
  if (refusal.operation != nullptr) {
    EXPECT_EQ(fault::Refusals(), 1) << "the planned call was never made";
  }
  fault::Reset();
  EXPECT_TRUE(reliability::KeepsInvariants(find.get(), ok));
  FindOutcome outcome = Snapshot(find.get(), ok, tables.search);
  if (continues) {
    const bool again = find->Find(false);
    EXPECT_TRUE(reliability::KeepsInvariants(find.get(), again));
    EXPECT_EQ(Snapshot(find.get(), again, tables.search), scenario.clean) << "continued find";
  }
  reliability::HandOutAll(find.get(), tables.search);
  return outcome;
}

TEST_F(FindRefusal, ScenariosWithoutRefusals) {
  for (const Scenario* s : {&kPlace, &kCloseMatches, &kAccepted, &kAddress, &kAddressNearest,
                            &kCrossing, &kRegion, &kUnusableRegions, &kRecheck}) {
    SCOPED_TRACE(s->what);
    EXPECT_EQ(RunRefused(*s, {nullptr, 0}, false), s->clean);
  }
}

TEST_F(FindRefusal, EachRefusalReachesTheHostAsItsResult) {
  const Case cases[] = {
      // Name search.
      {"no key", &kPlace, {"StringToAlltype", 1}, {false, 3, 0, 0, -1, {}}, false},
      {"seek refused: not found", &kPlace, {"SeekKey", 1}, {false, 3, 0, 0, -1, {}}, false},
      {"no row list: found, nothing to locate",
       &kPlace,
       {"CreateRowList", 1},
       {false, 1, 0, 0, -1, {}},
       false},
      {"no row reference: found, list empty",
       &kPlace,
       {"CreateRowRef", 1},
       {false, 1, 0, 0, -1, {}},
       false},
      {"current row not named: list empty",
       &kPlace,
       {"GetCurrentRow", 1},
       {false, 1, 0, 0, -1, {}},
       false},
      {"no value for collecting: list empty",
       &kPlace,
       {"CreateAllType", 1},
       {false, 1, 0, 0, -1, {}},
       false},
      {"no value before the walk: no candidate",
       &kCloseMatches,
       {"CreateAllType", 1},
       {false, 3, 0, 0, -1, {}},
       false},
      {"walk: second row reference refused",
       &kCloseMatches,
       {"CreateRowRef", 2},
       {false, 3, 0, 0, -1, {{"N02", 1}}},
       false},
      {"walk: second current row refused",
       &kCloseMatches,
       {"GetCurrentRow", 2},
       {false, 3, 0, 0, -1, {{"N02", 1}}},
       false},
      {"accept: no value", &kAccepted, {"CreateAllType", 1}, {false, 3, 0, 0, -1, {}}, false},
      {"accept: no row reference",
       &kAccepted,
       {"CreateRowRef", 1},
       {false, 3, 0, 0, -1, {}},
       false},
      {"accept: no row list after taking the match",
       &kAccepted,
       {"CreateRowList", 1},
       {false, 6, 0, 0, -1, {}},
       false},
      {"accept: move to the taken row refused, collection goes on",
       &kAccepted,
       {"GotoRow", 1},
       kAccepted.clean,
       false},
      // The probe search of the whole text: the number is taken all the same.
      {"probe without key", &kAddress, {"StringToAlltype", 1}, kAddress.clean, false},
      {"name without key after the number",
       &kAddress,
       {"StringToAlltype", 2},
       {false, 3, 0, 0, -1, {}},
       false},

      // Address locating: setup refusals leave the rows for a continued find.
      {"no converter", &kAddress, {"GetCoordConverter", 1}, {false, 1, 0, 0, -1, {}}, true},
      {"no iterator", &kAddress, {"CreateIterator", 1}, {false, 1, 0, 0, -1, {}}, true},
      {"no row reference for the walk",
       &kAddress,
       {"CreateRowRef", 2},
       {false, 1, 0, 0, -1, {}},
       true},
      {"no value for the walk", &kAddress, {"CreateAllType", 2}, {false, 1, 0, 0, -1, {}}, true},
      {"holding segment not fetched: fallback, number out of range",
       &kAddress,
       {"FetchRow", 1},
       {false, 1, 30, 0, -1, {}},
       false},
      {"holding segment not fetched: nearest row offered",
       &kAddressNearest,
       {"FetchRow", 1},
       {true, 1, 30, 0, 1, {{"MAIN ST", 1}}},
       false},
      {"place not fetched", &kPlace, {"FetchRow", 1}, {false, 1, 0, 0, -1, {}}, false},

      // Intersections.
      {"crossing: no value", &kCrossing, {"CreateAllType", 3}, {false, 1, 0, 0, -1, {}}, false},
      {"crossing: no converter",
       &kCrossing,
       {"GetCoordConverter", 1},
       {false, 1, 0, 0, -1, {}},
       false},
      {"crossing: first street not gathered",
       &kCrossing,
       {"CreateIterator", 1},
       {false, 1, 50, 0, -1, {}},
       false},
      {"crossing: second street not gathered",
       &kCrossing,
       {"CreateIterator", 2},
       {false, 1, 50, 0, -1, {}},
       false},
      {"crossing: geometry copy refused, tried again at the next pairing",
       &kCrossing,
       {"GeoObject::Create", 1},
       {true, 1, 0, 0, 0, {{"", 0}}},
       false},
      {"crossing: second street's segment not fetched",
       &kCrossing,
       {"FetchRow", 5},
       {true, 1, 0, 0, 0, {{"", 0}}},
       false},
      {"crossing: one candidate's row not fetched when refining",
       &kCrossing,
       {"FetchRow", 7},
       {false, 1, 0, 300, -1, {{"A ST", 0}}},
       false},

      // Refining.
      {"no value to name the candidates",
       &kPlace,
       {"CreateAllType", 4},
       {false, 1, 10, 0, -1, {{"MAIN", 1}}},
       true},
      {"refining table refuses its converter",
       &kRegion,
       {"GetCoordConverter", 2},
       {false, 1, 0, 0, -1, {{"MAIN ST", 2}, {"MAIN ST", 1}, {"MAIN ST", 0}}},
       true},
      {"region query not opened for the first candidate",
       &kRegion,
       {"CreateOperatorExprPacket", 1},
       {false, 1, 0, 0, -1, {{"MAIN ST", 1}, {"MAIN ST", 0}}},
       false},
      {"region query not opened for the second candidate",
       &kRegion,
       {"OpenFilterCursor", 2},
       {false, 1, 0, 0, -1, {{"MAIN ST", 0}}},
       false},
      {"no point geometry for the region query",
       &kRegion,
       {"GeoObject::Create", 1},
       {false, 1, 0, 0, -1, {{"MAIN ST", 1}, {"MAIN ST", 0}}},
       false},
      {"chosen row not reached for the address check",
       &kRecheck,
       {"GotoRow", 1},
       {true, 1, 30, 0, 0, {{"NORTH", 0}}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.scenario->what << ": " << c.what);
    EXPECT_EQ(RunRefused(*c.scenario, c.refusal, c.continues), c.expected);
  }
}

// Binding: a refusal while the object is made gives no object, or a plain
// name table when only an address column could not be described.
TEST_F(FindRefusal, RefusalsWhileBinding) {
  struct BindCase {
    const char* what;
    Refusal refusal;
    bool made;
  };
  const BindCase cases[] = {
      {"name column not described", {"GetColumnInfo", 1}, false},
      {"geometry column not described", {"GetColumnInfo", 6}, false},
      {"geometry column expression", {"CreateColumnExpr", 1}, false},
      {"name column expression", {"CreateColumnExpr", 2}, false},
      {"address column expression", {"CreateColumnExpr", 6}, false},
      {"key cursor", {"OpenKeyCursor", 1}, false},
      {"row cursor", {"OpenRowCursor", 1}, false},
      {"first address column not described", {"GetColumnInfo", 2}, true},
  };
  for (const BindCase& c : cases) {
    SCOPED_TRACE(c.what);
    FixtureTable streets = TwoSegments();
    BlockCountGuard blocks;
    fault::Reset();
    fault::FailNth(c.refusal.operation, c.refusal.nth);
    std::unique_ptr<FindObject> find(FindObject::Create(streets, kNameColumn, nullptr, 0));
    EXPECT_EQ(fault::Refusals(), 1);
    fault::Reset();
    ASSERT_EQ(find != nullptr, c.made);
    if (!find) continue;
    // Bound as a plain name table: "12 MAIN ST" is then one name, not an address.
    EXPECT_FALSE(find->HasAddressColumns());
    find->SetSearchText("12 MAIN ST");
    EXPECT_FALSE(find->Find(true));
    EXPECT_EQ(find->GetResultCode(), -3);
  }
}

// The resource library unreachable: every string is the fallback text, so
// no column is taken for an address column and a candidate in no region is
// named with it.
TEST_F(FindRefusal, WithoutResourceStrings) {
  struct Unregistered {
    Unregistered() : kept(resourceRegistration) { resourceRegistration = nullptr; }
    ~Unregistered() { resourceRegistration = kept; }
    cResourceDLL* kept;
  };
  const char* kFallback = "The string resource could not be accessed";
  {
    FixtureTable streets = TwoSegments();
    BlockCountGuard blocks;
    Unregistered unregistered;
    std::unique_ptr<FindObject> find(FindObject::Create(streets, kNameColumn, nullptr, 0));
    ASSERT_NE(find, nullptr);
    EXPECT_FALSE(find->HasAddressColumns());
    find->SetSearchText("12 MAIN ST");
    EXPECT_FALSE(find->Find(true));
    EXPECT_EQ(find->GetResultCode(), -3);
  }
  {
    FixtureTable places({{"WELL", Point{500, 500}}});
    FixtureTable regions = NorthAndSouth();
    BlockCountGuard blocks;
    Unregistered unregistered;
    std::unique_ptr<FindObject> find(FindObject::Create(places, kNameColumn, regions, kNameColumn));
    ASSERT_NE(find, nullptr);
    find->SetAcceptSingleCandidate(true);
    find->SetSearchText("WELL");
    const bool ok = find->Find(true);
    EXPECT_EQ(Snapshot(find.get(), ok, places),
              (FindOutcome{true, 1, 10, 300, 0, {{kFallback, 0}}}));
    reliability::HandOutAll(find.get(), places);
  }
}

// The dictionary cannot be loaded: normalisation then works with the
// dictionary that was current before, or none.
class FindWithoutDictionary : public names_test::DictionaryTest {};

TEST_F(FindWithoutDictionary, FailedLoadsLeaveThePreviousDictionary) {
  struct DictCase {
    const char* what;
    bool previous;  // "STREET ST" loaded before the failed load
    bool noMemory;  // the load's block cannot be had (else: no such file)
    int code;
  };
  const DictCase cases[] = {
      {"missing file, none before", false, false, -3},
      {"no memory, none before", false, true, -3},
      {"missing file after a dictionary", true, false, 12},
      {"no memory after a dictionary", true, true, 12},
  };
  for (const DictCase& c : cases) {
    SCOPED_TRACE(c.what);
    FindObject::DeInit();
    if (c.previous) names_test::LoadDictionaryText(dir_, "STREET ST\n");
    const std::string path =
        c.noMemory ? dir_.Write("other.txt", "AVENUE AVE\n") : dir_.PathOf("missing.txt");
    if (c.noMemory) falloc_stats::FailAfter(1);
    EXPECT_TRUE(FindObject::Init(path.c_str()));
    falloc_stats::FailAfter(0);

    FixtureTable places({{"ELM", Point{1, 1}}, {"MAIN ST", Point{5, 5}}});
    std::unique_ptr<FindObject> find(FindObject::Create(places, kNameColumn, nullptr, 0));
    ASSERT_NE(find, nullptr);
    find->SetNormalizeNames(true);
    find->SetSearchText("Main Street");
    const bool ok = find->Find(true);
    EXPECT_TRUE(reliability::KeepsInvariants(find.get(), ok));
    EXPECT_EQ(find->GetResultCode(), c.code);
    reliability::HandOutAll(find.get(), places);
  }
}

}  // namespace
