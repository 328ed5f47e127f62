// The ecosystem's conventions: --version everywhere, info suggesting a
// command that works, a Shapefile's missing or unreadable parts named.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/geofind/cli/ToolTestSupport.h"

namespace {

using tool_test::Geofind;

TEST(Conventions, VersionOnEveryCommand) {
  for (const char* command : {"", "info", "find", "batch", "serve", "normalize", "score", "map"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> words;
    if (*command != '\0') words.push_back(command);
    words.push_back("--version");
    const tool_test::Run run = Geofind(words);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("geofind ", 0), 0u) << run.out;
  }
}

// The words of a command line that quotes only with double quotes.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any || !word.empty()) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
    }
  }
  if (any || !word.empty()) words.push_back(word);
  return words;
}

// TIGER-like: house numbers as quoted text, ranges not after the name,
// longitudes and latitudes without a CRS.
TEST(Conventions, InfoSuggestsACommandThatRuns) {
  const std::string folder = tool_test::ScratchFolder();
  const std::string table = folder + "/edges.csv";
  std::ofstream(table)
      << "TLID,FULLNAME,LFROMHN,LTOHN,RFROMHN,RTOHN,WKT\n"
         "1,Main Street,\"2\",\"98\",\"1\",\"99\",\"LINESTRING (-110.9 46.5,-110.899 46.5)\"\n";
  const tool_test::Run info = Geofind({"info", table});
  ASSERT_EQ(info.status, 0) << info.err;
  const std::string marker = "search it with: ";
  const std::size_t at = info.out.find(marker);
  ASSERT_NE(at, std::string::npos) << info.out;
  const std::string line =
      info.out.substr(at + marker.size(), info.out.find('\n', at) - at - marker.size());
  EXPECT_NE(line.find("--fields FULLNAME,RFROMHN,RTOHN,LFROMHN,LTOHN"), std::string::npos) << line;
  EXPECT_NE(line.find("--integer-fields RFROMHN,RTOHN,LFROMHN,LTOHN"), std::string::npos) << line;
  EXPECT_NE(line.find("--crs EPSG:4326"), std::string::npos) << line;

  std::vector<std::string> words = Words(line);
  ASSERT_GE(words.size(), 3u);
  ASSERT_EQ(words[0], "geofind");
  words.erase(words.begin());
  const tool_test::Run find = Geofind(words);
  EXPECT_EQ(find.status, 0) << line << "\n" << find.err;
  EXPECT_EQ(find.Json()["code"], 1) << find.out;
  EXPECT_TRUE(find.Json()["lonlat"].is_array());
}

TEST(Conventions, ShapefilePartsAreNamed) {
  const std::string folder = tool_test::ScratchFolder();
  for (const char* extension : {".shp", ".shx", ".dbf", ".prj"}) {
    std::filesystem::copy_file(tool_test::TestData(std::string("town_lv95") + extension),
                               folder + "/town" + extension);
  }
  const std::string shp = folder + "/town.shp";
  // An unreadable .prj is named in a warning and the layer loads without a
  // CRS (no lon/lat); --strict refuses it; with --crs the layer loads.
  std::ofstream(folder + "/town.prj", std::ios::trunc) << "not a coordinate system {{";
  const tool_test::Run warned = Geofind({"find", "--table", shp, "150 Main Street"});
  EXPECT_EQ(warned.status, 0) << warned.err;
  EXPECT_NE(warned.err.find("warning: " + folder + "/town.prj"), std::string::npos) << warned.err;
  EXPECT_TRUE(warned.Json()["lonlat"].is_null()) << warned.out;
  const tool_test::Run refused =
      Geofind({"find", "--table", shp, "--strict", "150 Main Street"});
  EXPECT_EQ(refused.status, 2) << refused.err;
  EXPECT_NE(refused.err.find("town.prj"), std::string::npos) << refused.err;
  const tool_test::Run given =
      Geofind({"find", "--table", shp, "--crs", "EPSG:2056", "150 Main Street"});
  EXPECT_EQ(given.status, 0) << given.err;

  // Without its .dbf: the missing file is named, one line, exit 2.
  std::filesystem::remove(folder + "/town.dbf");
  for (const char* command : {"find", "info"}) {
    SCOPED_TRACE(command);
    const tool_test::Run run = std::string(command) == "find"
                                   ? Geofind({"find", "--table", shp, "150 Main Street"})
                                   : Geofind({"info", shp});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("town.dbf is missing"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

}  // namespace
