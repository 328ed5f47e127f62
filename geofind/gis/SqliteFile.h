// An SQLite database file opened for writing, and its prepared statements:
// how the GeoPackage writer puts rows and the spatial index into the file
// GDAL made, one bound statement a row, without GDAL's work per feature.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace gis {

class SqliteFile {
 public:
  // Opens an existing file for reading and writing, by one thread at a
  // time. Throws std::runtime_error.
  explicit SqliteFile(const std::string& file);
  ~SqliteFile();
  SqliteFile(const SqliteFile&) = delete;
  SqliteFile& operator=(const SqliteFile&) = delete;

  // Runs statements without results. Throws std::runtime_error.
  void Exec(const std::string& sql);
  [[noreturn]] void Fail(const std::string& what);
  sqlite3* get() { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

class SqliteStatement {
 public:
  SqliteStatement(SqliteFile& file, const std::string& sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  // Parameters from 1; texts and blobs are kept by the caller until Step.
  void BindNull(int at) { sqlite3_bind_null(statement_, at); }
  void Bind(int at, int64_t value) { sqlite3_bind_int64(statement_, at, value); }
  void Bind(int at, double value) { sqlite3_bind_double(statement_, at, value); }
  void Bind(int at, const char* text) { sqlite3_bind_text(statement_, at, text, -1, SQLITE_STATIC); }
  void Bind(int at, const std::string& text) {
    sqlite3_bind_text(statement_, at, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  }
  void BindText(int at, const char* text, std::size_t size) {
    sqlite3_bind_text(statement_, at, text, static_cast<int>(size), SQLITE_STATIC);
  }
  void BindBlob(int at, const void* blob, std::size_t size) {
    sqlite3_bind_blob(statement_, at, blob, static_cast<int>(size), SQLITE_STATIC);
  }
  void Bind(int at, const std::vector<unsigned char>& blob) {
    sqlite3_bind_blob(statement_, at, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
  }
  // Runs a statement of no result; `what` names it in the error.
  void Run(const char* what);
  // Steps to the next row of a query; false at its end (the statement is
  // then reset).
  bool Next();
  int64_t Integer(int column) { return sqlite3_column_int64(statement_, column); }
  std::string Text(int column);

 private:
  SqliteFile& file_;
  sqlite3_stmt* statement_ = nullptr;
};

// `identifier` in double quotes, `text` in single quotes, as SQL reads them.
std::string QuotedIdentifier(const std::string& identifier);
std::string QuotedLiteral(const std::string& text);

}  // namespace gis
