// Row references, row lists and their iterators of in-memory tables. They
// live in falloc_ memory, so a leaked one shows as a live block.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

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

// The rows of a row list, shared with the list's iterators: each holds a
// count on it and the last to let go frees it. One block holds the count
// and room for the first rows, where a shared vector took two (its control
// block and its storage) and a count of its own; longer lists grow into
// malloc blocks beside it. The block comes from falloc_ (whose free lists
// hand it out again without a call to malloc, a list being made at every
// find); a leaked list thus shows as two live blocks.
class MemRowStore : public FallocObject {
 public:
  // A store holding no rows, with one count (the caller's); null when memory
  // cannot be had.
  static MemRowStore* Create() noexcept;
  MemRowStore(const MemRowStore&) = delete;
  MemRowStore& operator=(const MemRowStore&) = delete;

  void Retain() noexcept { holders_.fetch_add(1, std::memory_order_relaxed); }
  // Gives up one count; the last frees the store.
  void Release() noexcept;

  // False (nothing added) when memory cannot be had.
  bool Add(uint32_t row) noexcept;
  void Clear() noexcept { size_ = 0; }
  std::size_t size() const { return size_; }
  uint32_t operator[](std::size_t i) const { return rows_[i]; }

 private:
  // Room for a street's segments at once, rather than regrowths while the
  // name search adds them one by one.
  static constexpr std::size_t kRowsInline = 8;

  MemRowStore() = default;
  ~MemRowStore();

  std::atomic<long> holders_{1};
  uint32_t* rows_ = inline_;  // inline_ or a malloc block
  std::size_t size_ = 0;
  std::size_t capacity_ = kRowsInline;
  uint32_t inline_[kRowsInline];
};

// Rows of one table in the order they were added. The rows are shared with
// the list's iterators, so an iterator stays safe after its list is cleared
// or deleted (it then sees the rows that remain: none).
class MemRowList final : public RowList, public FallocObject {
 public:
  // Takes over the caller's count on `rows`. REQUIRES: `rows` is not null.
  MemRowList(uint64_t tableId, MemRowStore* rows) : tableId_(tableId), rows_(rows) {}
  ~MemRowList() override {
    rows_->Clear();
    rows_->Release();
  }
  MemRowList(const MemRowList&) = delete;
  MemRowList& operator=(const MemRowList&) = delete;

  // Keeps a copy of a reference of this table (naming a row or none);
  // references of other tables, and additions memory cannot be had for, are
  // dropped.
  void Add(const RowRef* row) override;
  void Clear() override;
  RowIterator* CreateIterator() override;

 private:
  uint64_t tableId_;
  MemRowStore* rows_;
};

class MemRowIterator final : public RowIterator, public FallocObject {
 public:
  // Takes a count of its own on `rows`.
  MemRowIterator(uint64_t tableId, MemRowStore* rows) : tableId_(tableId), rows_(rows) {
    rows_->Retain();
  }
  ~MemRowIterator() override { rows_->Release(); }
  MemRowIterator(const MemRowIterator&) = delete;
  MemRowIterator& operator=(const MemRowIterator&) = delete;

  // False at the end, and for a `row` that is not of an in-memory table.
  bool Next(RowRef* row) override;

 private:
  uint64_t tableId_;
  MemRowStore* rows_;
  std::size_t next_ = 0;
};
