// Scenario "peer workload": the work a database geocoder of this kind does
// for a town, through the geocoding session as geofind runs it: a table in
// longitude and latitude (WGS 84, geodesic distances), district polygons as
// regions, the abbreviation dictionary with names rewritten, and each
// address placed by region (addressByRegion), so that every segment of a
// shared name is placed and ordered by distance before the region decides.
// The city is the world's, written as GeoPackages in degrees around 45° N.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include "bench/ScenarioRegistry.h"
#include "bench/Scenarios.h"
#include "geofind/session/Locator.h"

namespace bench {
namespace {

constexpr double kLatitude = 45.0;
// Metres in one degree along a meridian. A degree of longitude is shorter by the cosine of the
// latitude, which ToDegrees applies.
constexpr double kMetresPerDegree = 111320.0;

// Table units of the city (0.1 m, from the grid's corner) in degrees.
void ToDegrees(const LPOINT& p, double* lon, double* lat) {
  // The grid's corner lands at 10° E, 45° N. A point 11132 m up the y axis comes out at latitude
  // 45.1. With cos 45° = 0.7071 a degree of longitude is about 78715 m, so 7871.5 m along x gives
  // longitude 10.1. The cosine is the base latitude's for every y, so the grid stays rectangular
  // in degrees.
  const double x = p.x * city::kUnitMetres, y = p.y * city::kUnitMetres;
  *lat = kLatitude + y / kMetresPerDegree;
  *lon = 10.0 + x / (kMetresPerDegree * std::cos(kLatitude * M_PI / 180.0));
}

// Owns a GDAL dataset and closes it on every way out of the writers. Closing also writes out what
// GDAL still holds, so the file is complete once the writer has returned.
struct Dataset {
  GDALDatasetH handle = nullptr;
  ~Dataset() {
    if (handle != nullptr) GDALClose(handle);
  }
};

// One layer named `layer` in a new GeoPackage at `path`, in WGS 84.
OGRLayerH CreateLayer(Dataset* dataset, const std::string& path, const char* layer,
                      OGRwkbGeometryType type) {
  GDALAllRegister();
  GDALDriverH driver = GDALGetDriverByName("GPKG");
  if (driver == nullptr) return nullptr;
  // A file left by an earlier run would otherwise be in the way of the new one.
  std::remove(path.c_str());
  dataset->handle = GDALCreate(driver, path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  if (dataset->handle == nullptr) return nullptr;
  OGRSpatialReferenceH wgs84 = OSRNewSpatialReference(nullptr);
  OSRImportFromEPSG(wgs84, 4326);
  // EPSG:4326 puts latitude first. This order makes x the longitude and y the latitude, as
  // ToDegrees and the AddPoint calls supply them.
  OSRSetAxisMappingStrategy(wgs84, OAMS_TRADITIONAL_GIS_ORDER);
  OGRLayerH made = GDALDatasetCreateLayer(dataset->handle, layer, wgs84, type, nullptr);
  OSRRelease(wgs84);
  if (made == nullptr) return nullptr;
  // NAME is created before any other field, so both writers can set it as field 0.
  OGRFieldDefnH name = OGR_Fld_Create("NAME", OFTString);
  OGR_L_CreateField(made, name, TRUE);
  OGR_Fld_Destroy(name);
  return made;
}

// Writes one feature per block, each repeating its street's name, so a street of five blocks
// becomes five rows that share a name.
bool WriteStreets(const city::City& c, const std::string& path) {
  Dataset dataset;
  OGRLayerH layer = CreateLayer(&dataset, path, "streets", wkbLineString);
  if (layer == nullptr) return false;
  // The order matters: these become fields 1 to 4, and the features below are filled by index.
  for (const char* field : {"RFROM", "RTO", "LFROM", "LTO"}) {
    OGRFieldDefnH number = OGR_Fld_Create(field, OFTInteger);
    OGR_L_CreateField(layer, number, TRUE);
    OGR_Fld_Destroy(number);
  }
  // One transaction holds all the features, which spares a commit for each. FALSE asks for a real
  // transaction, not an emulated one.
  if (GDALDatasetStartTransaction(dataset.handle, FALSE) != OGRERR_NONE) return false;
  OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
  for (const city::Street& street : c.streets) {
    for (uint32_t j = 0; j < street.blocks; ++j) {
      const city::Segment& segment = c.segments[street.firstSegment + j];
      OGRFeatureH feature = OGR_F_Create(definition);
      OGR_F_SetFieldString(feature, 0, street.name.c_str());
      OGR_F_SetFieldInteger(feature, 1, segment.rFrom);
      OGR_F_SetFieldInteger(feature, 2, segment.rTo);
      OGR_F_SetFieldInteger(feature, 3, segment.lFrom);
      OGR_F_SetFieldInteger(feature, 4, segment.lTo);
      OGRGeometryH line = OGR_G_CreateGeometry(wkbLineString);
      for (const LPOINT& p : segment.vertices) {
        double lon = 0.0, lat = 0.0;
        ToDegrees(p, &lon, &lat);
        OGR_G_AddPoint_2D(line, lon, lat);
      }
      // The feature takes ownership of the line, so OGR_F_Destroy frees both and the line must not
      // be destroyed separately.
      OGR_F_SetGeometryDirectly(feature, line);
      const bool created = OGR_L_CreateFeature(layer, feature) == OGRERR_NONE;
      OGR_F_Destroy(feature);
      if (!created) return false;
    }
  }
  return GDALDatasetCommitTransaction(dataset.handle) == OGRERR_NONE;
}

bool WriteDistricts(const city::City& c, const std::string& path) {
  Dataset dataset;
  OGRLayerH layer = CreateLayer(&dataset, path, "districts", wkbPolygon);
  if (layer == nullptr) return false;
  OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
  for (const city::District& district : c.districts) {
    const LRECT& b = district.box;
    // Five points for four corners: a polygon's ring has to end where it began.
    const LPOINT corners[] = {{b.xmin, b.ymin}, {b.xmax, b.ymin}, {b.xmax, b.ymax},
                              {b.xmin, b.ymax}, {b.xmin, b.ymin}};
    OGRGeometryH ring = OGR_G_CreateGeometry(wkbLinearRing);
    for (const LPOINT& p : corners) {
      double lon = 0.0, lat = 0.0;
      ToDegrees(p, &lon, &lat);
      OGR_G_AddPoint_2D(ring, lon, lat);
    }
    OGRGeometryH polygon = OGR_G_CreateGeometry(wkbPolygon);
    // Ownership passes from ring to polygon and then from polygon to feature, so destroying the
    // feature frees all three.
    OGR_G_AddGeometryDirectly(polygon, ring);
    OGRFeatureH feature = OGR_F_Create(definition);
    OGR_F_SetFieldString(feature, 0, district.name.c_str());
    OGR_F_SetGeometryDirectly(feature, polygon);
    const bool created = OGR_L_CreateFeature(layer, feature) == OGRERR_NONE;
    OGR_F_Destroy(feature);
    if (!created) return false;
  }
  return true;
}

// Writes its input files and opens the session in the constructor, outside the timed loop. A
// failure there is kept in failure_ for Check to report, since the constructor itself only records
// it.
class PeerRun final : public ScenarioRun {
 public:
  explicit PeerRun(World& world) : queries_(&world.city().queries.region) {
    // The segment count in the name keeps worlds of different sizes from sharing files in the same
    // directory.
    const std::string stem = world.workDir() + "/peer-" + std::to_string(world.segments());
    streets_ = stem + "-streets.gpkg";
    districts_ = stem + "-districts.gpkg";
    dictionary_ = stem + ".dict";
    // The temporary stream closes at the end of this statement, so the dictionary is on disk
    // before the Locator is built from it.
    std::ofstream(dictionary_) << world.city().dictionary;
    if (!WriteStreets(world.city(), streets_) || !WriteDistricts(world.city(), districts_)) {
      failure_ = stem + ": the GeoPackages cannot be written";
      return;
    }
    geocoder::Sources sources;
    sources.table = streets_;
    sources.regions = districts_;
    sources.dictionary = dictionary_;
    geocoder::Settings settings;
    settings.addressByRegion = true;
    settings.normalizeNames = true;
    try {
      locator_ = std::make_unique<geocoder::Locator>(sources, settings);
    } catch (const std::exception& e) {
      failure_ = e.what();
    }
  }
  ~PeerRun() override {
    // The session ends before the files it was built from are removed.
    locator_.reset();
    std::remove(streets_.c_str());
    std::remove(districts_.c_str());
    std::remove(dictionary_.c_str());
  }

  // A query passes only when it is found with code 1; the first that does not is described, and an
  // empty string means success. An empty query list is an error too, because Time reads the first
  // query without looking.
  std::string Check() override {
    if (!failure_.empty()) return failure_;
    for (const city::Query& query : *queries_) {
      const geocoder::FindResult result = Find(query);
      if (!result.found || result.code != 1) {
        char text[200];
        std::snprintf(text, sizeof text, "\"%s\" in \"%s\": found %d, code %d",
                      query.text.c_str(), query.region.c_str(), result.found ? 1 : 0,
                      result.code);
        return text;
      }
    }
    return queries_->empty() ? "no queries" : "";
  }

  // Needs a Check that passed: after a failed construction locator_ is null.
  void Time(benchmark::State& state) override {
    std::size_t next = 0;
    for (auto _ : state) {
      // Building the request is part of the time measured. DoNotOptimize keeps the compiler from
      // dropping a find whose result is otherwise unused.
      benchmark::DoNotOptimize(Find((*queries_)[next]).found);
      // Goes round the queries in order; with three of them the indexes run 0, 1, 2, 0.
      if (++next == queries_->size()) next = 0;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  }

 private:
  geocoder::FindResult Find(const city::Query& query) {
    geocoder::FindRequest request;
    request.text = query.text;
    request.region = query.region;
    return locator_->Find(request);
  }

  // Points into the world's city, so the world must outlive this run.
  const std::vector<city::Query>* queries_;
  std::string streets_, districts_, dictionary_, failure_;
  std::unique_ptr<geocoder::Locator> locator_;
};

std::unique_ptr<ScenarioRun> MakePeerRun(World& world) { return std::make_unique<PeerRun>(world); }

}  // namespace

FIND_BENCH_SCENARIO(peer, "peer workload", MakePeerRun);

}  // namespace bench
