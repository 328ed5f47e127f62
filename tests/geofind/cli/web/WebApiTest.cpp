// geofind web over loopback: each endpoint against what the geofind
// commands answer for the same input, each error status, concurrent
// clients, the bounded queues and the stop that finishes what is in flight.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/geofind/cli/ToolTestSupport.h"
#include "tests/geofind/cli/web/WebRig.h"

namespace {

using nlohmann::json;
using web_test::SampleSources;
using web_test::WebRig;

struct Search {
  std::string text, region;
};

// Searches of the sample town, with regions: found, ambiguous, misspelt,
// a crossing, a number out of range.
const std::vector<Search> kSearches = {
    {"12 Main Street", "North"},       {"5 Church Street", "Harbour"}, {"151 Main Stret", "South"},
    {"Main Street && Oak Avenue", ""}, {"9999 Main Street", "North"},  {"3 Elm Avenue", "South"},
};

std::string Query(const Search& search) {
  httplib::Params params{{"text", search.text}};
  if (!search.region.empty()) params.emplace("region", search.region);
  return "/search?" + httplib::detail::params_to_query_str(params);
}

// The candidates the server collects for a search of the default size: one
// more than its features, since the result's own row may come again.
constexpr int kCollected = 11;
constexpr std::size_t kDefaultSize = 10;

// What geofind find prints for the search, with the same tables, collecting
// the candidates the server does.
json FindByCommand(const Search& search) {
  std::vector<std::string> arguments = {
      "find", "--table", tool_test::SourcePath("data/sample/streets.csv"), "--regions",
      tool_test::SourcePath("data/sample/districts.csv"), "--collect-candidates",
      "--candidate-count", std::to_string(kCollected)};
  if (!search.region.empty()) {
    arguments.push_back("--region");
    arguments.push_back(search.region);
  }
  arguments.push_back(search.text);
  return tool_test::Geofind(arguments).Json();
}

// The answer agrees with the find's JSON: the outcome in the metadata; the
// result feature first when found (point, row); then the candidates in the
// order the find handed them out, less the result's own row; at most the
// default size; an empty collection when nothing was found at all.
void ExpectSameAnswer(const json& find, const json& collection, const std::string& label) {
  ASSERT_EQ(collection["type"], "FeatureCollection") << label;
  const json& g = collection["geocoding"];
  EXPECT_TRUE(g["warnings"].empty()) << label;
  EXPECT_EQ(g["query"]["text"], label);
  for (const char* key : {"found", "code", "nameResult", "locationResult", "regionResult", "exact",
                          "normalized", "numberOutOfRange", "noIntersection", "ambiguous",
                          "reason", "precision"}) {
    EXPECT_EQ(g[key], find[key]) << label << ": " << key;
  }
  // What the typed front end read and corrected.
  for (const char* key : {"guess", "typed", "corrections"}) {
    EXPECT_EQ(g.contains(key), find.contains(key)) << label << ": " << key;
    if (find.contains(key)) {
      EXPECT_EQ(g[key], find[key]) << label << ": " << key;
    }
  }
  const json& features = collection["features"];
  std::size_t next = 0;
  json resultFid = nullptr;
  if (find["found"].get<bool>()) {
    ASSERT_FALSE(features.empty()) << label;
    const json& p = features[0]["properties"];
    EXPECT_EQ(p["role"], "result") << label;
    EXPECT_EQ(p["code"], find["code"]) << label;
    EXPECT_EQ(p["reason"], find["reason"]) << label;
    EXPECT_EQ(p["x"], find["point"][0]) << label;
    EXPECT_EQ(p["y"], find["point"][1]) << label;
    EXPECT_EQ(p["fid"], find["row"]["fid"]) << label;
    EXPECT_EQ(p["fields"], find["row"]["fields"]) << label;
    EXPECT_EQ(p["name"], find["row"]["fields"]["NAME"]) << label;
    // The sample town has no coordinate system: no longitude and latitude.
    EXPECT_TRUE(features[0]["geometry"].is_null()) << label;
    resultFid = find["row"]["fid"];
    next = 1;
  }
  // Candidate rows are answers; close names without a row are offered in
  // the metadata.
  std::vector<json> candidates, names;
  for (const json& c : find["candidates"]) {
    if (c["row"].is_null()) {
      names.push_back(c);
    } else if (c["row"]["fid"] != resultFid) {
      candidates.push_back(c);
    }
  }
  ASSERT_EQ(g["closeNames"].size(), std::min(names.size(), kDefaultSize)) << label;
  for (std::size_t i = 0; i < g["closeNames"].size(); ++i) {
    EXPECT_EQ(g["closeNames"][i]["name"], names[i]["name"]) << label;
    EXPECT_EQ(g["closeNames"][i]["score"], names[i]["score"]) << label;
  }
  const std::size_t expected = std::min(next + candidates.size(), kDefaultSize);
  ASSERT_EQ(features.size(), expected) << label;
  for (std::size_t i = 0; next + i < expected; ++i) {
    const json& c = features[next + i]["properties"];
    EXPECT_EQ(c["role"], "candidate") << label;
    EXPECT_EQ(c["name"], candidates[i]["name"]) << label;
    EXPECT_EQ(c["score"], candidates[i]["score"]) << label;
  }
}

TEST(WebApi, SearchesFromConcurrentClientsAnswerAsFindDoes) {
  std::vector<json> expected;
  for (const Search& search : kSearches) expected.push_back(FindByCommand(search));
  ASSERT_TRUE(expected[0]["found"].get<bool>()) << "the fixture's first search is found";

  WebRig rig(SampleSources(true));
  constexpr int kClients = 8, kRounds = 20;
  std::vector<std::thread> clients;
  std::vector<std::string> failures(kClients);
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      httplib::Client client = rig.Client();
      for (int round = 0; round < kRounds; ++round) {
        const std::size_t i = (c + round) % kSearches.size();
        httplib::Result answer = client.Get(Query(kSearches[i]).c_str());
        if (!answer || answer->status != 200) {
          failures[c] = "no 200 for " + kSearches[i].text;
          return;
        }
        const json body = json::parse(answer->body);
        // Compared on this thread's own copy; gtest assertions are
        // thread-safe, but one message per client is enough.
        if (body["geocoding"]["code"] != expected[i]["code"]) {
          failures[c] = kSearches[i].text + ": code " + body["geocoding"]["code"].dump();
          return;
        }
      }
    });
  }
  for (std::thread& client : clients) client.join();
  for (const std::string& failure : failures) EXPECT_EQ(failure, "");

  httplib::Client client = rig.Client();
  for (std::size_t i = 0; i < kSearches.size(); ++i) {
    httplib::Result answer = client.Get(Query(kSearches[i]).c_str());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->get_header_value("Content-Type"), "application/geo+json");
    ExpectSameAnswer(expected[i], json::parse(answer->body), kSearches[i].text);
  }
}

TEST(WebApi, GeometriesAreLongitudeThenLatitude) {
  // Liechtenstein's streets in Swiss LV95 metres: the answer is in WGS 84,
  // longitude first (about 9.5 east, 47.2 north), as geofind find says.
  geocoder::Sources sources;
  sources.table = tool_test::SourcePath("data/osm-liechtenstein-2024/streets.gpkg");
  sources.regions = tool_test::SourcePath("data/osm-liechtenstein-2024/regions.gpkg");
  geocoder::Settings settings;
  settings.numberAfterName = true;
  WebRig rig(sources, settings);
  const json find =
      tool_test::Geofind({"find", "--table", sources.table, "--regions", sources.regions,
                          "--number-after-name", "--region", "Schaan", "Landstrasse 120"})
          .Json();
  ASSERT_EQ(find["code"], 1);
  httplib::Client client = rig.Client();
  const json body = json::parse(client.Get("/search?text=Landstrasse%20120&region=Schaan")->body);
  const json& result = body["features"][0];
  ASSERT_EQ(result["geometry"]["type"], "Point");
  const json& coordinates = result["geometry"]["coordinates"];
  EXPECT_EQ(coordinates, find["lonlat"]);
  EXPECT_GT(coordinates[0].get<double>(), 9.4);
  EXPECT_LT(coordinates[0].get<double>(), 9.7);
  EXPECT_GT(coordinates[1].get<double>(), 47.0);
  EXPECT_LT(coordinates[1].get<double>(), 47.3);
  EXPECT_EQ(result["properties"]["lon"], coordinates[0]);
  EXPECT_EQ(result["properties"]["x"], find["point"][0]);
  EXPECT_EQ(result["properties"]["fields"]["REGION"], "Schaan");
}

TEST(WebApi, ReverseAnswersAsGeofindReverseDoes) {
  WebRig rig(SampleSources(true));
  httplib::Client client = rig.Client();
  struct Case {
    double x, y;
  };
  // Where the find puts 12 Main Street, a point beside Church Street, and
  // one far from every street.
  for (const Case& c : {Case{44.583, 10.0}, Case{1110.0, -264.286}, Case{5000.0, 5000.0}}) {
    const std::string x = nlohmann::json(c.x).dump(), y = nlohmann::json(c.y).dump();
    SCOPED_TRACE(x + " " + y);
    const json command =
        tool_test::Geofind({"reverse", "--table", tool_test::SourcePath("data/sample/streets.csv"),
                            "--regions", tool_test::SourcePath("data/sample/districts.csv"),
                            "--candidates", "3", x, y})
            .Json();
    // "limit" is the older name of "size": the features, the answer's own.
    for (const char* size : {"size", "limit"}) {
      httplib::Result answer =
          client.Get(("/reverse?x=" + x + "&y=" + y + "&" + size + "=3").c_str());
      ASSERT_TRUE(answer);
      ASSERT_EQ(answer->status, 200);
      const json body = json::parse(answer->body);
      EXPECT_EQ(body["geocoding"]["found"], command["found"]);
      EXPECT_EQ(body["geocoding"]["query"]["size"], 3);
      if (!command["found"].get<bool>()) {
        EXPECT_TRUE(body["features"].empty());
        continue;
      }
      const json& p = body["features"][0]["properties"];
      EXPECT_EQ(p["role"], "result");
      EXPECT_EQ(p["address"], command["address"]);
      EXPECT_EQ(p["label"], command["address"]);
      EXPECT_EQ(p["side"], command["side"]);
      EXPECT_EQ(p["method"], command["method"]);
      EXPECT_EQ(p["region"], command["region"]);
      EXPECT_EQ(p["fid"], command["row"]["fid"]);
      EXPECT_DOUBLE_EQ(p["distance"].get<double>(), command["distance"].get<double>());
      // The nearest streets follow, the answer's own street not again.
      std::vector<std::string> others;
      for (const json& street : command["candidates"]) {
        if (street["street"] != command["street"]) others.push_back(street["street"]);
      }
      ASSERT_EQ(body["features"].size(), std::min<std::size_t>(3, 1 + others.size()));
      for (std::size_t i = 1; i < body["features"].size(); ++i) {
        EXPECT_EQ(body["features"][i]["properties"]["role"], "candidate");
        EXPECT_EQ(body["features"][i]["properties"]["street"], others[i - 1]);
      }
    }
  }
}

TEST(WebApi, RegionOfOneRequestDoesNotCarryOverToTheNext) {
  WebRig rig(SampleSources(true), {}, [] {
    auto config = WebRig::Config();
    config.threads = 1;  // both requests on the same Locator
    return config;
  }());
  httplib::Client client = rig.Client();
  ASSERT_EQ(json::parse(client.Get("/search?text=5%20Church%20Street&region=Harbour")
                            ->body)["geocoding"]["code"],
            1);
  // No region now: Church Street holds 5 in two districts, so the answer is
  // ambiguous, as geofind find says.
  const json find = FindByCommand({"5 Church Street", ""});
  const json body = json::parse(client.Get("/search?text=5%20Church%20Street")->body);
  EXPECT_EQ(body["geocoding"]["code"], find["code"]);
  EXPECT_FALSE(body["geocoding"]["found"].get<bool>());
  EXPECT_TRUE(body["geocoding"]["ambiguous"].get<bool>());
}

TEST(WebApi, SizeCountsTheFeaturesOfTheAnswer) {
  WebRig rig(SampleSources(true), {}, [] {
    auto config = WebRig::Config();
    config.threads = 1;
    return config;
  }());
  httplib::Client client = rig.Client();
  // Church Street holds 5 in two districts: without a region two candidate
  // rows, both answers; "limit" is the older name of "size", "q" of "text".
  const json both = json::parse(client.Get("/search?text=5%20Church%20Street")->body);
  ASSERT_EQ(both["features"].size(), 2u);
  for (const char* path : {"/search?text=5%20Church%20Street&size=1",
                           "/search?q=5%20Church%20Street&limit=1"}) {
    const json one = json::parse(client.Get(path)->body);
    ASSERT_EQ(one["features"].size(), 1u) << path;
    EXPECT_FALSE(one["geocoding"]["found"].get<bool>()) << path;
    EXPECT_EQ(one["geocoding"]["query"]["size"], 1) << path;
    EXPECT_EQ(one["geocoding"]["query"]["text"], "5 Church Street") << path;
    EXPECT_EQ(one["features"][0], both["features"][0]) << path;
  }
  // A found answer with size 1 is the answer alone.
  const json found = json::parse(client.Get("/search?text=12%20Main%20Street&size=1")->body);
  ASSERT_EQ(found["features"].size(), 1u);
  EXPECT_EQ(found["features"][0]["properties"]["role"], "result");
  EXPECT_EQ(found["features"][0]["properties"]["label"], "12 Main Street");
  // A street not in the table: an empty collection; the reason and the
  // closest names, as many as asked for, in the metadata.
  const json none = json::parse(client.Get("/search?text=151%20Maine%20Avenue&size=3")->body);
  EXPECT_TRUE(none["features"].empty()) << none.dump();
  EXPECT_NE(none["geocoding"]["reason"].get<std::string>().find("closest names"),
            std::string::npos);
  ASSERT_EQ(none["geocoding"]["closeNames"].size(), 3u);
  for (const json& name : none["geocoding"]["closeNames"]) {
    EXPECT_EQ(name["label"], "151 " + name["name"].get<std::string>());  // the number typed
  }
  // Suggestions give the close names themselves, each once.
  const json offered = json::parse(client.Get("/autocomplete?text=12%20Main%20Str&size=3")->body);
  ASSERT_EQ(offered["features"].size(), 3u);
  EXPECT_EQ(offered["features"][0]["properties"]["label"], "12 Main Street");
  EXPECT_TRUE(offered["features"][0]["geometry"].is_null());
}

TEST(WebApi, ErrorsAreJsonWithTheirStatus) {
  geofind::web::WebConfig config = WebRig::Config();
  config.maxBody = 4096;
  WebRig rig(SampleSources(false), {}, config);
  httplib::Client client = rig.Client();
  const std::string longText(256, 'a');
  const std::vector<std::pair<std::string, int>> cases = {
      {"/search", 400},                               // no text
      {"/search?text=Main%20Street&txt=1", 400},      // unknown parameter
      {"/search?text=a&text=b", 400},                 // given twice
      {"/search?text=Main%20Street&limit=x", 400},    // not a number
      {"/search?text=Main%20Street&limit=101", 400},  // beyond the most
      {"/search?text=Main%20Street&size=0", 400},     // no feature at all
      {"/search?text=a&q=b", 400},                    // two names of one parameter
      {"/search?text=a&size=2&limit=2", 400},
      {"/search?text=a&focus.point.lat=1", 400},      // half a point
      {"/search?text=a&focus.point.lat=1&focus.point.lon=2", 400},  // no CRS to place it
      {"/search?text=a&boundary.circle.lat=1&boundary.circle.lon=2", 400},
      {"/autocomplete", 400},
      {"/search?text=" + longText, 400},              // longer than the component takes
      {"/search?text=Main%00Street", 400},            // a NUL inside
      {"/map", 400},
      {"/reverse?lon=9.5", 400},
      {"/reverse?lon=nan&lat=47", 400},
      {"/reverse?lon=9.5&lat=47.1", 400},  // the sample town has no CRS
      {"/reverse?x=1&y=2&lon=3&lat=4", 400},
      {"/reverse?x=1&y=2&distance=-1", 400},
      {"/reverse?x=1&y=2&limit=101", 400},
      {"/reverse?point.lat=47&lat=47&point.lon=9", 400},
      {"/reverse?point.lat=91&point.lon=9", 400},
      {"/features", 400},
      {"/features?bbox=1,2,3", 400},
      {"/features?bbox=3,2,1,4", 400},
      {"/features?bbox=0,0,1,1&zoom=99", 400},
      {"/nothing-here", 404},
      {"/../CMakeLists.txt", 404},
      {"/info?x=1", 400},
  };
  for (const auto& [path, status] : cases) {
    httplib::Result answer = client.Get(path.c_str());
    ASSERT_TRUE(answer) << path;
    EXPECT_EQ(answer->status, status) << path;
    const json body = json::parse(answer->body, nullptr, false);
    EXPECT_EQ(body["ok"], false) << path;
    EXPECT_TRUE(body["error"].is_string()) << path;
  }
  httplib::Result big = client.Post("/batch", std::string(5000, 'a'), "text/csv");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->status, 413);
  EXPECT_EQ(json::parse(big->body)["ok"], false);
  for (const auto& [path, body] : std::vector<std::pair<std::string, std::string>>{
           {"/batch", ""},
           {"/batch?text-column=street", "address\n12 Main Street\n"},
           {"/batch?bogus=1", "address\n"}}) {
    httplib::Result answer = client.Post(path.c_str(), body, "text/csv");
    ASSERT_TRUE(answer) << path;
    EXPECT_EQ(answer->status, 400) << path << " " << body;
  }
  // The server still serves.
  EXPECT_EQ(client.Get("/health")->status, 200);
}

// The first line the server answers to `raw`, sent as it is.
std::string StatusLineFor(int port, const std::string& raw) {
  const int sock = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  timeval wait{5, 0};
  setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  if (connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      send(sock, raw.data(), raw.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(raw.size())) {
    char buffer[256];
    const ssize_t got = recv(sock, buffer, sizeof buffer, 0);
    if (got > 0) answer.assign(buffer, static_cast<std::size_t>(got));
  }
  close(sock);
  return answer.substr(0, answer.find("\r\n"));
}

TEST(WebApi, MalformedRequestsAreRefusedAndServingGoesOn) {
  WebRig rig(SampleSources(false));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"GARBAGE\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {std::string("\0\xff\xfe\r\n\r\n", 7), "HTTP/1.1 400 Bad Request"},
      {"GET /search?text=" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n",
       "HTTP/1.1 414 URI Too Long"},
      {"GET / HTTP/1.1\r\nHost: x\r\nX: " + std::string(9000, 'b') + "\r\n\r\n",
       "HTTP/1.1 400 Bad Request"},
      {"POST /batch HTTP/1.1\r\nHost: x\r\nContent-Length: many\r\n\r\n",
       "HTTP/1.1 400 Bad Request"},
  };
  for (const auto& [raw, status] : cases) {
    EXPECT_EQ(StatusLineFor(rig.port(), raw), status) << raw.substr(0, 40);
  }
  httplib::Client client = rig.Client();
  EXPECT_EQ(client.Get("/health")->status, 200);
}

TEST(WebApi, BatchStreamsWhatGeofindBatchWrites) {
  std::string input = "id,address,district\n";
  for (int i = 0; i < 300; ++i) {
    const Search& search = kSearches[i % kSearches.size()];
    input += std::to_string(i) + ",\"" + search.text + "\"," + search.region + "\n";
  }
  input += "300,\"open quote,North\n";  // a bad row is written, not lost
  const std::string folder = tool_test::ScratchFolder();
  const std::string file = folder + "/in.csv";
  {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(input.data(), 1, input.size(), f);
    std::fclose(f);
  }
  const tool_test::Run command = tool_test::Geofind(
      {"batch", "--table", tool_test::SourcePath("data/sample/streets.csv"), "--regions",
       tool_test::SourcePath("data/sample/districts.csv"), "--input", file, "--text-column",
       "address", "--region-text-column", "district", "--threads", "2"});
  ASSERT_EQ(command.status, 1) << command.err;  // one bad row

  WebRig rig(SampleSources(true));
  httplib::Client client = rig.Client();
  httplib::Result answer =
      client.Post("/batch?text-column=address&region-text-column=district", input, "text/csv");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->get_header_value("Transfer-Encoding"), "chunked");
  EXPECT_EQ(answer->body, command.out);
}

TEST(WebApi, InfoHealthAndThePage) {
  WebRig rig(SampleSources(true), [] {
    geocoder::Settings settings;
    settings.candidateCount = 7;
    return settings;
  }());
  {
    httplib::Client client = rig.Client();
    const json info = json::parse(client.Get("/info")->body);
    EXPECT_EQ(info["table"]["rows"], 62);  // data lines of streets.csv
    EXPECT_EQ(info["table"]["hasAddressColumns"], true);
    EXPECT_TRUE(info["table"]["crs"].is_null());
    EXPECT_EQ(info["regions"]["rows"], 3);
    EXPECT_EQ(info["settings"]["candidateCount"], 7);
    EXPECT_EQ(info["server"]["threads"], 4);
    // No coordinate system: the map is the table's own plane.
    EXPECT_EQ(info["map"]["crs"], "table");
    EXPECT_EQ(info["map"]["bounds"].size(), 4u);
    EXPECT_EQ(json::parse(client.Get("/health")->body)["ok"], true);

    httplib::Result page = client.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    const std::string policy = page->get_header_value("Content-Security-Policy");
    EXPECT_NE(policy.find("default-src 'none'"), std::string::npos);
    EXPECT_NE(policy.find("script-src 'self'"), std::string::npos);
    EXPECT_FALSE(page->has_header("Access-Control-Allow-Origin"));
    EXPECT_NE(page->body.find("<script src=\"/app.js\">"), std::string::npos);
    // The map's library is built in, as the page's own files are.
    EXPECT_NE(page->body.find("<script src=\"/leaflet/leaflet.js\">"), std::string::npos);
    for (const char* asset : {"/app.js", "/map.js", "/style.css", "/leaflet/leaflet.js",
                              "/leaflet/leaflet.css"}) {
      httplib::Result answer = client.Get(asset);
      ASSERT_TRUE(answer) << asset;
      EXPECT_EQ(answer->status, 200) << asset;
      EXPECT_FALSE(answer->body.empty()) << asset;
    }

    httplib::Result map = client.Get("/map?text=12%20Main%20Street&region=North");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->status, 200);
    EXPECT_EQ(map->get_header_value("Content-Type"), "image/svg+xml; charset=utf-8");
    EXPECT_EQ(map->body.rfind("<svg", 0), 0u);
    EXPECT_NE(map->body.find("id=\"result-point\""), std::string::npos);
  }

  rig.Stop();
  const std::string log = rig.log();
  EXPECT_NE(log.find("\"GET /info\" 200 "), std::string::npos) << log;
  EXPECT_NE(log.find("\"GET /map?text=12%20Main%20Street&region=North\" 200 "), std::string::npos)
      << log;
}

TEST(WebApi, ConnectionsBeyondTheQueueAreAnsweredOverloaded) {
  geofind::web::WebConfig config = WebRig::Config();
  config.connections = 1;
  config.queue = 0;
  WebRig rig(SampleSources(false), {}, config);
  httplib::Client first = rig.Client();
  ASSERT_EQ(first.Get("/health")->status, 200);  // keeps the one connection thread
  httplib::Client second = rig.Client();
  httplib::Result refused = second.Get("/health");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 503);
  EXPECT_EQ(refused->get_header_value("Connection"), "close");
  EXPECT_TRUE(refused->has_header("Retry-After"));
  EXPECT_EQ(json::parse(refused->body)["ok"], false);
  EXPECT_EQ(first.Get("/search?text=12%20Main%20Street")->status, 200);
}

TEST(WebApi, StopFinishesTheBatchInFlight) {
  std::string input = "address\n";
  constexpr int kRows = 20000;
  for (int i = 0; i < kRows; ++i) input += std::to_string(1 + i % 97) + " Main Street\n";
  WebRig rig(SampleSources(false));
  httplib::Client client = rig.Client();
  // Once without a stop for the whole answer, then with the stop arriving
  // while the answer streams.
  httplib::Result answer = client.Post("/batch", input, "text/csv");
  ASSERT_TRUE(answer);
  const std::string expected = answer->body;
  std::atomic<bool> stopped{false};
  std::thread stopper;
  std::string body;
  httplib::Request request;
  request.method = "POST";
  request.path = "/batch";
  request.body = input;
  request.set_header("Content-Type", "text/csv");
  request.content_receiver = [&](const char* data, std::size_t size, uint64_t, uint64_t) {
    body.append(data, size);
    if (!stopped.exchange(true)) stopper = std::thread([&rig] { rig.Stop(); });
    return true;
  };
  httplib::Response response;
  httplib::Error error = httplib::Error::Success;
  ASSERT_TRUE(client.send(request, response, error)) << httplib::to_string(error);
  if (stopper.joinable()) stopper.join();
  EXPECT_TRUE(stopped.load());
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(body, expected);
  EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), kRows + 1);
}

}  // namespace
