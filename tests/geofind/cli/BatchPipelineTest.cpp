// The batch pipeline: rows come out in input order with their results,
// whatever the number of threads, and bad rows are kept and reported.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>

#include "tests/geofind/cli/ToolTestSupport.h"
#include "geofind/cli/BatchPipeline.h"
#include "geofind/cli/BatchProgress.h"

namespace {

using tool_test::SourcePath;

struct Output {
  std::string csv, messages;
  geofind::BatchSummary summary;
  std::vector<uint64_t> lines;  // as onRow saw them
};

class BatchPipeline : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    geocoder::Sources sources;
    sources.table = SourcePath("data/sample/streets.csv");
    sources.regions = SourcePath("data/sample/districts.csv");
    locator_ = new geocoder::Locator(sources);
  }
  static void TearDownTestSuite() {
    delete locator_;
    locator_ = nullptr;
  }

  static Output Run(const std::string& input, unsigned threads, std::size_t chunkRows,
                    geocoder::Locator* locator = nullptr) {
    std::istringstream in(input);
    geofind::CsvReader reader(in);
    geofind::CsvRecord header;
    EXPECT_TRUE(reader.Next(&header));
    geofind::BatchConfig config;
    config.textColumn = 1;
    config.regionColumn = 2;
    config.threads = threads;
    config.chunkRows = chunkRows;
    config.inputName = "in.csv";
    Output output;
    config.onRow = [&output](const geofind::BatchRowResult& row) {
      output.lines.push_back(row.line);
    };
    std::ostringstream out, messages;
    output.summary = geofind::RunBatch(locator != nullptr ? *locator : *locator_, header.fields,
                                       reader, out, messages, config);
    output.csv = out.str();
    output.messages = messages.str();
    return output;
  }

  static geocoder::Locator* locator_;
};

geocoder::Locator* BatchPipeline::locator_ = nullptr;

// Many rows over few chunks per thread, so that threads finish out of order.
std::string ManyRows(int count) {
  const char* texts[] = {"12 Main Street",  "150 Oak Avenue", "Mian Street",
                         "7 Church Street", "Town Hall",      "Main Street && 3rd Street"};
  const char* regions[] = {"North", "", "South", "Harbour"};
  std::string input = "id,text,region\n";
  for (int i = 0; i < count; ++i) {
    input += std::to_string(i) + "," + texts[i % 6] + "," + regions[i % 4] + "\n";
  }
  return input;
}

TEST_F(BatchPipeline, ThreadsKeepInputOrderAndResults) {
  const std::string input = ManyRows(3000);
  const Output one = Run(input, 1, 64);
  const Output many = Run(input, 6, 7);
  EXPECT_EQ(one.csv, many.csv);
  EXPECT_EQ(many.summary.rows, 3000u);
  EXPECT_EQ(many.summary.found, one.summary.found);
  EXPECT_GT(many.summary.found, 0u);
  EXPECT_LT(many.summary.found, 3000u);
  ASSERT_EQ(many.lines.size(), 3000u);
  for (std::size_t i = 0; i < many.lines.size(); ++i) ASSERT_EQ(many.lines[i], i + 2);

  std::istringstream csv(many.csv);
  std::string line;
  std::getline(csv, line);
  EXPECT_EQ(line,
            "id,text,region,found,code,nameResult,locationResult,regionResult,x,y,lon,lat,fid,"
            "name,street,number,place,postcode,unit,corrections,guess,precision,reason");
  std::getline(csv, line);
  EXPECT_EQ(line.rfind("0,12 Main Street,North,true,1,1,0,0,", 0), 0u) << line;
  // No CRS: no lon, lat; then what the front end read.
  EXPECT_NE(line.find(",,1,Main Street,Main Street,12,North,,,,false,interpolated,\"found \"\"Main Street\"\""),
            std::string::npos)
      << line;
  std::getline(csv, line);
  std::getline(csv, line);
  EXPECT_EQ(line.rfind("2,Mian Street,South,false,-3,3,0,0,,,,,,,Mian Street,,South,,,,false,,"
                       "\"street not found",
                       0),
            0u)
      << line;
}

// A street text without a number, with address-by-region on, is placed
// by the number 0, not by the number of whatever row its thread searched
// before: the output is the same on one thread and on many, however the
// rows fall into chunks.
TEST_F(BatchPipeline, AnswersDoNotDependOnTheRowBefore) {
  geocoder::Sources sources;
  sources.table = SourcePath("data/sample/streets.csv");
  sources.regions = SourcePath("data/sample/districts.csv");
  geocoder::Settings settings;
  settings.addressByRegion = true;
  geocoder::Locator locator(sources, settings);
  const char* texts[] = {"1250 Main Street", "Church Street", "250 Main Street",
                         "Main Street",      "7 Church Street", "Oak Avenue",
                         "Town Hall",        "399 Main Street", "Church Street"};
  const char* regions[] = {"North", "South", "Harbour", ""};
  std::string input = "id,text,region\n";
  for (int i = 0; i < 2000; ++i) {
    input += std::to_string(i) + "," + texts[(i * 7 + i / 9) % 9] + "," + regions[i % 4] + "\n";
  }
  const Output one = Run(input, 1, 1000, &locator);
  for (const auto& [threads, chunk] : {std::pair<unsigned, std::size_t>{5, 1}, {3, 2}, {8, 13}}) {
    SCOPED_TRACE(threads);
    EXPECT_EQ(Run(input, threads, chunk, &locator).csv, one.csv);
  }
}

TEST_F(BatchPipeline, BadRowsAreReportedKeptAndPassed) {
  const std::string input =
      "id,text,region\n"
      "1,12 Main Street,North\n"
      "2,short\n"
      "3,12 Main Street,North,surplus,more\n"
      "4," +
      std::string(300, 'x') +
      ",North\n"
      "5,12 Main Street,North\n";
  const Output output = Run(input, 3, 1);
  EXPECT_EQ(output.summary.rows, 5u);
  EXPECT_EQ(output.summary.bad, 2u);
  EXPECT_EQ(output.summary.padded, 1u);
  EXPECT_EQ(output.summary.found, 2u);
  EXPECT_EQ(output.messages.find("line 3"), std::string::npos) << output.messages;
  EXPECT_NE(output.messages.find("in.csv: line 4: 5 fields"), std::string::npos);
  EXPECT_NE(output.messages.find("in.csv: line 5: search text is longer than 255"),
            std::string::npos);
  std::istringstream csv(output.csv);
  std::vector<std::string> lines;
  for (std::string line; std::getline(csv, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 6u);
  // A short row is searched with an empty region text.
  EXPECT_EQ(lines[2].rfind("2,short,,false,-3,3,0,0,", 0), 0u) << lines[2];
  // The surplus goes into the last input column, quoted, so nothing is lost.
  EXPECT_EQ(lines[3],
            "3,12 Main Street,\"North,surplus,more\",false,,,,,,,,,,,,,,,,,,,"
            "not searched: 5 fields where the header has 3");
  EXPECT_EQ(lines[5].rfind("5,12 Main Street,North,true,", 0), 0u);
}

// Blank lines are no rows, CRLF and quoted line ends keep the line numbers,
// and a quote left open runs to the end as one bad row; however the input
// is cut into chunks and threads.
TEST_F(BatchPipeline, BlankLinesQuotedLinesAndAnOpenQuote) {
  const std::string input =
      "id,text,region\r\n"
      "1,12 Main Street,North\r\n"
      "\r\n"
      "\n"
      "2,\"12 Main\nStreet\",North\n"
      "3,12 Main Street,North\n"
      "4,\"open,North\n5,x,y\n";
  const Output first = Run(input, 1, 1024);
  EXPECT_EQ(first.lines, (std::vector<uint64_t>{2, 5, 7, 8}));
  EXPECT_EQ(first.summary.rows, 4u);
  EXPECT_EQ(first.summary.bad, 1u);
  EXPECT_EQ(first.messages,
            "geofind: in.csv: line 8: quote opened on line 8 is not closed before the end of "
            "the input\n");
  const std::string last =
      "4,\"open,North\n5,x,y\n\",,false,,,,,,,,,,,,,,,,,,,not searched: quote opened on line 8 is "
      "not closed before the end of the input\n";
  ASSERT_GE(first.csv.size(), last.size());
  EXPECT_EQ(first.csv.substr(first.csv.size() - last.size()), last);
  for (const auto& [threads, chunkRows] : {std::pair{3u, 1u}, std::pair{4u, 2u}}) {
    const Output other = Run(input, threads, chunkRows);
    EXPECT_EQ(other.csv, first.csv);
    EXPECT_EQ(other.messages, first.messages);
    EXPECT_EQ(other.lines, first.lines);
  }
}

}  // namespace

namespace {

TEST(BatchProgress, RowsAndRateWithOrWithoutATotal) {
  const struct {
    uint64_t rows, bytes, total;
    double seconds;
    bool done;
    const char* line;
  } cases[] = {
      // A quarter of 30 columns: 7 filled.
      {500, 250, 1000, 2.0, false, "\r[#######.......................]  25%  500 rows  250 rows/s"},
      {900, 1000, 1000, 3.0, true, "\r[##############################] 100%  900 rows  300 rows/s\n"},
      // Standard input: no size, so no share and no bar.
      {1200, 4096, 0, 4.0, false, "\r1200 rows  300 rows/s"},
      {0, 0, 0, 0.0, true, "\r0 rows  0 rows/s\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(geofind::ProgressLine(c.rows, c.bytes, c.total, c.seconds, c.done), c.line);
  }
}

}  // namespace

namespace {

// The progress counts the input bytes of the rows written, not those the
// reader has read ahead: with rows of one length, the bytes reported are
// the header's plus the rows' exactly, at every report.
TEST_F(BatchPipeline, ProgressCountsTheRowsWrittenNotTheReadAhead) {
  const std::string header = "id,text,region\n";
  std::string input = header;
  const int rows = 200000;
  for (int i = 0; i < rows; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%06d,12 Main Street,North\n", i);
    input += line;
  }
  const std::size_t lineBytes = std::strlen("000000,12 Main Street,North\n");
  std::istringstream in(input);
  geofind::CsvReader reader(in);
  geofind::CsvRecord headerRecord;
  ASSERT_TRUE(reader.Next(&headerRecord));
  geofind::BatchConfig config;
  config.textColumn = 1;
  config.regionColumn = 2;
  config.threads = 1;
  config.chunkRows = 256;
  config.withReasons = false;
  std::vector<std::pair<uint64_t, uint64_t>> reports;  // rows, bytes
  bool doneSeen = false;
  config.onProgress = [&](uint64_t rowsDone, uint64_t bytes, bool done) {
    if (done) {
      doneSeen = true;
      EXPECT_EQ(bytes, input.size());
      return;
    }
    reports.emplace_back(rowsDone, bytes);
  };
  std::ostringstream out, messages;
  geofind::RunBatch(*locator_, headerRecord.fields, reader, out, messages, config);
  EXPECT_TRUE(doneSeen);
  for (const auto& [rowsDone, bytes] : reports) {
    EXPECT_EQ(bytes, header.size() + rowsDone * lineBytes) << rowsDone << " rows";
  }
}

}  // namespace
