// The one CSV record reader of the project: the in-memory host's tables
// (CsvWktReader) and the product's inputs (geofind's batch input, read in
// blocks and parsed on its workers) cut and parse records here.
//
// Fields are separated by the delimiter (a comma by default); a field that
// starts with a double quote is quoted up to the next single quote (a
// doubled quote inside stands for one, and a quoted field may span lines);
// a record ends at an unquoted line end. The dialect says the rest, where
// the two readers differ on purpose:
//   default  quoted text is kept byte for byte, a carriage return is text
//            but before the line feed that ends a record (or at the end of
//            the input), and what follows a closing quote is taken as it
//            stands (the product's inputs come from every tool there is);
//   table    the host's own tables (kTableDialect): blank lines are
//            skipped, a lone carriage return ends a line too and every
//            line end inside quotes reads as a line feed, and anything but
//            a delimiter or a line end after a closing quote is a problem.
// Written here rather than taken from a library: it is small, and both
// callers need its exact rules and line numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CsvDialect {
  char delimiter = ',';
  bool skipBlankLines = false;
  bool carriageReturnEndsLine = false;
  bool textAfterClosingQuoteIsProblem = false;
};

inline constexpr CsvDialect kTableDialect{',', true, true, true};

enum class CsvProblem {
  kNone,
  kQuoteNotClosed,         // a quote still open at the end of the text
  kTextAfterClosingQuote,  // table dialect: the rest of the line is skipped
};

// Records of a text held whole (a file read into memory, or one record cut
// by CsvRecordEnds).
class CsvText {
 public:
  // `firstLine`: the number of the text's first line. `skipByteOrderMark`:
  // a UTF-8 byte order mark at the start is no text.
  CsvText(std::string_view text, const CsvDialect& dialect, uint64_t firstLine = 1,
          bool skipByteOrderMark = true);

  // The next record's fields into `fields` (the strings there are reused,
  // so that parsing row after row does not allocate for each); false when
  // no record is left. A record with a problem is still a record: see
  // problem(); reading goes on after it.
  bool Next(std::vector<std::string>* fields);

  // Of the record Next gave: the line it starts on, its problem, and for
  // kTextAfterClosingQuote the field (from 1).
  uint64_t line() const { return line_; }
  CsvProblem problem() const { return problem_; }
  std::size_t problemField() const { return problemField_; }

 private:
  int Get();
  int Peek() const;
  void EndOfLine();  // steps over one line end: CR LF, LF or (table) CR
  void SkipLine();

  std::string_view text_;
  CsvDialect dialect_;
  std::size_t at_ = 0;
  uint64_t next_;  // the line at at_
  uint64_t line_ = 0;
  CsvProblem problem_ = CsvProblem::kNone;
  std::size_t problemField_ = 0;
};

// Where records end in input that arrives in blocks, by the default
// dialect's rules: a record ends at a line feed outside quotes. Its state
// lasts across blocks (a doubled quote or a quoted line end may straddle
// two).
class CsvRecordEnds {
 public:
  // A new record, fields separated by `delimiter`.
  void Start(char delimiter);
  // Scans [from, to) and returns where the scan stopped: after the line
  // feed that ends the record, or `to` when the record goes on. Line feeds
  // passed (quoted or not) are added to *lines.
  const char* Scan(const char* from, const char* to, uint64_t* lines);
  bool ended() const { return ended_; }
  // Inside a quoted stretch (a record that will not end before the input
  // does, most likely a quote opened and never closed).
  bool inQuotes() const { return state_ == State::kQuoted; }

 private:
  // A quote opens a quoted stretch only at the start of a field; inside
  // one, a quote closes it unless another follows (a doubled quote), which
  // is why the quote is a state of its own.
  enum class State { kFieldStart, kUnquoted, kQuoted, kQuoteInQuoted };
  State state_ = State::kFieldStart;
  char delimiter_ = ',';
  bool ended_ = false;
};
