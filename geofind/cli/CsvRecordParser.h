// The fields of one CSV record from its raw bytes, as CsvReader cut them,
// by the rules of memhost/CsvRecords.h (its default dialect): fields
// separated by commas (or the delimiter given), quoted with double quotes
// (a doubled quote inside stands for one, and quoted fields may span
// lines), the line ending in LF or CRLF. Runs on the batch workers, so that
// the reading thread only cuts the input into records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace geofind {

struct CsvRecord {
  std::vector<std::string> fields;
  uint64_t line = 0;  // line the record starts on, from 1
  std::string error;  // non-empty: the record is malformed (what is wrong)
};

// `raw` is one whole record: up to and with its line end, or up to the end
// of the input. A quote still open at the end of `raw` (which only happens
// at the end of the input) gives `error`; a quote inside an unquoted field
// is taken as it stands. `record`'s field strings are reused, so that a
// worker parsing row after row does not allocate for each.
void ParseCsvRecord(std::string_view raw, uint64_t line, CsvRecord* record,
                    char delimiter = ',');

}  // namespace geofind
