// Cuts a CSV stream into whole records: fields separated by commas (or a
// delimiter given, or found on the first line: ; tab |), quoted
// with double quotes (a doubled quote inside stands for one, and quoted
// fields may span lines), lines ending in LF or CRLF, a UTF-8 byte order
// mark at the start skipped. Records come out either parsed one at a time
// (Next) or raw in chunks (ReadChunk), whose fields the batch workers parse
// themselves with ParseCsvRecord; both follow the rules of
// memhost/CsvRecords.h.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "geofind/cli/CsvRecordParser.h"
#include "memhost/CsvRecords.h"

namespace geofind {

// Whole records as their raw bytes in one buffer: record i is
// bytes[ends[i - 1], ends[i]) (from 0 for the first), starting on lines[i].
struct CsvChunk {
  std::string bytes;
  std::vector<std::size_t> ends;
  std::vector<uint64_t> lines;
  char delimiter = ',';  // the reader's: parse the records with it

  std::size_t size() const { return ends.size(); }
  std::string_view Record(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends[i - 1];
    return std::string_view(bytes).substr(begin, ends[i] - begin);
  }
  void Clear() {
    bytes.clear();
    ends.clear();
    lines.clear();
  }
};

class CsvReader {
 public:
  // No address file holds a record this long; most likely a quote opened
  // and never closed, which makes the rest of the input one record.
  static constexpr std::size_t kMaxRecordBytes = std::size_t{64} << 20;

  // Given as the delimiter: the first line tells (SniffDelimiter).
  static constexpr char kSniff = '\0';

  // A record longer than `maxRecordBytes` throws std::runtime_error (line
  // and length), rather than being held in memory whole.
  explicit CsvReader(std::istream& in, std::size_t maxRecordBytes = kMaxRecordBytes,
                     char delimiter = ',');

  // The next record into `record`; false at the end of the input. A quote
  // left open at the end of the input gives a last record with `error` set;
  // a quote inside an unquoted field is taken as it stands.
  bool Next(CsvRecord* record);

  // Replaces `chunk` with the next records, raw: up to `maxRecords` of
  // them, fewer once the chunk holds `maxBytes`. False when no record was
  // left.
  bool ReadChunk(std::size_t maxRecords, std::size_t maxBytes, CsvChunk* chunk);

  // Bytes consumed so far.
  uint64_t bytesRead() const { return bytes_; }

  // The field delimiter (once the first record is read, when sniffed).
  char delimiter() const { return delimiter_; }

 private:
  bool AppendRecord(CsvChunk* chunk);
  bool Fill();

  std::istream& in_;
  std::size_t maxRecordBytes_;
  std::unique_ptr<char[]> buffer_;
  std::size_t pos_ = 0, size_ = 0;
  bool started_ = false, atEnd_ = false;
  uint64_t line_ = 1;
  uint64_t bytes_ = 0;
  char delimiter_;
  CsvRecordEnds ends_;  // where the record being cut ends
  CsvChunk one_;         // Next's record
};

// The delimiter of a CSV file by its first line (`head`, up to its line
// end or as much of it as there is): of comma, semicolon, tab and bar the
// one found most often outside quotes; a comma when none is.
char SniffDelimiter(std::string_view head);

// `field` as one CSV field: quoted when it holds a comma, a quote, a line
// end or leading or trailing blanks, quotes doubled.
void AppendCsvField(const std::string& field, std::string* out);

}  // namespace geofind
