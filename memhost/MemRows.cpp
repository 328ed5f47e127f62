#include "memhost/MemRows.h"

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

void MemRowList::Add(const RowRef* row) {
  const MemRowRef* source = ExactCast<const MemRowRef>(row);
  if (source == nullptr || source->tableId() != tableId_) return;
  try {
    rows_->push_back(source->row());
  } catch (...) {
    // No memory: the row is not added; the list stays as it was.
  }
}

void MemRowList::Clear() { rows_->clear(); }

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
  if (target == nullptr || next_ >= rows_->size()) return false;
  target->Set(tableId_, (*rows_)[next_++]);
  return true;
}
