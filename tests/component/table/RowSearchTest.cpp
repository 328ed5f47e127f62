// Reading rows through the key cursor: stepping in name order, passing over
// equal names, seeking and reading fields.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "find/FindImpl.h"
#include "tests/fixtures/FixtureTable.h"
#include "tests/fixtures/Guards.h"

namespace {

using namespace fixture;

// Drives the key cursor of a Find object over small fixture tables and checks both the value read
// and the row it ends on. A seek or a goto places the cursor first, then next and previous steps
// move it, and CurrentRow translates its position back to a fixture row. Rows are numbered as the
// fixture lists them, while the cursor walks in name order, so the two orders differ on purpose.
// The last argument of the seek, goto and step calls selects the field to read into the value,
// where 1 is the name.
typedef std::unique_ptr<AllType> Value;

Value Text(const char* text) { return Value(StringToAlltype(text, ALLTYPE_STRING, -1, false)); }

std::string AsText(const AllType* value) {
  char buffer[256];
  value->ToString(buffer, sizeof buffer, -1, false);
  return buffer;
}

// A Find object on a table, with the view of its key cursor the tests need.
// Declare it after the table (and after a BlockCountGuard), so that it goes
// first.
class Session {
 public:
  explicit Session(FixtureTable& table)
      : table_(table), find_(FindObject::Create(table, kNameColumn, nullptr, 0)),
        impl_(static_cast<FindImpl*>(find_.get())) {}
  // Must be asserted before the arrow operator is used, which hands out the pointer unchecked. A
  // failed Create leaves it null.
  bool ok() const { return impl_ != nullptr; }
  FindImpl* operator->() { return impl_; }

  // Index of the row the key cursor stands on, or -1.
  int64_t CurrentRow() {
    RowRef* row = nullptr;
    // A row reference that cannot be created gives -2, so that this failure is not mistaken for a
    // cursor that stands on no row.
    if (!table_->CreateRowRef(&row, 0)) return -2;
    std::unique_ptr<RowRef> owned(row);
    return impl_->keyCursor->GetCurrentRow(row) ? table_.IndexOf(row) : -1;
  }

 private:
  FixtureTable& table_;
  std::unique_ptr<FindObject> find_;
  // Members are initialised in the order they are declared, and this one is taken from find_, so
  // it must stay below it.
  FindImpl* impl_;
};

// Rows 0..3 named B, A, A, A: in name order A(1), A(2), A(3), B(0).
TEST(RowSearch, SkipEqualPassesOverEqualNamesBothWays) {
  BlockCountGuard guard;
  FixtureTable places({{"B", Point{0, 0}}, {"A", Point{1, 0}}, {"A", Point{2, 0}},
                       {"A", Point{3, 0}}});
  Session find(places);
  ASSERT_TRUE(find.ok());
  Value key = Text("A");
  Value name(CreateAllType());
  // Among equal names a seek stands on the first, here row 1.
  ASSERT_TRUE(find->SeekKeyEqual(key.get(), nullptr, 1));
  ASSERT_EQ(find.CurrentRow(), 1);

  EXPECT_TRUE(find->NextKeyRow(name.get(), true, 1));
  EXPECT_EQ(AsText(name.get()), "B");
  EXPECT_EQ(find.CurrentRow(), 0);
  EXPECT_FALSE(find->NextKeyRow(name.get(), true, 1));  // B is the last name
  EXPECT_EQ(find.CurrentRow(), 0);

  // Stepping back from B stops at the nearest A, row 3, and not at the start of the run.
  EXPECT_TRUE(find->PrevKeyRow(name.get(), true, 1));
  EXPECT_EQ(AsText(name.get()), "A");
  EXPECT_EQ(find.CurrentRow(), 3);
  EXPECT_FALSE(find->PrevKeyRow(name.get(), true, 1));  // only A's before it
}

TEST(RowSearch, SkipEqualFromTheMiddleOfARunAndWithoutAValue) {
  BlockCountGuard guard;
  FixtureTable places({{"B", Point{0, 0}}, {"A", Point{1, 0}}, {"A", Point{2, 0}},
                       {"A", Point{3, 0}}});
  Session find(places);
  ASSERT_TRUE(find.ok());
  RowRef* middle = places.Row(2).release();
  std::unique_ptr<RowRef> owned(middle);
  ASSERT_TRUE(find->GotoKeyRow(middle, nullptr, 1));
  // Without a value to read into, skipping must still compare names: from row 2 it has to pass row
  // 3, also an A, to reach B.
  EXPECT_TRUE(find->NextKeyRow(nullptr, true, 1));
  EXPECT_EQ(find.CurrentRow(), 0);
}

TEST(RowSearch, PlainStepOnlyMovesTheCursor) {
  BlockCountGuard guard;
  FixtureTable places({{"B", Point{0, 0}}, {"A", Point{1, 0}}, {"C", Point{2, 0}}});
  Session find(places);
  ASSERT_TRUE(find.ok());
  Value key = Text("A");
  ASSERT_TRUE(find->SeekKeyEqual(key.get(), nullptr, 1));
  // In name order the rows are A(1), B(0), C(2), so one step from A reaches row 0.
  EXPECT_TRUE(find->NextKeyRow(nullptr, false, 1));
  EXPECT_EQ(find.CurrentRow(), 0);
  Value name(CreateAllType());
  EXPECT_TRUE(find->NextKeyRow(name.get(), false, 1));
  EXPECT_EQ(AsText(name.get()), "C");
  // A step past the last name fails and leaves the cursor on C, which is why the step back below
  // gives B.
  EXPECT_FALSE(find->NextKeyRow(name.get(), false, 1));
  EXPECT_EQ(find.CurrentRow(), 2);
  EXPECT_TRUE(find->PrevKeyRow(name.get(), false, 1));
  EXPECT_EQ(AsText(name.get()), "B");
}

TEST(RowSearch, SeekBetweenTwoNamesFailsAndStandsOnTheNext) {
  BlockCountGuard guard;
  FixtureTable places({{"CHARLIE", Point{0, 0}}, {"ALPHA", Point{1, 0}}});
  Session find(places);
  ASSERT_TRUE(find.ok());
  Value name = Text("unchanged");
  Value between = Text("BRAVO");
  // A failed seek leaves the caller's value alone but still moves the cursor.
  EXPECT_FALSE(find->SeekKeyEqual(between.get(), name.get(), 1));
  EXPECT_EQ(AsText(name.get()), "unchanged");
  EXPECT_EQ(find.CurrentRow(), 0);  // CHARLIE, where BRAVO would stand

  Value lower = Text("alpha");  // names compare without regard to case
  EXPECT_TRUE(find->SeekKeyEqual(lower.get(), name.get(), 1));
  EXPECT_EQ(AsText(name.get()), "ALPHA");
  EXPECT_EQ(find.CurrentRow(), 1);

  Value after = Text("ZULU");
  EXPECT_FALSE(find->SeekKeyEqual(after.get(), name.get(), 1));
}

TEST(RowSearch, FieldSelectorsOutsideTheListReadTheFirstAddressColumn) {
  BlockCountGuard guard;
  FixtureTable streets({{"MAIN ST", Line{{0, 0}, {100, 0}}, 11, 99, 12, 100}});
  Session find(streets);
  ASSERT_TRUE(find.ok());
  Value key = Text("MAIN ST");
  ASSERT_TRUE(find->SeekKeyEqual(key.get(), nullptr, 1));
  // The row holds 11, 99, 12 and 100 in fields 2 to 5. Selectors outside the list, negative ones
  // included, must read 11.
  const struct {
    int field;
    int32_t number;
  } cases[] = {{2, 11}, {3, 99}, {4, 12}, {5, 100}, {6, 11}, {7, 11}, {-1, 11}, {INT32_MIN, 11}};
  Value value(CreateAllType());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    // Only field 2 holds 11, so that number marks the cases that must map to index 2. Selector 4
    // stays 4, while 7 and -1 become 2.
    EXPECT_EQ(find->FieldIndex(c.field), c.number == 11 ? 2 : c.field);
    ASSERT_TRUE(find->ReadField(value.get(), c.field));
    int32_t number = 0;
    ASSERT_TRUE(value->GetLong(&number, false));
    EXPECT_EQ(number, c.number);
  }
  ASSERT_TRUE(find->ReadField(value.get(), 0));
  const GeoObject* object = nullptr;
  EXPECT_TRUE(value->GetGeoObject(&object, false));
}

// The row buffer of a table without address columns has two entries; an
// address selector used on it once read past the buffer.
TEST(RowSearch, AddressSelectorOnAPlainTableReadsNothing) {
  BlockCountGuard guard;
  FixtureTable places({{"TOWN HALL", Point{5, 5}}});
  Session find(places);
  ASSERT_TRUE(find.ok());
  Value key = Text("TOWN HALL");
  ASSERT_TRUE(find->SeekKeyEqual(key.get(), nullptr, 1));
  Value value = Text("unchanged");
  // Here the list ends at field 1, so neither 2 nor the out-of-range 7 has a column to read, and
  // the value must stay as it was.
  EXPECT_FALSE(find->ReadField(value.get(), 2));
  EXPECT_FALSE(find->ReadField(value.get(), 7));
  EXPECT_EQ(AsText(value.get()), "unchanged");
  EXPECT_FALSE(find->NextKeyRow(value.get(), true, 3));
  EXPECT_EQ(find.CurrentRow(), 0);
  EXPECT_TRUE(find->ReadField(value.get(), 1));
  EXPECT_EQ(AsText(value.get()), "TOWN HALL");
}

TEST(RowSearch, GotoStandsOnTheRowAndRefusesAForeignOne) {
  BlockCountGuard guard;
  FixtureTable places({{"B", Point{0, 0}}, {"A", Point{1, 0}}});
  FixtureTable other({{"X", Point{0, 0}}, {"Y", Point{0, 0}}, {"Z", Point{0, 0}}});
  Session find(places);
  ASSERT_TRUE(find.ok());
  std::unique_ptr<RowRef> row = places.Row(0);
  Value name(CreateAllType());
  EXPECT_TRUE(find->GotoKeyRow(row.get(), name.get(), 1));
  EXPECT_EQ(AsText(name.get()), "B");
  // Row 2 has no counterpart in places, which has only rows 0 and 1.
  std::unique_ptr<RowRef> foreign = other.Row(2);
  EXPECT_FALSE(find->GotoKeyRow(foreign.get(), name.get(), 1));
  EXPECT_EQ(AsText(name.get()), "B");
}

}  // namespace
