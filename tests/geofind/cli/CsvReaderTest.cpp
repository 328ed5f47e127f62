// CSV records as batch reads and writes them.

#include <gtest/gtest.h>

#include <sstream>

#include "geofind/cli/CsvReader.h"

namespace {

using geofind::CsvReader;
using geofind::CsvRecord;

std::vector<CsvRecord> ReadAll(const std::string& text) {
  std::istringstream in(text);
  CsvReader reader(in);
  std::vector<CsvRecord> records;
  CsvRecord record;
  while (reader.Next(&record)) records.push_back(record);
  return records;
}

using Fields = std::vector<std::string>;

TEST(CsvReader, ReadsQuotedFieldsAcrossLines) {
  const auto records = ReadAll(
      "\xEF\xBB\xBFid,text\r\n"
      "1,\"12 Main Street, North\"\r\n"
      "2,\"say \"\"hi\"\"\"\n"
      "3,\"two\nlines\"\n"
      "4,\n"
      ",last");
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(records[0].fields, (Fields{"id", "text"}));
  EXPECT_EQ(records[1].fields, (Fields{"1", "12 Main Street, North"}));
  EXPECT_EQ(records[2].fields, (Fields{"2", "say \"hi\""}));
  EXPECT_EQ(records[3].fields, (Fields{"3", "two\nlines"}));
  EXPECT_EQ(records[4].fields, (Fields{"4", ""}));
  EXPECT_EQ(records[5].fields, (Fields{"", "last"}));
  // Lines are counted from the record's first line.
  EXPECT_EQ(records[3].line, 4u);
  EXPECT_EQ(records[4].line, 6u);
  for (const CsvRecord& record : records) EXPECT_TRUE(record.error.empty());
}

TEST(CsvReader, KeepsBlanksAndStrayQuotes) {
  // Blanks around a field are data and are not trimmed. A quote that does not stand at the start
  // of a field is an ordinary character, so the record ends at its line end.
  const auto records = ReadAll(" 12 Main Street ,a\"b\n");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].fields, (Fields{" 12 Main Street ", "a\"b"}));
}

TEST(CsvReader, OpenQuoteAtEndIsAnError) {
  const auto records = ReadAll("a,b\n1,\"never closed\n2,3\n");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_TRUE(records[0].error.empty());
  EXPECT_NE(records[1].error.find("line 2"), std::string::npos) << records[1].error;
}

TEST(CsvReader, WrittenFieldsReadBack) {
  // A comma, a quote and a line break are the characters that force quoting; the outer blanks and
  // the empty last field must survive as well.
  const Fields fields = {"plain", "with,comma", "with \"quote\"", "two\nlines", " padded ", ""};
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line.push_back(',');
    geofind::AppendCsvField(fields[i], &line);
  }
  const auto records = ReadAll(line + "\n");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].fields, fields);
}

}  // namespace

namespace {

// A record beyond the bound (a quote never closed makes the rest of a file
// one record) is an error naming its line, not a record held whole.
TEST(CsvReader, RecordBeyondTheBoundIsAnError) {
  // The bound is 1000 bytes for one record. The header is far below it and is read as usual, so
  // the error belongs to the second record alone.
  std::istringstream in("a,b\n1,\"never closed\n" + std::string(5000, 'x') + "\n");
  geofind::CsvReader reader(in, 1000);
  geofind::CsvRecord record;
  ASSERT_TRUE(reader.Next(&record));
  try {
    reader.Next(&record);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(),
                 "line 2: a record of more than 1000 bytes (a quote opened and never closed?)");
  }
}

}  // namespace
