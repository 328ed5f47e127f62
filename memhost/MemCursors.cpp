#include "memhost/MemCursors.h"

#include <algorithm>
#include <string>
#include <typeinfo>

#include "memhost/MemRows.h"
#include "memhost/MemTable.h"
#include "memhost/MemTableStore.h"
#include "platform/ExactCast.h"
#include "platform/FaultInjection.h"
#include "platform/Value.h"

namespace {

// Writes `cell` into `value`.
void SetValue(const CellView& cell, VnValue* value) {
  switch (cell.kind) {
    case CellView::eEmpty:
      value->SetEmpty();
      break;
    case CellView::eInteger:
      value->SetInteger(cell.integerType, cell.integer);
      break;
    case CellView::eDouble:
      value->SetDouble(cell.real);
      break;
    case CellView::eText:
      value->SetText(cell.text, cell.length);
      break;
    case CellView::eGeometry:
      value->SetGeometry(cell.geometry, eOwnBorrow);
      break;
  }
}

// A key value seen as a cell. `text` keeps the text of a value that is no
// VnValue alive for as long as the view is used.
CellView KeyView(const AllType* key, std::string* text) {
  CellView view;
  if (const VnValue* value = ExactCast<const VnValue>(key)) {
    switch (value->type()) {
      case ALLTYPE_NONE:
        break;
      case ALLTYPE_STRING:
      case ALLTYPE_DATE:
        view.kind = CellView::eText;
        // The view points into the key's own text, so the key must outlive the view.
        view.text = value->text().data();
        view.length = value->text().size();
        break;
      case ALLTYPE_DOUBLE:
      case ALLTYPE_FLOAT:
        view.kind = CellView::eDouble;
        view.real = value->real();
        break;
      case ALLTYPE_GEOMETRY:
        view.kind = CellView::eGeometry;
        break;
      default:
        view.kind = CellView::eInteger;
        view.integer = value->integer();
        break;
    }
    return view;
  }
  // A value of another library: all we can read of it reliably is its text.
  const GeoObject* geometry = nullptr;
  if (key->GetGeoObject(&geometry, false) && geometry != nullptr) {
    view.kind = CellView::eGeometry;
    return view;
  }
  // The buffer bounds how much of such a key's text takes part in the seek. The text is then
  // copied to the caller's string, because the buffer is gone when the view is used.
  char buffer[1024];
  key->ToString(buffer, sizeof buffer, -1, false);
  text->assign(buffer);
  view.kind = CellView::eText;
  view.text = text->data();
  view.length = text->size();
  return view;
}

}  // namespace

// ---- CursorColumns

void CursorColumns::Plan() const {
  const MemTableStore& store = table_->store();
  MemTableStore::ColumnCells* plan = inlinePlan_;
  if (columns_.size() > kPlannedInline) {
    widePlan_.resize(columns_.size());  // no allocation after the first plan
    plan = widePlan_.data();
  }
  for (std::size_t i = 0; i < columns_.size(); ++i) plan[i] = store.CellsOf(columns_[i]);
  planGeneration_ = store.generation();
}

#if defined(__GNUC__)
__attribute__((noinline))
#endif
void CursorColumns::FillSlowly(std::size_t i, uint32_t row, AllType* entry) const {
  const CellView cell = table_->store().Cell(row, columns_[i]);
  if (VnValue* value = ExactCast<VnValue>(entry)) {
    SetValue(cell, value);
    return;
  }
  // A value of another library takes its own copy through Assign.
  VnValue scratch;
  SetValue(cell, &scratch);
  entry->Assign(&scratch);
}

void CursorColumns::Fill(uint32_t row) const {
  const MemTableStore& store = table_->store();
  // A plan that cannot be made (no memory on the first one) leaves every
  // entry to the slow way.
  if (planGeneration_ != store.generation()) {
    try {
      Plan();
    } catch (...) {
      planGeneration_ = 0;
      for (std::size_t i = 0; i < columns_.size() && i < values_->size(); ++i) {
        if ((*values_)[i] != nullptr) FillSlowly(i, row, (*values_)[i]);
      }
      return;
    }
  }
  // Neither list changes while the row is read.
  const std::size_t count = std::min(columns_.size(), values_->size());
  AllType* const* entries = values_->data();
  const MemTableStore::ColumnCells* plan =
      columns_.size() > kPlannedInline ? widePlan_.data() : inlinePlan_;
  // ExactCast's test with VnValue's type looked up once for the row.
  const std::type_info& valueType = typeid(VnValue);
  for (std::size_t i = 0; i < count; ++i) {
    AllType* entry = entries[i];
    if (entry == nullptr) continue;
    if (typeid(*entry) != valueType ||
        !store.ReadInto(plan[i], row, static_cast<VnValue*>(entry))) {
      FillSlowly(i, row, entry);
    }
  }
}

void CursorColumns::Clear() const {
  for (std::size_t i = 0; i < columns_.size() && i < values_->size(); ++i) {
    AllType* entry = (*values_)[i];
    if (entry == nullptr) continue;
    if (VnValue* value = ExactCast<VnValue>(entry)) {
      value->SetEmpty();
    } else {
      VnValue empty;
      entry->Assign(&empty);
    }
  }
}

bool CursorColumns::Name(uint32_t row, RowRef* out) const {
  MemRowRef* target = ExactCast<MemRowRef>(out);
  // A RowRef of another class cannot hold this table's id and row, so it is refused.
  if (target == nullptr) return false;
  target->Set(table_->id(), row);
  return true;
}

int64_t CursorColumns::RowOf(const RowRef* ref) const { return table_->RowIndexOf(ref); }

// ---- MemKeyCursor

const KeyIndex& MemKeyCursor::Order() {
  MemTableStore& store = columns_.table()->store();
  if (order_ == nullptr || orderGeneration_ != store.generation()) {
    // Cleared first so that, if KeyOrderOf throws, the next call tries again instead of using the
    // outdated order. The generation is read after the call, so it is that of the store as
    // KeyOrderOf left it.
    order_ = nullptr;
    order_ = &store.KeyOrderOf(static_cast<uint32_t>(keyColumn_));
    orderGeneration_ = store.generation();
  }
  return *order_;
}

uint32_t MemKeyCursor::PositionOf(uint32_t row) {
  if (keyColumn_ == kRowOrder) return row;
  // The inverse of RowAt. With keys c, a, b in rows 0, 1, 2, sorted is 1, 2, 0 and position is 2,
  // 0, 1: row 0 stands at position 2, and position 2 holds row 0.
  return Order().position[row];
}

uint32_t MemKeyCursor::RowAt(uint32_t position) {
  if (keyColumn_ == kRowOrder) return position;
  return Order().sorted[position];
}

bool MemKeyCursor::StandOn(int64_t position) {
  const MemTableStore& store = columns_.table()->store();
  // The position is 64 bits wide so that callers can add or subtract a step without overflow and
  // leave the range test to this line. When it fails, the cursor keeps its row and values.
  if (position < 0 || position >= store.RowCount()) return false;
  uint32_t row = RowAt(static_cast<uint32_t>(position));
  columns_.Fill(row);
  state_ = eOnRow;
  row_ = row;
  position_ = static_cast<uint32_t>(position);
  positionGeneration_ = store.generation();
  return true;
}

uint32_t MemKeyCursor::CurrentPosition() {
  // The place StandOn put the cursor holds while the table is unchanged:
  // the key order is then the one it was found in.
  if (positionGeneration_ == columns_.table()->store().generation()) return position_;
  return PositionOf(row_);
}

bool MemKeyCursor::GetCurrentRow(RowRef* row) {
  if (fault::ShouldFail("GetCurrentRow")) return false;
  if (state_ != eOnRow) return false;
  return columns_.Name(row_, row);
}

bool MemKeyCursor::MoveNext(int count) {
  if (count < 1) return false;
  try {
    switch (state_) {
      case eUnpositioned:
        // An unpositioned cursor counts as standing just before the first row: a count of 1 gives
        // position 0, a count of 3 position 2.
        return StandOn(int64_t{count} - 1);
      case eOnRow:
        return StandOn(int64_t{CurrentPosition()} + count);
      case ePastLast:
        return false;
    }
  } catch (...) {
    // The key order could not be built: no step.
  }
  return false;
}

bool MemKeyCursor::MovePrev(int count) {
  if (count < 1) return false;
  try {
    switch (state_) {
      case eUnpositioned:
        return false;
      case eOnRow:
        return StandOn(int64_t{CurrentPosition()} - count);
      case ePastLast:
        // Past the last row counts as position RowCount, so with five rows a count of 1 gives
        // position 4, the last row.
        return StandOn(int64_t{columns_.table()->store().RowCount()} - count);
    }
  } catch (...) {
  }
  return false;
}

bool MemKeyCursor::SeekKey(const AllType* key) {
  if (fault::ShouldFail("SeekKey")) return false;
  // Row order has no key column to search.
  if (key == nullptr || keyColumn_ == kRowOrder) return false;
  try {
    MemTableStore& store = columns_.table()->store();
    uint32_t column = static_cast<uint32_t>(keyColumn_);
    std::string keyText;
    CellView wanted = KeyView(key, &keyText);
    uint32_t position = 0;
    // A text key is first offered to LowerBoundOfText, which may find the position itself. Other
    // keys, and text it declines, go through the binary search over the full key order.
    if (wanted.kind != CellView::eText ||
        !store.LowerBoundOfText(column, wanted.text, wanted.length, &position,
                                columns_.columns().data(), columns_.columns().size())) {
      const KeyIndex& order = store.KeyOrderOf(column);
      // Finds the first row whose key is not less than the one sought. With keys 10, 20, 20, 40,
      // seeking 20 gives position 1, the first of the equal ones, 30 gives 3, and 50 gives 4,
      // which is past the last row.
      position = static_cast<uint32_t>(
          std::lower_bound(order.sorted.begin(), order.sorted.end(), wanted,
                           [&store, column](uint32_t row, const CellView& want) {
                             return CompareCells(store.Cell(row, column), want) < 0;
                           }) -
          order.sorted.begin());
    }
    if (position >= store.RowCount()) {
      // No key at or after the one sought: past the last row, values empty.
      columns_.Clear();
      // From this state MovePrev can step back to the last row, while MoveNext and GetCurrentRow
      // return false.
      state_ = ePastLast;
      return false;
    }
    // True therefore means a row at or after the key, not an exact match; the caller must compare
    // the filled values to tell.
    return StandOn(position);
  } catch (...) {
    return false;
  }
}

bool MemKeyCursor::GotoRow(const RowRef* row) {
  if (fault::ShouldFail("GotoRow")) return false;
  int64_t index = columns_.RowOf(row);
  // A reference that stands for no row of this table leaves the cursor and its values alone.
  if (index < 0) return false;
  columns_.Fill(static_cast<uint32_t>(index));
  state_ = eOnRow;
  row_ = static_cast<uint32_t>(index);
  positionGeneration_ = 0;  // its place in key order is looked up when needed
  return true;
}

// ---- MemRowCursor

bool MemRowCursor::GetCurrentRow(RowRef* row) {
  if (fault::ShouldFail("GetCurrentRow")) return false;
  if (!onRow_) return false;
  return columns_.Name(row_, row);
}

bool MemRowCursor::FetchRow(const RowRef* row) {
  if (fault::ShouldFail("FetchRow")) return false;
  int64_t index = columns_.RowOf(row);
  if (index < 0) return false;
  columns_.Fill(static_cast<uint32_t>(index));
  onRow_ = true;
  row_ = static_cast<uint32_t>(index);
  return true;
}

// ---- MemFilterCursor

bool MemFilterCursor::GetCurrentRow(RowRef* row) {
  if (fault::ShouldFail("GetCurrentRow")) return false;
  // next_ is the index of the row MoveNext will read, so the current row is the one before it, and
  // 0 means that no row has been read yet.
  if (next_ == 0) return false;
  return columns_.Name(rows_[next_ - 1], row);
}

bool MemFilterCursor::MoveNext() {
  // Rows found at opening stay rows of the table: rows are never removed.
  if (next_ >= rows_.size()) return false;
  // At the end of the list MoveNext returns before this point, so the last row stays current with
  // its values.
  columns_.Fill(rows_[next_]);
  ++next_;
  return true;
}
