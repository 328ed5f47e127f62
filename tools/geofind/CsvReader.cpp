/*
 * Splits a byte stream into CSV records, and quotes fields for writing. Next takes bytes through
 * Get, which counts them, and uses Peek to look one byte ahead without consuming it. Line number,
 * byte count and start flag carry over between calls, so one reader should read the stream from
 * its start and nothing else should take bytes in between.
 */
#include "tools/geofind/CsvReader.h"

namespace geofind {

// Straight from the stream buffer: istream::get builds a sentry per
// character, which dominates reading a large file.
int CsvReader::Get() {
  const int c = in_.rdbuf()->sbumpc();
  if (c != std::char_traits<char>::eof()) ++bytes_;
  return c;
}

int CsvReader::Peek() { return in_.rdbuf()->sgetc(); }

bool CsvReader::Next(CsvRecord* record) {
  constexpr int kEof = std::char_traits<char>::eof();
  record->fields.clear();
  record->error.clear();
  if (!started_) {
    started_ = true;
    if (in_.peek() == 0xEF) {
      char bom[3] = {0, 0, 0};
      in_.read(bom, 3);
      if (in_.gcount() == 3 && bom[1] == '\xBB' && bom[2] == '\xBF') {
        // The mark was read around Get, so its bytes are counted by hand.
        bytes_ += 3;
      } else {
        // Not a byte order mark: put the bytes back.
        in_.clear();
        in_.seekg(0);
      }
    }
  }
  int c = Get();
  // Only an end right at the start of a record stops the reading. A last line without a line end
  // still gives a record, and an empty line gives one with a single empty field.
  if (c == kEof) return false;
  record->line = line_;
  std::string field;
  bool quoted = false;     // inside a quoted stretch
  bool wasQuoted = false;  // the field began with a quote
  for (;; c = Get()) {
    if (quoted) {
      if (c == kEof) {
        record->fields.push_back(std::move(field));
        record->error = "quote opened on line " + std::to_string(record->line) +
                        " is not closed before the end of the input";
        return true;
      }
      if (c == '"') {
        // A doubled quote stands for one: "a""b" in the input gives a"b.
        if (Peek() == '"') {
          Get();
          field.push_back('"');
        } else {
          quoted = false;
        }
        continue;
      }
      // Line ends inside quotes count too, or later records would report too low a line.
      if (c == '\n') ++line_;
      field.push_back(static_cast<char>(c));
      continue;
    }
    if (c == ',') {
      record->fields.push_back(std::move(field));
      field.clear();
      wasQuoted = false;
      continue;
    }
    if (c == '\n' || c == kEof) {
      if (c == '\n') ++line_;
      // Takes off a CR left at the very end of the input, where no LF follows. One that came from
      // a quoted field is data and stays.
      if (!field.empty() && field.back() == '\r' && !wasQuoted) field.pop_back();
      record->fields.push_back(std::move(field));
      return true;
    }
    if (c == '\r' && Peek() == '\n') continue;
    if (c == '"' && field.empty() && !wasQuoted) {
      quoted = wasQuoted = true;
      continue;
    }
    field.push_back(static_cast<char>(c));
  }
}

void AppendCsvField(const std::string& field, std::string* out) {
  // A lone CR forces quotes as well, since Next would strip it from the end of an unquoted last
  // field.
  const bool quote = field.find_first_of(",\"\r\n") != std::string::npos ||
                     (!field.empty() && (field.front() == ' ' || field.back() == ' '));
  if (!quote) {
    out->append(field);
    return;
  }
  out->push_back('"');
  for (char c : field) {
    if (c == '"') out->push_back('"');
    out->push_back(c);
  }
  out->push_back('"');
}

}  // namespace geofind
