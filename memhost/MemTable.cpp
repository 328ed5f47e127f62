/*
 * Implements the host table interface over a store that holds the cells, while the table itself
 * adds the id, the coordinate system and the converter. Building calls pass straight through to
 * the store. The typed cell readers check row and column first, then hand out a value only if the
 * cell's kind matches. The open calls turn the caller's column expressions into plain column
 * numbers and give them, with the table and the row values, to a new cursor. An out-pointer is
 * written only once its result exists, so a refused call leaves it untouched.
 */
#include "memhost/MemTable.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "host/TextUtil.h"
#include "memhost/MemCursors.h"
#include "memhost/MemRows.h"
#include "memhost/MemTableStore.h"
#include "platform/ExactCast.h"
#include "platform/Expr.h"
#include "platform/FaultInjection.h"

namespace {

// The atomic counter gives tables made on different threads different ids, the first being 1. An
// id is not handed out again when its table goes, so a leftover reference does not match a later
// table.
uint64_t NextTableId() {
  static std::atomic<uint64_t> counter{0};
  return ++counter;  // never 0
}

// Display widths and decimals handed out in ColumnInfo (the host's own).
int32_t WidthOf(ALLTYPE_TYPE type) {
  // The integer widths fit the longest value with its sign: -32768 takes 6 characters, -2147483648
  // takes 11 and -9223372036854775808 takes 20.
  switch (type) {
    case ALLTYPE_SHORT:
    case ALLTYPE_USHORT:
      return 6;
    case ALLTYPE_LONG:
      return 11;
    case ALLTYPE_INT64:
      return 20;
    case ALLTYPE_DOUBLE:
    case ALLTYPE_FLOAT:
      return 20;
    case ALLTYPE_DATE:
      return 10;
    case ALLTYPE_BOOL:
      return 1;
    case ALLTYPE_GEOMETRY:
      return 0;
    // Text columns have no case of their own and get this width, as does any type code not listed
    // above.
    default:
      return 254;
  }
}

}  // namespace

MemTable::MemTable(const CartesianFrame& frame)
    : store_(std::make_unique<MemTableStore>()),
      csys_(),
      converter_(frame, &csys_),
      id_(NextTableId()) {
  // The converter was given the address of csys_ above, so the coordinate system is filled in
  // place rather than replaced.
  SetCoordSys(eCoordKindCartesian, 0, "Cartesian plane, metres");
}

// Defaulted here and not in the header, because the unique_ptr needs the complete MemTableStore to
// delete it and the header only declares that class.
MemTable::~MemTable() = default;

// ---- Building

uint32_t MemTable::AddColumn(const char* name, ALLTYPE_TYPE type, bool notGeometry,
                             const char* description) {
  return store_->AddColumn(name, type, notGeometry, description);
}

void MemTable::Reserve(std::size_t rows) { store_->Reserve(rows); }

uint32_t MemTable::AppendRow() { return store_->AppendRow(); }

bool MemTable::SetText(uint32_t row, uint32_t column, const char* text) {
  // A null text goes on with length 0, since strlen must not be given null.
  return store_->SetText(row, column, text, text != nullptr ? std::strlen(text) : 0);
}

bool MemTable::SetText(uint32_t row, uint32_t column, const char* text, std::size_t length) {
  return store_->SetText(row, column, text, length);
}

bool MemTable::SetInteger(uint32_t row, uint32_t column, int64_t value) {
  return store_->SetInteger(row, column, value);
}

bool MemTable::SetDouble(uint32_t row, uint32_t column, double value) {
  return store_->SetDouble(row, column, value);
}

bool MemTable::SetGeometry(uint32_t row, uint32_t column, VnGeometry* geometry) {
  return store_->SetGeometry(row, column, geometry);
}

bool MemTable::SetEmpty(uint32_t row, uint32_t column) { return store_->SetEmpty(row, column); }

bool MemTable::SetFid(uint32_t row, int64_t fid) { return store_->SetFid(row, fid); }

void MemTable::PrepareSharedReading(const std::vector<uint32_t>& keyColumns,
                                    RegionIndexes regions) {
  store_->PrepareSharedReading(keyColumns, regions == RegionIndexes::kAll);
}

void MemTable::SetFrame(const CartesianFrame& frame) { converter_.SetFrame(frame); }

void MemTable::SetConverter(std::unique_ptr<CoordConverter> converter) {
  // This destroys the converter installed before, so a pointer to it that GetCoordConverter handed
  // out earlier must no longer be used.
  installed_ = std::move(converter);
}

// Writes into the one CSYS whose address GetCoordSys hands out, so callers that kept that pointer
// see the new values.
void MemTable::SetCoordSys(uint16_t kind, uint32_t crsCode, const char* definition) {
  csys_.kind = kind;
  csys_.crsCode = crsCode;
  strcpyn(csys_.definition, definition != nullptr ? definition : "", sizeof csys_.definition);
}

// ---- Reading

uint32_t MemTable::RowCount() const { return store_->RowCount(); }

int64_t MemTable::GetFid(uint32_t row) const { return store_->Fid(row); }

uint32_t MemTable::ColumnCount() const { return store_->ColumnCount(); }

std::string MemTable::ColumnName(uint32_t column) const {
  return column < store_->ColumnCount() ? store_->ColumnName(column) : std::string();
}

CellView MemTable::Cell(uint32_t row, uint32_t column) const {
  if (row >= RowCount() || column >= store_->ColumnCount()) return CellView{};
  return store_->Cell(row, column);
}

MemTable::RowSpan MemTable::KeyOrderFrom(uint32_t column, const char* text, std::size_t length) {
  if (column >= store_->ColumnCount()) return {};
  // This may build the order and throw. The position found below counts entries of this order, not
  // row numbers.
  const KeyIndex& order = store_->KeyOrderOf(column);
  uint32_t position = 0;
  if (!store_->LowerBoundOfText(column, text, length, &position)) {
    // No distinct texts kept for the column: a lower bound over the rows.
    CellView key;
    // The key only borrows the caller's text for the length of the search; nothing is copied.
    key.kind = CellView::eText;
    key.text = text;
    key.length = length;
    const MemTableStore& store = *store_;
    // Finds the first row whose cell does not compare less than the key. With the texts a, b, b, c
    // and the key b the position is 1, and the span returned holds the last three rows.
    const auto found = std::lower_bound(order.sorted.begin(), order.sorted.end(), key,
                                        [&store, column](uint32_t row, const CellView& k) {
                                          return CompareCells(store.Cell(row, column), k) < 0;
                                        });
    position = static_cast<uint32_t>(found - order.sorted.begin());
  }
  // When every text is before the key, position equals the size and the span is empty, with first
  // equal to last.
  const uint32_t* rows = order.sorted.data();
  return RowSpan{rows + position, rows + order.sorted.size()};
}

void MemTable::RowsWithBoundsAt(uint32_t column, LPOINT point, std::vector<uint32_t>* rows) {
  if (column >= store_->ColumnCount()) return;
  store_->RegionsOf(column).Query(point, rows);
}

int32_t MemTable::FindColumn(const char* name) const {
  if (name == nullptr) return -1;
  std::size_t length = std::strlen(name);
  for (uint32_t column = 0; column < store_->ColumnCount(); ++column) {
    const std::string& own = store_->ColumnName(column);
    // The sizes are compared first because strniequ looks at no more than `length` characters:
    // without that test, a search for "ID" would also match a column named "IDX".
    if (own.size() == length && strniequ(own.c_str(), name, length)) {
      return static_cast<int32_t>(column);
    }
  }
  return -1;
}

const char* MemTable::GetText(uint32_t row, uint32_t column) const {
  if (row >= RowCount() || column >= store_->ColumnCount()) return nullptr;
  CellView cell = store_->Cell(row, column);
  return cell.kind == CellView::eText ? cell.text : nullptr;
}

bool MemTable::GetInteger(uint32_t row, uint32_t column, int64_t* value) const {
  if (value == nullptr || row >= RowCount() || column >= store_->ColumnCount()) return false;
  CellView cell = store_->Cell(row, column);
  // Nothing is converted: a text cell holding "12" or a double cell gives false here, and *value
  // keeps what it had.
  if (cell.kind != CellView::eInteger) return false;
  *value = cell.integer;
  return true;
}

bool MemTable::GetDouble(uint32_t row, uint32_t column, double* value) const {
  if (value == nullptr || row >= RowCount() || column >= store_->ColumnCount()) return false;
  CellView cell = store_->Cell(row, column);
  // An integer cell is not widened to a double; callers that accept both kinds have to ask
  // GetInteger as well.
  if (cell.kind != CellView::eDouble) return false;
  *value = cell.real;
  return true;
}

const VnGeometry* MemTable::GetGeometry(uint32_t row, uint32_t column) const {
  if (row >= RowCount() || column >= store_->ColumnCount()) return nullptr;
  CellView cell = store_->Cell(row, column);
  return cell.kind == CellView::eGeometry ? cell.geometry : nullptr;
}

bool MemTable::IsEmpty(uint32_t row, uint32_t column) const {
  if (row >= RowCount() || column >= store_->ColumnCount()) return true;
  return store_->Cell(row, column).kind == CellView::eEmpty;
}

int64_t MemTable::RowIndexOf(const RowRef* row) const {
  const MemRowRef* ref = ExactCast<const MemRowRef>(row);
  // The last test also turns away a reference naming no row, because kNoRow is the largest
  // uint32_t and so is at least any row count. The id test must stay, as row numbers alone mean
  // nothing across tables.
  if (ref == nullptr || ref->tableId() != id_ || ref->row() >= RowCount()) return -1;
  return ref->row();
}

RowRef* MemTable::NewRowRef(uint32_t row) const {
  if (row >= RowCount()) return nullptr;
  try {
    return new MemRowRef(id_, row);
  } catch (...) {
    return nullptr;
  }
}

// ---- VnTable

namespace {

// Column numbers of `columns`, checked against the table; false when an
// entry is no column of it. The row values must have room for each.
bool ReadColumns(const ExprList* columns, const AllTypeList* values, uint32_t columnCount,
                 std::vector<uint32_t>* out) {
  if (columns == nullptr) return false;
  // An empty column list is accepted even without row values, for a caller that only wants the
  // rows themselves.
  if (!columns->empty() && (values == nullptr || values->size() < columns->size())) return false;
  out->reserve(columns->size());
  for (const ExprPacket* expr : *columns) {
    const ColumnExprPacket* column = ExactCast<const ColumnExprPacket>(expr);
    // On a bad entry, `out` keeps the numbers read before it, so callers must discard it when this
    // returns false.
    if (column == nullptr || column->column() >= columnCount) return false;
    out->push_back(column->column());
  }
  return true;
}

}  // namespace

bool MemTable::CreateRowRef(RowRef** row, int /*reserved*/) {
  if (fault::ShouldFail("CreateRowRef")) return false;
  if (row == nullptr) return false;
  try {
    *row = new MemRowRef(id_, MemRowRef::kNoRow);
    return true;
  } catch (...) {
    return false;
  }
}

bool MemTable::CreateRowList(RowList** list) {
  if (fault::ShouldFail("CreateRowList")) return false;
  if (list == nullptr) return false;
  MemRowStore* rows = MemRowStore::Create();
  if (rows == nullptr) return false;
  try {
    *list = new MemRowList(id_, rows);
    return true;
  } catch (...) {
    // The new list would have taken over the store's first count. As its allocation failed, that
    // count is still held here and must be given up, or the store would leak.
    rows->Release();
    return false;
  }
}

bool MemTable::OpenFilterCursor(FilterCursor** cursor, AllTypeList* values, const ExprList* columns,
                                const ExprPacket* filter, int /*reserved1*/, int /*reserved2*/) {
  if (fault::ShouldFail("OpenFilterCursor")) return false;
  if (cursor == nullptr) return false;
  try {
    std::vector<uint32_t> numbers;
    if (!ReadColumns(columns, values, store_->ColumnCount(), &numbers)) return false;
    // Only "the region in this column contains this point" is understood.
    const OperatorExprPacket* op = ExactCast<const OperatorExprPacket>(filter);
    // Each condition rules out a filter that this cursor would answer wrongly. The column number
    // is checked before ColumnType uses it, and the value before it is dereferenced below.
    if (op == nullptr || op->op() != eOpContainsPoint || op->negate() ||
        op->side() != ExprPacket::eRight || op->column() >= store_->ColumnCount() ||
        store_->ColumnType(op->column()) != ALLTYPE_GEOMETRY || op->value() == nullptr) {
      return false;
    }
    const GeoObject* pointObject = nullptr;
    // The value must hold a point object; a line or region is refused rather than reduced to its
    // representative point.
    if (!op->value()->GetGeoObject(&pointObject, false) || pointObject == nullptr ||
        pointObject->GetType() != eObjPoint) {
      return false;
    }
    LPOINT point = pointObject->GetRepresentativePoint();
    std::vector<uint32_t> rows;
    store_->RegionsOf(op->column()).Query(point, &rows);
    // The index gives rows whose bounds hold the point; keep those whose
    // region does, in row order.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](uint32_t row) {
                                // Bounds are only a rectangle: a point in the notch of an L-shaped
                                // region lies within them but outside the region, and is dropped
                                // here. A cell without a geometry is dropped too.
                                const VnGeometry* region = store_->Cell(row, op->column()).geometry;
                                return region == nullptr || !region->Contains(point);
                              }),
               rows.end());
    // The index returns its candidates in no set order, while the cursor promises row order. The
    // list is fixed from here on, so later changes to the table do not alter which rows the cursor
    // walks.
    std::sort(rows.begin(), rows.end());
    *cursor = new MemFilterCursor(CursorColumns(this, values, std::move(numbers)), std::move(rows));
    return true;
  } catch (...) {
    return false;
  }
}

bool MemTable::OpenRowCursor(RowCursor** cursor, AllTypeList* values, const ExprList* columns) {
  if (fault::ShouldFail("OpenRowCursor")) return false;
  if (cursor == nullptr) return false;
  try {
    std::vector<uint32_t> numbers;
    if (!ReadColumns(columns, values, store_->ColumnCount(), &numbers)) return false;
    *cursor = new MemRowCursor(CursorColumns(this, values, std::move(numbers)));
    return true;
  } catch (...) {
    return false;
  }
}

bool MemTable::OpenKeyCursor(KeyCursor** cursor, AllTypeList* values, const ExprList* columns,
                             const ExprPacket* filter, const KeyOrder* order, int /*reserved*/) {
  if (fault::ShouldFail("OpenKeyCursor")) return false;
  if (cursor == nullptr || filter != nullptr) return false;
  try {
    std::vector<uint32_t> numbers;
    if (!ReadColumns(columns, values, store_->ColumnCount(), &numbers)) return false;
    int64_t keyColumn = MemKeyCursor::kRowOrder;
    // A null order or an immediate end record leaves keyColumn at kRowOrder. The record {0, 1} is
    // no end: it asks for the first listed column, ascending.
    if (order != nullptr && !(order[0].column == 0 && order[0].direction == 0)) {
      // One ascending record on a listed column, then the {0, 0} end.
      if (order[0].direction != 1 || order[0].column < 0 ||
          static_cast<std::size_t>(order[0].column) >= numbers.size() ||
          !(order[1].column == 0 && order[1].direction == 0)) {
        return false;
      }
      // The record holds a position in `columns`, not a table column: with columns 4 and 2 listed,
      // the order {1, 1}, {0, 0} gives key column 2. This must be read before `numbers` is moved
      // into the cursor below.
      keyColumn = numbers[static_cast<std::size_t>(order[0].column)];
    }
    *cursor = new MemKeyCursor(CursorColumns(this, values, std::move(numbers)), keyColumn);
    return true;
  } catch (...) {
    return false;
  }
}

uint32_t MemTable::GetColumnCount() { return store_->ColumnCount(); }

bool MemTable::GetColumnInfo(uint32_t column, ColumnInfo* info) {
  if (fault::ShouldFail("GetColumnInfo")) return false;
  if (info == nullptr || column >= store_->ColumnCount()) return false;
  // The description first: it is the one step that can fail, and a failure
  // must leave the record as it was.
  if (!VnStringAssign(&info->description, store_->ColumnDescription(column).c_str())) {
    return false;
  }
  ALLTYPE_TYPE type = store_->ColumnType(column);
  info->number = static_cast<int32_t>(column);
  // A record may be reused from an earlier call; clearing the whole array first keeps the tail of
  // a longer old name from staying behind the new one.
  std::memset(info->name, 0, sizeof info->name);
  strcpyn(info->name, store_->ColumnName(column).c_str(), sizeof info->name);
  info->type = type;
  info->width = WidthOf(type);
  info->decimals = (type == ALLTYPE_DOUBLE || type == ALLTYPE_FLOAT) ? 6 : 0;
  info->flags = 0;
  info->notGeometry = store_->ColumnNotGeometry(column) ? 1 : 0;
  std::memset(info->reserved, 0, sizeof info->reserved);
  return true;
}

bool MemTable::CreateColumnExpr(uint32_t column, ExprPacket** expr) {
  if (fault::ShouldFail("CreateColumnExpr")) return false;
  if (expr == nullptr || column >= store_->ColumnCount()) return false;
  // The result is held in a local first, so that a null from the factory does not overwrite the
  // caller's pointer.
  ExprPacket* made = CreateColumnExprPacket(column);
  if (made == nullptr) return false;
  *expr = made;
  return true;
}

// Hands out the table's own record, not a copy: the caller must not free it or use it after the
// table is gone.
const CSYS* MemTable::GetCoordSys(int /*reserved*/) { return &csys_; }

bool MemTable::GetCoordConverter(CoordConverter** converter) {
  if (fault::ShouldFail("GetCoordConverter")) return false;
  if (converter == nullptr) return false;
  *converter = &activeConverter();
  return true;
}
