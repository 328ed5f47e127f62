/*
 * Opens an existing SQLite database and runs prepared statements on it, turning failed opens,
 * prepares and steps into std::runtime_error. A statement keeps a reference to the file object it
 * was made from, and its errors end in Fail, which reads the connection's latest message. Two
 * helpers quote names and texts for SQL that is put together as strings.
 */
#include "geofind/gis/SqliteFile.h"

namespace gis {

SqliteFile::SqliteFile(const std::string& file) {
  // One thread uses the connection: no locking of its own per call.
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    // The message belongs to the handle, so it is copied before the close; a failed open can still
    // leave a handle to close.
    const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("cannot be opened (" + message + ")");
  }
}

// (closed once the last of its statements is finalised, whatever the order
// their owners go in)
SqliteFile::~SqliteFile() { sqlite3_close_v2(db_); }

void SqliteFile::Exec(const std::string& sql) {
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sql);
}

void SqliteFile::Fail(const std::string& what) {
  throw std::runtime_error(what + " failed (" + std::string(sqlite3_errmsg(db_)) + ")");
}

SqliteStatement::SqliteStatement(SqliteFile& file, const std::string& sql) : file_(file) {
  if (sqlite3_prepare_v2(file.get(), sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK) {
    file.Fail(sql);
  }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

void SqliteStatement::Run(const char* what) {
  const int result = sqlite3_step(statement_);
  // Reset keeps the bindings and readies the statement for its next run; the error message stays
  // readable for Fail.
  sqlite3_reset(statement_);
  if (result != SQLITE_DONE) file_.Fail(what);
}

bool SqliteStatement::Next() {
  const int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return true;
  sqlite3_reset(statement_);
  if (result != SQLITE_DONE) file_.Fail("a query");
  return false;
}

std::string SqliteStatement::Text(int column) {
  const unsigned char* text = sqlite3_column_text(statement_, column);
  // SQL NULL reads as an empty string.
  return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

std::string QuotedIdentifier(const std::string& identifier) {
  std::string quoted = "\"";
  for (const char c : identifier) {
    quoted += c;
    // a"b becomes "a""b".
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

std::string QuotedLiteral(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  return quoted + "'";
}

}  // namespace gis
