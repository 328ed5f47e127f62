// geofind web's API in the conventions the widely used geocoders share, on
// Liechtenstein's streets (a real coordinate system): focus and boundary
// parameters, reverse by point.lat/point.lon and its older names, a point
// off the table, suggestions, the table's shapes by view, and the batch
// body under every content type a client sends it with.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "tests/geofind/cli/ToolTestSupport.h"
#include "tests/geofind/cli/web/WebRig.h"

namespace {

using nlohmann::json;
using web_test::WebRig;

geocoder::Sources Liechtenstein() {
  geocoder::Sources sources;
  sources.table = tool_test::SourcePath("data/osm-liechtenstein-2024/streets.gpkg");
  sources.regions = tool_test::SourcePath("data/osm-liechtenstein-2024/regions.gpkg");
  return sources;
}

geocoder::Settings NumberAfterName() {
  geocoder::Settings settings;
  settings.numberAfterName = true;
  return settings;
}

json Get(httplib::Client& client, const std::string& path) {
  httplib::Result answer = client.Get(path.c_str());
  if (!answer) return json{{"transport", "failed"}};
  EXPECT_EQ(answer->status, 200) << path << ": " << answer->body;
  EXPECT_EQ(answer->get_header_value("Content-Type"), "application/geo+json") << path;
  return json::parse(answer->body);
}

// The region in each feature's row, in order.
std::vector<std::string> Regions(const json& collection) {
  std::vector<std::string> regions;
  for (const json& f : collection["features"]) {
    regions.push_back(f["properties"]["fields"]["REGION"].get<std::string>());
  }
  return regions;
}

class WebConventions : public testing::Test {
 protected:
  static void SetUpTestSuite() { rig_ = new WebRig(Liechtenstein(), NumberAfterName()); }
  static void TearDownTestSuite() {
    delete rig_;
    rig_ = nullptr;
  }
  static WebRig* rig_;
};

WebRig* WebConventions::rig_ = nullptr;

// "Landstrasse 120" without a region: three candidates, in Vaduz, Schaan
// and Ruggell (north of both); the reason says so.
const char* kAmbiguous = "/search?text=Landstrasse%20120";
// Near Ruggell's Landstrasse, and a box and a circle around Vaduz and
// Schaan that leave Ruggell out.
const char* kNearRuggell = "&focus.point.lat=47.235&focus.point.lon=9.519";
const char* kSouthBox =
    "&boundary.rect.min_lon=9.45&boundary.rect.min_lat=47.10&boundary.rect.max_lon=9.60"
    "&boundary.rect.max_lat=47.18";
const char* kSouthCircle =
    "&boundary.circle.lat=47.157&boundary.circle.lon=9.51&boundary.circle.radius=3";

TEST_F(WebConventions, FocusOrdersAndBoundariesFilterTheCandidates) {
  httplib::Client client = rig_->Client();
  const json plain = Get(client, kAmbiguous);
  EXPECT_FALSE(plain["geocoding"]["found"].get<bool>());
  EXPECT_NE(plain["geocoding"]["reason"].get<std::string>().find("Ruggell"), std::string::npos);
  std::vector<std::string> regions = Regions(plain);
  ASSERT_EQ(std::set<std::string>(regions.begin(), regions.end()),
            (std::set<std::string>{"Vaduz", "Schaan", "Ruggell"}));
  for (const json& f : plain["features"]) {
    EXPECT_EQ(f["properties"]["role"], "candidate");
    EXPECT_EQ(f["properties"]["label"], "Landstrasse 120");
    EXPECT_EQ(f["geometry"]["type"], "Point");
  }

  const json focused = Get(client, std::string(kAmbiguous) + kNearRuggell);
  ASSERT_EQ(focused["features"].size(), 3u);
  EXPECT_EQ(Regions(focused).front(), "Ruggell");
  double last = -1;
  for (const json& f : focused["features"]) {
    const double d = f["properties"]["focusDistance"].get<double>();
    EXPECT_GE(d, last);
    last = d;
  }
  EXPECT_EQ(focused["geocoding"]["query"]["focus.point.lat"], 47.235);

  for (const char* boundary : {kSouthBox, kSouthCircle}) {
    const json bounded = Get(client, std::string(kAmbiguous) + boundary);
    regions = Regions(bounded);
    EXPECT_EQ(std::set<std::string>(regions.begin(), regions.end()),
              (std::set<std::string>{"Vaduz", "Schaan"}))
        << boundary;
  }
  // A found answer outside the boundary is left out, and a warning says so.
  const json outside = Get(client, std::string("/search?text=Landstrasse%20120&region=Ruggell") +
                                       kSouthBox);
  EXPECT_TRUE(outside["geocoding"]["found"].get<bool>());
  EXPECT_TRUE(outside["features"].empty());
  EXPECT_EQ(outside["geocoding"]["warnings"].size(), 1u);
}

TEST_F(WebConventions, ReverseTakesPointLatLonAndTheOlderNames) {
  httplib::Client client = rig_->Client();
  // Beside Landstrasse 120 in Schaan.
  const json conventional = Get(client, "/reverse?point.lat=47.1595&point.lon=9.509&size=2");
  const json older = Get(client, "/reverse?lat=47.1595&lon=9.509&limit=2");
  ASSERT_EQ(conventional["features"].size(), 2u);
  EXPECT_EQ(conventional["features"], older["features"]);
  const json& p = conventional["features"][0]["properties"];
  EXPECT_EQ(p["street"], "Landstrasse");
  EXPECT_EQ(p["region"], "Schaan");
  EXPECT_LT(p["distance"].get<double>(), 30.0);
  EXPECT_TRUE(conventional["geocoding"]["warnings"].empty());

  // New York is far off the table: an empty collection and a warning, not
  // an error.
  const json away = Get(client, "/reverse?point.lat=40.7&point.lon=-74.0");
  EXPECT_TRUE(away["features"].empty());
  EXPECT_FALSE(away["geocoding"]["found"].get<bool>());
  ASSERT_EQ(away["geocoding"]["warnings"].size(), 1u);
  EXPECT_NE(away["geocoding"]["warnings"][0].get<std::string>().find("outside"), std::string::npos);
}

TEST_F(WebConventions, AutocompleteOffersEachNameOnce) {
  httplib::Client client = rig_->Client();
  const json offered = Get(client, "/autocomplete?text=Landstr%2012&size=5");
  ASSERT_FALSE(offered["features"].empty());
  EXPECT_LE(offered["features"].size(), 5u);
  EXPECT_EQ(offered["features"][0]["properties"]["label"], "Landstrasse 12");
  std::set<std::string> names;
  for (const json& f : offered["features"]) {
    EXPECT_TRUE(names.insert(f["properties"]["name"].get<std::string>()).second)
        << f["properties"]["name"];
  }
}

TEST_F(WebConventions, FeaturesAreTheTablesShapesInTheViewSimplifiedByZoom) {
  httplib::Client client = rig_->Client();
  const json info = json::parse(client.Get("/info")->body);
  ASSERT_EQ(info["map"]["crs"], "lonlat");
  const json& b = info["map"]["bounds"];
  EXPECT_GT(b[0].get<double>(), 9.4);
  EXPECT_LT(b[2].get<double>(), 9.7);
  EXPECT_GT(b[1].get<double>(), 47.0);
  EXPECT_LT(b[3].get<double>(), 47.3);

  auto vertices = [](const json& collection) {
    std::size_t n = 0;
    for (const json& f : collection["features"]) n += f["geometry"]["coordinates"].dump().size();
    return n;
  };
  const std::string whole = "/features?bbox=" + b[0].dump() + "," + b[1].dump() + "," +
                            b[2].dump() + "," + b[3].dump();
  const json close = Get(client, whole + "&zoom=18");
  const json far = Get(client, whole + "&zoom=11");
  std::set<std::string> layers;
  for (const json& f : close["features"]) layers.insert(f["properties"]["layer"]);
  EXPECT_EQ(layers, (std::set<std::string>{"street", "region"}));
  EXPECT_FALSE(close["truncated"].get<bool>());
  // Far out, the same view needs far fewer vertices.
  EXPECT_LT(vertices(far) * 2, vertices(close));
  // A view of Vaduz alone holds fewer shapes than the whole country, and a
  // view off the table none.
  const json vaduz = Get(client, "/features?bbox=9.515,47.135,9.525,47.145&zoom=17");
  EXPECT_GT(vaduz["features"].size(), 0u);
  EXPECT_LT(vaduz["features"].size(), close["features"].size());
  EXPECT_TRUE(Get(client, "/features?bbox=-74.1,40.6,-73.9,40.8&zoom=15")["features"].empty());
}

TEST(WebBatch, TheBodyIsTheCsvWhateverItsContentType) {
  WebRig rig(web_test::SampleSources(true));
  httplib::Client client = rig.Client();
  const std::string input = "id,address,district\n1,12 Main Street,North\n2,5 Church Street,\n";
  const std::string path = "/batch?text-column=address&region-text-column=district";
  httplib::Result reference = client.Post(path.c_str(), input, "text/csv");
  ASSERT_TRUE(reference);
  ASSERT_EQ(reference->status, 200) << reference->body;
  EXPECT_EQ(std::count(reference->body.begin(), reference->body.end(), '\n'), 3);
  // curl's --data-binary sends form-urlencoded, which a server would read
  // as parameters; a file upload octet-stream; some clients none at all.
  for (const char* type : {"application/x-www-form-urlencoded", "application/octet-stream",
                           "text/plain", ""}) {
    httplib::Result answer = client.Post(path.c_str(), input, type);
    ASSERT_TRUE(answer) << type;
    EXPECT_EQ(answer->status, 200) << type << ": " << answer->body;
    EXPECT_EQ(answer->body, reference->body) << type;
  }
  // The parameters still come only from the URL, and are still checked.
  httplib::Result unknown =
      client.Post("/batch?text-colum=address", input, "application/x-www-form-urlencoded");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 400);
}

}  // namespace
