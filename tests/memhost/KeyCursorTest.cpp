// Key cursor contract of the in-memory table: ascending key order with equal
// keys in row order, seeks, failing steps, positioning by row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "memhost/MemTable.h"
#include "memhost/MemTableStore.h"
#include "platform/Expr.h"
#include "tests/fixtures/FixtureTable.h"
#include "tests/memhost/CursorRig.h"

using namespace fixture;
using memhost_test::CursorRig;

namespace {

const KeyOrder kByPosition1[2] = {{1, 1}, {0, 0}};
const KeyOrder kByPosition0[2] = {{0, 1}, {0, 0}};

// Rows, in row order; case-insensitive key order is
// ASH AVE (3), elm st (1), MAIN ST (0), Main St (2), main st (4), OAK AVE (5).
FixtureTable MixedCaseStreets() {
  return FixtureTable({{"MAIN ST", Line{{0, 0}, {10, 0}}, 1, 9, 2, 10},
                       {"elm st", Line{{0, 10}, {10, 10}}, 1, 9, 2, 10},
                       {"Main St", Line{{10, 0}, {20, 0}}, 11, 19, 12, 20},
                       {"ASH AVE", Line{{0, 20}, {10, 20}}, 1, 9, 2, 10},
                       {"main st", Line{{20, 0}, {30, 0}}, 21, 29, 22, 30},
                       {"OAK AVE", Line{{0, 30}, {10, 30}}, 1, 9, 2, 10}});
}

// A key cursor over geometry and NAME, keyed on NAME.
struct KeyRig {
  explicit KeyRig(FixtureTable* table, const KeyOrder* order = kByPosition1)
      : table(table), rig(*table, {kGeometryColumn, kNameColumn}) {
    opened = (*table)->OpenKeyCursor(&cursor, &rig.values, &rig.exprs, nullptr, order, 0);
  }
  ~KeyRig() { delete cursor; }

  // Index of the current row, or -1 when the cursor stands on none.
  int64_t Current() {
    std::unique_ptr<RowRef> row = table->Row(0);
    if (!cursor->GetCurrentRow(row.get())) return -1;
    return table->IndexOf(row.get());
  }

  FixtureTable* table;
  CursorRig rig;
  KeyCursor* cursor = nullptr;
  bool opened = false;
};

std::unique_ptr<VnValue> Text(const char* text) {
  std::unique_ptr<VnValue> value(new VnValue());
  value->SetText(text, std::strlen(text));
  return value;
}

}  // namespace

TEST(KeyCursorOrder, WalksNamesIgnoringCaseWithEqualNamesInRowOrder) {
  FixtureTable streets = MixedCaseStreets();
  KeyRig key(&streets);
  ASSERT_TRUE(key.opened);
  const int64_t expected[] = {3, 1, 0, 2, 4, 5};
  const char* names[] = {"ASH AVE", "elm st", "MAIN ST", "Main St", "main st", "OAK AVE"};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(key.cursor->MoveNext(1));
    EXPECT_EQ(key.Current(), expected[i]);
    EXPECT_EQ(key.rig.Text(1), names[i]);
  }
  // Back again from the last row.
  for (int i = 4; i >= 0; --i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(key.cursor->MovePrev(1));
    EXPECT_EQ(key.Current(), expected[i]);
  }
}

// Texts compare on their upper-case forms: '_' (0x5F) lies after 'B' (0x42)
// but before 'b' (0x62), so byte order and case-blind order disagree.
TEST(KeyCursorOrder, ComparesUpperCaseFormsByteByByte) {
  FixtureTable places({{"A_B", Point{0, 0}}, {"Ab", Point{1, 0}}, {"AB", Point{2, 0}}});
  KeyRig key(&places);
  ASSERT_TRUE(key.opened);
  std::vector<int64_t> order;
  while (key.cursor->MoveNext(1)) order.push_back(key.Current());
  EXPECT_EQ(order, (std::vector<int64_t>{1, 2, 0}));
}

TEST(KeyCursorOrder, EmptyNamesComeFirstAndNumbersOrderByValue) {
  FixtureTable places({{"B", Point{0, 0}}, {nullptr, Point{1, 0}}, {"A", Point{2, 0}}});
  KeyRig named(&places);
  ASSERT_TRUE(named.cursor->MoveNext(1));
  EXPECT_EQ(named.Current(), 1);
  EXPECT_EQ(named.rig.value(1)->type(), ALLTYPE_NONE);

  FixtureTable numbers({Column{"GEOM", ALLTYPE_GEOMETRY}, Column{"N", ALLTYPE_LONG}},
                       {{Point{0, 0}, 5},
                        {Point{0, 0}, -3},
                        {Point{0, 0}, 5},
                        {Point{0, 0}, 100},
                        {Point{0, 0}, 0}});
  KeyRig key(&numbers);
  std::vector<int64_t> order;
  while (key.cursor->MoveNext(1)) order.push_back(key.Current());
  EXPECT_EQ(order, (std::vector<int64_t>{1, 4, 0, 2, 3}));
  VnValue four;
  four.SetInteger(ALLTYPE_LONG, 4);
  ASSERT_TRUE(key.cursor->SeekKey(&four));
  EXPECT_EQ(key.Current(), 0);
  EXPECT_EQ(key.rig.value(1)->integer(), 5);
  EXPECT_EQ(key.rig.value(1)->type(), ALLTYPE_LONG);
}

TEST(KeyCursorOrder, MoveNextBeforeAnyPositioningStartsAtTheFirstRow) {
  FixtureTable streets = MixedCaseStreets();
  KeyRig key(&streets);
  EXPECT_EQ(key.Current(), -1);
  EXPECT_FALSE(key.cursor->MovePrev(1));
  EXPECT_EQ(key.Current(), -1);
  ASSERT_TRUE(key.cursor->MoveNext(1));
  EXPECT_EQ(key.Current(), 3);
}

struct SeekCase {
  const char* key;
  int64_t row;       // -1: past the last row
  const char* name;  // name in the row values ("" when they are empty)
};

TEST(KeyCursorSeek, StopsAtTheFirstKeyNotBeforeTheOneSought) {
  const SeekCase cases[] = {
      {"main st", 0, "MAIN ST"},   // equal names: the first in row order
      {"MAIN", 0, "MAIN ST"},      // a prefix sorts before the name
      {"B", 1, "elm st"},          // between two names
      {"A", 3, "ASH AVE"},         // before the first
      {"OAK AVE", 5, "OAK AVE"},   // the last
      {"MAIN ST ", 5, "OAK AVE"},  // a trailing blank is part of the key
      {"ZZZ", -1, ""},             // past the last
  };
  for (const SeekCase& c : cases) {
    SCOPED_TRACE(c.key);
    FixtureTable streets = MixedCaseStreets();
    KeyRig key(&streets);
    ASSERT_TRUE(key.cursor->MoveNext(1));  // values hold a row before the seek
    std::unique_ptr<VnValue> wanted = Text(c.key);
    EXPECT_EQ(key.cursor->SeekKey(wanted.get()), c.row >= 0);
    EXPECT_EQ(key.Current(), c.row);
    if (c.row >= 0) {
      EXPECT_EQ(key.rig.Text(1), c.name);
      EXPECT_EQ(key.rig.value(0)->geometry(), streets->GetGeometry(c.row, kGeometryColumn));
    } else {
      EXPECT_EQ(key.rig.value(0)->type(), ALLTYPE_NONE);
      EXPECT_EQ(key.rig.value(1)->type(), ALLTYPE_NONE);
    }
  }
}

// The seek looks among the distinct texts of a text column; texts that only
// other columns hold, empty cells and a cell of another kind must not move
// the place it finds.
TEST(KeyCursorSeek, TextsOfOtherColumnsAndEmptyCellsDoNotMoveThePlace) {
  const SeekCase cases[] = {
      {"A", 0, "B"},  // before every name; NOTE's "A" is no name
      {"", 0, "B"},   // the empty text sorts after empty cells
      {"b", 0, "B"},  // equal names: the first in row order
      {"C", 2, "D"},  // NOTE's "C" lies between two names
      {"E", -1, ""},  // past the last name; NOTE's "E" is none
  };
  for (bool withNumber : {false, true}) {
    for (const SeekCase& c : cases) {
      SCOPED_TRACE(std::string(c.key) + (withNumber ? " with a number in NAME" : ""));
      FixtureTable table({Column{"GEOMETRY", ALLTYPE_GEOMETRY}, Column{"NAME", ALLTYPE_STRING},
                          Column{"NOTE", ALLTYPE_STRING}},
                         {{Point{0, 0}, "B", "C"},
                          {Point{1, 0}, Empty{}, "A"},
                          {Point{2, 0}, "D", "E"},
                          {Point{3, 0}, "b", Empty{}}});
      // A number sorts before every text, so it changes no text's place.
      if (withNumber) table->SetInteger(1, kNameColumn, 7);
      KeyRig key(&table);
      ASSERT_TRUE(key.opened);
      std::unique_ptr<VnValue> wanted = Text(c.key);
      EXPECT_EQ(key.cursor->SeekKey(wanted.get()), c.row >= 0);
      EXPECT_EQ(key.Current(), c.row);
      if (c.row >= 0) {
        EXPECT_EQ(key.rig.Text(1), c.name);
      }
    }
  }
}

// Names sharing their first eight bytes are told apart by the rest; bytes
// above 127 sort after letters and keep their case.
TEST(KeyCursorSeek, NamesSharingALongPrefixAreToldApartByTheRest) {
  const SeekCase cases[] = {
      {"MAPLEWOOD", 1, "Maplewood Ave"},  // a prefix of two names
      {"maplewood b", 0, "MAPLEWOOD ST"},
      {"MAPLEWOODA", 3, "MAPLEWOODX"},
      {"MAPLEW", 1, "Maplewood Ave"},  // shorter than the shared eight bytes
      {"maple", 2, "MAPLE"},
      {"\xC8", 4, "\xC9LM"},
      {"\xE9LM", -1, ""},  // no case folding above 127
  };
  for (const SeekCase& c : cases) {
    SCOPED_TRACE(c.key);
    FixtureTable streets({{"MAPLEWOOD ST", Line{{0, 0}, {10, 0}}, 1, 9, 2, 10},
                          {"Maplewood Ave", Line{{0, 10}, {10, 10}}, 1, 9, 2, 10},
                          {"MAPLE", Line{{0, 20}, {10, 20}}, 1, 9, 2, 10},
                          {"MAPLEWOODX", Line{{0, 30}, {10, 30}}, 1, 9, 2, 10},
                          {"\xC9LM", Line{{0, 40}, {10, 40}}, 1, 9, 2, 10}});
    KeyRig key(&streets);
    std::unique_ptr<VnValue> wanted = Text(c.key);
    EXPECT_EQ(key.cursor->SeekKey(wanted.get()), c.row >= 0);
    EXPECT_EQ(key.Current(), c.row);
    if (c.row >= 0) {
      EXPECT_EQ(key.rig.Text(1), c.name);
    }
  }
}

TEST(KeyCursorSeek, PastTheLastRowAStepBackReachesTheLastRow) {
  FixtureTable streets = MixedCaseStreets();
  KeyRig key(&streets);
  std::unique_ptr<VnValue> wanted = Text("ZZZ");
  ASSERT_FALSE(key.cursor->SeekKey(wanted.get()));
  EXPECT_FALSE(key.cursor->MoveNext(1));
  EXPECT_EQ(key.Current(), -1);
  ASSERT_TRUE(key.cursor->MovePrev(1));
  EXPECT_EQ(key.Current(), 5);
  EXPECT_EQ(key.rig.Text(1), "OAK AVE");
}

TEST(KeyCursorSeek, EmptyTableSeeksPastTheEndAndCannotStep) {
  FixtureTable streets = FixtureTable::EmptyStreets();
  KeyRig key(&streets);
  ASSERT_TRUE(key.opened);
  std::unique_ptr<VnValue> wanted = Text("A");
  EXPECT_FALSE(key.cursor->SeekKey(wanted.get()));
  EXPECT_FALSE(key.cursor->MovePrev(1));
  EXPECT_FALSE(key.cursor->MoveNext(1));
  EXPECT_EQ(key.Current(), -1);
}

TEST(KeyCursorSteps, FailingStepsLeaveCursorAndValuesInPlace) {
  FixtureTable streets = MixedCaseStreets();
  KeyRig key(&streets);
  // At the last row.
  std::unique_ptr<VnValue> last = Text("OAK AVE");
  ASSERT_TRUE(key.cursor->SeekKey(last.get()));
  EXPECT_FALSE(key.cursor->MoveNext(1));
  EXPECT_EQ(key.Current(), 5);
  EXPECT_EQ(key.rig.Text(1), "OAK AVE");
  EXPECT_EQ(key.rig.value(0)->geometry(), streets->GetGeometry(5, kGeometryColumn));
  // At the first row.
  std::unique_ptr<VnValue> first = Text("ASH AVE");
  ASSERT_TRUE(key.cursor->SeekKey(first.get()));
  EXPECT_FALSE(key.cursor->MovePrev(1));
  EXPECT_EQ(key.Current(), 3);
  EXPECT_EQ(key.rig.Text(1), "ASH AVE");
  // A step that cannot go the whole way does not move either.
  EXPECT_FALSE(key.cursor->MoveNext(6));
  EXPECT_EQ(key.Current(), 3);
  EXPECT_TRUE(key.cursor->MoveNext(5));
  EXPECT_EQ(key.Current(), 5);
}

TEST(KeyCursorGotoRow, StandsOnTheRowAndStepsFromItsPlaceInKeyOrder) {
  FixtureTable streets = MixedCaseStreets();
  KeyRig key(&streets);
  std::unique_ptr<RowRef> row = streets.Row(2);  // "Main St"
  ASSERT_TRUE(key.cursor->GotoRow(row.get()));
  EXPECT_EQ(key.Current(), 2);
  EXPECT_EQ(key.rig.Text(1), "Main St");
  ASSERT_TRUE(key.cursor->MoveNext(1));
  EXPECT_EQ(key.Current(), 4);
  ASSERT_TRUE(key.cursor->MovePrev(1));
  ASSERT_TRUE(key.cursor->MovePrev(1));
  EXPECT_EQ(key.Current(), 0);
}

TEST(KeyCursorGotoRow, RefusesRowsOfOtherTablesAndReferencesNamingNone) {
  FixtureTable streets = MixedCaseStreets();
  FixtureTable other = MixedCaseStreets();
  KeyRig key(&streets);
  ASSERT_TRUE(key.cursor->MoveNext(1));
  std::unique_ptr<RowRef> foreign = other.Row(2);
  EXPECT_FALSE(key.cursor->GotoRow(foreign.get()));
  RowRef* none = nullptr;
  ASSERT_TRUE(streets->CreateRowRef(&none, 0));
  EXPECT_FALSE(key.cursor->GotoRow(none));
  EXPECT_FALSE(key.cursor->GotoRow(nullptr));
  delete none;
  EXPECT_EQ(key.Current(), 3);
  EXPECT_EQ(key.rig.Text(1), "ASH AVE");
}

// The sorted order is rebuilt after the table changes; the cursor keeps its
// row and steps from that row's new place.
TEST(KeyCursorOrder, FollowsRowsAddedWhileOpen) {
  FixtureTable streets = MixedCaseStreets();
  KeyRig key(&streets);
  std::unique_ptr<RowRef> elm = streets.Row(1);
  ASSERT_TRUE(key.cursor->GotoRow(elm.get()));
  streets.Add(StreetRow("BIRCH RD", Line{{0, 40}, {10, 40}}, 1, 9, 2, 10));  // row 6
  ASSERT_TRUE(key.cursor->MovePrev(1));
  EXPECT_EQ(key.Current(), 6);
  EXPECT_EQ(key.rig.Text(1), "BIRCH RD");
  ASSERT_TRUE(key.cursor->MoveNext(1));
  ASSERT_TRUE(key.cursor->MoveNext(1));
  EXPECT_EQ(key.Current(), 0);
}

// Steps lend the table's texts to the row values: what a step wrote, and
// copies of it, read the same while the table grows (its text pool
// outgrowing its block again and again) and while the row's cell changes;
// the next step reads the new cell.
TEST(KeyCursorSteps, LentTextsOutliveGrowthAndChangesOfTheTable) {
  FixtureTable streets = MixedCaseStreets();
  KeyRig key(&streets);
  std::unique_ptr<VnValue> ash = Text("ASH AVE");
  ASSERT_TRUE(key.cursor->SeekKey(ash.get()));
  ASSERT_EQ(key.Current(), 3);
  ASSERT_TRUE(key.rig.value(1)->LendsText());
  VnValue copy;
  copy.Assign(key.rig.value(1));
  for (int i = 0; i < 2000; ++i) {
    const std::string name = "STREET " + std::to_string(i) + " OF A GROWING TOWN";
    streets.Add(StreetRow(name.c_str(), Line{{0, 50 + i}, {10, 50 + i}}, 1, 9, 2, 10));
  }
  ASSERT_TRUE(streets->SetText(3, kNameColumn, "ASPEN WAY"));
  EXPECT_EQ(key.rig.Text(1), "ASH AVE");
  EXPECT_EQ(copy.text(), "ASH AVE");
  std::unique_ptr<RowRef> row = streets.Row(3);
  ASSERT_TRUE(key.cursor->GotoRow(row.get()));
  EXPECT_EQ(key.rig.Text(1), "ASPEN WAY");
  EXPECT_EQ(copy.text(), "ASH AVE");
}

TEST(KeyCursorOrder, WithoutAnOrderWalksRowOrderAndRefusesSeeks) {
  FixtureTable streets = MixedCaseStreets();
  const KeyOrder none[1] = {{0, 0}};
  KeyRig key(&streets, none);
  ASSERT_TRUE(key.opened);
  for (int64_t row = 0; row < 6; ++row) {
    ASSERT_TRUE(key.cursor->MoveNext(1));
    EXPECT_EQ(key.Current(), row);
  }
  std::unique_ptr<VnValue> wanted = Text("A");
  EXPECT_FALSE(key.cursor->SeekKey(wanted.get()));
  EXPECT_EQ(key.Current(), 5);
}

TEST(KeyCursorOpen, RefusesWhatItCannotHonour) {
  FixtureTable streets = MixedCaseStreets();
  CursorRig rig(streets, {kGeometryColumn, kNameColumn});
  CursorRig shortValues(streets, {kGeometryColumn});
  ExprPacket* unknownColumn = CreateColumnExprPacket(99);
  ExprList badColumns = {rig.exprs[0], unknownColumn};
  const KeyOrder descending[2] = {{1, -1}, {0, 0}};
  const KeyOrder beyondList[2] = {{2, 1}, {0, 0}};
  const KeyOrder twoKeys[3] = {{1, 1}, {0, 1}, {0, 0}};
  struct Case {
    const char* what;
    AllTypeList* values;
    const ExprList* columns;
    const KeyOrder* order;
  } cases[] = {
      {"descending order", &rig.values, &rig.exprs, descending},
      {"key position beyond the list", &rig.values, &rig.exprs, beyondList},
      {"two key records", &rig.values, &rig.exprs, twoKeys},
      {"fewer values than columns", &shortValues.values, &rig.exprs, kByPosition1},
      {"no column list", &rig.values, nullptr, kByPosition1},
      {"a column the table lacks", &rig.values, &badColumns, kByPosition0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyCursor* cursor = reinterpret_cast<KeyCursor*>(&rig);  // must stay untouched
    EXPECT_FALSE(streets->OpenKeyCursor(&cursor, c.values, c.columns, nullptr, c.order, 0));
    EXPECT_EQ(cursor, reinterpret_cast<KeyCursor*>(&rig));
  }
  // A filter is not something a key cursor takes.
  KeyCursor* cursor = nullptr;
  EXPECT_FALSE(
      streets->OpenKeyCursor(&cursor, &rig.values, &rig.exprs, rig.exprs[0], kByPosition1, 0));
  EXPECT_EQ(cursor, nullptr);
  delete unknownColumn;
}

// Seeks in a column of many distinct names (more than one stretch of the
// sampled prefixes) land where a lower bound over the rows in key order
// lands: names that share their first eight bytes, names in any case, keys
// between, before and after all names.
TEST(KeyCursorSeek, ManyNamesSeekAsALowerBoundOverTheRows) {
  MemTable table;
  table.AddColumn("NAME", ALLTYPE_STRING, true);
  std::vector<std::string> names;
  for (int i = 0; i < 700; ++i) {
    char name[40];
    // Every third name shares "COMMONPREFIX"; case varies with i.
    std::snprintf(name, sizeof name, i % 3 == 0 ? "CommonPrefix %d" : (i % 2 ? "st%d" : "ST%dx"),
                  (i * 7919) % 1000);
    names.push_back(name);
  }
  for (std::size_t row = 0; row < names.size() * 2; ++row) {
    table.AppendRow();
    table.SetText(static_cast<uint32_t>(row), 0, names[row % names.size()].c_str());
  }
  MemTableStore& store = table.store();
  std::vector<std::string> keys = {"", "\x01", "\xff", "COMMONPREFIX", "commonprefix 5",
                                   "ST", "st9999", "zzz", "CommonPrefiy"};
  for (const std::string& name : names) {
    keys.push_back(name);
    keys.push_back(name + "a");
    keys.push_back(name.substr(0, name.size() - 1));
  }
  const std::vector<uint32_t> sorted = store.KeyOrderOf(0).sorted;
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    CellView wanted;
    wanted.kind = CellView::eText;
    wanted.text = key.data();
    wanted.length = key.size();
    const auto expected = static_cast<uint32_t>(
        std::lower_bound(sorted.begin(), sorted.end(), wanted,
                         [&store](uint32_t row, const CellView& want) {
                           return CompareCells(store.Cell(row, 0), want) < 0;
                         }) -
        sorted.begin());
    uint32_t position = 0;
    ASSERT_TRUE(store.LowerBoundOfText(0, key.data(), key.size(), &position));
    EXPECT_EQ(position, expected);
  }
}
