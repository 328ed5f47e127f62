// --name-column and --region-column take a field's name (case ignored) as
// every GIS tool does, or its number as before: both find the same.

#include <gtest/gtest.h>

#include "tests/geofind/cli/ToolTestSupport.h"

namespace {

using tool_test::Geofind;
using tool_test::SourcePath;

TEST(ColumnByName, NameOrNumberFindsTheSame) {
  const std::string streets = SourcePath("data/osm-liechtenstein-2024/streets.gpkg");
  const std::string regions = SourcePath("data/osm-liechtenstein-2024/regions.gpkg");
  const std::vector<std::vector<std::string>> columns = {
      {},
      {"--name-column", "NAME", "--region-column", "NAME"},
      {"--name-column", "name", "--region-column", "Name"},
      {"--name-column", "1", "--region-column", "1"},
  };
  for (const auto& given : columns) {
    SCOPED_TRACE(given.empty() ? "defaults" : given[1]);
    std::vector<std::string> words = {"find", "--table", streets, "--regions", regions,
                                      "--region", "Schaan"};
    words.insert(words.end(), given.begin(), given.end());
    words.push_back("Landstrasse 13");
    const tool_test::Run run = Geofind(words);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.Json()["row"]["fields"]["NAME"], "Landstrasse");
    EXPECT_EQ(run.Json()["code"], 1);
  }
}

}  // namespace
