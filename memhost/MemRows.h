// Row references, row lists and their iterators of in-memory tables. They
// live in falloc_ memory, so a leaked one shows as a live block.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/Memory.h"
#include "host/VnTable.h"

// Names row `row` of the table with id `tableId`, or no row (kNoRow).
class MemRowRef final : public RowRef, public FallocObject {
 public:
  static constexpr uint32_t kNoRow = UINT32_MAX;

  MemRowRef(uint64_t tableId, uint32_t row) : tableId_(tableId), row_(row) {}

  // Null when memory cannot be had.
  RowRef* Clone() const override;
  // A reference that is not of an in-memory table makes this one name no row.
  void Assign(const RowRef* other) override;

  uint64_t tableId() const { return tableId_; }
  uint32_t row() const { return row_; }
  void Set(uint64_t tableId, uint32_t row) {
    tableId_ = tableId;
    row_ = row;
  }

 private:
  uint64_t tableId_;
  uint32_t row_;
};

// Rows of one table in the order they were added. The rows are shared with
// the list's iterators, so an iterator stays safe after its list is cleared
// or deleted (it then sees the rows that remain: none).
class MemRowList final : public RowList, public FallocObject {
 public:
  // REQUIRES: `rows` is not null.
  MemRowList(uint64_t tableId, std::shared_ptr<std::vector<uint32_t>> rows)
      : tableId_(tableId), rows_(std::move(rows)) {}
  ~MemRowList() override { rows_->clear(); }

  // Keeps a copy of a reference of this table (naming a row or none);
  // references of other tables, and additions memory cannot be had for, are
  // dropped.
  void Add(const RowRef* row) override;
  void Clear() override;
  RowIterator* CreateIterator() override;

 private:
  uint64_t tableId_;
  std::shared_ptr<std::vector<uint32_t>> rows_;
};

class MemRowIterator final : public RowIterator, public FallocObject {
 public:
  MemRowIterator(uint64_t tableId, std::shared_ptr<std::vector<uint32_t>> rows)
      : tableId_(tableId), rows_(std::move(rows)) {}

  // False at the end, and for a `row` that is not of an in-memory table.
  bool Next(RowRef* row) override;

 private:
  uint64_t tableId_;
  std::shared_ptr<std::vector<uint32_t>> rows_;
  std::size_t next_ = 0;
};
