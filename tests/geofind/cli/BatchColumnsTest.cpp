// The batch columns come from one list: the header geofind batch writes,
// the fields of every row (found, not found, bad), and the tool's README
// name the same columns in the same order.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "geofind/cli/CsvRecordParser.h"
#include "geofind/session/BatchColumns.h"
#include "tests/geofind/cli/ToolTestSupport.h"

namespace {

// Checks that the header and rows geofind batch writes, and the columns its README names, agree
// with the table kBatchColumns. TableNames turns that table into the expected list, leaving out
// the source column when no address points are given. The tests run the tool on sample files and
// compare its output with that list, parsed into fields or as raw text. The resume test first
// makes a whole output, then rebuilds partial files from its lines.
std::vector<std::string> TableNames(bool withSource) {
  std::vector<std::string> names;
  for (const geocoder::BatchColumnName& entry : geocoder::kBatchColumns) {
    if (entry.column != geocoder::BatchColumn::kSource || withSource)
      names.emplace_back(entry.name);
  }
  return names;
}

// Lines are split before they are parsed, so this only suits output whose quoted fields hold no
// line breaks. The newline that getline drops is put back for the parser.
std::vector<std::vector<std::string>> Records(const std::string& csv) {
  std::vector<std::vector<std::string>> records;
  std::istringstream lines(csv);
  std::string line;
  uint64_t number = 0;
  while (std::getline(lines, line)) {
    geofind::CsvRecord record;
    geofind::ParseCsvRecord(line + "\n", ++number, &record);
    records.push_back(record.fields);
  }
  return records;
}

TEST(BatchColumns, HeaderAndEveryRowFollowTheTable) {
  const std::string input = tool_test::TestData("addresses_with_bad_rows.csv");
  const struct {
    const char* what;
    std::vector<std::string> extra;
    bool withSource;
  } kCases[] = {
      {"streets only", {}, false},
      {"with address points",
       {"--addresses", tool_test::SourcePath("tests/geofind/session/reverse/data/addresses.csv")},
       true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> arguments = {"batch", "--table",
                                          tool_test::SourcePath("data/sample/streets.csv"),
                                          "--input", input, "--text-column", "address"};
    arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
    const tool_test::Run run = tool_test::Geofind(arguments);
    // Status 1 reports the bad rows, yet the output still has a record for each of them, which the
    // checks below rely on.
    EXPECT_EQ(run.status, 1) << run.err;  // the input has bad rows
    const std::vector<std::vector<std::string>> records = Records(run.out);
    ASSERT_GE(records.size(), 4u);
    // The input's own columns come first and the batch columns follow, so index 2 is the first
    // batch column, which holds true for a found address.
    std::vector<std::string> expected = {"id", "address"};
    for (const std::string& name : TableNames(c.withSource)) expected.push_back(name);
    EXPECT_EQ(records[0], expected);
    bool found = false, bad = false;
    for (std::size_t i = 1; i < records.size(); ++i) {
      EXPECT_EQ(records[i].size(), expected.size()) << "row " << i;
      // The size check above does not stop the test, so a short row is skipped before index 2 is
      // read.
      if (records[i].size() < 3) continue;
      found = found || records[i][2] == "true";
      // Only the start of the last field is compared, as the reason follows it.
      bad = bad || records[i].back().rfind("not searched", 0) == 0;
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(bad);
  }
}

// The README's batch section names the columns in backquotes between
// "Writes a CSV" and "`found` is".
TEST(BatchColumns, TheDocumentedColumnsAreTheTable) {
  std::ifstream in(tool_test::SourcePath("geofind/cli/README.md"), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string readme = text.str();
  const std::size_t at = readme.find("Writes a CSV");
  ASSERT_NE(at, std::string::npos);
  const std::size_t end = readme.find("`found` is", at);
  ASSERT_NE(end, std::string::npos);
  const std::string section = readme.substr(at, end - at);
  std::vector<std::string> documented;
  // Matches only backquoted words made of letters alone, so an option such as `--input` is not
  // taken for a column. A column name with a digit or an underscore would be missed as well.
  const std::regex column("`([A-Za-z]+)`");
  for (auto it = std::sregex_iterator(section.begin(), section.end(), column);
       it != std::sregex_iterator(); ++it) {
    documented.push_back((*it)[1]);
  }
  // The documented list must include the source column, and order and repetitions count too.
  EXPECT_EQ(documented, TableNames(true));
}

// --resume reads a partial file's whole rows whatever batch columns the
// table gives (with address points, one more than without): its rows are
// kept and its last ones checked against these tables, so a row written
// otherwise is refused rather than quietly found again.
TEST(BatchColumns, ResumeReadsThePartialRowsWithAddressPoints) {
  const std::string folder = tool_test::ScratchFolder();
  // Ends with --output, so each run must append its path next.
  const std::vector<std::string> arguments = {
      "batch", "--table", tool_test::SourcePath("data/sample/streets.csv"), "--addresses",
      tool_test::SourcePath("tests/geofind/session/reverse/data/addresses.csv"), "--input",
      tool_test::TestData("addresses.csv"), "--text-column", "address", "--output"};
  std::vector<std::string> whole = arguments;
  whole.push_back(folder + "/whole.csv");
  ASSERT_EQ(tool_test::Geofind(whole).status, 0);
  std::ifstream in(folder + "/whole.csv", std::ios::binary);
  std::string all;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line + "\n");
    all += lines.back();
  }
  // The header and two rows go into the partial file, which leaves at least one row for the
  // resumed run to find.
  ASSERT_GE(lines.size(), 4u);
  // Finds where the last quoted field of the second row begins. Cutting there and adding another
  // reason gives a row that still reads as CSV but differs from what the search yields.
  const std::size_t quote = lines[2].rfind(",\"");
  ASSERT_NE(quote, std::string::npos);
  const struct {
    const char* what;
    std::string second;
    int status;
  } kCases[] = {{"as written", lines[2], 0},
                {"written otherwise", lines[2].substr(0, quote) + ",another reason\n", 2}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // The temporary stream is closed at the end of this statement, so the partial file is complete
    // before the tool starts. Opening it also truncates what an earlier case left.
    std::ofstream(folder + "/out.csv.partial", std::ios::binary) << lines[0] << lines[1]
                                                                 << c.second;
    std::vector<std::string> resume = arguments;
    resume.push_back(folder + "/out.csv");
    resume.push_back("--resume");
    const tool_test::Run run = tool_test::Geofind(resume);
    ASSERT_EQ(run.status, c.status) << run.err;
    if (c.status != 0) {
      EXPECT_NE(run.err.find("come out otherwise"), std::string::npos) << run.err;
      continue;
    }
    std::ifstream resumed(folder + "/out.csv", std::ios::binary);
    std::stringstream text;
    text << resumed.rdbuf();
    // Equality with the uninterrupted output shows that kept rows are neither repeated nor lost.
    EXPECT_EQ(text.str(), all);
  }
}

}  // namespace
