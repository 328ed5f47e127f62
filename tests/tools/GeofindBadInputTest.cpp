// geofind on bad input: a one-line message on standard error that names the
// file, layer, column or line, the documented exit status, and no crash.
// A batch goes on past a bad row.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/tools/ToolTestSupport.h"

namespace {

using tool_test::Geofind;
using tool_test::SourcePath;
using tool_test::TestData;

const std::string kStreets = SourcePath("data/sample/streets.csv");

// One faulty command line and how it must fail. The arguments leave out the program name, so an
// empty list means geofind called with nothing at all.
struct BadCase {
  // Becomes part of the GoogleTest name, so it has to be unique in the table and made of letters,
  // digits and underscores only.
  const char* label;
  std::vector<std::string> arguments;
  int status;
  std::string messagePart;  // the message names this
};

// Has no state of its own; it only gives TEST_P its parameter type.
class BadInput : public ::testing::TestWithParam<BadCase> {};

// Checks the whole contract for one case: status, the part of the message that names the culprit,
// the program prefix, a single line, and silence on standard output.
TEST_P(BadInput, OneLineMessageAndStatus) {
  const BadCase& c = GetParam();
  const tool_test::Run run = Geofind(c.arguments);
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_NE(run.err.find(c.messagePart), std::string::npos) << run.err;
  // Searching backwards from position 0 can only match at 0, so this tests for a prefix without
  // scanning the rest of the message.
  EXPECT_EQ(run.err.rfind("geofind: ", 0), 0u) << run.err;
  // One line: a single line end, at the end.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  // A script reading standard output must not mistake an error for a result.
  EXPECT_TRUE(run.out.empty()) << run.out;
}

// Each row has its own fault, and all of them expect status 2. Some faults are well-formed
// arguments that only a later check can refuse: "nan" is a readable floating-point number, and an
// inset of 60 is a number beyond the limit of 50. The offset of 3000 in unit 8 is reported as
// 3000000 m, so the message shows the converted distance and not the typed number. The search text
// of 300 characters exceeds the limit of 255. The lambda at the end names each test by its label.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    ::testing::Values(
        BadCase{"missing_file",
                {"find", "--table", "/no/such/streets.gpkg", "x"},
                2,
                "/no/such/streets.gpkg"},
        BadCase{"unknown_layer",
                {"find", "--table", TestData("town.gpkg"), "--layer", "roads", "x"},
                2,
                "roads"},
        BadCase{"name_column_out_of_range",
                {"find", "--table", kStreets, "--name-column", "9", "x"},
                2,
                "name column 9"},
        BadCase{"name_column_geometry",
                {"find", "--table", kStreets, "--name-column", "0", "x"},
                2,
                "name column 0"},
        BadCase{"region_column_out_of_range",
                {"find", "--table", kStreets, "--regions", SourcePath("data/sample/districts.csv"),
                 "--region-column", "4", "x"},
                2,
                "region column 4"},
        BadCase{"table_without_geometry",
                {"find", "--table", SourcePath("tests/tools/data/no_geometry.csv"), "x"},
                2,
                "no_geometry.csv"},
        BadCase{"unknown_field",
                {"find", "--table", kStreets, "--fields", "NAME,COLOUR", "x"},
                2,
                "COLOUR"},
        BadCase{"bad_rename",
                {"find", "--table", kStreets, "--rename", "NAME", "x"},
                2,
                "--rename NAME"},
        BadCase{"bad_crs",
                {"find", "--table", kStreets, "--crs", "EPSG:999999", "x"},
                2,
                "EPSG:999999"},
        BadCase{"missing_dictionary",
                {"find", "--table", kStreets, "--dictionary", "/no/such.dict", "x"},
                2,
                "/no/such.dict"},
        BadCase{"dictionary_is_a_folder",
                {"normalize", "--dictionary", SourcePath("data"), "Main Street"},
                2,
                "dictionary cannot be read"},
        BadCase{"overlong_search_text",
                {"find", "--table", kStreets, std::string(300, 'x')},
                2,
                "longer than 255"},
        BadCase{"offset_not_finite",
                {"find", "--table", kStreets, "--offset", "nan", "x"},
                2,
                "--offset"},
        BadCase{"inset_over_half",
                {"find", "--table", kStreets, "--inset", "60", "x"},
                2,
                "--inset must lie between 0 and 50"},
        BadCase{"negative_candidate_count",
                {"find", "--table", kStreets, "--candidate-count", "-3", "x"},
                2,
                "--candidate-count must be 0 or more"},
        BadCase{"offset_beyond_coordinates",
                {"find", "--table", kStreets, "--offset", "3000", "--offset-units", "8", "x"},
                2,
                "--offset of 3000000 m"},
        BadCase{"unknown_unit",
                {"find", "--table", kStreets, "--offset-units", "99", "x"},
                2,
                "unit code 99"},
        BadCase{"unknown_option", {"find", "--table", kStreets, "--colour", "x"}, 2, "--colour"},
        BadCase{"no_command", {}, 2, "subcommand"},
        BadCase{"missing_input",
                {"batch", "--table", kStreets, "--input", "/no/in.csv", "--text-column", "a"},
                2,
                "/no/in.csv"},
        BadCase{"missing_text_column",
                {"batch", "--table", kStreets, "--input", TestData("addresses.csv"),
                 "--text-column", "street"},
                2,
                "street"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return info.param.label; });

// The status alone would not show whether the file had already been emptied, so the test reads it
// back and compares it with what was written.
TEST(BadInputBatch, OutputOverTheInputIsRefused) {
  const std::string input = tool_test::ScratchFolder() + "/in.csv";
  const std::string rows = "id,address\n1,12 Main Street\n";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before geofind opens it.
  std::ofstream(input) << rows;
  const tool_test::Run run = Geofind({"batch", "--table", kStreets, "--input", input,
                                      "--text-column", "address", "--output", input});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--output is the input file"), std::string::npos) << run.err;
  std::ifstream kept(input);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), rows);
}

// Two bad rows lie between two good ones. Bad rows turn the exit status into 1 but do not stop the
// run, and the summary still counts all four rows. Two worker threads are used, so reporting and
// output are tested with rows handled in parallel.
TEST(BadInputBatch, GoesOnPastMalformedRows) {
  const tool_test::Run run =
      Geofind({"batch", "--table", kStreets, "--input", TestData("addresses_with_bad_rows.csv"),
               "--text-column", "address", "--threads", "2"});
  EXPECT_EQ(run.status, 1) << run.err;  // rows were bad
  EXPECT_NE(run.err.find("addresses_with_bad_rows.csv: line 3: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("addresses_with_bad_rows.csv: line 4: search text is longer"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("4 rows, 2 found"), std::string::npos) << run.err;
  // Every input row is in the output, the good ones found after the bad.
  EXPECT_NE(run.out.find("1,12 Main Street,true,1,"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("4,150 Oak Avenue,true,1,"), std::string::npos) << run.out;
  // The bad row keeps its place in the columns: its text with the extra comma is quoted as one
  // field, followed by false and empty results.
  EXPECT_NE(run.out.find("2,\"12 Main Street,extra\",false,,"), std::string::npos) << run.out;
}

// The second argument is what the session reads on standard input: a good request, broken JSON, a
// blank line and another good request. The last answer shows that the session went on after the
// error.
TEST(BadInputServe, MalformedLinesDoNotEndTheSession) {
  const tool_test::Run run = Geofind({"serve", "--table", kStreets},
                                     "{\"op\":\"find\",\"text\":\"12 Main Street\"}\n"
                                     "{oops\n"
                                     "\n"
                                     "{\"op\":\"find\",\"text\":\"150 Oak Avenue\"}\n");
  // A malformed request is answered within the session and does not change the exit status,
  // whereas a bad row makes batch return 1.
  EXPECT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::vector<nlohmann::json> answers;
  // Each output line has to be a complete JSON document, since parse throws on anything else and
  // so fails the test.
  for (std::string line; std::getline(lines, line);) answers.push_back(nlohmann::json::parse(line));
  // An ASSERT, because the lines below index the answers and must not run with fewer than three.
  ASSERT_EQ(answers.size(), 3u) << run.out;  // the blank line asks nothing
  EXPECT_EQ(answers[0]["found"], true);
  EXPECT_EQ(answers[1]["ok"], false);
  EXPECT_EQ(answers[2]["found"], true);
}

}  // namespace
