// Binding a table: which tables a Find object accepts, when it sees the four
// address-range columns, and which table columns its cursors read.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "find/FindImpl.h"
#include "host/Memory.h"
#include "memhost/MemTable.h"
#include "platform/Expr.h"
#include "platform/FaultInjection.h"
#include "tests/fixtures/FixtureTable.h"
#include "tests/fixtures/Guards.h"

namespace {

using fixture::BlockCountGuard;
using fixture::FaultPlanGuard;
using fixture::FixtureTable;
using fixture::Line;

// Builds small in-memory tables, binds Find objects to them and checks what binding decided. A
// list of column specs goes through TableOf into a MemTable, FindObject::Create binds that table,
// and the tests read the outcome through HasAddressColumns or by casting to FindImpl. The last two
// tests instead bind one street table over and over, moving a planned refusal or failed allocation
// one call further each round. In each test the block count guard is declared before the objects
// of its scope, so that it is destroyed after them.
struct ColumnSpec {
  const char* name;
  ALLTYPE_TYPE type;
  bool notGeometry;
};

// A table of the given columns and no rows: binding reads only descriptions.
std::unique_ptr<MemTable> TableOf(const std::vector<ColumnSpec>& columns) {
  // Columns are numbered from 0 in the order they are added, and the expected numbers in the cases
  // rest on that order.
  auto table = std::make_unique<MemTable>();
  for (const ColumnSpec& column : columns) {
    table->AddColumn(column.name, column.type, column.notGeometry);
  }
  return table;
}

// The table columns the cursors of `find` read, in column-list order.
std::vector<uint32_t> ListedColumns(FindObject* find) {
  std::vector<uint32_t> listed;
  for (ExprPacket* expr : static_cast<FindImpl*>(find)->columnExprs) {
    const auto* column = dynamic_cast<const ColumnExprPacket*>(expr);
    // An expression that is no table column is listed as UINT32_MAX. No expected list holds that
    // number, so the comparison fails with a readable list instead of a null dereference here.
    listed.push_back(column != nullptr ? column->column() : UINT32_MAX);
  }
  return listed;
}

constexpr ALLTYPE_TYPE kGeo = ALLTYPE_GEOMETRY;
constexpr ALLTYPE_TYPE kText = ALLTYPE_STRING;
constexpr ALLTYPE_TYPE kLong = ALLTYPE_LONG;

// Geometry is column 0, the name is column 1 and the four ranges are columns 2 to 5. Several tests
// use these numbers directly, so inserting a column here changes what they ask for.
const std::vector<ColumnSpec> kAddressTable = {{"GEOM", kGeo, false},  {"NAME", kText, false},
                                               {"RFROM", kLong, false}, {"RTO", kLong, false},
                                               {"LFROM", kLong, false}, {"LTO", kLong, false}};

// One table and what binding must make of it. The expected list starts with the geometry column
// and the name column, followed by 2, 3, 4 and 5 only when the address columns are seen.
struct BindCase {
  const char* what;
  std::vector<ColumnSpec> columns;
  unsigned long nameColumn;
  bool addressColumns;
  std::vector<uint32_t> listed;
};

TEST(ColumnBinding, AddressColumnsAndColumnList) {
  const std::vector<uint32_t> plain = {0, 1};
  const std::vector<uint32_t> address = {0, 1, 2, 3, 4, 5};
  // The ranges are looked for by number, in columns 2 to 5, and each must have an integer type and
  // a name that starts with its prefix. One miss drops all four, and the list shrinks to geometry
  // and name. With geometry in column 6 and the name in column 0, the list becomes 6, 0, 2, 3, 4,
  // 5: the first two entries follow the table, the others stay put.
  const BindCase cases[] = {
      {"address table", kAddressTable, 1, true, address},
      {"names in any case and longer, every integer type",
       {{"GEOM", kGeo, false},
        {"NAME", kText, false},
        {"rfrom_number", ALLTYPE_SHORT, false},
        {"Rto", ALLTYPE_USHORT, false},
        {"LFromHigh", ALLTYPE_INT64, false},
        {"lto", kLong, false}},
       1, true, address},
      {"a seventh column changes nothing",
       {{"GEOM", kGeo, false}, {"NAME", kText, false}, {"RFROM", kLong, false},
        {"RTO", kLong, false}, {"LFROM", kLong, false}, {"LTO", kLong, false},
        {"ZIP", kText, false}},
       1, true, address},
      {"type code 5 in column 3",
       {{"GEOM", kGeo, false}, {"NAME", kText, false}, {"RFROM", kLong, false},
        {"RTO", ALLTYPE_DOUBLE, false}, {"LFROM", kLong, false}, {"LTO", kLong, false}},
       1, false, plain},
      {"text in column 2",
       {{"GEOM", kGeo, false}, {"NAME", kText, false}, {"RFROM", kText, false},
        {"RTO", kLong, false}, {"LFROM", kLong, false}, {"LTO", kLong, false}},
       1, false, plain},
      {"column 5 named shorter than its prefix",
       {{"GEOM", kGeo, false}, {"NAME", kText, false}, {"RFROM", kLong, false},
        {"RTO", kLong, false}, {"LFROM", kLong, false}, {"LT", kLong, false}},
       1, false, plain},
      {"prefix not at the start of the name",
       {{"GEOM", kGeo, false}, {"NAME", kText, false}, {"XRFROM", kLong, false},
        {"RTO", kLong, false}, {"LFROM", kLong, false}, {"LTO", kLong, false}},
       1, false, plain},
      {"5 columns",
       {{"GEOM", kGeo, false}, {"NAME", kText, false}, {"RFROM", kLong, false},
        {"RTO", kLong, false}, {"LFROM", kLong, false}},
       1, false, plain},
      {"name column 2 listed twice", kAddressTable, 2, true, {0, 2, 2, 3, 4, 5}},
      {"geometry after the address columns",
       {{"NAME", kText, false}, {"KIND", kText, false}, {"RFROM", kLong, false},
        {"RTO", kLong, false}, {"LFROM", kLong, false}, {"LTO", kLong, false},
        {"GEOM", kGeo, false}},
       0, true, {6, 0, 2, 3, 4, 5}},
      {"two geometry columns: the lower number",
       {{"NAME", kText, false}, {"SHAPE", kGeo, false}, {"LABEL", kGeo, false}},
       0, false, {1, 0}},
      {"flagged geometry column passed over",
       {{"SHAPE", kGeo, true}, {"NAME", kText, false}, {"LABEL", kGeo, false}},
       1, false, {2, 1}},
  };
  for (const BindCase& c : cases) {
    SCOPED_TRACE(c.what);
    BlockCountGuard guard;
    std::unique_ptr<MemTable> table = TableOf(c.columns);
    // Declared after the table, so the Find object is destroyed before the table it was created
    // on.
    std::unique_ptr<FindObject> find(FindObject::Create(table.get(), c.nameColumn, nullptr, 0));
    // Must be fatal, since the lines below dereference the pointer. It also ends the remaining
    // cases.
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->HasAddressColumns(), c.addressColumns);
    EXPECT_EQ(ListedColumns(find.get()), c.listed);
    // The row buffer has one value for each listed column, so 6 for an address table and 2 for a
    // plain one.
    EXPECT_EQ(static_cast<FindImpl*>(find.get())->rowValues.size(), c.listed.size());
  }
}

// Two Find objects are bound to the same table at once. Number 3 is RTO, an integer column, which
// shows that a name column need not be text and that its own type is kept.
TEST(ColumnBinding, NameColumnTypeIsTheKeyType) {
  BlockCountGuard guard;
  std::unique_ptr<MemTable> table = TableOf(kAddressTable);
  std::unique_ptr<FindObject> byName(FindObject::Create(table.get(), 1, nullptr, 0));
  std::unique_ptr<FindObject> byNumber(FindObject::Create(table.get(), 3, nullptr, 0));
  ASSERT_NE(byName, nullptr);
  ASSERT_NE(byNumber, nullptr);
  EXPECT_EQ(static_cast<FindImpl*>(byName.get())->nameColumnInfo.type, kText);
  EXPECT_STREQ(static_cast<FindImpl*>(byName.get())->nameColumnInfo.name, "NAME");
  EXPECT_EQ(static_cast<FindImpl*>(byNumber.get())->nameColumnInfo.type, kLong);
}

struct RefusalCase {
  const char* what;
  std::vector<ColumnSpec> columns;
  unsigned long nameColumn;
};

// Create must return null for each of these tables. The name column 9 is unknown because the
// address table ends at column 5.
TEST(ColumnBinding, UnbindableTablesGiveNullAndLeakNothing) {
  const RefusalCase cases[] = {
      {"no columns", {}, 0},
      {"no geometry column", {{"NAME", kText, false}, {"KIND", kText, false}}, 0},
      {"only geometry column flagged", {{"SHAPE", kGeo, true}, {"NAME", kText, false}}, 1},
      {"unknown name column", kAddressTable, 9},
#if ULONG_MAX > 0xFFFFFFFFUL
      // Column numbers are 32-bit on the table's side; cut to 32 bits this
      // one would name column 1. (Where unsigned long has 32 bits there is
      // no such number.)
      {"name column beyond 32 bits", kAddressTable, (1UL << 32) + 1},
#endif
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    BlockCountGuard guard;
    std::unique_ptr<MemTable> table = TableOf(c.columns);
    // The result is compared as a raw pointer and not owned, because null is the only passing
    // outcome.
    EXPECT_EQ(FindObject::Create(table.get(), c.nameColumn, nullptr, 0), nullptr);
  }
}

// The method searches the table passed to it, not the one its object is bound to, so one Find
// object serves all the cases.
TEST(GeometryColumnSearch, FirstUnflaggedGeometryColumnOfAnyTable) {
  BlockCountGuard guard;
  std::unique_ptr<MemTable> searched = TableOf(kAddressTable);
  std::unique_ptr<FindObject> find(FindObject::Create(searched.get(), 1, nullptr, 0));
  ASSERT_NE(find, nullptr);
  auto* impl = static_cast<FindImpl*>(find.get());

  const struct {
    const char* what;
    std::vector<ColumnSpec> columns;
    bool found;
    // Also checked when nothing is found, where 0 is expected.
    uint32_t column;
  } cases[] = {
      {"geometry first", {{"G", kGeo, false}, {"NAME", kText, false}}, true, 0},
      {"flagged ones passed over",
       {{"NAME", kText, false}, {"G1", kGeo, true}, {"G2", kGeo, false}, {"G3", kGeo, false}},
       true, 2},
      {"only flagged", {{"NAME", kText, false}, {"G1", kGeo, true}}, false, 0},
      {"none", {{"NAME", kText, false}}, false, 0},
      {"no columns", {}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<MemTable> table = TableOf(c.columns);
    // No case expects 99, so a search that left the output unwritten would fail, even one that
    // rightly returns false.
    uint32_t column = 99;
    EXPECT_EQ(impl->FindGeometryColumn(table.get(), &column), c.found);
    EXPECT_EQ(column, c.column);
  }
}

// Each refused host call during binding must give null, throw nothing and
// leave no block behind; a refusal binding can live with (an address column
// it cannot read) gives a plain name table. The sweep raises n until the
// whole binding runs without a refusal.
TEST(BindingFailures, EveryRefusedCallGivesNullOrAPlainTableAndLeaksNothing) {
  FaultPlanGuard plan;
  FixtureTable streets({{"MAIN ST", Line{{0, 0}, {100, 0}}, 1, 99, 2, 100}});
  for (long n = 1;; ++n) {
    SCOPED_TRACE(n);
    // Ends the sweep if no round ever gets through without a refusal.
    ASSERT_LT(n, 200);
    BlockCountGuard guard;
    fault::Reset();
    fault::FailAnyNth(n);
    FindObject* find = FindObject::Create(streets, fixture::kNameColumn, nullptr, 0);
    const long refusals = fault::Refusals();
    // Cleared before the object is used and deleted, so that the planned refusal can only strike
    // inside Create.
    fault::Reset();
    if (find != nullptr) {
      const bool complete = find->HasAddressColumns();
      delete find;
      // No refusal means n lies beyond the last call that binding makes. If binding made 12 such
      // calls, round 13 would be the one that ends the sweep, and it must see the address columns.
      if (refusals == 0) {
        EXPECT_TRUE(complete);
        break;
      }
      EXPECT_FALSE(complete) << "a refusal was swallowed without effect";
    }
    EXPECT_TRUE(guard.Balanced());
  }
}

TEST(BindingFailures, EveryFailedAllocationGivesNullAndLeaksNothing) {
  FaultPlanGuard plan;
  FixtureTable streets({{"MAIN ST", Line{{0, 0}, {100, 0}}, 1, 99, 2, 100}});
  for (long n = 1;; ++n) {
    SCOPED_TRACE(n);
    ASSERT_LT(n, 200);
    BlockCountGuard guard;
    const long before = falloc_stats::Calls();
    falloc_stats::FailAfter(n);
    FindObject* find = FindObject::Create(streets, fixture::kNameColumn, nullptr, 0);
    // Ends the plan as soon as Create returns, so that the checks and the delete run with normal
    // allocation.
    falloc_stats::FailAfter(0);
    // The planned failure struck only if Create made at least n allocations. With 50 calls before
    // and 52 after, round 3 saw only 2 allocations, so nothing failed and the sweep can end.
    const bool failureInjected = falloc_stats::Calls() - before >= n;
    if (find != nullptr) {
      const bool complete = find->HasAddressColumns();
      delete find;
      if (!failureInjected) {
        EXPECT_TRUE(complete);
        break;
      }
    }
    EXPECT_TRUE(guard.Balanced());
  }
}

}  // namespace
