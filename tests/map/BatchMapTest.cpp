// The batch page: every point coloured by its outcome and a summary.
#include <gtest/gtest.h>

#include <string>

#include "mapview/BatchMap.h"
#include "tests/map/MapTestSupport.h"

namespace {

using namespace mapview;

// The cases pair the same locations with found true and false: 0 is exact when found, yet both 0
// and 20 give not found once found is false. Location therefore counts only after a successful
// find.
TEST(BatchMap, OutcomeOfEachResult) {
  const struct {
    bool found;
    int location;
    Outcome outcome;
  } kCases[] = {{true, 0, Outcome::kExact},      {true, 10, Outcome::kParityMiss},
                {true, 20, Outcome::kNearest},   {true, 30, Outcome::kNearest},
                {true, 40, Outcome::kNearest},   {false, 0, Outcome::kNotFound},
                {false, 20, Outcome::kNotFound}, {false, 50, Outcome::kNotFound}};
  for (const auto& c : kCases)
    EXPECT_EQ(ClassifyOutcome(c.found, c.location), c.outcome) << c.location;
}

int CountOf(const std::string& text, const std::string& piece) {
  int count = 0;
  // The search resumes one character after each hit, so overlapping pieces are counted too: "aa"
  // occurs twice in "aaa".
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++count;
  return count;
}

TEST(BatchMap, PointsByOutcomeOverTheStreetsWithASummary) {
  MAP_TEST_REQUIRE_XML();
  fixture::FixtureTable streets({{"MAIN STREET", fixture::Line{{0, 0}, {1000, 0}}, 1, 99, 2, 100}});
  MapCrs crs;
  BatchMap map(crs);
  map.SetBackground(map_test::ViewOf(streets));
  for (int i = 0; i < 30; ++i) map.Add(true, 0, RealPoint{i * 10.0, 10.0});
  for (int i = 0; i < 5; ++i) map.Add(true, 10, RealPoint{500.0, i * 1.0});
  map.Add(true, 30, RealPoint{900.0, -10.0});
  // A find that failed has no point to give, but it still counts as a row: 30 + 5 + 1 + 4 makes
  // the 40 below.
  for (int i = 0; i < 4; ++i) map.Add(false, 0, std::nullopt);
  EXPECT_EQ(map.rows(), 40u);

  // The title carries markup characters; the heading must read back unchanged after parsing, which
  // needs them escaped in the page.
  const std::string page = map.Page("addresses.csv <&>");
  map_test::XmlDoc doc(page);
  ASSERT_TRUE(doc.ok()) << doc.error();
  const struct {
    const char* outcome;
    int points;
    const char* rows;
  } kExpected[] = {{"exact", 30, "30"}, {"parity miss", 5, "5"}, {"nearest segment", 1, "1"}};
  for (const auto& e : kExpected) {
    const std::string d = doc.Value(std::string("//s:path[@data-outcome='") + e.outcome + "']/@d");
    // An outcome's points share one path, each beginning with its own M command, so counting M
    // counts the points drawn.
    EXPECT_EQ(CountOf(d, "M"), e.points) << e.outcome;
    EXPECT_EQ(doc.Value(std::string("//table[@id='summary']/tr[td='") + e.outcome + "']/td[3]"),
              e.rows);
  }
  EXPECT_EQ(doc.Count("//s:path[@data-outcome='not found']"), 0);
  // Rows without a point draw no path but stay in the summary: 4 of 40 rows is 10 %.
  EXPECT_EQ(doc.Value("//table[@id='summary']/tr[td='not found']/td[3]"), "4");
  EXPECT_EQ(doc.Value("//table[@id='summary']/tr[td='not found']/td[4]"), "10 %");
  EXPECT_EQ(doc.Count("//s:path[@id='streets']"), 1);
  EXPECT_EQ(doc.Value("//h1"), "addresses.csv <&>");
}

TEST(BatchMap, PageOfNothingStillParses) {
  MAP_TEST_REQUIRE_XML();
  // Braces make this an object; with parentheses around MapCrs() the line would declare a
  // function.
  BatchMap map{MapCrs()};
  map_test::XmlDoc doc(map.Page("empty.csv"));
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.Value("//table[@id='summary']/tr[last()]/th[3]"), "0");
}

}  // namespace
