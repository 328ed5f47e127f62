// Reads CSV records one at a time from a stream: fields separated by commas,
// quoted with double quotes (a doubled quote inside stands for one, and
// quoted fields may span lines), lines ending in LF or CRLF, a UTF-8 byte
// order mark at the start skipped. Memory holds one record at a time.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace geofind {

struct CsvRecord {
  std::vector<std::string> fields;
  uint64_t line = 0;  // line the record starts on, from 1
  std::string error;  // non-empty: the record is malformed (what is wrong)
};

class CsvReader {
 public:
  explicit CsvReader(std::istream& in) : in_(in) {}

  // The next record into `record`; false at the end of the input. A quote
  // left open at the end of the input gives a last record with `error` set;
  // a quote inside an unquoted field is taken as it stands.
  bool Next(CsvRecord* record);

  // Bytes consumed so far.
  uint64_t bytesRead() const { return bytes_; }

 private:
  int Get();
  int Peek();

  std::istream& in_;
  uint64_t line_ = 1;
  uint64_t bytes_ = 0;
  bool started_ = false;
};

// `field` as one CSV field: quoted when it holds a comma, a quote, a line
// end or leading or trailing blanks, quotes doubled.
void AppendCsvField(const std::string& field, std::string* out);

}  // namespace geofind
