// The one CSV record reader, in both dialects: where they agree and where
// they differ on purpose (line ends, blank lines, text after a closing
// quote), with the line each record starts on.
#include "memhost/CsvRecords.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Fields = std::vector<std::string>;

// The defaults let an expected record without a problem list only its fields and line.
struct Record {
  Fields fields;
  uint64_t line;
  CsvProblem problem = CsvProblem::kNone;
  std::size_t problemField = 0;
};

struct Case {
  const char* name;
  CsvDialect dialect;
  std::string text;
  std::vector<Record> records;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case;
// without it a failing case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::vector<Record> ReadAll(const std::string& text, const CsvDialect& dialect) {
  CsvText csv(text, dialect);
  std::vector<Record> records;
  Fields fields;
  while (csv.Next(&fields)) {
    // The line and the problem belong to the record just read, so they are copied before the next
    // call to Next.
    records.push_back({fields, csv.line(), csv.problem(), csv.problemField()});
  }
  return records;
}

constexpr CsvDialect kDefault{};
constexpr CsvDialect kSemicolon{';'};

class CsvRecordsRead : public ::testing::TestWithParam<Case> {};

TEST_P(CsvRecordsRead, FieldsLinesAndProblems) {
  const Case& c = GetParam();
  const std::vector<Record> records = ReadAll(c.text, c.dialect);
  // Fatal, since the loop indexes both lists by the same i.
  ASSERT_EQ(records.size(), c.records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE("record " + std::to_string(i));
    EXPECT_EQ(records[i].fields, c.records[i].fields);
    EXPECT_EQ(records[i].line, c.records[i].line);
    EXPECT_EQ(records[i].problem, c.records[i].problem);
    EXPECT_EQ(records[i].problemField, c.records[i].problemField);
  }
}

// An unclosed quote takes the rest of the text, delimiters and line ends included, into its field.
// In tables, text after a closing quote ends the record at that field: x,"a"b,c gives x and a with
// problemField 2, counted from 1, and reading goes on at the next line.
INSTANTIATE_TEST_SUITE_P(
    Dialects, CsvRecordsRead,
    ::testing::Values(
        Case{"QuotesAndDoubledQuotes", kDefault, "a,\"b,\"\"c\"\"\"\n\"\",d\n",
             {{{"a", "b,\"c\""}, 1}, {{"", "d"}, 2}}},
        Case{"QuotedLineEndsKeptAsWritten", kDefault, "\"x\r\ny\",z\r\nw\n",
             {{{"x\r\ny", "z"}, 1}, {{"w"}, 3}}},
        Case{"QuotedLineEndsReadAsLineFeedsInTables", kTableDialect, "\"x\r\ny\",z\r\nw\n",
             {{{"x\ny", "z"}, 1}, {{"w"}, 3}}},
        Case{"LoneCarriageReturnIsText", kDefault, "a\rb,c\r\n", {{{"a\rb", "c"}, 1}}},
        Case{"LoneCarriageReturnEndsATableLine", kTableDialect, "a\rb,c\r\n",
             {{{"a"}, 1}, {{"b", "c"}, 2}}},
        Case{"BlankLinesAreRecords", kDefault, "a\n\nb\n", {{{"a"}, 1}, {{""}, 2}, {{"b"}, 3}}},
        Case{"BlankLinesSkippedInTables", kTableDialect, "a\n\r\n\nb\n",
             {{{"a"}, 1}, {{"b"}, 4}}},
        Case{"Delimiter", kSemicolon, "a;\"b;c\",d\n", {{{"a", "b;c,d"}, 1}}},
        Case{"ByteOrderMarkSkipped", kDefault, "\xEF\xBB\xBF\"a\",b", {{{"a", "b"}, 1}}},
        Case{"QuoteNotClosed", kDefault, "a\n\"b\nc,d\n",
             {{{"a"}, 1}, {{"b\nc,d\n"}, 2, CsvProblem::kQuoteNotClosed}}},
        Case{"QuoteNotClosedInATable", kTableDialect, "a\n\"b\nc\n",
             {{{"a"}, 1}, {{"b\nc\n"}, 2, CsvProblem::kQuoteNotClosed}}},
        Case{"TextAfterAClosingQuoteTakenAsItStands", kDefault, "\"a\"b,c\nd\n",
             {{{"ab", "c"}, 1}, {{"d"}, 2}}},
        Case{"TextAfterAClosingQuoteIsATableProblem", kTableDialect, "x,\"a\"b,c\nd\n",
             {{{"x", "a"}, 1, CsvProblem::kTextAfterClosingQuote, 2}, {{"d"}, 2}}},
        Case{"QuoteInsideAnUnquotedField", kTableDialect, "a\"b,c\n", {{{"a\"b", "c"}, 1}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Input in blocks: the end of a record is found wherever a block ends, a
// doubled quote or a quoted line end falling across two.
TEST(CsvRecordEnds, FindsTheEndAcrossBlocks) {
  const std::string text = "a,\"x\"\"\ny\",b\nnext\n";
  const std::size_t end = text.find("next");
  // Tries each split, from an empty first block to one holding the whole record. A cut at 5 falls
  // between the doubled quotes, where the first block cannot yet tell a closing quote from a
  // doubled one.
  for (std::size_t cut = 0; cut <= end; ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    CsvRecordEnds ends;
    ends.Start(',');
    uint64_t lines = 0;
    const char* p = ends.Scan(text.data(), text.data() + cut, &lines);
    // The second scan goes on from where the first stopped and relies on the state kept in ends.
    // It is skipped once the record has ended, or it would run into the next one.
    if (!ends.ended()) p = ends.Scan(p, text.data() + text.size(), &lines);
    EXPECT_TRUE(ends.ended());
    EXPECT_EQ(static_cast<std::size_t>(p - text.data()), end);
    // One line end inside the quotes and one that closes the record, added up over both scans.
    EXPECT_EQ(lines, 2u);
  }
  CsvRecordEnds open;
  open.Start(',');
  uint64_t lines = 0;
  const std::string unclosed = "a,\"b\nc\n";
  open.Scan(unclosed.data(), unclosed.data() + unclosed.size(), &lines);
  EXPECT_FALSE(open.ended());
  // Both line ends are inside the quotes, so neither ends the record; inQuotes tells this from a
  // record that merely lacks its line end.
  EXPECT_TRUE(open.inQuotes());
}

}  // namespace
