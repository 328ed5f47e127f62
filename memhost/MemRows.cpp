/*
 * Rows travel between lists, iterators and callers as a table id plus a row number. A list and its
 * iterators work on one counted store, so an iterator also reaches rows added after it was made.
 * Failed allocations end here as null, false or a dropped row, never as an exception.
 */
#include "memhost/MemRows.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/ExactCast.h"
#include "platform/FaultInjection.h"

RowRef* MemRowRef::Clone() const {
  try {
    return new MemRowRef(tableId_, row_);
  } catch (...) {
    return nullptr;
  }
}

void MemRowRef::Assign(const RowRef* other) {
  const MemRowRef* source = ExactCast<const MemRowRef>(other);
  if (source == nullptr) {
    row_ = kNoRow;
    return;
  }
  tableId_ = source->tableId_;
  row_ = source->row_;
}

MemRowStore* MemRowStore::Create() noexcept {
  try {
    return new MemRowStore;
  } catch (...) {
    return nullptr;
  }
}

MemRowStore::~MemRowStore() {
  if (rows_ != inline_) std::free(rows_);
}

void MemRowStore::Release() noexcept {
  // The last holder sees every write the others made to the rows.
  if (holders_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  delete this;
}

bool MemRowStore::Add(uint32_t row) noexcept {
  if (size_ == capacity_) {
    // Capacity doubles from 8 to 16, 32 and so on; this test keeps the byte count from wrapping.
    // The old block goes only after the copy, so a failed malloc leaves the rows intact.
    if (capacity_ > SIZE_MAX / 2 / sizeof(uint32_t)) return false;
    const std::size_t grown = capacity_ * 2;
    uint32_t* moved = static_cast<uint32_t*>(std::malloc(grown * sizeof(uint32_t)));
    if (moved == nullptr) return false;
    std::memcpy(moved, rows_, size_ * sizeof(uint32_t));
    if (rows_ != inline_) std::free(rows_);
    rows_ = moved;
    capacity_ = grown;
  }
  rows_[size_++] = row;
  return true;
}

void MemRowList::Add(const RowRef* row) {
  const MemRowRef* source = ExactCast<const MemRowRef>(row);
  if (source == nullptr || source->tableId() != tableId_) return;
  // Without memory the row is not added; the list stays as it was.
  rows_->Add(source->row());
}

void MemRowList::Clear() { rows_->Clear(); }

RowIterator* MemRowList::CreateIterator() {
  if (fault::ShouldFail("CreateIterator")) return nullptr;
  try {
    return new MemRowIterator(tableId_, rows_);
  } catch (...) {
    return nullptr;
  }
}

bool MemRowIterator::Next(RowRef* row) {
  MemRowRef* target = ExactCast<MemRowRef>(row);
  // The size is read anew on each call. Clear does not reset next_: after three rows read, a
  // cleared and refilled list continues at its fourth row.
  if (target == nullptr || next_ >= rows_->size()) return false;
  target->Set(tableId_, (*rows_)[next_++]);
  return true;
}
