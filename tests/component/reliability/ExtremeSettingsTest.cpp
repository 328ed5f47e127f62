// Settings at the ends of their ranges, as a host may pass them on from a
// user: a find must cost no more than the table is long and give what a
// sensible value gives.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "host/Memory.h"
#include "tests/fixtures/FixtureTable.h"
#include "tests/component/reliability/FindOutcome.h"

namespace {

using namespace fixture;

FixtureTable TwelveStreets() {
  FixtureTable streets = FixtureTable::EmptyStreets();
  for (int i = 1; i <= 12; ++i) {
    const std::string name = (i < 10 ? "N0" : "N") + std::to_string(i);
    streets.Add(StreetRow(name, Line{{0, 10 * i}, {100, 10 * i}}, 1, 99, 2, 100));
  }
  return streets;
}

// Once fuzzed: a close-match count of INT_MAX stepped back INT_MAX / 2 + 1
// times, long after the cursor had reached the table's start, each step on
// a street table taking a block. The steps now end at the start.
TEST(ExtremeSettings, HugeCloseMatchCountWalksTheTableOnce) {
  struct Case {
    const char* what;
    bool collect;
    int count;
    int code;
    std::size_t offered;
  };
  const Case cases[] = {
      {"close matches, count INT_MAX", true, INT_MAX, -3, 12},
      // Seven steps back from the end leave seven rows to walk.
      {"close matches, count 12", true, 12, -3, 7},
      {"close matches, count INT_MIN", true, INT_MIN, -3, 0},
      {"accept best match, count INT_MAX", false, INT_MAX, -46, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FixtureTable streets = TwelveStreets();
    BlockCountGuard blocks;
    std::unique_ptr<FindObject> find(FindObject::Create(streets, kNameColumn, nullptr, 0));
    ASSERT_NE(find, nullptr);
    find->SetCollectCandidates(c.collect);
    find->SetAcceptBestMatch(!c.collect);
    find->SetCandidateCount(c.count);
    // "N12X" sorts after every name: the walk starts from the table's end.
    find->SetSearchText("N12X");
    const long allocations = falloc_stats::Calls();
    const bool ok = find->Find(true);
    // A few blocks per row of the table, not per step asked for.
    EXPECT_LT(falloc_stats::Calls() - allocations, 1000);
    EXPECT_TRUE(reliability::KeepsInvariants(find.get(), ok));
    EXPECT_EQ(find->GetResultCode(), c.code);
    EXPECT_EQ(reliability::HandOutAll(find.get(), streets).size(), c.offered);
  }
}

}  // namespace
