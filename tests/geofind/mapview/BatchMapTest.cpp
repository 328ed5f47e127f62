// The batch page: every point coloured by its outcome and a summary.
#include <gtest/gtest.h>

#include <string>

#include "geofind/mapview/BatchMap.h"
#include "tests/geofind/mapview/MapTestSupport.h"

namespace {

using namespace mapview;

// The code is the sum of the three results, negative when nothing was found: a found row with 6, 0
// and 500 gets 506, a missed one with 3, 0 and 0 gets -3.
BatchRow Row(bool found, int name, int location, int region) {
  BatchRow row;
  row.found = found;
  row.nameResult = name;
  row.locationResult = location;
  row.regionResult = region;
  row.code = (found ? 1 : -1) * (name + location + region);
  return row;
}

// The cases that combine results fix the order of precedence: a row not found stays so whatever
// its parts say, a fallback location outranks an ambiguous region (2, 20, 500), and an ambiguous
// region outranks a close name (6, 0, 500). Location 10 counts as a fallback only when there are
// address columns.
TEST(BatchMap, TheWeakestPartOfAResultNamesItsOutcome) {
  const struct {
    BatchRow row;
    bool addressColumns;
    Outcome outcome;
  } kCases[] = {
      {Row(true, 1, 0, 0), true, Outcome::kExact},
      {Row(true, 2, 0, 0), true, Outcome::kNormalised},
      {Row(true, 6, 0, 0), true, Outcome::kCloseMatch},
      {Row(true, 1, 0, 100), true, Outcome::kOutsideRegion},
      {Row(true, 1, 0, 300), true, Outcome::kOutsideRegion},
      {Row(true, 1, 0, 500), true, Outcome::kAmbiguousTaken},
      {Row(true, 6, 0, 500), true, Outcome::kAmbiguousTaken},
      {Row(true, 1, 10, 0), true, Outcome::kFallback},
      {Row(true, 1, 10, 0), false, Outcome::kExact},  // a place on its own object
      {Row(true, 2, 20, 500), true, Outcome::kFallback},
      {Row(true, 1, 30, 0), true, Outcome::kFallback},
      {Row(true, 1, 40, 0), true, Outcome::kFallback},
      {Row(false, 1, 0, 200), true, Outcome::kNotFound},
      {Row(false, 3, 0, 0), true, Outcome::kNotFound},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ClassifyOutcome(c.row, c.addressColumns), c.outcome) << c.row.code;
  }
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int CountOf(const std::string& text, const std::string& piece) {
  int count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++count;
  return count;
}

TEST(BatchMap, PointsByOutcomeWithTooltipsAndACountedLegend) {
  MAP_TEST_REQUIRE_XML();
  fixture::FixtureTable streets({{"MAIN STREET", fixture::Line{{0, 0}, {1000, 0}}, 1, 99, 2, 100}});
  MapCrs crs;
  BatchMap map(crs);
  map.SetBackground(map_test::ViewOf(streets));
  uint64_t line = 2;
  // The row is taken by value, so the line, text and reason set here don't touch the caller's
  // copy. The line must be set before the two texts built from it.
  auto add = [&](BatchRow row, std::optional<RealPoint> at) {
    row.point = at;
    row.line = line++;
    row.text = "row " + std::to_string(row.line) + " <&>";
    row.reason = "because " + std::to_string(row.line);
    map.Add(row);
  };
  for (int i = 0; i < 30; ++i) add(Row(true, 1, 0, 0), RealPoint{i * 10.0, 10.0});
  for (int i = 0; i < 5; ++i) add(Row(true, 1, 10, 0), RealPoint{500.0, i * 1.0});
  BatchRow close = Row(true, 6, 0, 0);
  close.precision = "interpolated";
  add(close, RealPoint{900.0, -10.0});
  // These rows have no point: they count in the summary but can't be drawn.
  for (int i = 0; i < 4; ++i) add(Row(false, 3, 0, 0), std::nullopt);
  EXPECT_EQ(map.rows(), 40u);

  const std::string page = map.Page("addresses.csv <&>");
  map_test::XmlDoc doc(page);
  ASSERT_TRUE(doc.ok()) << doc.error();
  const struct {
    const char* outcome;
    int points;
    const char* rows;
  } kExpected[] = {{"exact", 30, "30"}, {"fallback", 5, "5"}, {"close match", 1, "1"},
                   {"normalised", 0, "0"}, {"ambiguous but taken", 0, "0"}};
  // An outcome without rows has no points on the map but still keeps its summary row, with a count
  // of 0.
  for (const auto& e : kExpected) {
    EXPECT_EQ(doc.Count(std::string("//s:g[@data-outcome='") + e.outcome + "']/s:path"), e.points)
        << e.outcome;
    EXPECT_EQ(doc.Value(std::string("//table[@id='summary']/tr[td='") + e.outcome + "']/td[3]"),
              e.rows);
  }
  // Each point tells its line, text, code and reason, and its precision when it has one.
  EXPECT_EQ(doc.Value("//s:g[@data-outcome='close match']/s:path/s:title"),
            "line 37: row 37 <&>\ncode 6 (close match): because 37\nprecision: interpolated");
  // The first fallback row has name 1 and location 10, hence code 11. It has no precision, so the
  // tooltip ends after the reason.
  EXPECT_EQ(doc.Value("//s:g[@data-outcome='fallback']/s:path[1]/s:title"),
            "line 32: row 32 <&>\ncode 11 (fallback): because 32");
  EXPECT_EQ(doc.Count("//s:g[@data-outcome='not found']"), 0);
  EXPECT_EQ(doc.Value("//table[@id='summary']/tr[td='not found']/td[3]"), "4");
  // Four of the 40 rows are 10 percent.
  EXPECT_EQ(doc.Value("//table[@id='summary']/tr[td='not found']/td[4]"), "10 %");
  // The rows not found are listed with their reasons.
  EXPECT_EQ(doc.Count("//table[@id='not-found']/tr"), 5);
  EXPECT_EQ(doc.Value("//table[@id='not-found']/tr[2]/td[3]"), "because 38");
  EXPECT_EQ(doc.Count("//s:path[@id='streets']"), 1);
  // The parser undoes the escaping, so getting the title back unchanged shows it was escaped
  // exactly once.
  EXPECT_EQ(doc.Value("//h1"), "addresses.csv <&>");
  EXPECT_EQ(CountOf(page, "<title>"), 37);  // the page's own and 36 points'
}

TEST(BatchMap, PageOfNothingStillParses) {
  MAP_TEST_REQUIRE_XML();
  // The braces matter: with parentheses around MapCrs() this line would declare a function instead
  // of a map.
  BatchMap map{MapCrs()};
  map_test::XmlDoc doc(map.Page("empty.csv"));
  ASSERT_TRUE(doc.ok()) << doc.error();
  // The closing row is made of heading cells, so the total is read from th and not td.
  EXPECT_EQ(doc.Value("//table[@id='summary']/tr[last()]/th[3]"), "0");
}

}  // namespace
