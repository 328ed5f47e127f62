// The places prepare writes: the searched level chosen from the data, the
// areas built from the points' places, and on a tiny extract (boundaries at
// two levels, an alias, a village with no boundary, postcodes) what the
// table holds.
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "geofind/session/Locator.h"
#include "geofind/prepare/PlaceAreas.h"
#include "geofind/gis/PlaceAliases.h"
#include "geofind/prepare/PlaceTable.h"
#include "geofind/prepare/Prepare.h"
#include "geofind/prepare/RegionLookup.h"
#include "tests/fixtures/TestFiles.h"

namespace prepare {
namespace {

using gis::AddAliases;
using gis::IsAliasKey;
using gis::PlaceKind;

RegionShape Box(const std::string& name, int level, double x0, double x1, double y0 = 0,
                double y1 = 1000) {
  RegionShape shape;
  shape.name = name;
  shape.kind = PlaceKind::kAdministrative;
  shape.level = level;
  shape.rings = {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}};
  return shape;
}

AddressPoint PointIn(const std::string& city, double x, double y = 500) {
  AddressPoint point;
  point.number = "1";
  point.street = "Main Street";
  point.place = city;
  point.SetPlaces(city, "", PlaceKind::kSuburb, "");
  point.at = {x, y};
  return point;
}

TEST(PlaceAreas, CellsCoverEachPlaceAndNeverOverlap) {
  // Two villages 1 km apart, each of a row of points 20 m apart.
  std::vector<PlacedPoint> points;
  for (int i = 0; i < 10; ++i) {
    points.push_back({0, {i * 20.0, 0.0}});
    points.push_back({1, {1000.0 + i * 20.0, 0.0}});
  }
  const auto areas = PlaceCells(points, 3, {1.0, 1.0});
  ASSERT_EQ(areas.size(), 3u);
  EXPECT_TRUE(areas[2].empty());  // no point: no area
  std::vector<RegionShape> shapes(2);
  for (int p = 0; p < 2; ++p) {
    shapes[p].name = std::to_string(p);
    shapes[p].rings = areas[p];
  }
  const RegionLookup lookup(shapes);
  for (const PlacedPoint& point : points) {
    EXPECT_EQ(lookup.RegionOf(point.at), std::to_string(point.place));
  }
  // Reaching beyond the outermost points (a street beside the last house),
  // not over the fields between the villages.
  EXPECT_EQ(lookup.RegionOf({-120.0, 50.0}), "0");
  EXPECT_EQ(lookup.RegionOf({500.0, 0.0}), "");
  // The written polygon reads back as the same rings.
  OGRGeometry* read = nullptr;
  const std::vector<unsigned char> wkb = RingsWkb(areas[0]);
  ASSERT_EQ(OGRGeometryFactory::createFromWkb(wkb.data(), nullptr, &read, wkb.size()), OGRERR_NONE);
  std::unique_ptr<OGRGeometry> geometry(read);
  OGRPoint inside(10.0, 0.5), outside(500.0, 0.5);
  EXPECT_TRUE(geometry->Intersects(&inside));
  EXPECT_FALSE(geometry->Intersects(&outside));
}

TEST(PlaceAreas, ACellBetweenTwoPlacesAtEqualWeightGoesToTheLowerIndex) {
  // Place 1 listed first, two cells east of place 0: the cell between weighs
  // 2² for each.
  const auto areas = PlaceCells({{1, {250.0, 50.0}}, {0, {50.0, 50.0}}}, 2, {1.0, 1.0});
  std::vector<RegionShape> shapes(2);
  for (int p = 0; p < 2; ++p) {
    shapes[p].name = std::to_string(p);
    shapes[p].rings = areas[p];
  }
  const RegionLookup lookup(shapes);
  EXPECT_EQ(lookup.RegionOf({150.0, 50.0}), "0");
  EXPECT_EQ(lookup.RegionOf({350.0, 50.0}), "1");
}

// Every place's rings as their coordinates, place by place, ring by ring.
std::vector<std::vector<double>> Coordinates(const std::vector<std::vector<std::vector<XY>>>& areas) {
  std::vector<std::vector<double>> out;
  for (const auto& rings : areas) {
    out.emplace_back();
    for (const auto& ring : rings) {
      for (const XY& v : ring) {
        out.back().push_back(v.x);
        out.back().push_back(v.y);
      }
    }
  }
  return out;
}

TEST(PlaceAreas, TheSameCellsWhateverTheThreadCount) {
  // Three towns side by side, their points interleaved out of order over
  // enough rows and points for several chunks of each kind of work.
  std::vector<PlacedPoint> points;
  uint64_t state = 20261222;
  auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  for (int i = 0; i < 450'000; ++i) {
    const uint32_t town = static_cast<uint32_t>(i % 3);
    points.push_back({town, {town * 30'000.0 + next() * 40'000.0, next() * 60'000.0}});
  }
  const auto one = Coordinates(PlaceCells(points, 4, {1.0, 1.0}, {}, 1));
  ASSERT_FALSE(one[0].empty());
  EXPECT_TRUE(one[3].empty());
  for (const unsigned threads : {2u, 3u, 8u, 0u}) {
    EXPECT_EQ(Coordinates(PlaceCells(points, 4, {1.0, 1.0}, {}, threads)), one)
        << threads << " threads";
  }
}

TEST(PlaceAliases, NamesNotOtherKeys) {
  for (const char* key : {"alt_name", "official_name", "short_name", "name:de", "name:gsw",
                          "name:zh-Hans", "alt_name:fr"}) {
    EXPECT_TRUE(IsAliasKey(key)) << key;
  }
  for (const char* key : {"name", "name:prefix", "name:etymology:wikidata", "name:pronunciation",
                          "old_name", "name_1", "name:"}) {
    EXPECT_FALSE(IsAliasKey(key)) << key;
  }
  std::vector<std::string> aliases;
  AddAliases("Vaduz; Städtle ;;Hauptort", "Vaduz", &aliases);
  AddAliases("Städtle", "Vaduz", &aliases);
  EXPECT_EQ(aliases, (std::vector<std::string>{"Städtle", "Hauptort"}));
}

// Which level is searched, for boundaries at levels 6, 7 and 8 over two
// halves of the ground, named as the cases say.
struct LevelCase {
  const char* name;
  std::map<int, std::vector<std::string>> levels;  // level: names of its west and east half
  std::vector<std::string> cities;                 // of points at 250 and 750
  std::string country;
  int option;
  int searched;
};

void PrintTo(const LevelCase& c, std::ostream* out) { *out << c.name; }

class SearchedLevel : public testing::TestWithParam<LevelCase> {};

TEST_P(SearchedLevel, IsTheOneTheCitiesAgreeWith) {
  const LevelCase& c = GetParam();
  std::vector<RegionShape> boundaries;
  for (const auto& [level, names] : c.levels) {
    if (names.size() == 1) {
      boundaries.push_back(Box(names[0], level, 0, 1000));
      continue;
    }
    boundaries.push_back(Box(names[0], level, 0, 500));
    boundaries.push_back(Box(names[1], level, 500, 1000));
  }
  std::vector<AddressPoint> points;
  for (std::size_t i = 0; i < c.cities.size(); ++i) {
    for (int k = 0; k < 5; ++k) points.push_back(PointIn(c.cities[i], 200.0 + 500.0 * i + 20 * k));
  }
  PlaceOptions options;
  options.country = c.country;
  options.adminLevel = c.option;
  const PlaceSet set = BuildPlaces(boundaries, {}, points, {1.0, 1.0}, options);
  EXPECT_EQ(set.level, c.searched);
  for (const RegionShape& region : set.regions) EXPECT_EQ(region.level, c.searched);
  // Every boundary is a place, whichever level is searched.
  uint64_t administrative = 0;
  for (const Place& place : set.places) {
    administrative += set.ShapeOf(place).kind == PlaceKind::kAdministrative;
  }
  EXPECT_EQ(administrative, boundaries.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchedLevel,
    testing::Values(
        // Andorra: its parishes are level 7, the country's default level 8
        // holds other names.
        LevelCase{"parishes_at_7_over_the_default_8",
                  {{7, {"Canillo", "Encamp"}}, {8, {"Soldeu", "Pas de la Casa"}}},
                  {"Canillo", "Encamp"}, "AD", 0, 7},
        // A district named like its one town agrees as well: the default decides.
        LevelCase{"alike_levels_the_default",
                  {{6, {"Alpha", "Beta"}}, {8, {"Alpha", "Beta"}}},
                  {"Alpha", "Beta"}, "DE", 0, 8},
        LevelCase{"alike_levels_without_the_default_the_finer",
                  {{6, {"Alpha", "Beta"}}, {7, {"Alpha", "Beta"}}},
                  {"Alpha", "Beta"}, "DE", 0, 7},
        LevelCase{"no_city_the_default", {{6, {"Nord"}}, {8, {"Alpha", "Beta"}}}, {"", ""}, "DE", 0, 8},
        LevelCase{"no_city_a_country_of_level_7", {{7, {"Alpha", "Beta"}}, {8, {"Soldeu", "Pas"}}},
                  {"", ""}, "SE", 0, 7},
        LevelCase{"chosen_level_wins", {{6, {"Nord"}}, {8, {"Alpha", "Beta"}}}, {"Alpha", "Beta"},
                  "DE", 6, 6}),
    [](const testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

TEST(PointPlaces, WithoutBoundariesTwoCitiesAreSearchedOneIsNot) {
  std::vector<AddressPoint> points;
  for (int k = 0; k < 5; ++k) {
    points.push_back(PointIn("Alpha", 100.0 + 20 * k));
    points.push_back(PointIn("Beta", 2000.0 + 20 * k));
  }
  points[0].postcode = "1001";
  points[0].SetPlaces("Alpha", "Oberdorf", PlaceKind::kSuburb, "");
  const PlaceSet two = BuildPlaces({}, {}, points, {1.0, 1.0}, {});
  ASSERT_EQ(two.regions.size(), 2u);
  EXPECT_EQ(two.regions[0].kind, PlaceKind::kCity);
  std::map<std::string, std::string> regionOf;
  for (const Place& place : two.places) regionOf[two.ShapeOf(place).name] = place.region;
  EXPECT_EQ(regionOf["Alpha"], "Alpha");
  EXPECT_EQ(regionOf["1001"], "Alpha");
  EXPECT_EQ(regionOf["Oberdorf"], "Alpha");

  // Two names of one town, their points mingled: neither is searched.
  std::vector<AddressPoint> mingled;
  for (int k = 0; k < 10; ++k) mingled.push_back(PointIn(k % 3 ? "New York" : "New York City", 20.0 * k));
  const PlaceSet synonyms = BuildPlaces({}, {}, mingled, {1.0, 1.0}, {});
  EXPECT_TRUE(synonyms.regions.empty());
  EXPECT_EQ(synonyms.places.size(), 2u);

  // A third town named by a few points amid another's: its cells overlap
  // that town's, so the cities are no partition.
  std::vector<AddressPoint> amid = points;
  amid.push_back(PointIn("Gamma", 2010.0));
  amid.push_back(PointIn("Gamma", 2030.0));
  EXPECT_TRUE(BuildPlaces({}, {}, amid, {1.0, 1.0}, {}).regions.empty());

  points.resize(1);
  const PlaceSet one = BuildPlaces({}, {}, points, {1.0, 1.0}, {});
  EXPECT_TRUE(one.regions.empty());  // one city narrows nothing
  EXPECT_EQ(one.places.size(), 3u);  // Alpha, Oberdorf, 1001
}

TEST(PointPlaces, APlaceABoundaryNamesGetsNoAreaOfItsOwn) {
  std::vector<AddressPoint> points;
  for (int k = 0; k < 5; ++k) {
    points.push_back(PointIn("Alpha", 100.0 + 20 * k));
    points.push_back(PointIn("Gamma", 700.0 + 20 * k));  // a village of Beta
  }
  const PlaceSet set = BuildPlaces({Box("Alpha", 8, 0, 500), Box("Beta", 8, 500, 1000)}, {},
                                   points, {1.0, 1.0}, {});
  ASSERT_EQ(set.level, 8);
  std::map<std::string, std::pair<PlaceKind, std::string>> places;
  for (const Place& place : set.places) {
    places[set.ShapeOf(place).name] = {set.ShapeOf(place).kind, place.region};
  }
  EXPECT_EQ(places.size(), 3u);
  EXPECT_EQ(places["Alpha"].first, PlaceKind::kAdministrative);
  EXPECT_EQ(places["Gamma"], std::make_pair(PlaceKind::kCity, std::string("Beta")));
}

// A tiny extract: municipalities Alpha and Beta (level 8) in the district
// Nordkreis (level 6); a Hauptstrasse in each, the one in Beta in its
// village Gamma, which has no boundary; postcodes 1001 and 1002; every
// point in the state Nordland (addr:state); Alpha also called Alphadorf.
// With `delta`, Beta reaches farther east and holds a second village,
// Delta (postcode 1003), with a Hauptstrasse of its own whose number 7 has
// no address point. With `postal`, a closed way boundary=postal_code
// (postal_code 1001) covers Alpha.
std::string TinyExtract(bool delta = false, bool postal = false) {
  std::ostringstream osm;
  osm.precision(9);
  osm << "<?xml version='1.0' encoding='UTF-8'?>\n<osm version='0.6' generator='test'>\n";
  int64_t id = 1;
  auto node = [&](double lon, double lat, const std::map<std::string, std::string>& tags = {}) {
    osm << "<node id='" << id << "' version='1' lat='" << lat << "' lon='" << lon << "'>";
    for (const auto& [k, v] : tags) osm << "<tag k='" << k << "' v='" << v << "'/>";
    osm << "</node>\n";
    return id++;
  };
  std::vector<std::string> ways;
  int64_t wayId = 1;
  auto way = [&](const std::vector<int64_t>& nodes, const std::map<std::string, std::string>& tags) {
    std::ostringstream w;
    w << "<way id='" << wayId++ << "' version='1'>";
    for (const int64_t n : nodes) w << "<nd ref='" << n << "'/>";
    for (const auto& [k, v] : tags) w << "<tag k='" << k << "' v='" << v << "'/>";
    w << "</way>\n";
    ways.push_back(w.str());
  };
  auto box = [&](double lon0, double lon1, std::map<std::string, std::string> tags) {
    const int64_t a = node(lon0, 47.000), b = node(lon1, 47.000), c = node(lon1, 47.010),
                  d = node(lon0, 47.010);
    if (tags.count("boundary") == 0) tags["boundary"] = "administrative";
    way({a, b, c, d, a}, tags);
  };
  box(9.999, 10.021, {{"name", "Testland"}, {"admin_level", "2"}, {"ISO3166-1:alpha2", "LI"}});
  box(10.000, 10.020, {{"name", "Nordkreis"}, {"admin_level", "6"}});
  box(10.000, 10.010,
      {{"name", "Alpha"}, {"admin_level", "8"}, {"alt_name", "Alphadorf"}, {"name:fr", "Alphe"}});
  box(10.010, delta ? 10.040 : 10.020, {{"name", "Beta"}, {"admin_level", "8"}});
  if (postal) box(10.000, 10.010, {{"boundary", "postal_code"}, {"postal_code", "1001"}});
  std::vector<std::tuple<double, const char*, const char*>> streets = {
      std::make_tuple(10.002, "Alpha", "1001"), std::make_tuple(10.012, "Gamma", "1002")};
  if (delta) streets.push_back(std::make_tuple(10.030, "Delta", "1003"));
  for (const auto& [from, city, postcode] : streets) {
    way({node(from, 47.005), node(from + 0.006, 47.005)},
        {{"highway", "residential"}, {"name", "Hauptstrasse"}});
    for (int n = 1; n <= 10; ++n) {
      if (std::string(city) == "Delta" && n == 7) continue;  // a house without its point
      const double lon = from + 0.0005 + 0.0005 * ((n - 1) / 2);
      node(lon, n % 2 ? 47.0052 : 47.0048,
           {{"addr:housenumber", std::to_string(n)},
            {"addr:street", "Hauptstrasse"},
            {"addr:city", city},
            {"addr:postcode", postcode},
            {"addr:state", "Nordland"},
            {"addr:suburb", std::string(city) == "Alpha" ? "Oberdorf" : ""}});
    }
  }
  for (const std::string& w : ways) osm << w;
  osm << "</osm>\n";
  std::string text = osm.str();
  // An empty tag is no tag.
  for (std::size_t at; (at = text.find("<tag k='addr:suburb' v=''/>")) != std::string::npos;) {
    text.erase(at, std::string("<tag k='addr:suburb' v=''/>").size());
  }
  return text;
}

// The rows of a layer as NAME -> "KIND LEVEL REGION" (and PLACE when the
// layer has it).
std::map<std::string, std::string> Rows(GDALDataset& dataset, const char* layerName) {
  std::map<std::string, std::string> rows;
  OGRLayer* layer = dataset.GetLayerByName(layerName);
  if (layer == nullptr) return rows;
  for (auto& feature : *layer) {
    // GDAL's texts live until the next call: each is copied at once.
    auto text = [&](const char* field) -> std::string {
      return feature->GetFieldIndex(field) >= 0 ? feature->GetFieldAsString(field) : "";
    };
    std::string row = text("KIND") + " " + text("LEVEL");
    if (feature->GetFieldIndex("REGION") >= 0) row += " " + text("REGION");
    if (feature->GetFieldIndex("PLACE") >= 0) row += " of " + text("PLACE");
    rows[text("NAME")] = row;
  }
  return rows;
}

GDALDatasetUniquePtr OpenOutput(const std::string& path) {
  GDALAllRegister();
  return GDALDatasetUniquePtr(
      GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
}

// Whether a line of the run's summary holds the text.
bool Reports(const PrepareSummary& summary, const std::string& text) {
  for (const std::string& line : summary.Lines()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(PrepareWritesPlaces, EveryLevelPointPlacesAndAliases) {
  fixture::TempFolder folder;
  PrepareOptions options;
  options.sources.streets.path = folder.Write("tiny.osm", TinyExtract());
  options.output = folder.PathOf("tiny.gpkg");
  const PrepareSummary summary = RunPrepare(options);
  EXPECT_EQ(summary.regions, 2u);
  EXPECT_EQ(summary.counts.matched, 20u);
  GDALDatasetUniquePtr dataset = OpenOutput(options.output);
  ASSERT_TRUE(dataset);
  EXPECT_EQ(Rows(*dataset, "regions"),
            (std::map<std::string, std::string>{{"Alpha", "administrative 8"},
                                                {"Beta", "administrative 8"}}));
  EXPECT_EQ(Rows(*dataset, "place_names"),
            (std::map<std::string, std::string>{
                {"Testland", "administrative 2  of Testland"},
                {"Nordkreis", "administrative 6  of Nordkreis"},
                {"Alpha", "administrative 8 Alpha of Alpha"},
                {"Alphadorf", "administrative 8 Alpha of Alpha"},
                {"Alphe", "administrative 8 Alpha of Alpha"},
                {"Beta", "administrative 8 Beta of Beta"},
                {"Gamma", "city 0 Beta of Gamma"},
                {"Oberdorf", "suburb 0 Alpha of Oberdorf"},
                {"1001", "postcode 0 Alpha of 1001"},
                {"1002", "postcode 0 Beta of 1002"},
                {"Nordland", "state 0  of Nordland"}}));
  // Gamma's area holds its points and not Alpha's.
  OGRLayer* places = dataset->GetLayerByName("places");
  ASSERT_NE(places, nullptr);
  places->SetAttributeFilter("NAME = 'Gamma'");
  OGRFeatureUniquePtr gamma(places->GetNextFeature());
  ASSERT_TRUE(gamma);
  OGRPoint house(10.0125, 47.0052), alpha(10.0025, 47.0052);
  EXPECT_TRUE(gamma->GetGeometryRef()->Intersects(&house));
  EXPECT_FALSE(gamma->GetGeometryRef()->Intersects(&alpha));
  EXPECT_TRUE(Reports(summary, "1 city, 1 suburb, 1 state, 2 postcode"));
}

// A postcode's polygon (boundary=postal_code) is its area, read alike by
// both readers; the points' postcode of its name then gets no cells.
TEST(PrepareWritesPlaces, APostalCodeBoundaryIsThePostcodesArea) {
  fixture::TempFolder folder;
  const std::string extract = folder.Write("postal.osm", TinyExtract(false, true));
  for (const gis::OsmReader reader : {gis::OsmReader::kOsmium, gis::OsmReader::kGdal}) {
    SCOPED_TRACE(gis::OsmReaderName(reader));
    PrepareOptions options;
    options.sources.streets.path = extract;
    options.sources.osmReader = reader;
    options.output = folder.PathOf(std::string(gis::OsmReaderName(reader)) + ".gpkg");
    const PrepareSummary summary = RunPrepare(options);
    GDALDatasetUniquePtr dataset = OpenOutput(options.output);
    ASSERT_TRUE(dataset);
    const std::map<std::string, std::string> names = Rows(*dataset, "place_names");
    ASSERT_EQ(names.count("1001"), 1u);
    EXPECT_EQ(names.at("1001"), "postcode 0 Alpha of 1001");
    EXPECT_EQ(Rows(*dataset, "regions").size(), 2u);  // never searched
    OGRLayer* places = dataset->GetLayerByName("places");
    ASSERT_NE(places, nullptr);
    places->SetAttributeFilter("NAME = '1001'");
    OGRFeatureUniquePtr area(places->GetNextFeature());
    ASSERT_TRUE(area);
    EXPECT_FALSE(places->GetNextFeature());  // one area: no cells besides
    // The polygon's corner, far from every house.
    OGRPoint corner(10.0095, 47.0095);
    EXPECT_TRUE(area->GetGeometryRef()->Intersects(&corner));
    EXPECT_TRUE(Reports(summary, "1 postcode areas"));
  }
}

// An OpenAddresses-style source names its places in CITY, DISTRICT,
// REGION and POSTCODE.
TEST(PrepareWritesPlaces, TheFieldsOfAnAddressSource) {
  fixture::TempFolder folder;
  PrepareOptions options;
  options.sources.streets.path = folder.Write(
      "streets.csv", "NAME,WKT\n\"Main Street\",\"LINESTRING (10.0 47.0, 10.001 47.0)\"\n");
  std::string rows = "LON,LAT,NUMBER,STREET,CITY,DISTRICT,REGION,POSTCODE\n";
  for (int n = 1; n <= 4; ++n) {
    rows += "10.000" + std::to_string(n * 2) + "," + (n % 2 ? "47.00005" : "46.99995") + "," +
            std::to_string(n) + ",Main Street,Town,Old Quarter,North State,1000\n";
  }
  options.sources.addresses.push_back({folder.Write("addresses.csv", rows), ""});
  options.sources.crs = "EPSG:4326";
  options.output = folder.PathOf("out.gpkg");
  RunPrepare(options);
  GDALDatasetUniquePtr dataset = OpenOutput(options.output);
  ASSERT_TRUE(dataset);
  // One town: no searched region, the places known all the same.
  EXPECT_EQ(Rows(*dataset, "regions").size(), 0u);
  EXPECT_EQ(Rows(*dataset, "place_names"),
            (std::map<std::string, std::string>{{"Town", "city 0  of Town"},
                                                {"Old Quarter", "district 0  of Old Quarter"},
                                                {"North State", "state 0  of North State"},
                                                {"1000", "postcode 0  of 1000"}}));
}

// The typed find on the tiny extract's table: a place is any of its places,
// by any name; one that names nothing is told and searched as absent.
TEST(PrepareWritesPlaces, ATypedPlaceMatchesAnyOfThem) {
  fixture::TempFolder folder;
  PrepareOptions options;
  options.sources.streets.path = folder.Write("tiny.osm", TinyExtract());
  options.output = folder.PathOf("tiny.gpkg");
  RunPrepare(options);
  geocoder::Sources sources;
  sources.table = sources.regions = options.output;
  geocoder::Settings settings;
  settings.numberAfterName = true;
  settings.offset = 0.0;
  geocoder::Locator locator(sources, settings);
  ASSERT_NE(locator.regions(), nullptr);
  const struct {
    const char* text;
    bool found;
    double lon;  // of the answer, for a found one
    const char* correction;  // one of its corrections; empty: none expected
  } cases[] = {
      {"Hauptstrasse 3, Gamma", true, 10.013, "region-from-place"},
      {"Hauptstrasse 3, Alpha", true, 10.003, ""},
      {"Hauptstrasse 3, Alphadorf", true, 10.003, "region-from-place"},
      {"Hauptstrasse 3, Alphe", true, 10.003, "region-from-place"},
      {"Hauptstrasse 3, Oberdorf", true, 10.003, "region-from-place"},
      {"hauptstrasse 3 gamma", true, 10.013, ""},
      {"Hauptstrasse 3, 1002", true, 10.013, ""},
      {"Hauptstrasse 3, 1002 Gamma", true, 10.013, "region-from-place"},
      {"Hauptstrasse 3, Gamma 1002", true, 10.013, "region-from-place"},
      {"Hauptstrasse 3, Gama", true, 10.013, "region-from-close-place"},
      // In both municipalities: no one answer without a place that narrows.
      {"Hauptstrasse 3, Nordkreis", false, 0, ""},
      {"Hauptstrasse 3, Nowhere", false, 0, "region-unknown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    geocoder::FindRequest request;
    request.text = c.text;
    const geocoder::FindResult result = locator.Find(request);
    EXPECT_EQ(result.found, c.found) << result.code;
    if (c.found) {
      ASSERT_TRUE(result.lonlat.has_value());
      EXPECT_NEAR(result.lonlat->x, c.lon, 0.0015);
    }
    if (*c.correction != '\0') {
      bool told = false;
      for (const geocoder::Correction& correction : result.corrections) {
        told = told || geocoder::NameOf(correction.kind) == c.correction;
      }
      EXPECT_TRUE(told);
    }
  }
}

// Two villages of one municipality with a street of one name: the village
// (or its postcode) typed keeps the candidate in its area; the
// municipality alone still cannot choose.
TEST(PrepareWritesPlaces, AVillageNarrowsWithinItsMunicipality) {
  fixture::TempFolder folder;
  PrepareOptions options;
  options.sources.streets.path = folder.Write("two.osm", TinyExtract(true));
  options.output = folder.PathOf("two.gpkg");
  RunPrepare(options);
  geocoder::Sources sources;
  sources.table = sources.regions = options.output;
  geocoder::Settings settings;
  settings.numberAfterName = true;
  settings.offset = 0.0;
  geocoder::Locator locator(sources, settings);
  const struct {
    const char* text;
    int code;
    double lon;  // of the answer, for a found one
    bool narrowed;  // told as within-place
  } cases[] = {
      {"Hauptstrasse 3, Gamma", 1, 10.013, true},
      {"Hauptstrasse 3, Delta", 1, 10.031, true},
      {"hauptstrasse 3 delta", 1, 10.031, true},
      {"Hauptstrasse 3, 1002", 1, 10.013, true},
      {"Hauptstrasse 3, 1003", 1, 10.031, true},
      {"Hauptstrasse 3, Beta 1002", 1, 10.013, true},
      {"Hauptstrasse 3, Delta 1003", 1, 10.031, true},
      // Placed on Delta's range, not at Gamma's point of the number.
      {"Hauptstrasse 7, Delta", 1, 10.034, true},
      // No street-level middle between the villages.
      {"Hauptstrasse, Gamma", 41, 10.015, true},
      {"Hauptstrasse, Delta", 41, 10.033, true},
      // Alpha's street is alone there: nothing to narrow.
      {"Hauptstrasse 3, Alpha", 1, 10.003, false},
      {"Hauptstrasse, Alpha", 41, 10.005, false},
      // The municipality names both: the component's first, ambiguous.
      {"Hauptstrasse 3, Beta", 501, 0, false},
      {"Hauptstrasse 3", -401, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    geocoder::FindRequest request;
    request.text = c.text;
    const geocoder::FindResult result = locator.Find(request);
    EXPECT_EQ(result.code, c.code);
    if (c.lon != 0) {
      ASSERT_TRUE(result.lonlat.has_value());
      EXPECT_NEAR(result.lonlat->x, c.lon, 0.0015);
    }
    bool told = false;
    for (const geocoder::Correction& correction : result.corrections) {
      told = told || correction.kind == geocoder::CorrectionKind::kWithinPlace;
    }
    EXPECT_EQ(told, c.narrowed);
    if (c.narrowed) {
      EXPECT_NE(result.reason.find("in the area of"), std::string::npos) << result.reason;
    }
  }
  // Literal finds reach the component untouched.
  settings.literal = true;
  geocoder::Locator literal(sources, settings);
  geocoder::FindRequest request;
  request.text = "Hauptstrasse 3";
  request.region = "Beta";
  EXPECT_EQ(literal.Find(request).code, 501);
}

}  // namespace
}  // namespace prepare
