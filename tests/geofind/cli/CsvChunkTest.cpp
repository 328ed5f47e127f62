// Records cut raw by CsvReader and parsed by ParseCsvRecord, one at a time
// or in chunks, equal what the one-pass record reader batch used before
// gave: that reader is kept below as the reference.

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "geofind/cli/CsvReader.h"

namespace {

using geofind::CsvChunk;
using geofind::CsvReader;
using geofind::CsvRecord;
using Fields = std::vector<std::string>;

// The reference: reads and parses a record in one pass over the stream.
class ReferenceReader {
 public:
  explicit ReferenceReader(std::istream& in) : in_(in) {}

  // Clears the record first, so a caller may pass the same one again and again. Returns false only
  // if the input is used up where a record would start: a single "a" line gives one record, and a
  // blank line after it gives a second one holding one empty field.
  bool Next(CsvRecord* record) {
    constexpr int kEof = std::char_traits<char>::eof();
    record->fields.clear();
    record->error.clear();
    if (!started_) {
      started_ = true;
      // peek() returns the byte as an int from 0 to 255, so it can equal 0xEF; a plain char may be
      // signed and would then hold a negative value.
      if (in_.peek() == 0xEF) {
        char bom[3] = {0, 0, 0};
        in_.read(bom, 3);
        if (!(in_.gcount() == 3 && bom[1] == '\xBB' && bom[2] == '\xBF')) {
          // An input shorter than three bytes leaves the stream failed, and seekg does nothing on
          // a failed stream. Without clear() the bytes already taken would be missing from the
          // first field.
          in_.clear();
          in_.seekg(0);
        }
      }
    }
    int c = Get();
    if (c == kEof) return false;
    // Taken before the first character is handled, so a record that opens with a line end, or runs
    // over several lines, is named by the line it starts on.
    record->line = line_;
    std::string field;
    bool quoted = false, wasQuoted = false;
    for (;; c = Get()) {
      if (quoted) {
        if (c == kEof) {
          record->fields.push_back(std::move(field));
          record->error = "quote opened on line " + std::to_string(record->line) +
                          " is not closed before the end of the input";
          return true;
        }
        if (c == '"') {
          // Looks ahead without taking the character: a second quote makes the pair one literal
          // quote, anything else means the quoted stretch has ended. In "a""" the first pair adds
          // a quote to the a, and the last quote closes the field.
          if (Peek() == '"') {
            Get();
            field.push_back('"');
          } else {
            quoted = false;
          }
          continue;
        }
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
        // wasQuoted protects a CR that follows or ends quoted text. An unquoted field can still
        // end in a CR at the end of the input, or after two CRs before the line end, where the
        // branch below skipped just the second.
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

 private:
  // Goes to the buffer directly, past the stream's state flags. Bytes come back as 0 to 255, so a
  // byte 0xFF is not mistaken for the end of the input.
  int Get() { return in_.rdbuf()->sbumpc(); }
  int Peek() { return in_.rdbuf()->sgetc(); }

  std::istream& in_;
  uint64_t line_ = 1;
  bool started_ = false;
};

std::vector<CsvRecord> ReadReference(const std::string& text) {
  std::istringstream in(text);
  ReferenceReader reader(in);
  std::vector<CsvRecord> records;
  for (CsvRecord record; reader.Next(&record);) records.push_back(record);
  return records;
}

// Through ReadChunk, each chunk's records parsed into one reused record as
// a batch worker does.
std::vector<CsvRecord> ReadChunked(const std::string& text, std::size_t maxRecords,
                                   std::size_t maxBytes) {
  std::istringstream in(text);
  CsvReader reader(in);
  std::vector<CsvRecord> records;
  CsvChunk chunk;
  CsvRecord record;
  while (reader.ReadChunk(maxRecords, maxBytes, &chunk)) {
    EXPECT_LE(chunk.size(), maxRecords);
    for (std::size_t i = 0; i < chunk.size(); ++i) {
      geofind::ParseCsvRecord(chunk.Record(i), chunk.lines[i], &record);
      records.push_back(record);
    }
  }
  // The count has to cover the BOM, the line ends and the quotes too, not just the text that ends
  // up in fields.
  EXPECT_EQ(reader.bytesRead(), text.size());
  return records;
}

std::vector<CsvRecord> ReadOneByOne(const std::string& text) {
  std::istringstream in(text);
  CsvReader reader(in);
  std::vector<CsvRecord> records;
  for (CsvRecord record; reader.Next(&record);) records.push_back(record);
  return records;
}

void ExpectSameRecords(const std::vector<CsvRecord>& expected,
                       const std::vector<CsvRecord>& actual, const std::string& what) {
  // A difference in length leaves this function here, so the loop below cannot index past the end
  // of the shorter list.
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i].fields, expected[i].fields) << what << ", record " << i;
    EXPECT_EQ(actual[i].line, expected[i].line) << what << ", record " << i;
    EXPECT_EQ(actual[i].error, expected[i].error) << what << ", record " << i;
  }
}

void ExpectAllWaysAgree(const std::string& text, const std::string& what) {
  const std::vector<CsvRecord> expected = ReadReference(text);
  ExpectSameRecords(expected, ReadOneByOne(text), what + " (one by one)");
  for (std::size_t maxRecords : {1, 2, 1024}) {
    ExpectSameRecords(expected, ReadChunked(text, maxRecords, 1 << 20),
                      what + " (chunks of " + std::to_string(maxRecords) + ")");
  }
  // With a limit of one byte almost no record fits, yet records must still come out whole and with
  // the right line numbers.
  ExpectSameRecords(expected, ReadChunked(text, 1024, 1), what + " (chunks of one byte)");
}

struct SplitCase {
  const char* name;
  std::string input;
  std::vector<Fields> fields;
  std::vector<uint64_t> lines;
  bool lastIsOpen = false;  // the last record's quote is never closed
};

TEST(CsvChunk, SplitsRecordsWhereTheyEnd) {
  const std::vector<SplitCase> cases = {
      {"quoted newline", "a,\"x\ny\"\nb,c\n", {{"a", "x\ny"}, {"b", "c"}}, {1, 3}},
      {"quoted CRLF", "a,\"x\r\ny\"\r\nb\r\n", {{"a", "x\r\ny"}, {"b"}}, {1, 3}},
      {"doubled quotes", "\"a\"\"\",\"\"\"\"\n\"\"\n", {{"a\"", "\""}, {""}}, {1, 2}},
      {"doubled quote then newline", "\"a\"\"\nb\"\nc\n", {{"a\"\nb"}, {"c"}}, {1, 3}},
      {"CRLF", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}, {1, 2}},
      {"lone CR kept inside", "a\rb,c\r\n", {{"a\rb", "c"}}, {1}},
      {"CR at the end of the input", "a,b\r", {{"a", "b"}}, {1}},
      {"no line end at the end", "a\nb", {{"a"}, {"b"}}, {1, 2}},
      {"BOM", "\xEF\xBB\xBF\"a\",b\n", {{"a", "b"}}, {1}},
      {"not a BOM", "\xEF\xBBx\n", {{"\xEF\xBBx"}}, {1}},
      {"empty lines", "a\n\n\r\nb\n", {{"a"}, {""}, {""}, {"b"}}, {1, 2, 3, 4}},
      {"quote inside an unquoted field", "a\"b,\"c\"d\"\n", {{"a\"b", "cd\""}}, {1}},
      {"quote after a closed stretch", "\"a\"\"\"b\"\nc\n", {{"a\"b\""}, {"c"}}, {1, 2}},
      {"quote open at the end", "a\n\"b\nc,d\n", {{"a"}, {"b\nc,d\n"}}, {1, 2}, true},
      {"quote open after a doubled one", "\"a\"\"", {{"a\""}}, {1}, true},
  };
  for (const SplitCase& test : cases) {
    SCOPED_TRACE(test.name);
    // Chunks of two spread the four records of "empty lines" over more than one chunk. The results
    // are held against values written by hand, so an error shared by the reader and the reference
    // would still show.
    const std::vector<CsvRecord> records = ReadChunked(test.input, 2, 1 << 20);
    ASSERT_EQ(records.size(), test.fields.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].fields, test.fields[i]) << "record " << i;
      EXPECT_EQ(records[i].line, test.lines[i]) << "record " << i;
      const bool open = test.lastIsOpen && i + 1 == records.size();
      EXPECT_EQ(records[i].error.empty(), !open) << records[i].error;
    }
    ExpectAllWaysAgree(test.input, test.name);
  }
}

TEST(CsvChunk, OpenQuoteNamesItsLine) {
  const std::vector<CsvRecord> records = ReadChunked("a\nb\n\"c\n", 1, 1 << 20);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2].error, "quote opened on line 3 is not closed before the end of the input");
}

// The reader takes its input in blocks of 64 KiB: a doubled quote, a CRLF
// or a BOM-shifted record may straddle a block's end at any place.
TEST(CsvChunk, RecordsAcrossBlockEnds) {
  constexpr std::size_t kBlock = 64 * 1024;
  for (const std::string& tail : {std::string("\"\""), std::string("\r\n"),
                                  std::string("\",\""), std::string("\"\n")}) {
    for (std::size_t shift = 0; shift < 6; ++shift) {
      std::string text = "\xEF\xBB\xBFid,text\n1,\"";
      // Before this line text is 14 bytes long, the BOM included, and after it kBlock - 2 + shift.
      // The tail therefore starts from two bytes before the block's end (shift 0) to three bytes
      // after it (shift 5).
      text.append(kBlock - 2 - text.size() + shift, 'x');
      text += tail + "y\"\n2,z\r\n";
      ExpectAllWaysAgree(text, "shift " + std::to_string(shift));
    }
  }
}

// Random text over the characters that matter, short and long enough to
// cross blocks.
TEST(CsvChunk, RandomInputsAgreeWithTheReference) {
  std::mt19937 random(20261222);
  // Comma, quote and line end stand twice, so each is drawn two times in ten and the special cases
  // meet often. The array has no closing NUL, so sizeof is the number of characters.
  const char alphabet[] = {'a', 'b', ',', ',', '"', '"', '\r', '\n', '\n', ' '};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 1);
  for (int round = 0; round < 1500; ++round) {
    // The first 1490 rounds use 0 to 59 characters; the last ten use 200000, which is more than
    // three blocks of 65536.
    const std::size_t length = round < 1490 ? round % 60 : 200000;
    std::string text = round % 7 == 0 ? "\xEF\xBB\xBF" : "";
    for (std::size_t i = 0; i < length; ++i) text.push_back(alphabet[pick(random)]);
    ExpectAllWaysAgree(text, "round " + std::to_string(round));
    // One disagreement is enough: later rounds would bury it under more output.
    if (HasFailure()) return;
  }
}

}  // namespace
