// Search scenes shared by the reliability tests: small fixture tables, the
// settings and texts of one find, and what that find gives when nothing
// fails. Each kind of find the component knows has one: a place, close
// matches, an accepted close match, a normalised name, addresses, a
// crossing and regions.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "tests/fixtures/FixtureTable.h"
#include "tests/component/reliability/FindOutcome.h"

namespace reliability {

using namespace fixture;

// The tables of one scene: the searched table and, optionally, regions.
struct Tables {
  FixtureTable search;
  std::unique_ptr<FixtureTable> regions;
};

struct Scenario {
  const char* what;
  std::function<Tables()> tables;
  std::function<void(FindObject*)> settings;
  const char* text;
  const char* region;
  FindOutcome clean;  // the outcome when nothing refuses
};

inline Tables Only(FixtureTable search) { return Tables{std::move(search), nullptr}; }
inline Tables WithRegions(FixtureTable search, FixtureTable regions) {
  return Tables{std::move(search), std::make_unique<FixtureTable>(std::move(regions))};
}

inline void NoSettings(FindObject*) {}

inline FixtureTable TwelvePlaces() {
  FixtureTable places = FixtureTable::EmptyPlaces();
  for (int i = 1; i <= 12; ++i) {
    const std::string name = (i < 10 ? "N0" : "N") + std::to_string(i);
    places.Add(NamedRow(name.c_str(), Point{i, i}));
  }
  return places;
}

inline FixtureTable NorthAndSouth() {
  return FixtureTable({{"NORTH", Region{Area{Box(0, 0, 200, 100)}}},
                       {"SOUTH", Region{Area{Box(0, 200, 200, 300)}}}});
}

// Places: one exact name.
inline const Scenario kPlace{
    "place",
    [] {
      return Only(
          FixtureTable({{"ELM", Point{1, 1}}, {"MAIN", Point{5, 5}}, {"OAK", Point{9, 9}}}));
    },
    NoSettings,
    "MAIN",
    "",
    {true, 1, 10, 0, 1, {{"MAIN", 1}}}};

// Places: no such name, seven close matches offered.
inline const Scenario kCloseMatches{
    "close matches",
    [] { return Only(TwelvePlaces()); },
    [](FindObject* find) {
      find->SetCollectCandidates(true);
      find->SetCandidateCount(7);
    },
    "N05X",
    "",
    {false,
     3,
     0,
     0,
     -1,
     {{"N05", 4}, {"N02", 1}, {"N03", 2}, {"N04", 3}, {"N06", 5}, {"N07", 6}, {"N08", 7}}}};

// Places: no such name, the best close match taken.
inline const Scenario kAccepted{
    "accepted match",
    [] {
      return Only(FixtureTable({{"ABCDEF", Point{1, 1}}, {"ZZZ", Point{2, 2}}}));
    },
    [](FindObject* find) {
      find->SetAcceptBestMatch(true);
      find->SetCandidateCount(3);
    },
    "ABCDEFGH",
    "",
    {true, 6, 10, 0, 0, {{"ABCDEF", 0}}}};

inline FixtureTable TwoSegments() {
  return FixtureTable({{"MAIN ST", Line{{0, 0}, {100, 0}}, 1, 99, 2, 100},
                       {"MAIN ST", Line{{100, 0}, {200, 0}}, 101, 199, 102, 200}});
}

// An address held by the first of two segments.
inline const Scenario kAddress{"address",  [] { return Only(TwoSegments()); },
                               NoSettings, "12 MAIN ST",
                               "",         {true, 1, 0, 0, 0, {{"MAIN ST", 0}}}};
inline const Scenario kAddressNearest{"address, nearest row offered",
                                      [] { return Only(TwoSegments()); },
                                      [](FindObject* find) { find->SetAddressByRegion(true); },
                                      "12 MAIN ST",
                                      "",
                                      {true, 1, 0, 0, 0, {{"MAIN ST", 0}}}};

// A ST crosses both segments of B ST.
inline const Scenario kCrossing{
    "crossing",
    [] {
      return Only(FixtureTable({{"A ST", Line{{0, 100}, {200, 100}}, 0, 0, 0, 0},
                                {"B ST", Line{{50, 0}, {50, 200}}, 0, 0, 0, 0},
                                {"B ST", Line{{150, 0}, {150, 200}}, 0, 0, 0, 0}}));
    },
    NoSettings,
    "A ST && B ST",
    "",
    // Two crossings, both named after A ST's row: left for the host.
    {false, 1, 0, 400, -1, {{"A ST", 0}, {"A ST", 0}}}};

inline FixtureTable ThreeTowns() {
  return FixtureTable({{"MAIN ST", Line{{0, 50}, {100, 50}}, 1, 99, 2, 100},
                       {"MAIN ST", Line{{0, 250}, {100, 250}}, 1, 99, 2, 100},
                       {"MAIN ST", Line{{0, 500}, {100, 500}}, 1, 99, 2, 100}});
}

// The same address in three towns: one in NORTH, one in SOUTH, one in none.
// The candidates are refined last row first (see kUnusableRegions).
inline const Scenario kRegion{"region",   [] { return WithRegions(ThreeTowns(), NorthAndSouth()); },
                              NoSettings, "12 MAIN ST",
                              "North",    {true, 1, 0, 0, 0, {{"NORTH", 0}}}};

// Regions whose only geometry column is flagged as none.
inline const Scenario kUnusableRegions{
    "refining table without geometry column",
    [] {
      return WithRegions(
          ThreeTowns(),
          FixtureTable({Column{"GEOM", ALLTYPE_GEOMETRY, true}, Column{"NAME", ALLTYPE_STRING}},
                       {{Region{Area{Box(0, 0, 200, 100)}}, "NORTH"}}));
    },
    NoSettings,
    "12 MAIN ST",
    "North",
    // Exact candidates go to the front of the list as they are made.
    {false, 1, 0, 0, -1, {{"MAIN ST", 2}, {"MAIN ST", 1}, {"MAIN ST", 0}}}};

// Address decided by region: the NORTH segment holds the number, the SOUTH
// one only comes near; the check on the chosen row gives location 0.
inline const Scenario kRecheck{
    "address by region",
    [] {
      return WithRegions(
          FixtureTable({{"MAIN ST", Line{{0, 50}, {100, 50}}, 1, 99, 2, 100},
                        {"MAIN ST", Line{{0, 250}, {100, 250}}, 101, 199, 102, 200}}),
          NorthAndSouth());
    },
    [](FindObject* find) { find->SetAddressByRegion(true); },
    "12 MAIN ST",
    "North",
    {true, 1, 0, 0, 0, {{"NORTH", 0}}}};

// Places: found only after normalisation (needs "STREET ST" loaded).
inline const Scenario kNormalised{
    "normalised name",
    [] {
      return Only(FixtureTable({{"ELM", Point{1, 1}}, {"MAIN ST", Point{5, 5}}}));
    },
    [](FindObject* find) { find->SetNormalizeNames(true); },
    "Main Street",
    "",
    {true, 2, 10, 0, 1, {{"MAIN ST", 1}}}};

// A Find object over the scene's tables (null when it cannot be made).
inline std::unique_ptr<FindObject> MakeFind(Tables& tables) {
  return std::unique_ptr<FindObject>(FindObject::Create(
      tables.search, kNameColumn, tables.regions ? static_cast<VnTable*>(*tables.regions) : nullptr,
      kNameColumn));
}

// Gives the scene's settings and texts to `find`.
inline void Prepare(const Scenario& scenario, FindObject* find) {
  scenario.settings(find);
  find->SetSearchText(scenario.text);
  find->SetRegionText(scenario.region);
}

}  // namespace reliability
