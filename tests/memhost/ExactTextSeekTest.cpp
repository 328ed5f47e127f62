// A text seek first probes the exact texts of the pool and searches the
// distinct texts only when the key is none of them byte for byte. Either way
// it must land where a lower bound over the rows in key order lands, and
// warming the rows it finds must change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "memhost/MemTable.h"
#include "memhost/MemTableStore.h"
#include "platform/Geometry.h"

namespace {

constexpr uint32_t kName = 0;
constexpr uint32_t kGeometry = 1;
constexpr uint32_t kNumber = 2;
constexpr uint32_t kNote = 3;

// Where a lower bound over the rows in key order puts `key`.
uint32_t RowSearch(MemTableStore& store, const std::string& key) {
  const std::vector<uint32_t> sorted = store.KeyOrderOf(kName).sorted;
  CellView wanted;
  wanted.kind = CellView::eText;
  wanted.text = key.data();
  wanted.length = key.size();
  return static_cast<uint32_t>(
      std::lower_bound(sorted.begin(), sorted.end(), wanted,
                       [&store](uint32_t row, const CellView& want) {
                         return CompareCells(store.Cell(row, kName), want) < 0;
                       }) -
      sorted.begin());
}

// Seeks every key with and without warming (the warm list names every
// column, one twice, and one the table lacks) and checks both against the
// search over the rows.
void ExpectSeeksMatchTheRowSearch(MemTableStore& store, const std::vector<std::string>& keys) {
  const uint32_t warm[] = {kNote, kGeometry, kName, kNumber, kName, 99};
  for (const std::string& key : keys) {
    SCOPED_TRACE("key \"" + key + "\" of " + std::to_string(key.size()) + " bytes");
    const uint32_t expected = RowSearch(store, key);
    uint32_t plain = UINT32_MAX;
    uint32_t warmed = UINT32_MAX;
    ASSERT_TRUE(store.LowerBoundOfText(kName, key.data(), key.size(), &plain));
    ASSERT_TRUE(store.LowerBoundOfText(kName, key.data(), key.size(), &warmed, warm,
                                       sizeof warm / sizeof warm[0]));
    EXPECT_EQ(plain, expected);
    EXPECT_EQ(warmed, expected);
  }
}

class ExactTextSeek : public ::testing::Test {
 protected:
  ExactTextSeek() {
    table_.AddColumn("NAME", ALLTYPE_STRING, true);
    table_.AddColumn("GEOMETRY", ALLTYPE_GEOMETRY);
    table_.AddColumn("NUMBER", ALLTYPE_LONG);
    table_.AddColumn("NOTE", ALLTYPE_STRING, true);
    // Seeks take the exact-text index and warm the rows they find only in
    // large tables; these small ones do too, so that both are checked.
    table_.store().SetLargeFromRows(0);
  }

  // Appends a row named `name` (or with an empty name) with a line, a
  // number and a note.
  uint32_t Add(const std::string* name, const char* note = "note") {
    const uint32_t row = table_.AppendRow();
    if (name != nullptr) table_.SetText(row, kName, name->data(), name->size());
    table_.SetGeometry(row, kGeometry,
                       VnGeometry::MakeLine({int32_t(row), 0}, {int32_t(row) + 5, 3}));
    table_.SetInteger(row, kNumber, row);
    table_.SetText(row, kNote, note);
    return row;
  }
  uint32_t Add(const std::string& name, const char* note = "note") { return Add(&name, note); }

  MemTable table_;
};

// Names in several cases, with empty cells, texts only another column
// holds, a text no row keeps any more, texts with a NUL inside and a text
// too long for the exact index.
TEST_F(ExactTextSeek, LandsWhereTheRowSearchLandsForEveryKindOfKey) {
  const std::string longName(70000, 'L');
  const std::string withNul("A\0B", 3);
  const std::vector<std::string> names = {"Main St", "MAIN ST", "main st", "Elm St", "ELM ST",
                                          "Oak", "Oak Ave", "A", withNul, longName,
                                          "\xC9LM", "zed"};
  for (int pass = 0; pass < 3; ++pass) {
    for (const std::string& name : names) Add(name);
  }
  Add(nullptr, "Elm Stx");   // an empty name; its note is a text of the pool
  Add(nullptr, "Between");
  const uint32_t renamed = Add("Gone Rd");
  table_.SetText(renamed, kName, "Main St");  // "Gone Rd" stays in the pool without a row
  table_.SetText(0, kGeometry, "a text in the geometry column");

  std::vector<std::string> keys = {"", "\x01", "\xff", "Gone Rd", "GONE RD", "Between",
                                   "Elm Stx", "note", "a text in the geometry column",
                                   std::string("A\0", 2), std::string("A\0C", 3),
                                   longName + "L", longName.substr(1)};
  for (const std::string& name : names) {
    keys.push_back(name);
    keys.push_back(name + "a");
    keys.push_back(name.substr(0, name.size() - 1));
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    keys.push_back(lower);
  }
  ExpectSeeksMatchTheRowSearch(table_.store(), keys);
}

// The exact index is built with the key order: names added, renamed or
// emptied after a first seek are found where they now stand.
TEST_F(ExactTextSeek, FollowsChangesMadeAfterASeek) {
  for (const char* name : {"Birch", "Cedar", "Ash", "Cedar"}) Add(name);
  ExpectSeeksMatchTheRowSearch(table_.store(), {"Cedar", "Birch", "Dogwood"});
  Add("Dogwood");
  table_.SetText(1, kName, "Ash");
  table_.SetEmpty(3, kName);
  ExpectSeeksMatchTheRowSearch(table_.store(), {"Cedar", "Birch", "Dogwood", "Ash", ""});
}

// Enough names that probes run past their home slot, and rows whose
// cells the warming reads standing far apart and out of key order.
TEST_F(ExactTextSeek, ManyNamesInScatteredRows) {
  std::vector<std::string> keys;
  for (int i = 0; i < 3000; ++i) {
    const std::string name = "Street " + std::to_string((i * 7919) % 1500);
    Add(name);
    if (i % 5 == 0) keys.push_back(name);
  }
  keys.push_back("Street 15000");
  keys.push_back("street 7");
  ExpectSeeksMatchTheRowSearch(table_.store(), keys);
}

// A column holding a cell of another kind keeps no distinct texts: the
// seek says so and the caller searches the rows, warm list or not.
TEST_F(ExactTextSeek, AColumnWithACellOfAnotherKindIsLeftToTheRowSearch) {
  Add("Birch");
  table_.SetInteger(0, kName, 4);
  uint32_t position = 0;
  const uint32_t warm[] = {kName, kGeometry};
  EXPECT_FALSE(table_.store().LowerBoundOfText(kName, "Birch", 5, &position));
  EXPECT_FALSE(table_.store().LowerBoundOfText(kName, "Birch", 5, &position, warm, 2));
}

}  // namespace
