// Planned refusals and allocation failures in the in-memory host: each
// refused operation gives false or null, leaks nothing and leaves the table
// and its objects usable.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "platform/Expr.h"
#include "platform/FaultInjection.h"
#include "tests/fixtures/FixtureTable.h"
#include "tests/memhost/CursorRig.h"

using namespace fixture;
using memhost_test::CursorRig;

namespace {

// In this order "A" comes before "B", so one step from the start stands on "A" and a seek for "B"
// has to move the cursor.
const KeyOrder kByName[2] = {{1, 1}, {0, 0}};

// A region table with open cursors, against which one operation is tried.
struct Scene {
  // The two boxes overlap for x from 5 to 10, so the filter's point (7, 5) lies in both regions
  // and a filter cursor yields "A", then "B". The rig lists the geometry first, so its value 1 is
  // the name. All cursors write into the same rig values. EXPECT is used throughout because a
  // fatal assertion cannot return from a constructor.
  Scene()
      : table({{"A", Region{Area{Box(0, 0, 10, 10)}}}, {"B", Region{Area{Box(5, 0, 20, 10)}}}}),
        rig(table, {kGeometryColumn, kNameColumn}) {
    EXPECT_TRUE(table->OpenKeyCursor(&key, &rig.values, &rig.exprs, nullptr, kByName, 0));
    EXPECT_TRUE(table->OpenRowCursor(&rows, &rig.values, &rig.exprs));
    EXPECT_TRUE(table->CreateRowList(&list));
    row = table.Row(1);
    probe = table.Row(0);
    list->Add(row.get());
    filterColumn = nullptr;
    EXPECT_TRUE(table->CreateColumnExpr(kGeometryColumn, &filterColumn));
    VnValue point;
    point.SetGeometry(VnGeometry::MakePoint(LPOINT{7, 5}), eOwnTakeOver);
    // The operand has to be on the right and not negated. OpenFilterCursor turns down other forms
    // by itself, and its entry below could then never succeed.
    filter =
        CreateOperatorExprPacket(filterColumn, eOpContainsPoint, &point, ExprPacket::eRight, false);
    EXPECT_NE(filter, nullptr);
    // Stand on row 0 ("A") so that a refused step can be seen to stay.
    EXPECT_TRUE(key->MoveNext(1));
  }
  // The cursors were opened on the rig's values and on the table, so they go first, in the body;
  // the members follow in reverse order of declaration, with the table last.
  ~Scene() {
    delete filter;
    delete filterColumn;
    delete list;
    delete rows;
    delete key;
  }

  // The table must be declared before the rig, whose constructor asks it for the column
  // expressions.
  FixtureTable table;
  CursorRig rig;
  KeyCursor* key = nullptr;
  RowCursor* rows = nullptr;
  RowList* list = nullptr;
  std::unique_ptr<RowRef> row;
  std::unique_ptr<RowRef> probe;  // made beforehand: checks allocate nothing
  ExprPacket* filterColumn;
  ExprPacket* filter;
};

// One host operation: returns whether it succeeded, deleting what it made.
struct Operation {
  // Handed to fault::FailNth to choose what to refuse, so it must be the name the host itself uses
  // for the operation; with another name nothing is refused and the first test fails.
  const char* name;
  std::function<bool(Scene&)> run;
};

// Each entry checks both outcomes itself, since the tests run it once or more to fail and then
// once to succeed. The entries that read the rig expect "A" after a refusal, so a refused call
// must not touch the shared values.
const Operation kOperations[] = {
    {"CreateRowRef",
     [](Scene& s) {
       // Starts as null so that a refusal can be told from a success by the pointer too; deleting
       // null afterwards does nothing.
       RowRef* made = nullptr;
       bool ok = s.table->CreateRowRef(&made, 0);
       EXPECT_EQ(ok, made != nullptr);
       delete made;
       return ok;
     }},
    {"CreateRowList",
     [](Scene& s) {
       RowList* made = nullptr;
       bool ok = s.table->CreateRowList(&made);
       EXPECT_EQ(ok, made != nullptr);
       delete made;
       return ok;
     }},
    {"CreateIterator",
     [](Scene& s) {
       RowIterator* made = s.list->CreateIterator();
       bool ok = made != nullptr;
       delete made;
       return ok;
     }},
    {"GetColumnInfo",
     [](Scene& s) {
       ColumnInfo info;
       // The name is compared and the info released after a refusal as well, so the struct must
       // not hold stray bytes when the call fills in nothing.
       std::memset(&info, 0, sizeof info);
       bool ok = s.table->GetColumnInfo(1, &info);
       EXPECT_EQ(ok, std::strcmp(info.name, "NAME") == 0);
       ReleaseColumnInfo(&info);
       return ok;
     }},
    {"CreateColumnExpr",
     [](Scene& s) {
       ExprPacket* made = nullptr;
       bool ok = s.table->CreateColumnExpr(1, &made);
       EXPECT_EQ(ok, made != nullptr);
       delete made;
       return ok;
     }},
    {"OpenKeyCursor",
     [](Scene& s) {
       KeyCursor* made = nullptr;
       bool ok = s.table->OpenKeyCursor(&made, &s.rig.values, &s.rig.exprs, nullptr, kByName, 0);
       EXPECT_EQ(ok, made != nullptr);
       delete made;
       return ok;
     }},
    {"OpenRowCursor",
     [](Scene& s) {
       RowCursor* made = nullptr;
       bool ok = s.table->OpenRowCursor(&made, &s.rig.values, &s.rig.exprs);
       EXPECT_EQ(ok, made != nullptr);
       delete made;
       return ok;
     }},
    {"OpenFilterCursor",
     [](Scene& s) {
       FilterCursor* made = nullptr;
       bool ok = s.table->OpenFilterCursor(&made, &s.rig.values, &s.rig.exprs, s.filter, 0, 0);
       EXPECT_EQ(ok, made != nullptr);
       if (made != nullptr) {
         EXPECT_TRUE(made->MoveNext());
         EXPECT_EQ(s.rig.Text(1), "A");
         EXPECT_TRUE(made->MoveNext());
         EXPECT_EQ(s.rig.Text(1), "B");
         EXPECT_FALSE(made->MoveNext());
       }
       delete made;
       return ok;
     }},
    {"FetchRow",
     [](Scene& s) {
       // The row reference stands for row 1, so success puts "B" into the rig, while a refusal
       // leaves the "A" put there by the scene's key cursor.
       bool ok = s.rows->FetchRow(s.row.get());
       EXPECT_EQ(s.rig.Text(1), ok ? "B" : "A");
       return ok;
     }},
    {"GotoRow",
     [](Scene& s) {
       bool ok = s.key->GotoRow(s.row.get());
       EXPECT_EQ(s.rig.Text(1), ok ? "B" : "A");
       return ok;
     }},
    {"SeekKey",
     [](Scene& s) {
       VnValue key;
       key.SetText("B", 1);
       bool ok = s.key->SeekKey(&key);
       // A refused seek leaves the cursor on "A".
       EXPECT_TRUE(s.key->GetCurrentRow(s.probe.get()));
       EXPECT_EQ(s.table.IndexOf(s.probe.get()), ok ? 1 : 0);
       EXPECT_EQ(s.rig.Text(1), ok ? "B" : "A");
       return ok;
     }},
    {"GetCoordConverter",
     [](Scene& s) {
       // Nothing is deleted here: the converter does not become the caller's, and the tests expect
       // the same number of live blocks after a success.
       CoordConverter* converter = nullptr;
       bool ok = s.table->GetCoordConverter(&converter);
       EXPECT_EQ(ok, converter != nullptr);
       return ok;
     }},
};

}  // namespace

TEST(HostFaults, EachPlannedRefusalFailsCleanlyAndTheNextCallWorks) {
  for (const Operation& operation : kOperations) {
    SCOPED_TRACE(operation.name);
    FaultPlanGuard plan;
    BlockCountGuard blocks;
    // Built last and so destroyed first, which lets the block guard outlive all that the scene
    // holds. Each operation gets a new scene, because a successful run may leave "B" in the rig.
    Scene scene;
    long live = falloc_stats::LiveBlocks();
    // Planned only after the scene stands, since its constructor opens cursors and makes row
    // references itself and would use up the refusal.
    fault::FailNth(operation.name, 1);
    EXPECT_FALSE(operation.run(scene));
    // Shows that the failure came from the plan and not from some other cause. The plan covers one
    // call only, so the second run needs no reset.
    EXPECT_EQ(fault::Refusals(), 1);
    EXPECT_EQ(falloc_stats::LiveBlocks(), live);
    EXPECT_TRUE(operation.run(scene));
    EXPECT_EQ(falloc_stats::LiveBlocks(), live);
  }
}

// Allocation failures: the n-th falloc_ of the operation fails, for n from 1
// until the operation needs no more; each failure is clean.
TEST(HostFaults, AllocationFailuresAreRefusalsWithoutLeaks) {
  for (const Operation& operation : kOperations) {
    SCOPED_TRACE(operation.name);
    FaultPlanGuard plan;
    BlockCountGuard blocks;
    Scene scene;
    bool succeeded = false;
    // An operation that needs k allocations fails for n = 1 to k and succeeds at n = k + 1; with
    // three, the fourth round ends the loop. The limit of 20 leaves room for 19 allocations, and
    // an operation needing more fails the check after the loop.
    for (long n = 1; n <= 20 && !succeeded; ++n) {
      SCOPED_TRACE(n);
      long live = falloc_stats::LiveBlocks();
      falloc_stats::FailAfter(n);
      succeeded = operation.run(scene);
      // Switched off before anything else runs: after a success the planned failure is still
      // pending and would hit a later allocation.
      falloc_stats::FailAfter(0);
      EXPECT_EQ(falloc_stats::LiveBlocks(), live);
    }
    EXPECT_TRUE(succeeded);
  }
}

TEST(HostFaults, ObjectsHandedOutAreLiveBlocks) {
  FixtureTable streets({{"MAIN ST", Line{{0, 0}, {100, 0}}, 1, 99, 2, 100}});
  // Created after the table, so that only the row references count; each is expected to be exactly
  // one block.
  BlockCountGuard blocks;
  RowRef* row = nullptr;
  ASSERT_TRUE(streets->CreateRowRef(&row, 0));
  EXPECT_EQ(blocks.Leaked(), 1);
  RowRef* clone = row->Clone();
  EXPECT_EQ(blocks.Leaked(), 2);
  delete clone;
  delete row;
  EXPECT_TRUE(blocks.Balanced());
}

TEST(HostFaults, ACloneThatCannotBeAllocatedIsNull) {
  FixtureTable streets({{"MAIN ST", Line{{0, 0}, {100, 0}}, 1, 99, 2, 100}});
  FaultPlanGuard plan;
  BlockCountGuard blocks;
  std::unique_ptr<RowRef> row = streets.Row(0);
  // Armed after the row exists, so that the clone's own allocation is the one that fails. The
  // original must survive this, as the second clone is made from it.
  falloc_stats::FailAfter(1);
  EXPECT_EQ(row->Clone(), nullptr);
  falloc_stats::FailAfter(0);
  std::unique_ptr<RowRef> clone(row->Clone());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(streets.IndexOf(clone.get()), 0);
}
