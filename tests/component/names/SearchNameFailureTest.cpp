// Name search when the host or the allocator refuses: each refusal ends the
// search with the result the search had established, leaks nothing and
// leaves the Find object usable.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/Memory.h"
#include "platform/FaultInjection.h"
#include "tests/component/names/DictionaryFiles.h"
#include "tests/component/names/SearchSupport.h"

namespace {

using fixture::FixtureTable;
using names_test::Offered;
using names_test::PlacesNamed;
using names_test::SearchRig;
using names_test::StreetsNamed;

// What one search left behind.
struct Outcome {
  bool found = false;
  int nameResult = 0;
  // Kept apart from rows because FirstRows gives an empty vector both for a null list and for an
  // empty one. A refused CreateRowList leaves false, a refused CreateRowRef while collecting
  // leaves true, and both show no rows.
  bool hasList = false;
  std::vector<int64_t> rows;
  std::vector<Offered> offered;
  // The search text afterwards; a normalised match rewrites it, so "Main St" shows that the retry
  // succeeded even when no list could be made.
  std::string text;

  bool operator==(const Outcome& o) const {
    return found == o.found && nameResult == o.nameResult && hasList == o.hasList &&
           rows == o.rows && offered == o.offered && text == o.text;
  }
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  out << "{found " << o.found << ", name " << o.nameResult << ", list " << o.hasList
      << ", rows";
  for (int64_t r : o.rows) out << " " << r;
  out << ", candidates";
  for (const Offered& c : o.offered) out << " " << c;
  return out << ", text '" << o.text << "'}";
}

// One search setting: the table, the settings and the text.
struct Scenario {
  const char* what;
  std::function<FixtureTable()> table;
  std::function<void(FindImpl*)> settings;
  const char* text;
};

// The search must come first, since every other field reads the state it leaves in the object.
Outcome Run(SearchRig* rig, const char* text) {
  Outcome outcome;
  outcome.found = rig->Search(text);
  outcome.nameResult = rig->impl()->nameResult;
  outcome.hasList = rig->impl()->firstRows != nullptr;
  outcome.rows = rig->FirstRows();
  outcome.offered = rig->TakeCandidates();
  outcome.text = rig->impl()->searchText;
  return outcome;
}

FixtureTable TwelveNames() {
  std::vector<std::string> names;
  // The zero padding keeps key order equal to row order: N02 sorts before N10, whereas N2 would
  // sort after it.
  for (int i = 1; i <= 12; ++i) names.push_back((i < 10 ? "N0" : "N") + std::to_string(i));
  return PlacesNamed(names);
}

void Collect(FindImpl* impl, int count) {
  impl->SetCollectCandidates(true);
  impl->SetCandidateCount(count);
}
// Collecting must stay off here: with both settings on, a search only builds the candidate list
// and takes no match.
void Accept(FindImpl* impl, int count) {
  impl->SetAcceptBestMatch(true);
  impl->SetCandidateCount(count);
}

// Two rows carry MAIN, so a successful search has more than one row to collect.
const Scenario kExact{"exact", [] { return PlacesNamed({"ELM", "MAIN", "MAIN", "OAK"}); },
                      [](FindImpl*) {}, "MAIN"};
// Found only on the retry, which needs the dictionary loaded in SetUp to turn Street into St.
const Scenario kNormalised{"normalised",
                           [] { return PlacesNamed({"ELM", "MAIN ST", "OAK"}); },
                           [](FindImpl* impl) { impl->SetNormalizeNames(true); }, "Main Street"};
// N05X falls between N05 and N06. A count of 7 steps back four rows from N06, so the walk covers
// N02 to N08.
const Scenario kWalk{"walk", TwelveNames, [](FindImpl* impl) { Collect(impl, 7); }, "N05X"};
// The repeated B and D make stepping by name pass over rows, and candidates from a street table
// carry no row.
const Scenario kDistinctWalk{"distinct walk on streets",
                             [] { return StreetsNamed({"A", "B", "B", "C", "D", "D", "E"}); },
                             [](FindImpl* impl) {
                               impl->distinctSteps = true;
                               Collect(impl, 5);
                             },
                             "CX"};
// ABCDEF matches 6 letters of 14 in total, 6 * 200 / 14 = 85, just enough to be accepted. Its two
// rows must then be collected like those of an exact name.
const Scenario kAccept{"accept", [] { return PlacesNamed({"ABCDEF", "ABCDEF", "ZZZ"}); },
                       [](FindImpl* impl) { Accept(impl, 3); }, "ABCDEFGH"};

class SearchNameFailure : public names_test::DictionaryTest {
 protected:
  void SetUp() override {
    names_test::DictionaryTest::SetUp();
    names_test::LoadDictionaryText(dir_, "STREET ST\n");
  }
};

struct RefusalCase {
  const char* what;
  const Scenario* scenario;
  const char* operation;
  long nth;
  Outcome expected;
};

TEST_F(SearchNameFailure, EachRefusalGivesItsResult) {
  // A refusal before a match is settled gives false and name result 0. One that strikes while rows
  // are collected keeps the match, so found stays true and only the list is missing or empty.
  const RefusalCase cases[] = {
      {"no key", &kExact, "StringToAlltype", 1, {false, 0, false, {}, {}, "MAIN"}},
      {"normalised key refused", &kNormalised, "SetFromString", 1,
       {false, 0, false, {}, {}, "Main Street"}},
      {"no row list: found, list missing", &kExact, "CreateRowList", 1,
       {true, 1, false, {}, {}, "MAIN"}},
      {"no row reference: found, list empty", &kExact, "CreateRowRef", 1,
       {true, 1, true, {}, {}, "MAIN"}},
      {"no value: found, list empty", &kExact, "CreateAllType", 1, {true, 1, true, {}, {}, "MAIN"}},
      {"normalised, no row list", &kNormalised, "CreateRowList", 1,
       {true, 2, false, {}, {}, "Main St"}},
      {"no value before the walk", &kWalk, "CreateAllType", 1, {false, 0, false, {}, {}, "N05X"}},
      // The walk starts at N02; the second pass cannot name its row.
      {"row reference refused in the walk", &kWalk, "CreateRowRef", 2,
       {false, 0, false, {}, {{"N02", 57, 1}}, "N05X"}},
      {"accept: first value refused", &kAccept, "CreateAllType", 1,
       {false, 0, false, {}, {}, "ABCDEFGH"}},
      {"accept: second value refused", &kAccept, "CreateAllType", 2,
       {false, 0, false, {}, {}, "ABCDEFGH"}},
      {"accept: row reference refused", &kAccept, "CreateRowRef", 1,
       {false, 0, false, {}, {}, "ABCDEFGH"}},
      {"accept: no row list after taking the match", &kAccept, "CreateRowList", 1,
       {true, 6, false, {}, {}, "ABCDEFGH"}},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared before the table and the rig so that it is destroyed after them, once both have
    // released their blocks.
    fixture::BlockCountGuard blocks;
    FixtureTable table = c.scenario->table();
    SearchRig rig(&table);
    ASSERT_TRUE(rig.ok());
    c.scenario->settings(rig.impl());
    // Counting starts after the rig is built and set up, so nth refers to calls made by the search
    // itself.
    fault::Reset();
    fault::FailNth(c.operation, c.nth);
    // Run is not used here because the faults must be cleared between the search and the readers;
    // FirstRows creates a row reference of its own, which a pending refusal could hit.
    const bool found = rig.Search(c.scenario->text);
    fault::Reset();
    Outcome outcome;
    outcome.found = found;
    outcome.nameResult = rig.impl()->nameResult;
    outcome.hasList = rig.impl()->firstRows != nullptr;
    outcome.rows = rig.FirstRows();
    outcome.offered = rig.TakeCandidates();
    outcome.text = rig.impl()->searchText;
    EXPECT_EQ(outcome, c.expected);
  }
}

TEST_F(SearchNameFailure, CandidateWithoutMemoryIsSkipped) {
  // On an address table a pass of the walk allocates only its candidate,
  // so the last seven blocks of a clean walk are the seven candidates.
  auto streets = [] {
    std::vector<std::string> names;
    for (int i = 1; i <= 12; ++i) names.push_back((i < 10 ? "N0" : "N") + std::to_string(i));
    return StreetsNamed(names);
  };
  // A clean walk first measures how many allocations the search makes. If that were 20, the
  // candidates would be calls 14 to 20 and the third one call 16, which is 20 - 7 + 3.
  long callsOfWalk = 0;
  {
    FixtureTable table = streets();
    SearchRig rig(&table);
    ASSERT_TRUE(rig.ok());
    Collect(rig.impl(), 7);
    const long before = falloc_stats::Calls();
    rig.Search("N05X");
    callsOfWalk = falloc_stats::Calls() - before;
    // The arithmetic below holds only if the clean walk really added seven candidates.
    ASSERT_EQ(rig.impl()->candidatesAdded, 7);
  }
  FixtureTable table = streets();
  SearchRig rig(&table);
  ASSERT_TRUE(rig.ok());
  Collect(rig.impl(), 7);
  // The third pass (N04) gets no memory; the walk goes on past it.
  falloc_stats::FailAfter(callsOfWalk - 7 + 3);
  EXPECT_FALSE(rig.Search("N05X"));
  falloc_stats::FailAfter(0);
  // The refused pass still uses up one of the seven: N04 is missing and the walk ends at N08,
  // without going on to N09 to make up the number.
  EXPECT_EQ(rig.impl()->candidatesAdded, 6);
  EXPECT_EQ(rig.TakeCandidates(),
            (std::vector<Offered>{{"N05", 85, -1}, {"N02", 57, -1}, {"N03", 57, -1},
                                  {"N06", 57, -1}, {"N07", 57, -1}, {"N08", 57, -1}}));
}

// Refuses every injectable call in turn (host operations, then memory):
// the search must come back, leak nothing, and the same object must then
// search as if nothing had happened.
void Sweep(const Scenario& scenario, bool memory) {
  SCOPED_TRACE(scenario.what);
  Outcome reference;
  {
    FixtureTable table = scenario.table();
    SearchRig rig(&table);
    ASSERT_TRUE(rig.ok());
    scenario.settings(rig.impl());
    reference = Run(&rig, scenario.text);
  }
  bool clean = false;
  // Each round refuses one call later than the last, until n lies beyond the last call of the
  // search. The limit of 500 keeps a search that never gets there from looping forever.
  for (long n = 1; n <= 500 && !clean; ++n) {
    SCOPED_TRACE(n);
    fixture::BlockCountGuard blocks;
    FixtureTable table = scenario.table();
    SearchRig rig(&table);
    ASSERT_TRUE(rig.ok());
    scenario.settings(rig.impl());
    fault::Reset();
    if (memory) {
      const long before = falloc_stats::Calls();
      falloc_stats::FailAfter(n);
      // The result is ignored because it depends on which call was refused; the sweep checks only
      // recovery and leaks.
      rig.Search(scenario.text);
      falloc_stats::FailAfter(0);
      // A search making 12 allocations is first left untouched at n = 13, since 12 < 13.
      clean = falloc_stats::Calls() - before < n;
    } else {
      fault::FailAnyNth(n);
      rig.Search(scenario.text);
      // Must be read before the Reset below, which clears the count of refusals.
      clean = fault::Refusals() == 0;
      fault::Reset();
    }
    // Without this, candidates gathered before the refusal would add to those of the next search
    // and spoil the comparison with the reference.
    rig.impl()->ResetSearch();
    EXPECT_EQ(Run(&rig, scenario.text), reference);
  }
  EXPECT_TRUE(clean);
}

TEST_F(SearchNameFailure, SweepOfHostRefusals) {
  // A failed ASSERT inside Sweep leaves only that call, so the remaining scenarios still run.
  for (const Scenario* s : {&kExact, &kNormalised, &kWalk, &kDistinctWalk, &kAccept}) {
    Sweep(*s, false);
  }
}

TEST_F(SearchNameFailure, SweepOfMemoryRefusals) {
  for (const Scenario* s : {&kExact, &kNormalised, &kWalk, &kDistinctWalk, &kAccept}) {
    Sweep(*s, true);
  }
}

}  // namespace
