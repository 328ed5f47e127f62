// Rows of one table gathered and inserted many to a statement (INSERT ...
// VALUES (...), (...), ...): SQLite's work per executed statement (its
// cursors, and for an AUTOINCREMENT table as GDAL makes them the update of
// sqlite_sequence) is then shared by the rows, about half of a row's cost
// one at a time. Values are copied in, so the caller's texts need not
// outlive the call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geofind/gis/SqliteFile.h"

namespace gis {

class BatchedInsert {
 public:
  // `columns` in the order each row gives its values.
  BatchedInsert(SqliteFile& file, const std::string& table, const std::vector<std::string>& columns);
  BatchedInsert(const BatchedInsert&) = delete;
  BatchedInsert& operator=(const BatchedInsert&) = delete;

  // The next value of the row being given.
  void Null();
  void Integer(int64_t value);
  void Real(double value);
  void Text(const char* text);
  void Blob(const std::vector<unsigned char>& blob);
  // Ends the row; inserts the gathered rows when there are enough. Errors
  // name `what` (a failing row may have been given a few rows earlier).
  // Throws std::runtime_error.
  void EndRow(const char* what);
  // Inserts what is gathered. Throws std::runtime_error.
  void Flush();

 private:
  struct Value {
    enum class Kind : unsigned char { kNull, kInteger, kReal, kText, kBlob } kind;
    int64_t integer;
    double real;
    std::size_t offset, size;  // into bytes_, for texts and blobs
  };
  void Insert(std::size_t rows);

  SqliteFile& file_;
  std::string table_;
  std::vector<std::string> columns_;
  std::size_t batchRows_ = 1;
  std::unique_ptr<SqliteStatement> full_;  // for batchRows_ rows
  std::vector<Value> values_;
  std::string bytes_;
  std::size_t rows_ = 0;
  std::string what_;
};

}  // namespace gis
