// Binding the searched table: the name column's description, the test for
// the four address-range columns, the geometry column, the column list with
// its row buffer, the key order and the two cursors.
//
// Column list (and row buffer) order, which is the field selector of every
// row operation (eRowField): geometry, name, then, only on an address table,
// table columns 2 to 5 (right from, right to, left from, left to).

#include <cstring>
#include <new>

#include "find/FindImpl.h"
#include "find/FindRules.h"
#include "host/TextUtil.h"
#include "module/ModuleState.h"

namespace {
// Resource numbers of the expected beginnings of the names of table columns
// 2 to 5.
constexpr int kFirstAddressNameString = find_rules::kFirstRangeNameString;
constexpr uint32_t kFirstAddressColumn = find_rules::kFirstRangeColumn;
constexpr uint32_t kAddressColumnCount = find_rules::kRangeColumnCount;
constexpr uint32_t kColumnsOfAddressTable = find_rules::kAddressTableColumns;

bool IsAddressType(int32_t type) {
  return type == ALLTYPE_SHORT || type == ALLTYPE_USHORT || type == ALLTYPE_LONG ||
         type == ALLTYPE_INT64;
}

// Asks `table` to describe `column` into a zero-filled record. The record's
// name is kept terminated within its field whatever the table wrote, so that
// prefix tests never read past it. The caller releases the record.
bool DescribeColumn(VnTable* table, uint32_t column, ColumnInfo* info) {
  std::memset(info, 0, sizeof *info);
  bool described = table->GetColumnInfo(column, info);
  info->name[sizeof info->name - 1] = '\0';
  return described;
}

// Column `column` holds integers and its name begins with string resource
// `nameString`, in any letter case.
bool IsAddressColumn(VnTable* table, uint32_t column, int nameString) {
  ColumnInfo info;
  const char* expected = ResourceString(nameString);
  bool matches = DescribeColumn(table, column, &info) && IsAddressType(info.type) &&
                 strniequ(info.name, expected, std::strlen(expected));
  ReleaseColumnInfo(&info);
  return matches;
}
}  // namespace

bool FindImpl::BindNameColumn(unsigned long column) {
  if (column > UINT32_MAX) return false;  // no table has such a column
  const uint32_t nameColumn = static_cast<uint32_t>(column);
  if (!DescribeColumn(table, nameColumn, &nameColumnInfo)) return false;

  // A table without them is bound all the same, as a plain name table.
  if (table->GetColumnCount() >= kColumnsOfAddressTable) {
    bool all = true;
    for (uint32_t i = 0; i < kAddressColumnCount && all; ++i) {
      all = IsAddressColumn(table, kFirstAddressColumn + i,
                            kFirstAddressNameString + static_cast<int>(i));
    }
    hasAddressColumns = all;
  }
  return OpenCursors(nameColumn, hasAddressColumns);
}

bool FindImpl::FindGeometryColumn(VnTable* forTable, uint32_t* column) {
  *column = 0;
  const uint32_t count = forTable->GetColumnCount();
  for (uint32_t i = 0; i < count; ++i) {
    // A column the table does not describe keeps the zero record and so
    // never qualifies; the answer itself is not needed.
    ColumnInfo info;
    DescribeColumn(forTable, i, &info);
    const bool taken = info.notGeometry == 0 && info.type == ALLTYPE_GEOMETRY;
    ReleaseColumnInfo(&info);
    if (taken) {
      *column = i;
      return true;
    }
  }
  return false;
}

bool FindImpl::OpenCursors(unsigned long column, bool withAddressColumns) {
  uint32_t geometryColumn = 0;
  if (!FindGeometryColumn(table, &geometryColumn)) return false;

  const uint32_t columns[] = {geometryColumn,
                              static_cast<uint32_t>(column),
                              kFirstAddressColumn,
                              kFirstAddressColumn + 1,
                              kFirstAddressColumn + 2,
                              kFirstAddressColumn + 3};
  const std::size_t listed = withAddressColumns ? eFieldSecondTo + 1 : eFieldName + 1;
  try {
    // Reserved up front: the cursors keep the addresses of both lists, and
    // no append below may fail halfway through and strand an object.
    columnExprs.reserve(listed);
    rowValues.reserve(listed);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (std::size_t i = 0; i < listed; ++i) {
    ExprPacket* expr = nullptr;
    if (!table->CreateColumnExpr(columns[i], &expr) || expr == nullptr) {
      delete expr;
      return false;
    }
    columnExprs.push_back(expr);
    // Each listed column needs its value in the row buffer, or a cursor step
    // would have nowhere to put it: a value that cannot be had fails binding.
    AllType* value = CreateAllType();
    if (value == nullptr) return false;
    rowValues.push_back(value);
  }

  void* block = nullptr;
  falloc_(2 * sizeof(KeyOrder), &block, true, true);
  if (block == nullptr) return false;
  keyOrder = static_cast<KeyOrder*>(block);
  // Ascending by the name (its position in the column list); the zero
  // second record ends the list.
  keyOrder[0] = KeyOrder{eFieldName, 1};
  keyOrder[1] = KeyOrder{0, 0};

  if (!table->OpenKeyCursor(&keyCursor, &rowValues, &columnExprs, nullptr, keyOrder, 0) ||
      keyCursor == nullptr) {
    return false;
  }
  if (!table->OpenRowCursor(&rowCursor, &rowValues, &columnExprs) || rowCursor == nullptr) {
    return false;
  }
  return true;
}

void FindImpl::ReleaseTableAccess() {
  // Each step tolerates what binding never reached, so this serves a failed
  // binding as well as the object's end, and a second call does nothing.
  void* block = keyOrder;
  ffree(&block);
  keyOrder = nullptr;

  // The cursors go before the values and expressions they fill and read.
  VnCursor* cursor = keyCursor;
  delete cursor;
  keyCursor = nullptr;
  cursor = rowCursor;
  delete cursor;
  rowCursor = nullptr;

  for (AllType* value : rowValues) delete value;
  for (ExprPacket* expr : columnExprs) delete expr;
  ReleaseColumnInfo(&nameColumnInfo);
  AllTypeList().swap(rowValues);
  ExprList().swap(columnExprs);
}
