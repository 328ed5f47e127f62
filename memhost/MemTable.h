// An in-memory host table: columns of text, integer, double or geometry
// cells, with the row references, row lists and cursors of the host table
// interface, and a Cartesian converter.
//
// Storage is columnar and compact: text cells are numbers into a string pool
// shared by equal texts, integers are int32 (int64 for ALLTYPE_INT64
// columns), geometries are VnGeometry objects owned by the table. A cell
// whose kind differs from its column's (text in an integer column, say) is
// kept aside and read back as it was set.
//
// Orders and indexes are built on first use and rebuilt after the table
// changed: the key order of a column (for key cursors) and a spatial index
// over the region bounds of a geometry column (for point filters).
//
// Threads: one thread at a time; the lazily built indexes make even reading
// operations mutate the table. After PrepareSharedReading, and until the
// table next changes, any number of threads may read it at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/VnTable.h"
#include "memhost/CartesianConverter.h"
#include "memhost/CellView.h"
#include "memhost/CoordInfo.h"
#include "platform/Geometry.h"

class MemTableStore;  // the table's storage and indexes (memhost/MemTableStore.h)

class MemTable final : public VnTable {
 public:
  // A table without columns or rows, its converter mapping table units onto
  // metres by `frame`, its coordinate system Cartesian with crsCode 0.
  explicit MemTable(const CartesianFrame& frame = CartesianFrame());
  ~MemTable() override;
  MemTable(const MemTable&) = delete;
  MemTable& operator=(const MemTable&) = delete;

  // ---- Building. These may throw std::bad_alloc; the table stays usable
  // and what was set before the failure stays set.

  // Appends a column and returns its number. `type` is its ALLTYPE_TYPE
  // code (13 geometry; 1 and 7 text; 2, 3, 4, 9 int32; 8 int64; 5, 6
  // double; anything else is kept as text). `notGeometry` sets the flag
  // byte of its ColumnInfo. `description` (null: the type's name, such as
  // "integer") is handed out in ColumnInfo. `name` is cut to 35 bytes.
  // Rows already present get empty cells.
  uint32_t AddColumn(const char* name, ALLTYPE_TYPE type, bool notGeometry = false,
                     const char* description = nullptr);

  // Reserves room for `rows` rows in every column (a loader knowing the
  // count avoids regrowing).
  void Reserve(std::size_t rows);

  // Appends a row of empty cells and returns its index (rows are numbered
  // from 0 in the table's row order); its fid is its index.
  uint32_t AppendRow();

  // Set one cell; each drops what the cell held before. False (nothing
  // changed) for a row or column the table does not have. Texts are copied
  // (null is the empty cell); SetGeometry takes `geometry` over, also when it
  // returns false (then it deletes it); null geometry is the empty cell.
  bool SetText(uint32_t row, uint32_t column, const char* text);
  bool SetText(uint32_t row, uint32_t column, const char* text, std::size_t length);
  bool SetInteger(uint32_t row, uint32_t column, int64_t value);
  bool SetDouble(uint32_t row, uint32_t column, double value);
  bool SetGeometry(uint32_t row, uint32_t column, VnGeometry* geometry);
  bool SetEmpty(uint32_t row, uint32_t column);

  // The row's feature id, 64-bit (default: the row index). False for a row
  // the table does not have.
  bool SetFid(uint32_t row, int64_t fid);

  // Converter mapping and coordinate system. SetCoordSys copies
  // `definition` (null: empty), cut to 255 bytes.
  void SetFrame(const CartesianFrame& frame);
  void SetCoordSys(uint16_t kind, uint32_t crsCode, const char* definition);

  // Which region indexes PrepareSharedReading builds: those of every
  // geometry column (a table whose regions are sought), or none (a table
  // of lines or points, whose filter cursors, if any, build theirs on
  // demand).
  enum class RegionIndexes { kAll, kNone };

  // Readies the table for reading from several threads at once (one Find
  // object per thread): builds the key orders of `keyColumns` and, with
  // kAll, the region index of every geometry column now. Until the table next
  // changes, reads then mutate nothing; an index asked for that was not
  // built here is built once under a lock. Column numbers the table does
  // not have are ignored. Throws std::bad_alloc. REQUIRES: no other thread
  // uses the table during the call, and none changes it while it is shared.
  void PrepareSharedReading(const std::vector<uint32_t>& keyColumns,
                            RegionIndexes regions = RegionIndexes::kAll);

  // ---- Reading, for tests and tools. None of these makes a block.

  uint32_t RowCount() const;
  // Feature id of `row`; -1 for a row the table does not have.
  int64_t GetFid(uint32_t row) const;
  // Number of the first column named `name` (ASCII case ignored), or -1.
  int32_t FindColumn(const char* name) const;
  // The cell's text (NUL-terminated, the table's), or null when the cell
  // holds no text.
  const char* GetText(uint32_t row, uint32_t column) const;
  // False when the cell holds no integer.
  bool GetInteger(uint32_t row, uint32_t column, int64_t* value) const;
  // False when the cell holds no double.
  bool GetDouble(uint32_t row, uint32_t column, double* value) const;
  // The cell's geometry (the table's), or null when it holds none.
  const VnGeometry* GetGeometry(uint32_t row, uint32_t column) const;
  // True when the cell is empty (or the table has no such cell).
  bool IsEmpty(uint32_t row, uint32_t column) const;
  // Number of columns, the geometry column 0 included.
  uint32_t ColumnCount() const;
  // The name of `column` as added (cut to 35 bytes); empty for a column the
  // table does not have.
  std::string ColumnName(uint32_t column) const;
  // The cell as it is held, whatever its kind; an empty cell for a cell the
  // table does not have.
  CellView Cell(uint32_t row, uint32_t column) const;

  // The rows of a text column in its key order (ascending text, ASCII case
  // ignored, equal texts adjacent in row order: the order key cursors walk),
  // from the first row whose text is not before `text` of `length` bytes to
  // the last row. Valid until the table next changes. Builds the key order
  // when the table changed since it was built (not while shared reading is
  // prepared for the column). Throws std::bad_alloc.
  struct RowSpan {
    const uint32_t* first = nullptr;
    const uint32_t* last = nullptr;
    const uint32_t* begin() const { return first; }
    const uint32_t* end() const { return last; }
    std::size_t size() const { return static_cast<std::size_t>(last - first); }
  };
  RowSpan KeyOrderFrom(uint32_t column, const char* text, std::size_t length);

  // Appends to `rows` the rows whose geometry in `column` has bounds that
  // hold `point` (table coordinates, corners included), in no set order:
  // the candidates a point-in-region test must look at. Builds the region
  // index like the key order. Throws std::bad_alloc.
  void RowsWithBoundsAt(uint32_t column, LPOINT point, std::vector<uint32_t>* rows);

  // Index of the row `row` names, or -1 when it names none, names a row of
  // another table or is no reference of an in-memory table.
  int64_t RowIndexOf(const RowRef* row) const;
  // A new reference naming `row` (owned by the caller, falloc_ memory), or
  // null when the table has no such row or memory cannot be had.
  RowRef* NewRowRef(uint32_t row) const;

  // The table's converter and coordinate system; they stay the table's.
  // converter() is the table's own Cartesian converter, whichever converter
  // is installed.
  CartesianConverter& converter() { return converter_; }
  // Installs a converter of another kind (a CRS-aware one, say), which
  // GetCoordConverter then hands out in place of the Cartesian one; null
  // goes back to the Cartesian converter. The table owns it.
  void SetConverter(std::unique_ptr<CoordConverter> converter);
  // The converter GetCoordConverter hands out.
  CoordConverter& activeConverter() {
    return installed_ != nullptr ? *installed_ : static_cast<CoordConverter&>(converter_);
  }
  const CSYS& coordSys() const { return csys_; }
  // Process-unique number of this table; row references carry it.
  uint64_t id() const { return id_; }

  // ---- VnTable. Each operation asks fault::ShouldFail with its own name
  // first (except GetColumnCount and GetCoordSys) and refuses when told to;
  // no exception leaves any of them. Objects handed out live in falloc_
  // memory and are deleted through their virtual destructors; they must not
  // outlive the table.

  // A reference naming no row yet.
  bool CreateRowRef(RowRef** row, int reserved) override;
  // An empty row list; it keeps references of this table only (others
  // are ignored by Add).
  bool CreateRowList(RowList** list) override;
  // `filter` must be an OperatorExprPacket with op eOpContainsPoint, on the
  // right side and not negated, on a column holding geometries, whose value
  // holds a point geometry: the cursor yields, in row order, the rows whose
  // region in that column contains the point (boundary included). Any other
  // filter is refused. `values` and `columns` as for OpenKeyCursor.
  bool OpenFilterCursor(FilterCursor** cursor, AllTypeList* values, const ExprList* columns,
                        const ExprPacket* filter, int reserved1, int reserved2) override;
  // `values` must hold at least as many entries as `columns`; `columns`
  // must be ColumnExprPackets of this table's columns (null entries of
  // `values` are skipped). The cursor keeps `values` (the caller's list,
  // which must outlive the cursor) and a copy of the column numbers.
  bool OpenRowCursor(RowCursor** cursor, AllTypeList* values, const ExprList* columns) override;
  // `filter` must be null. `order` must hold exactly one record
  // {position in `columns`, 1} before its {0, 0} end; the cursor walks all
  // rows ascending by that column (text by CompareTextNoCase, numbers by
  // value, empty cells first, then numbers, texts, geometries), equal keys
  // in row order. A null `order` or one starting with {0, 0} walks the rows
  // in row order and refuses SeekKey.
  bool OpenKeyCursor(KeyCursor** cursor, AllTypeList* values, const ExprList* columns,
                     const ExprPacket* filter, const KeyOrder* order, int reserved) override;
  uint32_t GetColumnCount() override;
  // Fills `info` (its description becomes a falloc_ text owned by the
  // record: release it with ReleaseColumnInfo). REQUIRES: `info` zero-filled
  // or filled by an earlier GetColumnInfo.
  bool GetColumnInfo(uint32_t column, ColumnInfo* info) override;
  // A new ColumnExprPacket of the column, owned by the caller.
  bool CreateColumnExpr(uint32_t column, ExprPacket** expr) override;
  const CSYS* GetCoordSys(int reserved) override;
  bool GetCoordConverter(CoordConverter** converter) override;

  // The storage, for the table's own cursors.
  MemTableStore& store() { return *store_; }
  const MemTableStore& store() const { return *store_; }

 private:
  std::unique_ptr<MemTableStore> store_;
  CSYS csys_;
  CartesianConverter converter_;
  std::unique_ptr<CoordConverter> installed_;
  uint64_t id_;
};
