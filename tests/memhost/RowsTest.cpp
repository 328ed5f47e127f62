// Rows of the in-memory table: references, row lists and their iterators,
// the row cursor, column descriptions and cells of any kind.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "host/ColumnInfo.h"
#include "platform/Expr.h"
#include "tests/fixtures/FixtureTable.h"
#include "tests/memhost/CursorRig.h"

using namespace fixture;
using memhost_test::CursorRig;

namespace {

// Rows 0, 1 and 2 differ in name, shape and ranges, so a value read back tells which row it came
// from. The four numbers are right from, right to, left from, left to: row 2 reads 10, 20, 11, 21.
FixtureTable ThreeStreets() {
  return FixtureTable({{"MAIN ST", Line{{0, 0}, {100, 0}}, 1, 99, 2, 100},
                       {"OAK AVE", Polyline{{0, 0}, {0, 50}, {30, 50}}, 0, 0, 1, 9},
                       {"ELM ST", Point{5, 5}, 10, 20, 11, 21}});
}

// The rows a list yields, in order (-1 for references naming no row).
std::vector<int64_t> Rows(FixtureTable& table, RowList* list) {
  std::vector<int64_t> rows;
  std::unique_ptr<RowIterator> iterator(list->CreateIterator());
  // -2 marks a list that gave no iterator, which keeps that failure apart from an empty list ({})
  // and from a reference naming no row (-1).
  if (iterator == nullptr) return {-2};
  // Next() writes into a reference the caller supplies; row 0 is only a starting value and is
  // overwritten before it is first read.
  std::unique_ptr<RowRef> row = table.Row(0);
  while (iterator->Next(row.get())) rows.push_back(table.IndexOf(row.get()));
  return rows;
}

}  // namespace

TEST(RowReferences, CloneAndAssignNameTheSameRow) {
  // Declared first, the guard is destroyed last, after the table and all references of the test
  // are gone. Keep it on top when adding locals.
  BlockCountGuard blocks;
  FixtureTable streets = ThreeStreets();
  RowRef* none = nullptr;
  ASSERT_TRUE(streets->CreateRowRef(&none, 0));
  // The caller owns the reference handed out; the raw pointer stays in use below as an alias and
  // must not be deleted.
  std::unique_ptr<RowRef> owned(none);
  EXPECT_EQ(streets.IndexOf(none), -1);

  std::unique_ptr<RowRef> second = streets.Row(2);
  none->Assign(second.get());
  EXPECT_EQ(streets.IndexOf(none), 2);
  std::unique_ptr<RowRef> clone(none->Clone());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(streets.IndexOf(clone.get()), 2);
  // The clone is its own reference.
  std::unique_ptr<RowRef> first = streets.Row(0);
  // Moving the source after cloning shows that the clone holds a row of its own: it stays on 2
  // while the source goes to 0.
  none->Assign(first.get());
  EXPECT_EQ(streets.IndexOf(clone.get()), 2);
  EXPECT_EQ(streets.IndexOf(none), 0);
  // Rows are numbered 0 to 2, so 3 is the first number past the end; the answer is null, not a
  // reference naming no row.
  EXPECT_EQ(streets->NewRowRef(3), nullptr);  // no such row
}

// Both tables hold equal rows, so neither contents nor row number can tell them apart; only the
// table a reference belongs to can.
TEST(RowReferences, ARowOfAnotherTableIsNoRowOfThisOne) {
  FixtureTable streets = ThreeStreets();
  FixtureTable other = ThreeStreets();
  std::unique_ptr<RowRef> foreign = other.Row(1);
  EXPECT_EQ(streets.IndexOf(foreign.get()), -1);
  EXPECT_EQ(other.IndexOf(foreign.get()), 1);
}

TEST(RowLists, IterateInAddOrderKeepingCopies) {
  BlockCountGuard blocks;
  FixtureTable streets = ThreeStreets();
  FixtureTable other = ThreeStreets();
  RowList* raw = nullptr;
  ASSERT_TRUE(streets->CreateRowList(&raw));
  std::unique_ptr<RowList> list(raw);
  // An empty list still gives an iterator, one that ends at once; without it the helper would
  // return {-2}.
  EXPECT_EQ(Rows(streets, list.get()), std::vector<int64_t>{});

  std::unique_ptr<RowRef> row = streets.Row(2);
  list->Add(row.get());
  std::unique_ptr<RowRef> zero = streets.Row(0);
  row->Assign(zero.get());  // the list kept its own copy
  list->Add(row.get());
  list->Add(row.get());  // duplicates stay
  std::unique_ptr<RowRef> foreign = other.Row(1);
  list->Add(foreign.get());  // another table's row is dropped
  list->Add(nullptr);
  // Five calls to Add() leave three entries: the foreign row and the null are dropped without
  // leaving a gap or a -1.
  EXPECT_EQ(Rows(streets, list.get()), (std::vector<int64_t>{2, 0, 0}));

  list->Clear();
  EXPECT_EQ(Rows(streets, list.get()), std::vector<int64_t>{});
  // The reference still names row 0, and the cleared list takes it as its first entry.
  list->Add(row.get());
  EXPECT_EQ(Rows(streets, list.get()), std::vector<int64_t>{0});
}

TEST(RowLists, AnIteratorOutlivingItsListEndsSafely) {
  BlockCountGuard blocks;
  FixtureTable streets = ThreeStreets();
  // Held raw because the test deletes the list itself, ahead of the iterator.
  RowList* list = nullptr;
  ASSERT_TRUE(streets->CreateRowList(&list));
  std::unique_ptr<RowRef> row = streets.Row(1);
  list->Add(row.get());
  // The second entry matters: after one Next() a row would still be due, so the later refusal
  // comes from the list being gone and not from the walk being finished.
  list->Add(row.get());
  std::unique_ptr<RowIterator> iterator(list->CreateIterator());
  ASSERT_NE(iterator, nullptr);
  ASSERT_TRUE(iterator->Next(row.get()));
  delete list;
  EXPECT_FALSE(iterator->Next(row.get()));
  // The failed step leaves the caller's reference on the row that the first step wrote.
  EXPECT_EQ(streets.IndexOf(row.get()), 1);
}

// A list grows past the room it starts with (a street's segments) while an
// iterator made before walks it: the iterator sees every row, in order.
TEST(RowLists, GrowWhileAnIteratorWalksThem) {
  BlockCountGuard blocks;
  FixtureTable streets = ThreeStreets();
  RowList* raw = nullptr;
  ASSERT_TRUE(streets->CreateRowList(&raw));
  std::unique_ptr<RowList> list(raw);
  std::vector<std::unique_ptr<RowRef>> refs;
  for (uint32_t i = 0; i < 3; ++i) refs.push_back(streets.Row(i));
  std::vector<int64_t> added;
  // Adds rows 0, 1, 2 in turn and records each one as the expected result. The turn carries over
  // between calls: after add(3), the next row is 3 % 3 = 0.
  auto add = [&](int count) {
    for (int i = 0; i < count; ++i) {
      const std::size_t which = added.size() % 3;
      list->Add(refs[which].get());
      added.push_back(static_cast<int64_t>(which));
    }
  };
  add(3);
  // Made while the list holds 3 rows and advanced by one, so the iterator is in mid-walk when the
  // list grows to 73. It must then yield the other 72 without repeating or skipping any.
  std::unique_ptr<RowIterator> iterator(list->CreateIterator());
  ASSERT_NE(iterator, nullptr);
  std::unique_ptr<RowRef> row = streets.Row(0);
  std::vector<int64_t> seen;
  ASSERT_TRUE(iterator->Next(row.get()));
  seen.push_back(streets.IndexOf(row.get()));
  add(70);  // past 8, 16, 32 and 64 rows
  while (iterator->Next(row.get())) seen.push_back(streets.IndexOf(row.get()));
  EXPECT_EQ(seen, added);
  EXPECT_EQ(Rows(streets, list.get()), added);
  list->Clear();
  EXPECT_EQ(Rows(streets, list.get()), std::vector<int64_t>{});
  // A list that has grown and been cleared starts again from its first entry, with none of the 73
  // old rows showing.
  list->Add(refs[2].get());
  EXPECT_EQ(Rows(streets, list.get()), std::vector<int64_t>{2});
}

TEST(RowCursor, FetchesAnyRowIntoTheRowValues) {
  BlockCountGuard blocks;
  FixtureTable streets = ThreeStreets();
  // Row values are indexed by position in this list: 0 is the geometry, 1 the name, 2 to 5 the
  // ranges.
  CursorRig rig(streets,
                {kGeometryColumn, kNameColumn, kRFromColumn, kRToColumn, kLFromColumn, kLToColumn});
  RowCursor* raw = nullptr;
  ASSERT_TRUE(streets->OpenRowCursor(&raw, &rig.values, &rig.exprs));
  std::unique_ptr<RowCursor> cursor(raw);
  std::unique_ptr<RowRef> row = streets.Row(0);
  // Opening a cursor does not place it on a row; until a fetch succeeds there is no current row to
  // report.
  EXPECT_FALSE(cursor->GetCurrentRow(row.get()));

  std::unique_ptr<RowRef> wanted = streets.Row(2);
  ASSERT_TRUE(cursor->FetchRow(wanted.get()));
  EXPECT_EQ(rig.Text(1), "ELM ST");
  // The ranges of row 2 in list order, matched to values 2 to 5.
  const int64_t numbers[] = {10, 20, 11, 21};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(rig.value(2 + i)->type(), ALLTYPE_LONG);
    EXPECT_EQ(rig.value(2 + i)->integer(), numbers[i]);
  }
  // The geometry is the table's own object, lent.
  EXPECT_EQ(rig.value(0)->geometry(), streets->GetGeometry(2, kGeometryColumn));
  ASSERT_TRUE(cursor->GetCurrentRow(row.get()));
  EXPECT_EQ(streets.IndexOf(row.get()), 2);

  // Refused rows leave the cursor and the values alone.
  FixtureTable other = ThreeStreets();
  // Row 0 has other values than the fetched row 2, so a wrongly accepted fetch would show in the
  // name checked below.
  std::unique_ptr<RowRef> foreign = other.Row(0);
  RowRef* none = nullptr;
  ASSERT_TRUE(streets->CreateRowRef(&none, 0));
  std::unique_ptr<RowRef> noneOwned(none);
  EXPECT_FALSE(cursor->FetchRow(foreign.get()));
  EXPECT_FALSE(cursor->FetchRow(none));
  EXPECT_FALSE(cursor->FetchRow(nullptr));
  EXPECT_EQ(rig.Text(1), "ELM ST");
  ASSERT_TRUE(cursor->GetCurrentRow(row.get()));
  EXPECT_EQ(streets.IndexOf(row.get()), 2);
}

// A list of more columns than a cursor plans in itself (a column may be
// listed twice): every entry gets its column's cell.
TEST(RowCursor, ListsLongerThanTheInlinePlanFillEveryEntry) {
  FixtureTable streets = ThreeStreets();
  // Eleven entries over five columns, the second half mostly in reverse, so an entry filled from
  // the wrong place in the plan shows up as a wrong value.
  const std::vector<uint32_t> columns = {kNameColumn,  kRFromColumn, kRToColumn, kLFromColumn,
                                         kLToColumn,   kNameColumn,  kLToColumn, kLFromColumn,
                                         kRToColumn,   kRFromColumn, kNameColumn};
  CursorRig rig(streets, columns);
  RowCursor* raw = nullptr;
  ASSERT_TRUE(streets->OpenRowCursor(&raw, &rig.values, &rig.exprs));
  std::unique_ptr<RowCursor> cursor(raw);
  std::unique_ptr<RowRef> row = streets.Row(2);
  ASSERT_TRUE(cursor->FetchRow(row.get()));
  // One number per list entry; the zeros at 0, 5 and 10 stand where the name is listed and are not
  // compared. Entry 7, for example, is the left from column and expects 11.
  const int64_t numbers[] = {0, 10, 20, 11, 21, 0, 21, 11, 20, 10, 0};
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i] == kNameColumn) {
      EXPECT_EQ(rig.Text(i), "ELM ST") << i;
    } else {
      EXPECT_EQ(rig.value(i)->integer(), numbers[i]) << i;
    }
  }
}

TEST(RowCursor, EmptyAndEmptyObjectCellsReadDifferently) {
  // Row 0 has no geometry, row 1 a geometry object without content, and row 2 a point but no name.
  FixtureTable places(
      {{"NOWHERE", NoGeometry{}}, {"VOID", EmptyGeometry{}}, {nullptr, Point{1, 1}}});
  CursorRig rig(places, {kGeometryColumn, kNameColumn});
  RowCursor* raw = nullptr;
  ASSERT_TRUE(places->OpenRowCursor(&raw, &rig.values, &rig.exprs));
  std::unique_ptr<RowCursor> cursor(raw);
  const GeoObject* object = nullptr;

  std::unique_ptr<RowRef> row = places.Row(0);
  ASSERT_TRUE(cursor->FetchRow(row.get()));
  // An empty cell has no object to hand out, so the call itself fails.
  EXPECT_FALSE(rig.value(0)->GetGeoObject(&object, false));

  row = places.Row(1);
  ASSERT_TRUE(cursor->FetchRow(row.get()));
  ASSERT_TRUE(rig.value(0)->GetGeoObject(&object, false));
  // Here the call succeeds and the object's type says that it is empty. Callers need both checks:
  // the result first, then the type.
  EXPECT_EQ(object->GetType(), eObjNone);

  row = places.Row(2);
  ASSERT_TRUE(cursor->FetchRow(row.get()));
  // A null name reads as an empty value, not as a text of length zero.
  EXPECT_EQ(rig.value(1)->type(), ALLTYPE_NONE);
  ASSERT_TRUE(rig.value(0)->GetGeoObject(&object, false));
  EXPECT_EQ(object->GetType(), eObjPoint);
}

// A cell may hold another kind than its column declares (text in an
// integer column, say); it reads back as it was set.
TEST(RowCursor, CellsOfAnotherKindReadBackAsSet) {
  FixtureTable streets({{"MAIN ST", Line{{0, 0}, {100, 0}}, 1, 99, 2, 100}});
  ASSERT_TRUE(streets->SetText(0, kRFromColumn, "12A"));
  // The column is declared ALLTYPE_LONG, but 2^40 does not fit in 32 bits, so the value comes back
  // as ALLTYPE_INT64 with no bits lost.
  ASSERT_TRUE(streets->SetInteger(0, kRToColumn, int64_t{1} << 40));  // beyond int32
  ASSERT_TRUE(streets->SetDouble(0, kNameColumn, 2.5));
  CursorRig rig(streets, {kNameColumn, kRFromColumn, kRToColumn, kLFromColumn});
  RowCursor* raw = nullptr;
  ASSERT_TRUE(streets->OpenRowCursor(&raw, &rig.values, &rig.exprs));
  std::unique_ptr<RowCursor> cursor(raw);
  std::unique_ptr<RowRef> row = streets.Row(0);
  ASSERT_TRUE(cursor->FetchRow(row.get()));
  EXPECT_EQ(rig.value(0)->type(), ALLTYPE_DOUBLE);
  EXPECT_EQ(rig.value(0)->real(), 2.5);
  EXPECT_EQ(rig.Text(1), "12A");
  EXPECT_EQ(rig.value(2)->type(), ALLTYPE_INT64);
  EXPECT_EQ(rig.value(2)->integer(), int64_t{1} << 40);
  // The neighbouring cell, never touched, still reads its original 2.
  EXPECT_EQ(rig.value(3)->integer(), 2);
  // Setting the column's own kind again replaces the odd cell.
  ASSERT_TRUE(streets->SetInteger(0, kRFromColumn, 7));
  // The row is fetched again because the values hold what the last fetch wrote; the open cursor
  // then picks up the cell's new kind as well as its number.
  ASSERT_TRUE(cursor->FetchRow(row.get()));
  EXPECT_EQ(rig.value(1)->type(), ALLTYPE_LONG);
  EXPECT_EQ(rig.value(1)->integer(), 7);
  // A full column emptied and filled again while the cursor stays open.
  ASSERT_TRUE(streets->SetEmpty(0, kLFromColumn));
  ASSERT_TRUE(cursor->FetchRow(row.get()));
  // The emptied cell must overwrite the 2 left by the earlier fetch, or a stale number would pass
  // for the row's own.
  EXPECT_EQ(rig.value(3)->type(), ALLTYPE_NONE);
  ASSERT_TRUE(streets->SetInteger(0, kLFromColumn, 4));
  ASSERT_TRUE(cursor->FetchRow(row.get()));
  EXPECT_EQ(rig.value(3)->integer(), 4);
}

TEST(ColumnDescriptions, DescribeNameTypeAndFlagAndOwnTheirText) {
  BlockCountGuard blocks;
  FixtureTable table({Column{"GEOM", ALLTYPE_GEOMETRY, true}, Column{"NAME", ALLTYPE_STRING},
                      Column{"A_VERY_LONG_COLUMN_NAME_OF_MORE_THAN_35_BYTES", ALLTYPE_LONG}},
                     {});
  EXPECT_EQ(table->GetColumnCount(), 3u);
  ColumnInfo info;
  // The record owns its name text and is described repeatedly below, so it must start out zeroed,
  // with no stray pointer in it.
  std::memset(&info, 0, sizeof info);
  ASSERT_TRUE(table->GetColumnInfo(0, &info));
  EXPECT_EQ(info.number, 0);
  EXPECT_STREQ(info.name, "GEOM");
  EXPECT_EQ(info.type, ALLTYPE_GEOMETRY);
  // The field follows the flag given as the column's third argument, not its type: nonzero for
  // this geometry column, zero for NAME, which sets no flag.
  EXPECT_NE(info.notGeometry, 0);
  // The same record described again (as a caller reusing a scratch record
  // does) keeps owning exactly one text.
  long live = falloc_stats::LiveBlocks();
  ASSERT_TRUE(table->GetColumnInfo(1, &info));
  EXPECT_STREQ(info.name, "NAME");
  EXPECT_EQ(info.type, ALLTYPE_STRING);
  EXPECT_EQ(info.notGeometry, 0);
  // An unchanged count means that the new name's block was matched by the release of the old one.
  EXPECT_EQ(falloc_stats::LiveBlocks(), live);
  ASSERT_TRUE(table->GetColumnInfo(2, &info));
  // The 45-byte name is cut to its first 35 bytes, ending in "THA", and is still terminated.
  EXPECT_EQ(std::strlen(info.name), 35u);
  EXPECT_EQ(std::strncmp(info.name, "A_VERY_LONG_COLUMN_NAME_OF_MORE_THA", 35), 0);
  EXPECT_FALSE(table->GetColumnInfo(3, &info));
  // The caller must release the text the record still owns, even though the last call failed.
  ReleaseColumnInfo(&info);
}

TEST(ColumnDescriptions, ColumnExpressionsNameTheirColumn) {
  BlockCountGuard blocks;
  FixtureTable streets = ThreeStreets();
  ExprPacket* expr = nullptr;
  ASSERT_TRUE(streets->CreateColumnExpr(4, &expr));
  // This check has to come first: it stops the test on any other kind of expression, which the
  // static_cast below would not notice.
  ASSERT_NE(dynamic_cast<ColumnExprPacket*>(expr), nullptr);
  EXPECT_EQ(static_cast<ColumnExprPacket*>(expr)->column(), 4u);
  delete expr;
  // Cleared so that the last check can show that a refused call leaves the pointer unset.
  expr = nullptr;
  // A street table has six columns, 0 to 5, so 6 is the first number it refuses.
  EXPECT_FALSE(streets->CreateColumnExpr(6, &expr));
  EXPECT_EQ(expr, nullptr);
}
