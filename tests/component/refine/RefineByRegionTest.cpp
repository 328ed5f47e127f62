// Choosing among located candidates by the regions of a refining table.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/component/refine/RefineHarness.h"

namespace {

using namespace fixture;
using refine_test::AddCandidate;
using refine_test::Entry;
using refine_test::Impl;
using refine_test::ListOf;
using refine_test::MakeFind;
using refine_test::SameBlock;

// Five street rows; candidate i of a case stands for row i.
FixtureTable FiveSegments() {
  return FixtureTable({{"MAIN ST", Line{{0, 0}, {10, 0}}, 1, 9, 2, 10},
                       {"MAIN ST", Line{{0, 10}, {10, 10}}, 1, 9, 2, 10},
                       {"MAIN ST", Line{{0, 20}, {10, 20}}, 1, 9, 2, 10},
                       {"MAIN ST", Line{{0, 30}, {10, 30}}, 1, 9, 2, 10},
                       {"MAIN ST", Line{{0, 40}, {10, 40}}, 1, 9, 2, 10}});
}

struct RegionSpec {
  const char* name;
  Ring ring;
};

struct CandidateSpec {
  LPOINT at;
  int32_t distance;
  int32_t score;
};

struct RegionCase {
  const char* label;
  std::vector<RegionSpec> regions;  // in the table's row order
  std::vector<CandidateSpec> candidates;
  const char* regionText;
  bool collectCandidates;
  bool acceptSingleCandidate;
  bool result;
  int32_t regionResult;
  std::vector<Entry> list;  // row = index of the candidate copied
  int chosen;               // index of the candidate taken; -1 for none
};

// Points: (50, 50) lies in NORTH, (50, 250) in SOUTH, (500, 500) in neither.
const Ring kNorth = Box(0, 0, 100, 100);
const Ring kSouth = Box(0, 200, 100, 300);
// Two overlapping boxes: (75, 50) lies in both.
const Ring kWest = Box(0, 0, 100, 100);
const Ring kEast = Box(50, 0, 150, 100);

const char kNoRegion[] = "No region";

const RegionCase kCases[] = {
    {"named region second in cursor order",
     {{"SOUTH", kWest}, {"NORTH", kEast}},
     {{{75, 50}, 0, 100}},
     "North", false, false,
     true, 0, {{"NORTH", 100, 0}}, 0},
    {"named region first in cursor order",
     {{"NORTH", kWest}, {"SOUTH", kEast}},
     {{{75, 50}, 0, 100}},
     "North", false, false,
     true, 0, {{"NORTH", 100, 0}}, 0},
    {"later candidate at distance 0 in the named region is ambiguous",
     {{"NORTH", kNorth}},
     {{{20, 20}, 7, 100}, {{80, 80}, 0, 100}},
     "North", false, false,
     true, 500, {{"NORTH", 100, 0}, {"NORTH", 100, 1}}, 0},
    {"later candidate at distance 3 in the named region is no ambiguity",
     {{"NORTH", kNorth}},
     {{{20, 20}, 0, 100}, {{80, 80}, 3, 100}},
     "North", false, false,
     true, 0, {{"NORTH", 100, 0}, {"NORTH", 100, 1}}, 0},
    {"region text naming no region leaves the candidates to the host",
     {{"NORTH", kNorth}, {"SOUTH", kSouth}},
     {{{50, 50}, 0, 90}, {{50, 250}, 0, 90}},
     "West", false, false,
     false, 200, {{"NORTH", 100, 0}, {"SOUTH", 100, 1}}, -1},
    {"blank region text with several candidates",
     {{"NORTH", kNorth}, {"SOUTH", kSouth}},
     {{{50, 50}, 0, 90}, {{50, 250}, 0, 90}},
     "   ", false, false,
     false, 400, {{"NORTH", 100, 0}, {"SOUTH", 100, 1}}, -1},
    {"choice drops what was kept before it and refuses what follows",
     {{"NORTH", kNorth}, {"SOUTH", kSouth}},
     {{{500, 500}, 0, 42}, {{50, 250}, 0, 90}, {{50, 50}, 0, 90}, {{50, 250}, 0, 90},
      {{500, 500}, 0, 42}},
     " north ", false, false,
     true, 0, {{"NORTH", 100, 2}}, 2},
    {"candidate in no region is named after string 2",
     {{"NORTH", kNorth}},
     {{{500, 500}, 0, 42}},
     "North", false, false,
     false, 100, {{kNoRegion, 42, 0}}, -1},
    {"single candidate in no region accepted",
     {{"NORTH", kNorth}},
     {{{500, 500}, 0, 42}},
     "North", false, true,
     true, 100, {{kNoRegion, 42, 0}}, 0},
    {"single candidate in no region accepted with empty region text",
     {{"NORTH", kNorth}},
     {{{500, 500}, 0, 42}},
     "", false, true,
     true, 300, {{kNoRegion, 42, 0}}, 0},
    {"collected candidates keep their own names",
     {{"SOUTH", kWest}, {"NORTH", kEast}},
     {{{75, 50}, 0, 80}, {{500, 500}, 0, 42}},
     "West", true, false,
     false, 200, {{"MAIN ST", 100, 0}, {"MAIN ST", 100, 0}, {"MAIN ST", 42, 1}}, -1},
    {"empty candidate list",
     {{"NORTH", kNorth}},
     {},
     "North", false, true,
     false, 100, {}, -1},
    {"empty candidate list with empty region text",
     {{"NORTH", kNorth}},
     {},
     "", false, true,
     false, 300, {}, -1},
};

// The case by its name: gtest prints a parameter it cannot print as its
// raw bytes, which differ from build to build, also in CTest's test names.
void PrintTo(const RegionCase& c, std::ostream* out) { *out << c.label; }

class RegionLayouts : public ::testing::TestWithParam<RegionCase> {};

TEST_P(RegionLayouts, ChooseCandidateAndRegionComponent) {
  const RegionCase& c = GetParam();
  FixtureTable streets = FiveSegments();
  FixtureTable regions = FixtureTable::EmptyPlaces();
  for (const RegionSpec& region : c.regions) regions.Add(NamedRow(region.name, Region{Area{region.ring, {}}}));
  BlockCountGuard blocks;
  auto find = MakeFind(streets, regions);
  ASSERT_NE(find, nullptr);
  FindImpl* impl = Impl(find);
  impl->SetRegionText(c.regionText);
  impl->SetCollectCandidates(c.collectCandidates);
  impl->SetAcceptSingleCandidate(c.acceptSingleCandidate);

  std::vector<DPOINT> locations;
  std::vector<COORDBLOCK> infos;
  for (std::size_t i = 0; i < c.candidates.size(); ++i) {
    const CandidateSpec& spec = c.candidates[i];
    FindCandidate* candidate = AddCandidate(impl, streets, static_cast<uint32_t>(i), spec.at,
                                            spec.distance, spec.score);
    ASSERT_NE(candidate, nullptr);
    // Every other candidate carries an all-zero info record (the reading
    // table's own), so the coordinate block shows whose it is.
    if (i % 2 == 1) candidate->locationInfo = COORDBLOCK{};
    locations.push_back(candidate->location);
    infos.push_back(candidate->locationInfo);
  }
  const DPOINT unset{-1.0, -1.0};
  impl->resultPoint = unset;
  impl->segmentRanges = VnList<long>::Create();
  ASSERT_NE(impl->segmentRanges, nullptr);

  EXPECT_EQ(impl->Refine(), c.result);
  EXPECT_EQ(impl->regionResult, c.regionResult);
  EXPECT_EQ(ListOf(impl, streets), c.list);
  EXPECT_EQ(impl->regionQuery, nullptr);
  // Only an outcome left to the host keeps the ranges for the next refinement.
  EXPECT_EQ(impl->segmentRanges != nullptr, c.regionResult == eRegionSeveralOutside || c.regionResult == eRegionSeveralNoText);
  if (c.chosen >= 0) {
    const std::size_t k = static_cast<std::size_t>(c.chosen);
    ASSERT_NE(impl->GetResultRow(), nullptr);
    EXPECT_EQ(streets.IndexOf(impl->GetResultRow()), c.chosen);
    EXPECT_EQ(impl->GetResultPoint().x, locations[k].x);
    EXPECT_EQ(impl->GetResultPoint().y, locations[k].y);
    EXPECT_TRUE(SameBlock(impl->GetCoordBlock(), infos[k]));
  } else {
    EXPECT_EQ(impl->GetResultRow(), nullptr);
    EXPECT_EQ(impl->GetResultPoint().x, unset.x);
    EXPECT_EQ(impl->GetResultPoint().y, unset.y);
  }
}

INSTANTIATE_TEST_SUITE_P(Refine, RegionLayouts, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RegionCase>& info) {
                           std::string name;
                           for (const char* p = info.param.label; *p != '\0'; ++p) {
                             name += (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
                           }
                           return name;
                         });

// Leading blanks are cut from the region text in place when no region
// decides; a text of blanks only ends empty.
TEST(RegionText, BlanksAreCutInPlaceWhenNoRegionDecides) {
  FixtureTable streets = FiveSegments();
  FixtureTable regions({{"NORTH", Region{Area{kNorth, {}}}}, {"SOUTH", Region{Area{kSouth, {}}}}});
  const struct {
    const char* text;
    const char* after;
  } kTexts[] = {{"   ", ""}, {"  West", "West"}};
  for (const auto& t : kTexts) {
    SCOPED_TRACE(t.text);
    BlockCountGuard blocks;
    auto find = MakeFind(streets, regions);
    ASSERT_NE(find, nullptr);
    FindImpl* impl = Impl(find);
    impl->SetRegionText(t.text);
    AddCandidate(impl, streets, 0, {50, 50});
    AddCandidate(impl, streets, 1, {50, 250});
    EXPECT_FALSE(impl->Refine());
    EXPECT_STREQ(impl->regionText, t.after);
  }
}

// A location the refining table cannot read (an info record of no known
// kind) places the candidate in no region rather than at an arbitrary
// point.
TEST(RegionOfCandidate, UnreadableLocationLiesInNoRegion) {
  FixtureTable streets = FiveSegments();
  FixtureTable regions({{"NORTH", Region{Area{Box(-1000, -1000, 1000, 1000), {}}}}});
  BlockCountGuard blocks;
  auto find = MakeFind(streets, regions);
  ASSERT_NE(find, nullptr);
  FindImpl* impl = Impl(find);
  impl->SetRegionText("North");
  impl->SetAcceptSingleCandidate(true);
  FindCandidate* candidate = AddCandidate(impl, streets, 0, {50, 50}, 0, 77);
  std::memset(candidate->locationInfo.bytes, 0xA5, sizeof candidate->locationInfo.bytes);

  EXPECT_TRUE(impl->Refine());
  EXPECT_EQ(impl->regionResult, eRegionOneOutside);
  EXPECT_EQ(ListOf(impl, streets), (std::vector<Entry>{{kNoRegion, 77, 0}}));
  EXPECT_EQ(streets.IndexOf(impl->GetResultRow()), 0);
}

// A refinement that takes a candidate replaces the result row of an earlier
// refinement of the same search.
TEST(ResultRow, LaterRefinementReplacesTheEarlierRow) {
  FixtureTable streets = FiveSegments();
  FixtureTable regions({{"NORTH", Region{Area{kNorth, {}}}}, {"SOUTH", Region{Area{kSouth, {}}}}});
  BlockCountGuard blocks;
  auto find = MakeFind(streets, regions);
  ASSERT_NE(find, nullptr);
  FindImpl* impl = Impl(find);
  AddCandidate(impl, streets, 0, {50, 50});
  AddCandidate(impl, streets, 1, {50, 250});
  impl->SetRegionText("North");
  ASSERT_TRUE(impl->Refine());
  EXPECT_EQ(streets.IndexOf(impl->GetResultRow()), 0);

  AddCandidate(impl, streets, 3, {50, 250});
  impl->SetRegionText("South");
  ASSERT_TRUE(impl->Refine());
  EXPECT_EQ(impl->regionResult, eRegionClear);
  EXPECT_EQ(streets.IndexOf(impl->GetResultRow()), 3);
}

}  // namespace
