#include "memhost/MemTableStore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "memhost/Prefetch.h"
#include "platform/Value.h"

namespace {

int KindRank(CellView::Kind kind) {
  switch (kind) {
    case CellView::eEmpty:
      return 0;
    case CellView::eInteger:
    case CellView::eDouble:
      return 1;
    case CellView::eText:
      return 2;
    case CellView::eGeometry:
      return 3;
  }
  return 0;
}

int Sign(long double difference) { return difference < 0 ? -1 : (difference > 0 ? 1 : 0); }

// Numbers: integers against integers exactly; with a double involved the
// comparison runs in long double, exact for int64 where long double has a
// 64-bit mantissa and within one unit of the last place elsewhere. NaN sorts
// after every other number and equals itself, so the order stays strict weak.
int CompareNumbers(const CellView& a, const CellView& b) {
  if (a.kind == CellView::eInteger && b.kind == CellView::eInteger) {
    return a.integer < b.integer ? -1 : (a.integer > b.integer ? 1 : 0);
  }
  long double x = a.kind == CellView::eInteger ? static_cast<long double>(a.integer) : a.real;
  long double y = b.kind == CellView::eInteger ? static_cast<long double>(b.integer) : b.real;
  bool xNan = std::isnan(x);
  bool yNan = std::isnan(y);
  if (xNan || yNan) return xNan == yNan ? 0 : (xNan ? 1 : -1);
  return Sign(x - y);
}

// Eight bytes with ASCII a-z turned to A-Z, every other byte (UTF-8 ones
// too) unchanged: the key order's case rule, a word at a time.
uint64_t UpperWord(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  const uint64_t low7 = word & (kOnes * 0x7f);
  const uint64_t atLeastA = low7 + kOnes * (0x80 - 'a');      // high bit: >= 'a'
  const uint64_t pastZ = low7 + kOnes * (0x80 - 'z' - 1);     // high bit: > 'z'
  const uint64_t lower = atLeastA & ~pastZ & ~word & (kOnes * 0x80);  // ASCII a-z
  return word ^ (lower >> 2);                                 // 0x80 >> 2 = 0x20
}

// A hash of a text's bytes in upper case, eight at a time: texts the key
// order holds equal hash alike, and the index hashes each key once a seek.
uint64_t ExactHash(const char* text, std::size_t length) {
  uint64_t hash = 0x9e3779b97f4a7c15ull ^ length;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    uint64_t word;
    std::memcpy(&word, text + i, 8);
    hash = (hash ^ UpperWord(word)) * 0xff51afd7ed558ccdull;
    hash ^= hash >> 32;
  }
  if (i < length) {
    uint64_t word = 0;
    std::memcpy(&word, text + i, length - i);
    hash = (hash ^ UpperWord(word)) * 0xc4ceb9fe1a85ec53ull;
  }
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdull;
  hash ^= hash >> 29;
  return hash;
}

// The slot where a probe for `hash` starts, and the tag kept beside it.
std::size_t HomeSlot(uint64_t hash, std::size_t mask) { return hash & mask; }
uint16_t HashTag(uint64_t hash) { return static_cast<uint16_t>(hash >> 48); }

}  // namespace

uint64_t TextPrefix(const char* text, std::size_t length) {
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // A word at a time: the first byte read is the lowest, so the swap makes
  // it the most significant.
  uint64_t word = 0;
  std::memcpy(&word, text, length < 8 ? length : 8);
  return __builtin_bswap64(UpperWord(word));
#else
  uint64_t prefix = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    unsigned byte = i < length ? static_cast<unsigned char>(text[i]) : 0u;
    if (byte >= 'a' && byte <= 'z') byte = byte - 'a' + 'A';
    prefix = (prefix << 8) | byte;
  }
  return prefix;
#endif
}

int CompareCells(const CellView& a, const CellView& b) {
  int rankA = KindRank(a.kind);
  int rankB = KindRank(b.kind);
  if (rankA != rankB) return rankA < rankB ? -1 : 1;
  switch (rankA) {
    case 1:
      return CompareNumbers(a, b);
    case 2:
      return CompareTextNoCase(a.text, a.length, b.text, b.length);
    default:
      return 0;  // both empty, or both geometries
  }
}

MemTableStore::~MemTableStore() {
  for (StoredColumn& column : columns_) {
    for (VnGeometry* geometry : column.geometries) delete geometry;
    for (auto& entry : column.odd) delete entry.second.geometry;
  }
}

MemTableStore::Storage MemTableStore::StorageOf(ALLTYPE_TYPE type) {
  switch (type) {
    case ALLTYPE_SHORT:
    case ALLTYPE_USHORT:
    case ALLTYPE_LONG:
    case ALLTYPE_BOOL:
      return eStoreInt32;
    case ALLTYPE_INT64:
      return eStoreInt64;
    case ALLTYPE_DOUBLE:
    case ALLTYPE_FLOAT:
      return eStoreDouble;
    case ALLTYPE_GEOMETRY:
      return eStoreGeometry;
    default:
      return eStoreText;
  }
}

void MemTableStore::ResizeColumn(StoredColumn* column, std::size_t rows) const {
  switch (column->storage) {
    case eStoreText:
      column->texts.resize(rows, 0);
      break;
    case eStoreInt32:
      column->int32s.resize(rows, 0);
      break;
    case eStoreInt64:
      column->int64s.resize(rows, 0);
      break;
    case eStoreDouble:
      column->doubles.resize(rows, 0.0);
      break;
    case eStoreGeometry:
      column->geometries.resize(rows, nullptr);
      break;
  }
  column->present.resize((rows + 63) / 64, 0);
}

uint32_t MemTableStore::AddColumn(const char* name, ALLTYPE_TYPE type, bool notGeometry,
                                  const char* description) {
  if (columns_.size() >= UINT32_MAX - 1) throw std::bad_alloc();
  StoredColumn column;
  column.name.assign(name != nullptr ? name : "");
  if (column.name.size() > 35) column.name.resize(35);
  column.type = type;
  column.notGeometry = notGeometry;
  column.storage = StorageOf(type);
  if (description != nullptr) {
    column.description = description;
  } else {
    switch (column.storage) {
      case eStoreText:
        column.description = "text";
        break;
      case eStoreInt32:
      case eStoreInt64:
        column.description = "integer";
        break;
      case eStoreDouble:
        column.description = "number";
        break;
      case eStoreGeometry:
        column.description = "geometry";
        break;
    }
  }
  ResizeColumn(&column, rowCount_);
  columns_.push_back(std::move(column));
  ++generation_;
  return static_cast<uint32_t>(columns_.size() - 1);
}

void MemTableStore::Reserve(std::size_t rows) {
  for (StoredColumn& column : columns_) {
    switch (column.storage) {
      case eStoreText:
        column.texts.reserve(rows);
        break;
      case eStoreInt32:
        column.int32s.reserve(rows);
        break;
      case eStoreInt64:
        column.int64s.reserve(rows);
        break;
      case eStoreDouble:
        column.doubles.reserve(rows);
        break;
      case eStoreGeometry:
        column.geometries.reserve(rows);
        break;
    }
    column.present.reserve((rows + 63) / 64);
  }
  if (!fids_.empty()) fids_.reserve(rows);
  ++generation_;  // the vectors may have moved
}

MemTableStore::ColumnCells MemTableStore::CellsOf(uint32_t column) const {
  const StoredColumn& c = columns_[column];
  ColumnCells cells;
  cells.storage = c.storage;
  cells.type = c.type;
  // A column whose every cell is in its vector (a loaded table's, as a
  // rule) needs no look at the bits.
  cells.present = c.presentCount == rowCount_ ? nullptr : c.present.data();
  switch (c.storage) {
    case eStoreText:
      cells.cells = c.texts.data();
      break;
    case eStoreInt32:
      cells.cells = c.int32s.data();
      break;
    case eStoreInt64:
      cells.cells = c.int64s.data();
      break;
    case eStoreDouble:
      cells.cells = c.doubles.data();
      break;
    case eStoreGeometry:
      cells.cells = c.geometries.data();
      break;
  }
  return cells;
}

uint32_t MemTableStore::AppendRow() {
  if (rowCount_ >= UINT32_MAX - 1) throw std::bad_alloc();
  std::size_t rows = std::size_t{rowCount_} + 1;
  // Grow every vector before anything counts the row, so that a failure
  // leaves the table as it was (bigger vectors are harmless).
  for (StoredColumn& column : columns_) ResizeColumn(&column, rows);
  if (!fids_.empty()) fids_.push_back(rowCount_);
  ++generation_;
  return rowCount_++;
}

void MemTableStore::SetPresent(StoredColumn* column, uint32_t row, bool on) {
  const uint64_t bit = uint64_t{1} << (row & 63);
  uint64_t& word = column->present[row >> 6];
  const bool was = (word & bit) != 0;
  if (on && !was) {
    word |= bit;
    ++column->presentCount;
  } else if (!on && was) {
    word &= ~bit;
    --column->presentCount;
  }
}

void MemTableStore::ClearCell(StoredColumn* column, uint32_t row) {
  if (column->storage == eStoreGeometry) {
    delete column->geometries[row];
    column->geometries[row] = nullptr;
  }
  SetPresent(column, row, false);
  if (!column->odd.empty()) {
    auto found = column->odd.find(row);
    if (found != column->odd.end()) {
      delete found->second.geometry;
      column->odd.erase(found);
    }
  }
  ++generation_;
}

void MemTableStore::PutOdd(StoredColumn* column, uint32_t row, const OddCell& cell) {
  // Insert first (the only step that can throw), then clear the primary.
  auto result = column->odd.insert({row, cell});
  if (!result.second) {
    delete result.first->second.geometry;
    result.first->second = cell;
  }
  if (column->storage == eStoreGeometry) {
    delete column->geometries[row];
    column->geometries[row] = nullptr;
  }
  SetPresent(column, row, false);
  ++generation_;
}

bool MemTableStore::SetText(uint32_t row, uint32_t column, const char* text, std::size_t length) {
  if (!Valid(row, column)) return false;
  if (text == nullptr) return SetEmpty(row, column);
  uint32_t id = texts_.Intern(text, length);
  StoredColumn& c = columns_[column];
  if (c.storage != eStoreText) {
    OddCell cell;
    cell.kind = CellView::eText;
    cell.textId = id;
    PutOdd(&c, row, cell);
    return true;
  }
  ClearCell(&c, row);
  c.texts[row] = id;
  SetPresent(&c, row, true);
  return true;
}

bool MemTableStore::SetInteger(uint32_t row, uint32_t column, int64_t value) {
  if (!Valid(row, column)) return false;
  StoredColumn& c = columns_[column];
  if (c.storage == eStoreInt32 && value >= INT32_MIN && value <= INT32_MAX) {
    ClearCell(&c, row);
    c.int32s[row] = static_cast<int32_t>(value);
  } else if (c.storage == eStoreInt64) {
    ClearCell(&c, row);
    c.int64s[row] = value;
  } else {
    // Another kind of column, or an int32 column and a value beyond it.
    OddCell cell;
    cell.kind = CellView::eInteger;
    cell.integerType = ALLTYPE_INT64;
    cell.integer = value;
    PutOdd(&c, row, cell);
    return true;
  }
  SetPresent(&c, row, true);
  return true;
}

bool MemTableStore::SetDouble(uint32_t row, uint32_t column, double value) {
  if (!Valid(row, column)) return false;
  StoredColumn& c = columns_[column];
  if (c.storage != eStoreDouble) {
    OddCell cell;
    cell.kind = CellView::eDouble;
    cell.real = value;
    PutOdd(&c, row, cell);
    return true;
  }
  ClearCell(&c, row);
  c.doubles[row] = value;
  SetPresent(&c, row, true);
  return true;
}

bool MemTableStore::SetGeometry(uint32_t row, uint32_t column, VnGeometry* geometry) {
  if (!Valid(row, column)) {
    delete geometry;
    return false;
  }
  if (geometry == nullptr) return SetEmpty(row, column);
  StoredColumn& c = columns_[column];
  if (c.storage == eStoreGeometry && c.geometries[row] == geometry) return true;  // already its own
  if (c.storage != eStoreGeometry) {
    OddCell cell;
    cell.kind = CellView::eGeometry;
    cell.geometry = geometry;
    try {
      PutOdd(&c, row, cell);
    } catch (...) {
      delete geometry;
      throw;
    }
    return true;
  }
  ClearCell(&c, row);
  c.geometries[row] = geometry;
  SetPresent(&c, row, true);
  return true;
}

bool MemTableStore::SetEmpty(uint32_t row, uint32_t column) {
  if (!Valid(row, column)) return false;
  ClearCell(&columns_[column], row);
  return true;
}

bool MemTableStore::SetFid(uint32_t row, int64_t fid) {
  if (row >= rowCount_) return false;
  if (fids_.empty()) {
    if (fid == row) return true;
    std::vector<int64_t> fids(rowCount_);
    for (uint32_t i = 0; i < rowCount_; ++i) fids[i] = i;
    fids_.swap(fids);
  }
  fids_[row] = fid;
  return true;
}

int64_t MemTableStore::Fid(uint32_t row) const {
  if (row >= rowCount_) return -1;
  return fids_.empty() ? int64_t{row} : fids_[row];
}

CellView MemTableStore::OddCellView(const StoredColumn& c, uint32_t row) const {
  CellView view;
  if (c.odd.empty()) return view;
  auto found = c.odd.find(row);
  if (found == c.odd.end()) return view;
  const OddCell& odd = found->second;
  view.kind = odd.kind;
  view.integerType = odd.integerType;
  view.integer = odd.integer;
  view.real = odd.real;
  if (odd.kind == CellView::eText) {
    view.text = texts_.Text(odd.textId);
    view.length = texts_.Length(odd.textId);
  }
  view.geometry = odd.geometry;
  return view;
}

void MemTableStore::BuildKeyIndex(uint32_t column, KeyIndex* index) const {
  const StoredColumn& c = columns_[column];
  std::vector<uint32_t> sorted(rowCount_);
  std::vector<uint32_t> position(rowCount_);
  if (c.storage == eStoreText && c.odd.empty()) {
    // Rank the pool's texts once, then place the rows by a stable counting
    // sort over the ranks: no text comparison per row. Rank 0 is the empty
    // cell, so empty cells come first.
    // Where the upper-case prefixes of two texts differ they decide, so
    // most comparisons of the sort read no text.
    uint32_t poolSize = texts_.Count();
    std::vector<uint64_t> prefixOf(poolSize);
    std::vector<uint32_t> byText(poolSize);
    for (uint32_t id = 0; id < poolSize; ++id) {
      byText[id] = id;
      prefixOf[id] = TextPrefix(texts_.Text(id), texts_.Length(id));
    }
    std::sort(byText.begin(), byText.end(), [this, &prefixOf](uint32_t a, uint32_t b) {
      if (prefixOf[a] != prefixOf[b]) return prefixOf[a] < prefixOf[b];
      int order =
          CompareTextNoCase(texts_.Text(a), texts_.Length(a), texts_.Text(b), texts_.Length(b));
      return order != 0 ? order < 0 : a < b;
    });
    std::vector<uint32_t> rank(poolSize);
    std::vector<uint32_t> distinct;  // distinct[r - 1]: a text of rank r
    uint32_t current = 0;
    for (uint32_t i = 0; i < poolSize; ++i) {
      if (i == 0 || prefixOf[byText[i - 1]] != prefixOf[byText[i]] || CompareTextNoCase(texts_.Text(byText[i - 1]), texts_.Length(byText[i - 1]),
                                      texts_.Text(byText[i]), texts_.Length(byText[i])) != 0) {
        ++current;
        distinct.push_back(byText[i]);
      }
      rank[byText[i]] = current;
    }
    std::vector<uint32_t> start(std::size_t{current} + 2, 0);
    auto rankOf = [&](uint32_t row) { return IsPresent(c, row) ? rank[c.texts[row]] : 0u; };
    for (uint32_t row = 0; row < rowCount_; ++row) ++start[rankOf(row) + 1];
    for (std::size_t r = 1; r < start.size(); ++r) start[r] += start[r - 1];
    // start[r] is now where the rows of rank r begin.
    index->firstOfText.assign(start.begin() + 1, start.end() - 1);
    index->prefixes.reserve(distinct.size());
    for (uint32_t id : distinct) index->prefixes.push_back(prefixOf[id]);
    for (std::size_t i = 0; i < index->prefixes.size(); i += KeyIndex::kSampleStride) {
      index->samplePrefixes.push_back(index->prefixes[i]);
    }
    index->texts.swap(distinct);
    BuildExactTexts(rank, start, index);
    for (uint32_t row = 0; row < rowCount_; ++row) sorted[start[rankOf(row)]++] = row;
  } else {
    for (uint32_t row = 0; row < rowCount_; ++row) sorted[row] = row;
    std::stable_sort(sorted.begin(), sorted.end(), [this, column](uint32_t a, uint32_t b) {
      return CompareCells(Cell(a, column), Cell(b, column)) < 0;
    });
  }
  for (uint32_t i = 0; i < rowCount_; ++i) position[sorted[i]] = i;
  index->sorted.swap(sorted);
  index->position.swap(position);
}

void MemTableStore::BuildExactTexts(const std::vector<uint32_t>& rank,
                                    const std::vector<uint32_t>& start, KeyIndex* index) const {
  const uint32_t poolSize = texts_.Count();
  if (poolSize == 0) return;
  std::size_t size = 16;
  while (size < std::size_t{poolSize} * 2) size *= 2;
  std::vector<KeyIndex::ExactText> slots(size);
  const std::size_t mask = size - 1;
  for (uint32_t id = 0; id < poolSize; ++id) {
    const std::size_t length = texts_.Length(id);
    if (length > KeyIndex::kLongestExact) continue;  // sought by search
    const char* text = texts_.Text(id);
    const uint64_t hash = ExactHash(text, length);
    std::size_t at = HomeSlot(hash, mask);
    while (slots[at].offset != KeyIndex::kFreeSlot) at = (at + 1) & mask;
    KeyIndex::ExactText& slot = slots[at];
    slot.offset = texts_.Offset(id);
    slot.length = static_cast<uint16_t>(length);
    slot.tag = HashTag(hash);
    // The rows of rank r stand at [start[r], start[r + 1]).
    slot.first = start[rank[id]];
    slot.end = start[rank[id] + 1];
  }
  index->exactTexts.swap(slots);
}

bool MemTableStore::FindExactText(const KeyIndex& order, const char* text, std::size_t length,
                                  uint32_t* first, uint32_t* end) const {
  if (order.exactTexts.empty() || length > KeyIndex::kLongestExact) return false;
  const uint64_t hash = ExactHash(text, length);
  const uint16_t tag = HashTag(hash);
  const std::size_t mask = order.exactTexts.size() - 1;
  for (std::size_t at = HomeSlot(hash, mask);; at = (at + 1) & mask) {
    const KeyIndex::ExactText& slot = order.exactTexts[at];
    if (slot.offset == KeyIndex::kFreeSlot) return false;
    if (slot.tag != tag || slot.length != length) continue;
    // Most likely the one: its rows start loading while its bytes are read.
    if (slot.first < order.sorted.size()) PrefetchLine(order.sorted.data() + slot.first);
    // Equal as the key order compares: every text of the slot's rank begins
    // the same rows, so a case variant of a pool text lands where the search
    // would.
    if (CompareTextNoCase(texts_.TextAt(slot.offset), length, text, length) != 0) continue;
    *first = slot.first;
    *end = slot.end;
    return true;
  }
}

namespace {

// Prefetches every line of [first, last], both included.
void PrefetchSpan(const char* first, const char* last) {
  const uintptr_t end = reinterpret_cast<uintptr_t>(last) | 63;
  for (const char* at = first; reinterpret_cast<uintptr_t>(at) <= end; at += 64) PrefetchLine(at);
}

}  // namespace

void MemTableStore::WarmRows(const KeyIndex& order, uint32_t first, uint32_t end, bool rowAfter,
                             const uint32_t* warm, std::size_t warmCount) const {
  constexpr uint32_t kRowsWarmed = 8;
  uint32_t rows[kRowsWarmed + 1];
  std::size_t count = 0;
  for (uint32_t p = first; p < end && count < kRowsWarmed; ++p) rows[count++] = order.sorted[p];
  if (rowAfter && end < order.sorted.size()) rows[count++] = order.sorted[end];
  // Runs of nearby rows, whose cells share lines: a name's rows mostly
  // stand side by side.
  // At most nine: an insertion sort (std::sort here trips GCC's bounds
  // warning on the fixed array).
  for (std::size_t i = 1; i < count; ++i) {
    for (std::size_t j = i; j > 0 && rows[j - 1] > rows[j]; --j) std::swap(rows[j - 1], rows[j]);
  }
  constexpr uint32_t kNearby = 16;
  uint32_t runFirst[kRowsWarmed + 1];
  uint32_t runLast[kRowsWarmed + 1];
  std::size_t runs = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (runs > 0 && rows[i] - runLast[runs - 1] <= kNearby) {
      runLast[runs - 1] = rows[i];
    } else {
      runFirst[runs] = runLast[runs] = rows[i];
      ++runs;
    }
  }
  // Each pass starts loading what the next one reads, so that the misses of
  // all the rows overlap.
  for (std::size_t k = 0; k < warmCount; ++k) {
    if (warm[k] >= columns_.size()) continue;
    const StoredColumn& c = columns_[warm[k]];
    const char* cells = nullptr;
    std::size_t width = 0;
    switch (c.storage) {
      case eStoreText: cells = reinterpret_cast<const char*>(c.texts.data()); width = 4; break;
      case eStoreInt32: cells = reinterpret_cast<const char*>(c.int32s.data()); width = 4; break;
      case eStoreInt64: cells = reinterpret_cast<const char*>(c.int64s.data()); width = 8; break;
      case eStoreDouble: cells = reinterpret_cast<const char*>(c.doubles.data()); width = 8; break;
      case eStoreGeometry:
        cells = reinterpret_cast<const char*>(c.geometries.data());
        width = sizeof(VnGeometry*);
        break;
    }
    const char* present = reinterpret_cast<const char*>(c.present.data());
    for (std::size_t r = 0; r < runs; ++r) {
      PrefetchSpan(cells + runFirst[r] * width, cells + runLast[r] * width + width - 1);
      PrefetchSpan(present + (runFirst[r] >> 6) * 8, present + (runLast[r] >> 6) * 8 + 7);
    }
  }
  // The text ids of a text column's cells in the rows, each run of one id
  // once (a name's rows share theirs).
  auto forEachText = [&](const StoredColumn& c, auto visit) {
    uint32_t last = UINT32_MAX;
    for (std::size_t i = 0; i < count; ++i) {
      const uint32_t id = c.texts[rows[i]];
      if (id != last) visit(id);
      last = id;
    }
  };
  for (std::size_t k = 0; k < warmCount; ++k) {
    if (warm[k] >= columns_.size()) continue;
    const StoredColumn& c = columns_[warm[k]];
    if (c.storage == eStoreText) {
      forEachText(c, [&](uint32_t id) { texts_.PrefetchOffset(id); });
    } else if (c.storage == eStoreGeometry) {
      for (std::size_t i = 0; i < count; ++i) {
        const char* record = reinterpret_cast<const char*>(c.geometries[rows[i]]);
        if (record == nullptr) continue;
        PrefetchLine(record);
        PrefetchLine(record + sizeof(VnGeometry) - 1);
      }
    }
  }
  for (std::size_t k = 0; k < warmCount; ++k) {
    if (warm[k] >= columns_.size()) continue;
    const StoredColumn& c = columns_[warm[k]];
    if (c.storage == eStoreText) {
      forEachText(c, [&](uint32_t id) { PrefetchLine(texts_.Text(id)); });
    } else if (c.storage == eStoreGeometry) {
      for (std::size_t i = 0; i < count; ++i) {
        const VnGeometry* geometry = c.geometries[rows[i]];
        if (geometry != nullptr) PrefetchLine(geometry->sections().data());
      }
    }
  }
  for (std::size_t k = 0; k < warmCount; ++k) {
    if (warm[k] >= columns_.size()) continue;
    const StoredColumn& c = columns_[warm[k]];
    if (c.storage != eStoreGeometry) continue;
    for (std::size_t i = 0; i < count; ++i) {
      const VnGeometry* geometry = c.geometries[rows[i]];
      if (geometry == nullptr || geometry->sections().empty()) continue;
      const VertexList& vertices = geometry->sections().front();
      if (vertices.empty()) continue;
      PrefetchLine(vertices.data());
      PrefetchLine(reinterpret_cast<const char*>(vertices.data() + vertices.size()) - 1);
    }
  }
}

const KeyIndex& MemTableStore::KeyOrderOf(uint32_t column) {
  if (SharedReading() && !columns_[column].keyShared) {
    std::lock_guard<std::mutex> lock(indexMutex_);
    return FreshKeyOrder(column);
  }
  return FreshKeyOrder(column);
}

const KeyIndex& MemTableStore::FreshKeyOrder(uint32_t column) {
  StoredColumn& c = columns_[column];
  if (c.keyIndex == nullptr || c.keyGeneration != generation_) {
    auto index = std::make_unique<KeyIndex>();
    BuildKeyIndex(column, index.get());
    c.keyIndex = std::move(index);
    c.keyGeneration = generation_;
  }
  return *c.keyIndex;
}

bool MemTableStore::LowerBoundOfText(uint32_t column, const char* text, std::size_t length,
                                     uint32_t* position) {
  return LowerBoundOfText(column, text, length, position, nullptr, 0);
}

bool MemTableStore::LowerBoundOfText(uint32_t column, const char* text, std::size_t length,
                                     uint32_t* position, const uint32_t* warm,
                                     std::size_t warmCount) {
  const KeyIndex& order = KeyOrderOf(column);
  if (order.texts.empty() && rowCount_ > 0) return false;
  uint32_t first = 0;
  uint32_t end = 0;
  if (IsLarge() && FindExactText(order, text, length, &first, &end)) {
    *position = first;
    if (warmCount > 0) WarmRows(order, first, end, true, warm, warmCount);
    return true;
  }
  // Empty cells sort before every text; the distinct texts stand in key
  // order, so the first one not before the key begins the rows sought.
  // Over the ranks; where a prefix differs from the key's it decides, so the
  // pool is read only for texts that share their first eight bytes with it.
  const uint64_t keyPrefix = TextPrefix(text, length);
  // Whether distinct text `rank` (whose prefix is `prefix`) sorts before the
  // key: false up to the answer, true from it on.
  auto before = [&](std::size_t rank, uint64_t prefix) {
    if (prefix != keyPrefix) return prefix < keyPrefix;
    const uint32_t id = order.texts[rank];
    return CompareTextNoCase(texts_.Text(id), texts_.Length(id), text, length) < 0;
  };
  // The first of [low, low + count) not before the key (low + count: none),
  // by the prefix of each rank as `prefixOf` gives it.
  auto firstNotBefore = [&](std::size_t low, std::size_t count, auto prefixOf, auto rankOf) {
    while (count > 0) {
      const std::size_t half = count / 2;
      const std::size_t middle = low + half;
      if (before(rankOf(middle), prefixOf(middle))) {
        low = middle + 1;
        count -= half + 1;
      } else {
        count = half;
      }
    }
    return low;
  };
  const std::size_t stride = KeyIndex::kSampleStride;
  const std::size_t ranks = order.texts.size();
  // The first sample not before the key; the answer lies after the sample
  // in front of it, and no further than that sample.
  const std::size_t sample = firstNotBefore(
      0, order.samplePrefixes.size(), [&](std::size_t j) { return order.samplePrefixes[j]; },
      [&](std::size_t j) { return j * stride; });
  std::size_t low = 0;
  if (sample > 0) {
    const std::size_t first = (sample - 1) * stride + 1;
    const std::size_t end = std::min(ranks, sample * stride);
    low = firstNotBefore(
        first, end - first, [&](std::size_t rank) { return order.prefixes[rank]; },
        [](std::size_t rank) { return rank; });
  }
  *position = low == ranks ? rowCount_ : order.firstOfText[low];
  // No row's text equals the key: a walk from here is a close-match walk,
  // which reads only names, so nothing is warmed (warming the row found made
  // a misspelt street at 1M segments about 8 % slower).
  return true;
}

void MemTableStore::BuildRegionIndex(uint32_t column, RegionIndex* index) const {
  std::vector<RegionIndex::Entry> entries;
  for (uint32_t row = 0; row < rowCount_; ++row) {
    CellView cell = Cell(row, column);
    if (cell.kind != CellView::eGeometry || cell.geometry->GetType() != eObjRegion) continue;
    entries.push_back(RegionIndex::Entry{cell.geometry->GetBounds(), row});
  }
  index->Build(std::move(entries));
}

const RegionIndex& MemTableStore::RegionsOf(uint32_t column) {
  if (SharedReading() && !columns_[column].regionShared) {
    std::lock_guard<std::mutex> lock(indexMutex_);
    return FreshRegions(column);
  }
  return FreshRegions(column);
}

const RegionIndex& MemTableStore::FreshRegions(uint32_t column) {
  StoredColumn& c = columns_[column];
  if (c.regionIndex == nullptr || c.regionGeneration != generation_) {
    auto index = std::make_unique<RegionIndex>();
    BuildRegionIndex(column, index.get());
    c.regionIndex = std::move(index);
    c.regionGeneration = generation_;
  }
  return *c.regionIndex;
}

void MemTableStore::PrepareSharedReading(const std::vector<uint32_t>& keyColumns,
                                         bool regionIndexes) {
  sharedGeneration_ = 0;
  for (StoredColumn& c : columns_) c.keyShared = c.regionShared = false;
  for (uint32_t column : keyColumns) {
    if (column >= columns_.size()) continue;
    FreshKeyOrder(column);
    columns_[column].keyShared = true;
  }
  for (uint32_t column = 0; regionIndexes && column < columns_.size(); ++column) {
    if (columns_[column].type != ALLTYPE_GEOMETRY) continue;
    FreshRegions(column);
    columns_[column].regionShared = true;
  }
  sharedGeneration_ = generation_;
}

std::size_t MemTableStore::BytesUsed() const {
  std::size_t bytes = columns_.capacity() * sizeof(StoredColumn) + texts_.BytesUsed() +
                      fids_.capacity() * sizeof(int64_t);
  for (const StoredColumn& c : columns_) {
    bytes += c.texts.capacity() * sizeof(uint32_t) + c.int32s.capacity() * sizeof(int32_t) +
             c.int64s.capacity() * sizeof(int64_t) + c.doubles.capacity() * sizeof(double) +
             c.geometries.capacity() * sizeof(VnGeometry*) +
             c.present.capacity() * sizeof(uint64_t) +
             c.odd.size() * (sizeof(OddCell) + 2 * sizeof(void*));
    for (const VnGeometry* g : c.geometries) {
      if (g != nullptr) {
        bytes += sizeof(VnGeometry) + g->sections().capacity() * sizeof(VertexList);
      }
    }
    if (c.keyIndex != nullptr) {
      bytes += (c.keyIndex->sorted.capacity() + c.keyIndex->position.capacity() +
                c.keyIndex->texts.capacity() + c.keyIndex->firstOfText.capacity()) *
                   sizeof(uint32_t) +
               (c.keyIndex->prefixes.capacity() + c.keyIndex->samplePrefixes.capacity()) *
                   sizeof(uint64_t) +
               c.keyIndex->exactTexts.capacity() * sizeof(KeyIndex::ExactText);
    }
    if (c.regionIndex != nullptr) bytes += c.regionIndex->BytesUsed();
  }
  return bytes;
}
