// The correction vocabulary: every kind has one name that reads back, its
// own words in a reason, and the documentation lists exactly these names.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "geofind/session/Correction.h"
#include "geofind/session/Reason.h"

namespace {

using geocoder::CorrectionKind;

TEST(CorrectionKind, NamesAreDistinctReadBackAndHaveTheirOwnWords) {
  std::set<std::string_view> names;
  for (const geocoder::CorrectionKindName& entry : geocoder::kCorrectionKindNames) {
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    EXPECT_EQ(geocoder::NameOf(entry.kind), entry.name);
    EXPECT_EQ(geocoder::CorrectionKindNamed(entry.name), entry.kind);
    // A kind told only by its name would mean its words are missing.
    const std::string words = geocoder::DescribeCorrection(entry.kind, "a", "b");
    EXPECT_EQ(words.find(std::string(entry.name) + ":"), std::string::npos) << words;
  }
  EXPECT_FALSE(geocoder::CorrectionKindNamed("number-layout").has_value());
  EXPECT_EQ(geocoder::CorrectionCell({CorrectionKind::kFallbackNumber, "12", "8"}),
            "fallback-number:12>8");
}

TEST(CorrectionKind, RegionCorrectionsAreTheRegionKinds) {
  for (const geocoder::CorrectionKindName& entry : geocoder::kCorrectionKindNames) {
    EXPECT_EQ(geocoder::CorrectsRegion(entry.kind), entry.name.rfind("region", 0) == 0)
        << entry.name;
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The tool's README lists the kinds after `{"kind","before","after"}`:,
// each in backquotes, up to the closing parenthesis.
TEST(CorrectionKind, TheDocumentedKindsAreTheTable) {
  const std::string readme = ReadFile(std::string(GEOFIND_SOURCE_DIR) + "/geofind/cli/README.md");
  const std::string opening = "`{\"kind\",\"before\",\"after\"}`:";
  const std::size_t at = readme.find(opening);
  ASSERT_NE(at, std::string::npos);
  const std::size_t end = readme.find(')', at);
  ASSERT_NE(end, std::string::npos);
  const std::string list = readme.substr(at + opening.size(), end - at - opening.size());
  std::vector<std::string> documented;
  const std::regex quoted("`([^`]+)`");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), quoted);
       it != std::sregex_iterator(); ++it) {
    documented.push_back((*it)[1]);
  }
  std::vector<std::string> table;
  for (const geocoder::CorrectionKindName& entry : geocoder::kCorrectionKindNames)
    table.emplace_back(entry.name);
  EXPECT_EQ(documented, table);
}

}  // namespace
