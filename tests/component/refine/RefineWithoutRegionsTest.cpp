// Refinement without a refining table: one candidate is the result, several
// are named after their own rows and left to the host.
#include <vector>

#include <gtest/gtest.h>

#include "platform/FaultInjection.h"
#include "tests/component/refine/RefineHarness.h"

namespace {

using namespace fixture;
using refine_test::AddCandidate;
using refine_test::Entry;
using refine_test::Impl;
using refine_test::ListOf;
using refine_test::MakeFind;
using refine_test::SameBlock;

// Each row has its own name and its own y (0, 50, 90), so a name, row index or point in a check
// tells which row it came from.
FixtureTable ThreeStreets() {
  return FixtureTable({{"ELM ST", Line{{0, 0}, {100, 0}}, 1, 99, 2, 100},
                       {"OAK ST", Line{{0, 50}, {100, 50}}, 1, 99, 2, 100},
                       {"PINE ST", Line{{0, 90}, {100, 90}}, 1, 99, 2, 100}});
}

// The region text is set, yet with no refining table it has no effect here: the lone candidate is
// taken even though single candidates were not switched on.
TEST(RefineWithoutRegions, SingleCandidateIsTheResultAndStays) {
  FixtureTable streets = ThreeStreets();
  BlockCountGuard blocks;
  auto find = MakeFind(streets, nullptr);
  ASSERT_NE(find, nullptr);
  FindImpl* impl = Impl(find);
  impl->SetRegionText("North");
  FindCandidate* only = AddCandidate(impl, streets, 1, {30, 60}, 0, 100, "OAK ST");

  EXPECT_TRUE(impl->Refine());
  EXPECT_EQ(impl->regionResult, eRegionClear);
  EXPECT_EQ(ListOf(impl, streets), (std::vector<Entry>{{"OAK ST", 100, 1}}));
  EXPECT_EQ(streets.IndexOf(impl->GetResultRow()), 1);
  EXPECT_EQ(impl->GetResultPoint().x, 30.0);
  EXPECT_EQ(impl->GetResultPoint().y, 60.0);
  // Reading `only` after the refinement is valid because the candidate stays in the list; had it
  // been freed, this and the row check below would use a dangling pointer.
  EXPECT_TRUE(SameBlock(impl->GetCoordBlock(), only->locationInfo));
  EXPECT_NE(impl->GetResultRow(), only->row);  // the result has its own reference
}

// Several candidates take the names of their rows and score 100; the host
// chooses. The blank text is the one case that gives 400.
TEST(RefineWithoutRegions, SeveralCandidatesAreNamedAfterTheirRows) {
  FixtureTable streets = ThreeStreets();
  for (const char* text : {"North", " "}) {
    SCOPED_TRACE(text);
    BlockCountGuard blocks;
    auto find = MakeFind(streets, nullptr);
    ASSERT_NE(find, nullptr);
    FindImpl* impl = Impl(find);
    impl->SetRegionText(text);
    // Accepting a single candidate must not help here: three are left, so the refinement still
    // returns false.
    impl->SetAcceptSingleCandidate(true);
    // Rows go in as 2, 0, 1 with rising scores 60, 70, 80, so the expected PINE, ELM, OAK shows
    // that list order is kept, sorted neither by table row nor by score.
    AddCandidate(impl, streets, 2, {10, 90}, 0, 60, "close match");
    AddCandidate(impl, streets, 0, {10, 0}, 0, 70, "close match");
    AddCandidate(impl, streets, 1, {10, 50}, 0, 80, "close match");

    EXPECT_FALSE(impl->Refine());
    EXPECT_EQ(impl->regionResult, text[0] == 'N' ? 200 : 400);
    EXPECT_EQ(ListOf(impl, streets),
              (std::vector<Entry>{{"PINE ST", 100, 2}, {"ELM ST", 100, 0}, {"OAK ST", 100, 1}}));
    EXPECT_EQ(impl->GetResultRow(), nullptr);
  }
}

// Of two candidates the first row cannot be fetched: one candidate is left,
// taken only when single candidates are accepted.
TEST(RefineWithoutRegions, UnfetchableRowDropsItsCandidate) {
  // The first and last cases differ only in `accept`: the return value flips while the region
  // result stays 100.
  const struct {
    const char* text;
    bool accept;
    bool result;
    int32_t region;
  } kCases[] = {
      {"North", true, true, 100},
      {"", true, true, 300},
      {"North", false, false, 100},
  };
  FixtureTable streets = ThreeStreets();
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "'" << c.text << "' accept " << c.accept);
    FaultPlanGuard faults;
    BlockCountGuard blocks;
    auto find = MakeFind(streets, nullptr);
    ASSERT_NE(find, nullptr);
    FindImpl* impl = Impl(find);
    impl->SetRegionText(c.text);
    impl->SetAcceptSingleCandidate(c.accept);
    AddCandidate(impl, streets, 0, {10, 0});
    AddCandidate(impl, streets, 2, {20, 90}, 0, 55, "close match");
    // The first fetch belongs to the candidate on row 0, so that one is dropped and row 2 remains.
    fault::FailNth("FetchRow", 1);

    EXPECT_EQ(impl->Refine(), c.result);
    EXPECT_EQ(impl->regionResult, c.region);
    // The survivor goes from "close match", 55 to "PINE ST", 100 and stays listed whether or not
    // it is taken, so a host can still be offered it after a refusal.
    EXPECT_EQ(ListOf(impl, streets), (std::vector<Entry>{{"PINE ST", 100, 2}}));
    if (c.result) {
      EXPECT_EQ(streets.IndexOf(impl->GetResultRow()), 2);
      EXPECT_EQ(impl->GetResultPoint().x, 20.0);
      EXPECT_EQ(impl->GetResultPoint().y, 90.0);
    } else {
      EXPECT_EQ(impl->GetResultRow(), nullptr);
    }
  }
}

// Accepting single candidates does not turn an empty list into a success: the find reports failure
// and holds no row.
TEST(RefineWithoutRegions, EmptyCandidateListFails) {
  FixtureTable streets = ThreeStreets();
  BlockCountGuard blocks;
  auto find = MakeFind(streets, nullptr);
  ASSERT_NE(find, nullptr);
  FindImpl* impl = Impl(find);
  impl->SetRegionText("North");
  impl->SetAcceptSingleCandidate(true);
  EXPECT_FALSE(impl->Refine());
  EXPECT_EQ(impl->regionResult, eRegionOneOutside);
  EXPECT_EQ(impl->GetResultRow(), nullptr);
}

}  // namespace
