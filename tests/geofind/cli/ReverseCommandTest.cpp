// geofind reverse, batch --reverse, map --reverse and the serve op reverse,
// run end to end over the reverse fixtures and the Liechtenstein table.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "geofind/session/ReverseTypes.h"
#include "tests/geofind/cli/ToolTestSupport.h"
#include "geofind/cli/ServeProtocol.h"

namespace {

using nlohmann::json;
using tool_test::Geofind;
using tool_test::SourcePath;

// A small table in plain coordinates with no longitude and latitude, so expected numbers and
// distances can be checked by hand.
const std::string kTown = SourcePath("tests/geofind/session/reverse/data/streets.csv");
// Its own coordinates are EPSG:2056 metres, so a point in degrees has to be announced with
// --lonlat or the lon/lat columns.
const std::string kLiechtenstein = SourcePath("data/osm-liechtenstein-2024/streets.gpkg");
const std::string kMunicipalities = SourcePath("data/osm-liechtenstein-2024/regions.gpkg");

TEST(ReverseCommand, PrintsTheAddressAsJson) {
  // On Main Street's first side, a quarter along: 15 (worked out in
  // tests/geofind/session/reverse/ReverseFixtureTest.cpp). "-6" is a coordinate, not an option.
  const tool_test::Run run = Geofind({"reverse", "--table", kTown, "--candidates", "2", "--max-distance", "150", "50", "-6"});
  // Status 0 means an address was found. Stopping here shows standard error instead of parsing
  // output that may not be JSON.
  ASSERT_EQ(run.status, 0) << run.err;
  const json answer = run.Json();
  EXPECT_EQ(answer["address"], "15 Main Street");
  // The number comes twice: as text, the way it is written in the address, and as an integer
  // below.
  EXPECT_EQ(answer["number"], "15");
  EXPECT_EQ(answer["houseNumber"], 15);
  EXPECT_EQ(answer["side"], "R");
  EXPECT_EQ(answer["method"], "interpolated");
  EXPECT_DOUBLE_EQ(answer["distance"].get<double>(), 6.0);
  EXPECT_DOUBLE_EQ(answer["position"].get<double>(), 0.25);
  EXPECT_EQ(answer["row"]["fid"], 1);
  // The key must be present with an explicit null, because indexing a const json object by a
  // missing key is undefined.
  EXPECT_TRUE(answer["lonlat"].is_null());
  // Asserted, since the next line reads index 1. The longer --max-distance leaves room for a
  // second street.
  ASSERT_EQ(answer["candidates"].size(), 2u);
  EXPECT_EQ(answer["candidates"][1]["street"], "Oak Avenue");
}

TEST(ReverseCommand, LongitudeLatitudeRegionAndNumberAfterName) {
  // Landstrasse 120 in Schaan, as geofind find places it.
  const tool_test::Run run =
      Geofind({"reverse", "--table", kLiechtenstein, "--regions", kMunicipalities,
               "--number-after-name", "--lonlat", "9.509063050992363", "47.159518954710954"});
  ASSERT_EQ(run.status, 0) << run.err;
  const json answer = run.Json();
  EXPECT_EQ(answer["address"], "Landstrasse 120");
  // No --region is passed; the municipality follows from the point alone.
  EXPECT_EQ(answer["region"], "Schaan");
  EXPECT_EQ(answer["side"], "R");
}

TEST(ReverseCommand, NothingWithinTheDistanceExitsOne) {
  // The nearest street lies more than 50 but no more than 70 away: the serve test below finds it
  // from this point with 70.
  const tool_test::Run run =
      Geofind({"reverse", "--table", kTown, "--max-distance", "50", "100", "-60"});
  // Finding nothing is status 1 with a JSON answer still printed, unlike the refused requests
  // below, which end with 2 and print nothing.
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.Json()["found"], false);
}

TEST(ReverseCommand, BadPointsAreOneLineErrors) {
  // In order: two values that are not finite, degrees for a table without longitude and latitude,
  // degrees taken as metres, a longitude beyond 180, a table without streets, and a negative
  // distance.
  const std::vector<std::vector<std::string>> cases = {
      {"reverse", "--table", kTown, "nan", "0"},
      {"reverse", "--table", kTown, "inf", "0"},
      {"reverse", "--table", kTown, "--lonlat", "9.5", "47.1"},
      {"reverse", "--table", kLiechtenstein, "9.5", "47.1"},  // lon/lat without --lonlat
      {"reverse", "--table", kLiechtenstein, "--lonlat", "190", "47"},
      {"reverse", "--table", SourcePath("tests/geofind/session/reverse/data/empty.csv"), "0", "0"},
      {"reverse", "--table", kTown, "--max-distance", "-1", "0", "0"},
  };
  for (const auto& arguments : cases) {
    // The label takes the last two arguments, so a new case must end with its two coordinates.
    SCOPED_TRACE(arguments[arguments.size() - 2] + " " + arguments.back());
    const tool_test::Run run = Geofind(arguments);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.err.rfind("geofind: ", 0), 0u) << run.err;
    // The first line break is also the last character, so there is exactly one line. Empty text
    // would pass too, as npos equals 0 - 1, but the prefix check above rules that out.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
}

TEST(ReverseCommand, BatchWritesTheAddressAndMarksBadRows) {
  const std::string folder = tool_test::ScratchFolder();
  const std::string input = folder + "/points.csv";
  // The temporary stream closes at the end of this statement, so the file is complete before batch
  // reads it. Rows 1 and 5 have an address, 2 and 4 are bad, and 3 is far from any street.
  std::ofstream(input) << "id,x,y\n1,50,-6\n2,abc,1\n3,100,-150\n4,nan,1\n5,508,120\n";
  const tool_test::Run run = Geofind({"batch", "--table", kTown, "--input", input, "--reverse",
                                      "--x-column", "x", "--y-column", "y", "--threads", "2"});
  // Bad rows do not stop the batch: it ends with 1, yet every input row is written, in input order
  // even with two threads.
  EXPECT_EQ(run.status, 1) << run.err;
  std::istringstream lines(run.out);
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  ASSERT_EQ(rows.size(), 6u) << run.out;
  EXPECT_EQ(rows[0], "id,x,y,found,method,address,street,number,side,distance,region,fid,reason");
  EXPECT_EQ(rows[1], "1,50,-6,true,interpolated,15 Main Street,Main Street,15,R,6,,1,");
  // Nine commas after false lead through the empty columns up to reason, whose text is checked
  // next.
  EXPECT_EQ(rows[2].rfind("2,abc,1,false,,,,,,,,,", 0), 0u) << rows[2];
  EXPECT_NE(rows[2].find("not a number"), std::string::npos) << rows[2];
  // A good point with no street near is no error, so its reason stays empty.
  EXPECT_EQ(rows[3], "3,100,-150,false,,,,,,,,,");
  EXPECT_NE(rows[4].find("finite"), std::string::npos) << rows[4];
  EXPECT_EQ(rows[5], "5,508,120,true,interpolated,16 Twin Lane,Twin Lane,16,R,8,,4,");
  EXPECT_NE(run.err.find("line 3"), std::string::npos) << run.err;
}

TEST(ReverseCommand, BatchNeedsOnePairOfPointColumns) {
  const std::string folder = tool_test::ScratchFolder();
  const std::string input = folder + "/lonlat.csv";
  std::ofstream(input) << "lon,lat\n9.509063050992363,47.159518954710954\n";
  // An x column paired with a latitude column mixes two systems and is refused as a usage error.
  const tool_test::Run bad = Geofind({"batch", "--table", kTown, "--input", input, "--reverse",
                                      "--x-column", "lon", "--lat-column", "lat"});
  EXPECT_EQ(bad.status, 2) << bad.err;
  const tool_test::Run run =
      Geofind({"batch", "--table", kLiechtenstein, "--number-after-name", "--input", input,
               "--reverse", "--lon-column", "lon", "--lat-column", "lat"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The match stops after the side, leaving the distance open.
  EXPECT_NE(run.out.find(",true,interpolated,Landstrasse 120,Landstrasse,120,R,"),
            std::string::npos)
      << run.out;
}

TEST(ReverseCommand, MapDrawsThePointThePlaceOnTheStreetAndTheNumber) {
  const std::string page = tool_test::ScratchFolder() + "/reverse.html";
  const tool_test::Run run =
      Geofind({"map", "--table", kTown, "--reverse", "--output", page, "50", "-6"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::ifstream file(page);
  const std::string drawing((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(drawing.find("id=\"result-point\""), std::string::npos);
  EXPECT_NE(drawing.find("id=\"offset-line\""), std::string::npos);
  EXPECT_NE(drawing.find("id=\"online-point\""), std::string::npos);
  EXPECT_NE(drawing.find("15 Main Street"), std::string::npos);
}

TEST(ReverseServe, AnswersAndRefusesLineByLine) {
  // This calls the protocol handler in process. One locator serves all lines, so a setting made by
  // one request holds for the later ones.
  geocoder::Sources sources;
  sources.table = kTown;
  geocoder::Locator locator(sources);
  auto send = [&locator](const std::string& line) {
    return json::parse(geofind::HandleServeLine(locator, line));
  };
  json answer = send(R"({"op":"reverse","x":50,"y":-6,"id":7})");
  EXPECT_EQ(answer["ok"], true);
  EXPECT_EQ(answer["address"], "15 Main Street");
  EXPECT_EQ(answer["id"], 7);
  EXPECT_FALSE(answer.contains("candidates"));
  answer = send(R"({"op":"reverse","x":508,"y":120,"candidates":3})");
  // The count is an upper limit: 3 are asked for and 2 come.
  EXPECT_EQ(answer["candidates"].size(), 2u);
  // The distance as a setting, then for one request.
  EXPECT_EQ(send(R"({"op":"set","maxDistance":50})")["ok"], true);
  EXPECT_EQ(send(R"({"op":"reverse","x":100,"y":-60})")["found"], false);
  // The request's own 70 wins over the stored 50 for this answer only; the get below still reports
  // 50.
  EXPECT_EQ(send(R"({"op":"reverse","x":100,"y":-60,"maxDistance":70})")["found"], true);
  EXPECT_EQ(send(R"({"op":"get"})")["maxDistance"], 50.0);
  // A missing y, a coordinate as text, a finite but far too large x, and a negative count and
  // distance each get an error answer rather than an exception.
  for (const char* bad : {R"({"op":"reverse","x":1})", R"({"op":"reverse","x":"1","y":2})",
                          R"({"op":"reverse","x":1e300,"y":2})",
                          R"({"op":"reverse","x":1,"y":2,"candidates":-1})",
                          R"({"op":"set","maxDistance":-5})"}) {
    SCOPED_TRACE(bad);
    answer = send(bad);
    EXPECT_EQ(answer["ok"], false);
    EXPECT_TRUE(answer["error"].is_string());
  }
}

}  // namespace
