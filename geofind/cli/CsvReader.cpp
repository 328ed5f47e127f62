#include "geofind/cli/CsvReader.h"

#include <stdexcept>
#include <string>

namespace geofind {

namespace {

constexpr std::size_t kBlock = 64 * 1024;

}  // namespace

CsvReader::CsvReader(std::istream& in, std::size_t maxRecordBytes, char delimiter)
    : in_(in), maxRecordBytes_(maxRecordBytes), buffer_(new char[kBlock]),
      delimiter_(delimiter) {}

char SniffDelimiter(std::string_view head) {
  constexpr char kCandidates[] = {',', ';', '\t', '|'};
  std::size_t counts[sizeof kCandidates] = {};
  bool quoted = false;
  for (char c : head) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n') break;
    for (std::size_t i = 0; i < sizeof kCandidates; ++i) counts[i] += c == kCandidates[i];
  }
  std::size_t best = 0;
  for (std::size_t i = 1; i < sizeof kCandidates; ++i) {
    if (counts[i] > counts[best]) best = i;
  }
  return kCandidates[best];
}

// The next block of input, straight from the stream buffer: istream::get
// builds a sentry per character, which dominates reading a large file.
bool CsvReader::Fill() {
  if (atEnd_) return false;
  pos_ = 0;
  size_ = static_cast<std::size_t>(in_.rdbuf()->sgetn(buffer_.get(), kBlock));
  if (size_ == 0) atEnd_ = true;
  if (!started_) {
    started_ = true;
    if (size_ >= 3 && buffer_[0] == '\xEF' && buffer_[1] == '\xBB' && buffer_[2] == '\xBF') {
      pos_ = 3;
      bytes_ += 3;
    }
    if (delimiter_ == kSniff) {
      delimiter_ = SniffDelimiter(std::string_view(buffer_.get() + pos_, size_ - pos_));
    }
  }
  return pos_ < size_;
}

// One whole record, up to and with its unquoted line end or up to the end
// of the input, appended to `chunk`; false at the end of the input.
bool CsvReader::AppendRecord(CsvChunk* chunk) {
  const std::size_t begin = chunk->bytes.size();
  const uint64_t line = line_;
  ends_.Start(delimiter_);
  while (!ends_.ended() && (pos_ < size_ || Fill())) {
    if (chunk->bytes.size() == begin) ends_.Start(delimiter_);  // a sniffed delimiter
    const char* const from = buffer_.get() + pos_;
    const char* const p = ends_.Scan(from, buffer_.get() + size_, &line_);
    chunk->bytes.append(from, p);
    pos_ += static_cast<std::size_t>(p - from);
    bytes_ += static_cast<uint64_t>(p - from);
    if (chunk->bytes.size() - begin > maxRecordBytes_) {
      throw std::runtime_error("line " + std::to_string(line) + ": a record of more than " +
                               std::to_string(maxRecordBytes_) + " bytes" +
                               (ends_.inQuotes() ? " (a quote opened and never closed?)" : ""));
    }
  }
  if (chunk->bytes.size() == begin) return false;
  chunk->ends.push_back(chunk->bytes.size());
  chunk->lines.push_back(line);
  return true;
}

bool CsvReader::Next(CsvRecord* record) {
  one_.Clear();
  if (!AppendRecord(&one_)) {
    record->fields.clear();
    record->error.clear();
    return false;
  }
  ParseCsvRecord(one_.Record(0), one_.lines[0], record, delimiter_);
  return true;
}

bool CsvReader::ReadChunk(std::size_t maxRecords, std::size_t maxBytes, CsvChunk* chunk) {
  chunk->Clear();
  chunk->delimiter = delimiter_;
  while (chunk->size() < maxRecords && chunk->bytes.size() < maxBytes && AppendRecord(chunk)) {
  }
  return chunk->size() > 0;
}

void AppendCsvField(const std::string& field, std::string* out) {
  // One pass for what forces quotes (a batch's reasons are long and
  // quoted, so this runs over most of its output).
  bool quote = !field.empty() && (field.front() == ' ' || field.back() == ' ');
  for (std::size_t i = 0; i < field.size() && !quote; ++i) {
    const char c = field[i];
    quote = c == ',' || c == '"' || c == '\r' || c == '\n';
  }
  if (!quote) {
    out->append(field);
    return;
  }
  out->push_back('"');
  std::size_t from = 0;
  for (std::size_t at = field.find('"'); at != std::string::npos; at = field.find('"', at + 1)) {
    out->append(field, from, at + 1 - from);  // up to and with the quote, which doubles
    out->push_back('"');
    from = at + 1;
  }
  out->append(field, from, std::string::npos);
  out->push_back('"');
}

}  // namespace geofind
