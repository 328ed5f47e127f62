/*
 * Gathers the values of table rows and writes them through INSERT statements of many rows. The
 * value methods append to values_, with texts and blobs copied into bytes_; EndRow checks the
 * row's length and calls Insert once a batch is full, and Flush sends a shorter remainder. Each
 * row has to give its values in column order before EndRow.
 */
#include "geofind/gis/BatchedInsert.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace gis {

namespace {
// Rows a statement: enough to share its cost, few enough for SQLite's limit
// on bound parameters (at least 999 in every build).
constexpr std::size_t kRowsAtMost = 64;
constexpr std::size_t kParametersAtMost = 999;

// Two columns a, b and two rows end in VALUES (?, ?), (?, ?); the placeholders count row by row,
// the order in which values_ is filled.
std::string InsertSql(const std::string& table, const std::vector<std::string>& columns,
                      std::size_t rows) {
  std::string sql = "INSERT INTO " + QuotedIdentifier(table) + " (";
  std::string row = "(";
  for (std::size_t c = 0; c < columns.size(); ++c) {
    sql += (c ? ", " : "") + QuotedIdentifier(columns[c]);
    row += c ? ", ?" : "?";
  }
  sql += ") VALUES ";
  row += ")";
  for (std::size_t r = 0; r < rows; ++r) sql += (r ? ", " : "") + row;
  return sql;
}
}  // namespace

BatchedInsert::BatchedInsert(SqliteFile& file, const std::string& table,
                             const std::vector<std::string>& columns)
    : file_(file), table_(table), columns_(columns) {
  const std::size_t width = std::max<std::size_t>(columns_.size(), 1);
  // 10 columns allow 99 rows by parameters, so 64 is taken; 20 columns allow 49. Beyond 999
  // columns the outer max still gives one row.
  batchRows_ = std::max<std::size_t>(1, std::min(kRowsAtMost, kParametersAtMost / width));
  full_ = std::make_unique<SqliteStatement>(file_, InsertSql(table_, columns_, batchRows_));
  values_.reserve(batchRows_ * columns_.size());
}

void BatchedInsert::Null() { values_.push_back({Value::Kind::kNull, 0, 0.0, 0, 0}); }
void BatchedInsert::Integer(int64_t value) {
  values_.push_back({Value::Kind::kInteger, value, 0.0, 0, 0});
}
void BatchedInsert::Real(double value) { values_.push_back({Value::Kind::kReal, 0, value, 0, 0}); }
void BatchedInsert::Text(const char* text) {
  const std::size_t size = std::strlen(text);
  // An offset, not a pointer, since bytes_ may move as it grows.
  values_.push_back({Value::Kind::kText, 0, 0.0, bytes_.size(), size});
  bytes_.append(text, size);
}
void BatchedInsert::Blob(const std::vector<unsigned char>& blob) {
  values_.push_back({Value::Kind::kBlob, 0, 0.0, bytes_.size(), blob.size()});
  bytes_.append(reinterpret_cast<const char*>(blob.data()), blob.size());
}

void BatchedInsert::EndRow(const char* what) {
  // With 3 columns and two rows gathered, 9 values are due; 8 give an error that reports a row of
  // 2.
  if (values_.size() != (rows_ + 1) * columns_.size()) {
    throw std::runtime_error(std::string(what) + ": a row of " +
                             std::to_string(values_.size() - rows_ * columns_.size()) +
                             " values for " + std::to_string(columns_.size()) + " columns");
  }
  what_ = what;
  if (++rows_ == batchRows_) Insert(rows_);
}

// Has to be called after the last EndRow: destruction does not insert the rows still gathered.
void BatchedInsert::Flush() {
  if (rows_ > 0) Insert(rows_);
}

void BatchedInsert::Insert(std::size_t rows) {
  std::unique_ptr<SqliteStatement> tail;
  // A remainder needs its own statement, since full_ has placeholders for exactly batchRows_ rows.
  if (rows != batchRows_) {
    tail = std::make_unique<SqliteStatement>(file_, InsertSql(table_, columns_, rows));
  }
  SqliteStatement& statement = tail ? *tail : *full_;
  int at = 1;
  for (const Value& v : values_) {
    switch (v.kind) {
      case Value::Kind::kNull:
        statement.BindNull(at);
        break;
      case Value::Kind::kInteger:
        statement.Bind(at, v.integer);
        break;
      case Value::Kind::kReal:
        statement.Bind(at, v.real);
        break;
      case Value::Kind::kText:
        statement.BindText(at, bytes_.data() + v.offset, v.size);
        break;
      case Value::Kind::kBlob:
        statement.BindBlob(at, bytes_.data() + v.offset, v.size);
        break;
    }
    ++at;
  }
  values_.clear();
  rows_ = 0;
  statement.Run(what_.c_str());
  // Emptied after Run, as the bound texts and blobs were given as pointers into it.
  bytes_.clear();
}

}  // namespace gis
