// Locating as a host sees it: a search text in, a result point out.
#include <gtest/gtest.h>

#include <memory>

#include "find/FindObject.h"
#include "tests/fixtures/FixtureTable.h"

namespace {

using namespace fixture;

// Runs whole searches on a small street table: set a text, call Find, then read the result code
// with the point or the failure flag. Each test reuses one object for a hit and then a miss, so
// the earlier success must not carry over.
TEST(LocateThroughFind, AddressOnItsSideOfTheStreet) {
  BlockCountGuard blocks;
  // With 15% kept free at each end, 11 gives 15 + 70 * 10/98 = 22.14%, so x is 221.4, rounded to
  // 221.
  FixtureTable streets({{"MAIN ST", Line{{0, 0}, {1000, 0}}, 1, 99, 2, 100}});
  std::unique_ptr<FindObject> find(FindObject::Create(streets, kNameColumn, nullptr, 0));
  ASSERT_NE(nullptr, find);
  struct Case {
    const char* text;
    double x, y;
  };
  // 11 lies 22.14% along the first side (right, y = -10); 10 lies 20.71%
  // along the second (left, y = +10).
  for (const Case& k : {Case{"11 MAIN ST", 221, -10}, Case{"10 MAIN ST", 207, 10}}) {
    SCOPED_TRACE(k.text);
    find->SetSearchText(k.text);
    ASSERT_TRUE(find->Find(true));
    EXPECT_EQ(1, find->GetResultCode());
    EXPECT_EQ(k.x, find->GetResultPoint().x);
    EXPECT_EQ(k.y, find->GetResultPoint().y);
  }
  // The name matches, but 500 is outside both 1..99 and 2..100.
  find->SetSearchText("500 MAIN ST");
  EXPECT_FALSE(find->Find(true));
  EXPECT_TRUE(find->IsNumberOutOfRange());
  EXPECT_EQ(-31, find->GetResultCode());
}

TEST(LocateThroughFind, CrossingOfTwoStreets) {
  BlockCountGuard blocks;
  // A runs along y = 100 and B along x = 100, so they cross at (100, 100); C is parallel to A.
  FixtureTable streets({{"A ST", Line{{0, 100}, {200, 100}}, 0, 0, 0, 0},
                        {"B ST", Line{{100, 0}, {100, 200}}, 0, 0, 0, 0},
                        {"C ST", Line{{0, 300}, {200, 300}}, 0, 0, 0, 0}});
  std::unique_ptr<FindObject> find(FindObject::Create(streets, kNameColumn, nullptr, 0));
  ASSERT_NE(nullptr, find);
  find->SetSearchText("A ST && B ST");
  ASSERT_TRUE(find->Find(true));
  EXPECT_EQ(1, find->GetResultCode());
  EXPECT_EQ(100, find->GetResultPoint().x);
  EXPECT_EQ(100, find->GetResultPoint().y);

  find->SetSearchText("A ST && C ST");
  EXPECT_FALSE(find->Find(true));
  EXPECT_TRUE(find->IsNoIntersection());
  EXPECT_EQ(-51, find->GetResultCode());
}

}  // namespace
