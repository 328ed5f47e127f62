/*
 * Reads CSV records in two ways. CsvText splits text it holds into fields, one record per Next
 * call, tracking line numbers and reporting quoting problems beside the fields. CsvRecordEnds only
 * finds where a record ends, and keeps its state between calls so that the text may arrive in
 * pieces.
 */
#include "memhost/CsvRecords.h"

namespace {

// Bytes are returned as 0 to 255, so even 0xFF cannot be mistaken for the end.
constexpr int kEnd = -1;

}  // namespace

CsvText::CsvText(std::string_view text, const CsvDialect& dialect, uint64_t firstLine,
                 bool skipByteOrderMark)
    : text_(text), dialect_(dialect), next_(firstLine) {
  if (skipByteOrderMark && text_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;
}

int CsvText::Get() { return at_ < text_.size() ? static_cast<unsigned char>(text_[at_++]) : kEnd; }

int CsvText::Peek() const {
  return at_ < text_.size() ? static_cast<unsigned char>(text_[at_]) : kEnd;
}

// Expects at_ on the first character of a line ending, and takes CR LF as one line.
void CsvText::EndOfLine() {
  if (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') ++at_;
  ++at_;
  ++next_;
}

void CsvText::SkipLine() {
  while (at_ < text_.size() && text_[at_] != '\n' && text_[at_] != '\r') ++at_;
  if (at_ < text_.size()) EndOfLine();
}

// Returns false only when no text is left. A record with a problem still returns true, with the
// fields read so far, so callers must look at the problem too.
bool CsvText::Next(std::vector<std::string>* fields) {
  problem_ = CsvProblem::kNone;
  problemField_ = 0;
  if (dialect_.skipBlankLines) {
    while (at_ < text_.size() && (text_[at_] == '\n' || text_[at_] == '\r')) EndOfLine();
  }
  if (at_ >= text_.size()) {
    fields->clear();
    return false;
  }
  line_ = next_;
  std::size_t count = 0;
  // The next field, cleared, keeping the capacity of the last record's.
  const auto nextField = [&]() -> std::string* {
    // Growing the vector may move its strings, so a field pointer is good only until the next
    // call.
    if (count == fields->size()) fields->emplace_back();
    std::string* field = &(*fields)[count++];
    field->clear();
    return field;
  };
  const bool crEnds = dialect_.carriageReturnEndsLine;
  std::string* field = nextField();
  bool quoted = false;     // inside a quoted stretch
  bool wasQuoted = false;  // the field began with a quote
  for (int c = Get();; c = Get()) {
    if (quoted) {
      if (c == kEnd) {
        problem_ = CsvProblem::kQuoteNotClosed;
        break;
      }
      if (c == '"') {
        // A doubled quote stands for one: "a""b" reads as a"b.
        if (Peek() == '"') {
          Get();
          field->push_back('"');
          continue;
        }
        quoted = false;
        const int after = Peek();
        if (dialect_.textAfterClosingQuoteIsProblem && after != kEnd &&
            after != static_cast<unsigned char>(dialect_.delimiter) && after != '\n' &&
            after != '\r') {
          problem_ = CsvProblem::kTextAfterClosingQuote;
          // The count already includes this field, so the number starts at 1 and 0 means no field.
          problemField_ = count;
          SkipLine();
          break;
        }
        continue;
      }
      if (c == '\n' || (crEnds && c == '\r')) {
        // Steps back onto the line ending so that EndOfLine can take CR LF whole and count it
        // once.
        --at_;
        EndOfLine();
        field->push_back(crEnds ? '\n' : static_cast<char>(c));
        continue;
      }
      field->push_back(static_cast<char>(c));
      continue;
    }
    if (c == static_cast<unsigned char>(dialect_.delimiter)) {
      field = nextField();
      wasQuoted = false;
      continue;
    }
    if (c == '\n' || c == kEnd || (crEnds && c == '\r')) {
      if (c != kEnd) {
        --at_;
        EndOfLine();
      }
      // Catches a CR left at the very end of the text, where no LF follows to have it dropped
      // below.
      if (!crEnds && !field->empty() && field->back() == '\r' && !wasQuoted) field->pop_back();
      break;
    }
    if (c == '\r' && Peek() == '\n') continue;
    // A quote opens a quoted stretch only at the start of a field; in a"b it is plain text.
    if (c == '"' && field->empty() && !wasQuoted) {
      quoted = wasQuoted = true;
      continue;
    }
    field->push_back(static_cast<char>(c));
  }
  // Drops fields left over from a longer record before.
  fields->resize(count);
  return true;
}

// Needed before each record: once a record has ended, Scan consumes nothing until this is called.
void CsvRecordEnds::Start(char delimiter) {
  state_ = State::kFieldStart;
  delimiter_ = delimiter;
  ended_ = false;
}

// Returns the position just after the LF that ends the record, or `to` when the record goes on.
// Quoted line feeds are counted in `lines` but end nothing.
const char* CsvRecordEnds::Scan(const char* from, const char* to, uint64_t* lines) {
  const char* p = from;
  for (; p < to && !ended_; ++p) {
    const char c = *p;
    if (c == '\n') ++*lines;
    switch (state_) {
      case State::kQuoted:
        if (c == '"') state_ = State::kQuoteInQuoted;
        break;
      // Whether the quote closed the field or is half of a pair depends on the next character,
      // which may come with the next call.
      case State::kQuoteInQuoted:
        if (c == '"') {
          state_ = State::kQuoted;
          break;
        }
        [[fallthrough]];
      case State::kUnquoted:
      case State::kFieldStart:
        if (c == '\n') {
          ended_ = true;
        } else if (c == delimiter_) {
          state_ = State::kFieldStart;
        } else if (c == '"' && state_ == State::kFieldStart) {
          state_ = State::kQuoted;
        } else {
          state_ = State::kUnquoted;
        }
        break;
    }
  }
  return p;
}
