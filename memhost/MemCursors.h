// The cursors of in-memory tables. They live in falloc_ memory and must not
// outlive their table or the caller's row-value list.
#pragma once

#include <cstdint>
#include <vector>

#include "host/Memory.h"
#include "host/VnTable.h"
#include "memhost/MemTableStore.h"

class MemTable;
struct KeyIndex;

// What every cursor shares: the table, the caller's row values and the
// table columns to copy into them, entry for entry.
class CursorColumns {
 public:
  CursorColumns(MemTable* table, AllTypeList* values, std::vector<uint32_t> columns)
      : table_(table), values_(values), columns_(std::move(columns)) {}

  // Writes the listed columns of `row` into the row values. Text and
  // geometry are only lent (LendText, eOwnBorrow): a text stays valid while
  // the table lives (its pool never moves a text), a geometry while the
  // table's cell is unchanged. A value of another library gets copies.
  void Fill(uint32_t row) const;
  // Makes every row value empty.
  void Clear() const;
  // Makes `out` name `row`; false when `out` is not an in-memory reference.
  bool Name(uint32_t row, RowRef* out) const;
  // The row `ref` names in this table, or -1.
  int64_t RowOf(const RowRef* ref) const;

  MemTable* table() const { return table_; }
  uint32_t column(std::size_t position) const { return columns_[position]; }
  const std::vector<uint32_t>& columns() const { return columns_; }

 private:
  // Looks up where the listed columns' cells are, for the table's current
  // generation.
  void Plan() const;
  // Fill of entry `i` when it is no VnValue, or its cell is not in its
  // column's vector.
  void FillSlowly(std::size_t i, uint32_t row, AllType* entry) const;

  MemTable* table_;
  AllTypeList* values_;
  std::vector<uint32_t> columns_;
  // Where the cells of columns_ are, valid while the table's generation is
  // planGeneration_ (0: not yet looked up): in the cursor itself for up to
  // kPlannedInline columns (a cursor opened for each candidate of a find
  // then allocates nothing for it), else in widePlan_. A cursor is used by
  // one thread at a time, so the plan is simply refreshed in place.
  static constexpr std::size_t kPlannedInline = 8;
  mutable MemTableStore::ColumnCells inlinePlan_[kPlannedInline];
  mutable std::vector<MemTableStore::ColumnCells> widePlan_;
  mutable uint64_t planGeneration_ = 0;
};

// Walks the rows in the key order of one column (or in row order when it
// has no key column).
class MemKeyCursor final : public KeyCursor, public FallocObject {
 public:
  static constexpr int64_t kRowOrder = -1;  // keyColumn: no key, row order

  MemKeyCursor(CursorColumns columns, int64_t keyColumn)
      : columns_(std::move(columns)), keyColumn_(keyColumn) {}

  bool GetCurrentRow(RowRef* row) override;
  // `count` rows at once (at least 1); a step that cannot go the whole way
  // does not move.
  bool MoveNext(int count) override;
  bool MovePrev(int count) override;
  bool SeekKey(const AllType* key) override;
  bool GotoRow(const RowRef* row) override;

 private:
  enum State { eUnpositioned, eOnRow, ePastLast };

  // Position of `row` in the walk, and the row at `position`; both may
  // build the key order (std::bad_alloc).
  uint32_t PositionOf(uint32_t row);
  uint32_t RowAt(uint32_t position);
  bool StandOn(int64_t position);
  // Position of the current row in the walk. REQUIRES: state_ is eOnRow.
  uint32_t CurrentPosition();
  // The key order of keyColumn_ (REQUIRES: it is a column), looked up in the
  // table again only after the table changed: the order stays the same
  // object until then. Throws std::bad_alloc as KeyOrderOf.
  const KeyIndex& Order();

  CursorColumns columns_;
  int64_t keyColumn_;
  State state_ = eUnpositioned;
  uint32_t row_ = 0;  // the current row while state_ is eOnRow
  // Where StandOn put the cursor, valid while the table's generation is
  // positionGeneration_ (never 0, which marks it unknown).
  uint32_t position_ = 0;
  uint64_t positionGeneration_ = 0;
  const KeyIndex* order_ = nullptr;  // valid while the generation is orderGeneration_
  uint64_t orderGeneration_ = 0;
};

// Reads any row by reference.
class MemRowCursor final : public RowCursor, public FallocObject {
 public:
  explicit MemRowCursor(CursorColumns columns) : columns_(std::move(columns)) {}

  bool GetCurrentRow(RowRef* row) override;
  bool FetchRow(const RowRef* row) override;

 private:
  CursorColumns columns_;
  bool onRow_ = false;
  uint32_t row_ = 0;
};

// Walks a fixed list of rows (found when the cursor was opened).
class MemFilterCursor final : public FilterCursor, public FallocObject {
 public:
  MemFilterCursor(CursorColumns columns, std::vector<uint32_t> rows)
      : columns_(std::move(columns)), rows_(std::move(rows)) {}

  bool GetCurrentRow(RowRef* row) override;
  bool MoveNext() override;

 private:
  CursorColumns columns_;
  std::vector<uint32_t> rows_;
  std::size_t next_ = 0;  // rows_[next_ - 1] is the current row when next_ > 0
};
