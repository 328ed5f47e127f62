// Storage of an in-memory table: columns of cells, the shared text pool, row
// feature ids, and the key orders and region indexes built from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/AllType.h"
#include "memhost/CellView.h"
#include "memhost/RegionIndex.h"
#include "memhost/TextPool.h"
#include "platform/Geometry.h"
#include "platform/Value.h"

// Three-way order of two cells: empty first, then numbers (by value,
// integers and doubles compared exactly, NaN after every other number),
// texts (CompareTextNoCase), geometries (all equal). < 0, 0, > 0.
int CompareCells(const CellView& a, const CellView& b);

// The rows in ascending key order of one column, equal keys in row order.
struct KeyIndex {
  std::vector<uint32_t> sorted;    // sorted[position] = row
  std::vector<uint32_t> position;  // position[row] = where the row stands in sorted
  // For a column holding only texts (and empty cells): one text id per
  // distinct text of the pool, ascending, and where the rows of each begin
  // in `sorted` (firstOfText[i] for texts[i]), so a text key is sought
  // among the distinct texts rather than the rows. Empty otherwise.
  std::vector<uint32_t> texts;
  std::vector<uint32_t> firstOfText;
  // The first eight bytes of each of those texts in upper case, zero-padded
  // and big-endian (TextPrefix), so that most steps of a seek are decided
  // without reading the text pool.
  std::vector<uint64_t> prefixes;
  // prefixes[j * kSampleStride] for every j: a seek first searches these,
  // which stay in cache, and then one stretch of kSampleStride prefixes, so
  // that a seek in a large table misses the cache a few times rather than
  // at every step.
  static constexpr std::size_t kSampleStride = 64;
  std::vector<uint64_t> samplePrefixes;
  // Every text of the pool by its bytes in ASCII upper case, in open
  // addressing (a power of two of slots, at most half of them used): where
  // the rows of its distinct text begin and end in `sorted`. A seek for a
  // text some row holds (in any letter case) thus costs a probe or two
  // instead of a search; any other key (a prefix, a text no row has)
  // misses and is searched for. Empty where `texts` is.
  struct ExactText {
    uint32_t offset = kFreeSlot;  // of the text's bytes in the pool
    uint32_t first = 0;
    uint32_t end = 0;
    uint16_t length = 0;  // texts longer than kLongestExact are not kept
    uint16_t tag = 0;     // more bits of the hash: most probes of another text end here
  };
  static constexpr uint32_t kFreeSlot = UINT32_MAX;
  static constexpr std::size_t kLongestExact = UINT16_MAX;
  std::vector<ExactText> exactTexts;
};

// The first eight bytes of a text turned to ASCII upper case, zero-padded,
// as a big-endian number: where two prefixes differ they order their texts
// as CompareTextNoCase does.
uint64_t TextPrefix(const char* text, std::size_t length);

class MemTableStore {
 public:
  // How a column keeps its cells.
  enum Storage : uint8_t { eStoreText, eStoreInt32, eStoreInt64, eStoreDouble, eStoreGeometry };

  MemTableStore() = default;
  ~MemTableStore();
  MemTableStore(const MemTableStore&) = delete;
  MemTableStore& operator=(const MemTableStore&) = delete;

  // Building (may throw std::bad_alloc); see MemTable.
  uint32_t AddColumn(const char* name, ALLTYPE_TYPE type, bool notGeometry,
                     const char* description);
  void Reserve(std::size_t rows);
  uint32_t AppendRow();
  bool SetText(uint32_t row, uint32_t column, const char* text, std::size_t length);
  bool SetInteger(uint32_t row, uint32_t column, int64_t value);
  bool SetDouble(uint32_t row, uint32_t column, double value);
  bool SetGeometry(uint32_t row, uint32_t column, VnGeometry* geometry);  // takes it over
  bool SetEmpty(uint32_t row, uint32_t column);
  bool SetFid(uint32_t row, int64_t fid);

  uint32_t RowCount() const { return rowCount_; }
  uint32_t ColumnCount() const { return static_cast<uint32_t>(columns_.size()); }
  int64_t Fid(uint32_t row) const;

  // REQUIRES: row < RowCount(), column < ColumnCount(). Inline: every
  // cursor step reads each listed column through it.
  inline CellView Cell(uint32_t row, uint32_t column) const;

  // Where the cells of one column are, for a cursor step to read them
  // without looking the column up each time: valid while generation() is
  // unchanged (every change of cells, rows or columns moves it, and so does
  // Reserve, which may move the vectors).
  struct ColumnCells {
    uint8_t storage = 0;                 // the column's Storage
    ALLTYPE_TYPE type = ALLTYPE_STRING;  // the column's type code
    const void* cells = nullptr;         // its primary vector's data
    // Bit per row: the primary vector holds the cell; null when it holds
    // every row's.
    const uint64_t* present = nullptr;
  };
  // REQUIRES: column < ColumnCount().
  ColumnCells CellsOf(uint32_t column) const;

  // Writes the cell of `row` in the column `cells` describes into `value`
  // as a cursor step does: text and geometry lent (LendText, eOwnBorrow),
  // integers with their column's type code. False, writing nothing, for a
  // cell its column's vector does not hold (empty or of another kind): the
  // caller goes through Cell for those. REQUIRES: row < RowCount(), `cells`
  // CellsOf a column at the current generation.
  // Forced inline: compilers keep it out of line for its size, and the call
  // then costs as much as the cell.
#if defined(__GNUC__)
  __attribute__((always_inline))
#endif
  inline bool ReadInto(const ColumnCells& cells, uint32_t row, VnValue* value) const;

  const std::string& ColumnName(uint32_t column) const { return columns_[column].name; }
  ALLTYPE_TYPE ColumnType(uint32_t column) const { return columns_[column].type; }
  bool ColumnNotGeometry(uint32_t column) const { return columns_[column].notGeometry; }
  const std::string& ColumnDescription(uint32_t column) const {
    return columns_[column].description;
  }

  // The key order of `column`, built when the table changed since the last
  // build. The reference is valid until the table next changes. Throws
  // std::bad_alloc. REQUIRES: column < ColumnCount().
  const KeyIndex& KeyOrderOf(uint32_t column);

  // The position in the key order of `column` of the first row whose cell
  // is not before the text `text` of `length` bytes: the place a lower
  // bound over the rows with CompareCells finds. False when the column's
  // key order keeps no distinct texts (then the caller searches the rows).
  // Throws std::bad_alloc as KeyOrderOf. REQUIRES: column < ColumnCount().
  bool LowerBoundOfText(uint32_t column, const char* text, std::size_t length,
                        uint32_t* position);
  // The same, and then starts loading into cache what a walk from there
  // reads next: the cells of `warm` (`warmCount` columns) and what they
  // point at, for the rows of the text found and the row after them.
  bool LowerBoundOfText(uint32_t column, const char* text, std::size_t length,
                        uint32_t* position, const uint32_t* warm, std::size_t warmCount);

  // The region index of `column`, built likewise.
  const RegionIndex& RegionsOf(uint32_t column);

  // Builds the key orders of `keyColumns` and, with `regionIndexes`, the
  // region indexes of all geometry columns, and marks them shared: until the next change,
  // KeyOrderOf and RegionsOf only read them, and build any other index under
  // a lock, so that several threads may read at once. Throws
  // std::bad_alloc.
  void PrepareSharedReading(const std::vector<uint32_t>& keyColumns, bool regionIndexes);

  // Seeks take the exact-text index and warm the rows they find from this
  // many rows on (kLargeFromRows unless changed: tests use them on small
  // tables).
  void SetLargeFromRows(uint32_t rows) { largeFromRows_ = rows; }

  // Rises with every change of cells, rows or columns.
  uint64_t generation() const { return generation_; }

  // Bytes of heap held by the storage, the indexes and the geometries'
  // own records (vertex arrays excluded), for memory accounting.
  std::size_t BytesUsed() const;

 private:

  // A cell whose kind differs from its column's storage.
  struct OddCell {
    CellView::Kind kind = CellView::eEmpty;
    ALLTYPE_TYPE integerType = ALLTYPE_INT64;
    int64_t integer = 0;
    double real = 0.0;
    uint32_t textId = 0;
    VnGeometry* geometry = nullptr;  // owned
  };

  struct StoredColumn {
    std::string name;
    ALLTYPE_TYPE type = ALLTYPE_STRING;
    bool notGeometry = false;
    std::string description;
    Storage storage = eStoreText;
    // One of these holds the cells, by storage.
    std::vector<uint32_t> texts;
    std::vector<int32_t> int32s;
    std::vector<int64_t> int64s;
    std::vector<double> doubles;
    std::vector<VnGeometry*> geometries;  // owned; null for other cells
    // Bit per row: the primary vector holds the cell; presentCount bits set.
    std::vector<uint64_t> present;
    uint32_t presentCount = 0;
    // Cells of another kind, by row.
    std::unordered_map<uint32_t, OddCell> odd;
    // Lazily built indexes and the generation they were built at.
    std::unique_ptr<KeyIndex> keyIndex;
    uint64_t keyGeneration = 0;
    std::unique_ptr<RegionIndex> regionIndex;
    uint64_t regionGeneration = 0;
    // Built by PrepareSharedReading; read without a lock while shared.
    bool keyShared = false;
    bool regionShared = false;
  };

  static Storage StorageOf(ALLTYPE_TYPE type);
  static bool IsPresent(const StoredColumn& column, uint32_t row) {
    return (column.present[row >> 6] >> (row & 63)) & 1u;
  }
  static void SetPresent(StoredColumn* column, uint32_t row, bool on);
  bool Valid(uint32_t row, uint32_t column) const {
    return row < rowCount_ && column < columns_.size();
  }
  // Empties the cell: deletes a geometry it owns, drops an odd entry.
  void ClearCell(StoredColumn* column, uint32_t row);
  void PutOdd(StoredColumn* column, uint32_t row, const OddCell& cell);
  void BuildKeyIndex(uint32_t column, KeyIndex* index) const;
  // Fills index->exactTexts from the pool, `rank` the distinct text of
  // each pool text (from 1) and `start` where the rows of each rank begin.
  void BuildExactTexts(const std::vector<uint32_t>& rank, const std::vector<uint32_t>& start,
                       KeyIndex* index) const;
  // The rows of the distinct text whose bytes are exactly `text`, as
  // [*first, *end) in key order; false when the pool holds no such text.
  bool FindExactText(const KeyIndex& order, const char* text, std::size_t length,
                     uint32_t* first, uint32_t* end) const;
  // Starts loading the cells of `warm` for the rows at [first, end) in key
  // order (the first few) and, with `rowAfter`, the row at `end`, then what
  // those cells point at: text places and bytes, geometry records and their
  // vertices.
  void WarmRows(const KeyIndex& order, uint32_t first, uint32_t end, bool rowAfter,
                const uint32_t* warm, std::size_t warmCount) const;
  // Whether seeks take the exact-text index and warm the rows they find:
  // only in a table too large to stay in cache. In a smaller one the
  // sampled search runs in cache and the probe and the warming only add
  // (a table of 100k street segments, some 20 MB, ran about 10 % slower
  // with them, one of 1M 10-25 % faster). The probe alone, though fewer
  // instructions for a key the table holds, left the exact find at 100k
  // segments as fast and made the peer workload's finds there about 1.5 %
  // slower (it seeks a dozen forms of names a find, and a key no row holds
  // pays the probe's slot before the search).
  static constexpr uint32_t kLargeFromRows = 1u << 18;
  bool IsLarge() const { return rowCount_ >= largeFromRows_; }
  void BuildRegionIndex(uint32_t column, RegionIndex* index) const;
  void ResizeColumn(StoredColumn* column, std::size_t rows) const;
  // The cell of a row whose primary vector does not hold it.
  CellView OddCellView(const StoredColumn& column, uint32_t row) const;
  // The column's index, rebuilt when the table changed since it was built.
  const KeyIndex& FreshKeyOrder(uint32_t column);
  const RegionIndex& FreshRegions(uint32_t column);
  // True from PrepareSharedReading to the next change.
  bool SharedReading() const { return sharedGeneration_ == generation_; }

  std::vector<StoredColumn> columns_;
  TextPool texts_;
  std::vector<int64_t> fids_;  // empty while every fid is its row index
  uint32_t rowCount_ = 0;
  uint64_t generation_ = 1;
  uint64_t sharedGeneration_ = 0;  // generation PrepareSharedReading ran at
  uint32_t largeFromRows_ = kLargeFromRows;
  std::mutex indexMutex_;          // builds of unshared indexes while shared
};

CellView MemTableStore::Cell(uint32_t row, uint32_t column) const {
  const StoredColumn& c = columns_[column];
  if (!IsPresent(c, row)) return OddCellView(c, row);
  CellView view;
  switch (c.storage) {
    case eStoreText:
      view.kind = CellView::eText;
      view.text = texts_.Text(c.texts[row]);
      view.length = texts_.Length(c.texts[row]);
      break;
    case eStoreInt32:
      view.kind = CellView::eInteger;
      view.integerType = c.type;
      view.integer = c.int32s[row];
      break;
    case eStoreInt64:
      view.kind = CellView::eInteger;
      view.integerType = ALLTYPE_INT64;
      view.integer = c.int64s[row];
      break;
    case eStoreDouble:
      view.kind = CellView::eDouble;
      view.real = c.doubles[row];
      break;
    case eStoreGeometry:
      view.kind = CellView::eGeometry;
      view.geometry = c.geometries[row];
      break;
  }
  return view;
}

bool MemTableStore::ReadInto(const ColumnCells& c, uint32_t row, VnValue* value) const {
  if (c.present != nullptr && !((c.present[row >> 6] >> (row & 63)) & 1u)) return false;
  // Tests in the order of the kinds' frequency (a street table's four range
  // columns, its name, its geometry) rather than a jump table.
  if (c.storage == eStoreInt32) {
    value->ReplaceInteger(c.type, static_cast<const int32_t*>(c.cells)[row]);
    return true;
  }
  if (c.storage == eStoreText) {
    const uint32_t id = static_cast<const uint32_t*>(c.cells)[row];
    // Lent: the pool keeps every text's bytes in place for as long as it lives.
    value->LendText(texts_.Text(id), texts_.Length(id));
    return true;
  }
  if (c.storage == eStoreGeometry) {
    const VnGeometry* geometry = static_cast<const VnGeometry* const*>(c.cells)[row];
    if (geometry == nullptr) {
      value->SetEmpty();  // as SetGeometry with null
    } else {
      value->ReplaceBorrowedGeometry(geometry);
    }
    return true;
  }
  if (c.storage == eStoreInt64) {
    value->ReplaceInteger(ALLTYPE_INT64, static_cast<const int64_t*>(c.cells)[row]);
    return true;
  }
  if (c.storage == eStoreDouble) {
    value->SetDouble(static_cast<const double*>(c.cells)[row]);
    return true;
  }
  return false;
}
