// Reads the sources of `geofind prepare` through GDAL (and OpenStreetMap
// extracts with libosmium) into plain street lines, address points and
// region polygons (gis/SourceFeatures.h), all in the output's coordinate
// system.
//
// An OpenStreetMap extract (.osm.pbf, .osm) is read through GDAL's OSM
// driver: street lines from the `lines` layer (named ways whose `highway`
// is one of `highwayKinds`), address points from `addr:housenumber` with
// `addr:street` or `addr:place` on nodes and entrances (`points`) and on
// building ways and areas (`multipolygons`, their point on surface),
// regions from `multipolygons` with boundary=administrative at
// `adminLevel`. Any other source is read as a line layer (streets), a
// point layer or a CSV with longitude and latitude columns (addresses), a
// polygon layer (regions), with the field names given.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "geofind/gis/AddressFields.h"
#include "geofind/gis/SourceFeatures.h"

namespace gis {

// A source that cannot be used as asked; one line naming file, layer and field.
class SourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct LayerChoice {
  std::string path;
  std::string layer;  // empty: the first layer (an OSM extract: the layer the role reads)
};

// The fields of an address source as prepare reads it: the names of
// gis/AddressFields.h (OpenAddresses' NUMBER, STREET, POSTCODE by default,
// the place from PLACE, else CITY; a place field given falls back to PLACE),
// and LON/LAT for a CSV without geometry.
struct AddressInputFields : AddressFields {
  std::string lon = "LON", lat = "LAT";
  // Smaller and larger places beside the city, when the source has them.
  std::string district = "DISTRICT", region = "REGION";
};

// Which reader decodes an OpenStreetMap extract: libosmium (decoding on
// every core, node locations in memory or in a file) or GDAL's OSM driver
// (one thread, a temporary database). Both give the same table.
enum class OsmReader { kOsmium, kGdal };

// The names of the readers, as --osm-reader takes them.
const char* OsmReaderName(OsmReader reader);
// False when `name` names no reader.
bool ParseOsmReader(const std::string& name, OsmReader* reader);

struct OsmiumOptions {
  // Empty: node locations in memory; else a file of them, made and removed
  // by the read (for an extract whose nodes do not fit in memory).
  std::string nodeLocationsFile;
  // The threads that decode the extract's blocks; 0 is taken as 1
  // (RunPrepare gives it every core the process may use). Every number gives
  // the same features.
  unsigned threads = 0;
};

struct SourceOptions {
  LayerChoice streets;
  std::string streetName = "NAME";     // field of a non-OSM street layer
  std::vector<LayerChoice> addresses;  // none with OSM streets: the extract's own points
  AddressInputFields addressFields;
  LayerChoice regions;  // empty path: the OSM extract's boundaries, or none
  std::string regionName = "NAME";
  int adminLevel = 0;                     // 0: the default of the extract's country
  std::vector<std::string> highwayKinds;  // empty: kDefaultHighwayKinds
  std::string crs;                        // empty: the street source's own
  OsmReader osmReader = OsmReader::kOsmium;
  OsmiumOptions osmium;
};

// The `highway` values kept as streets by default.
extern const std::vector<std::string> kDefaultHighwayKinds;

// The municipal admin_level of a country (ISO 3166-1 alpha-2), 8 where
// none is known to differ.
int DefaultAdminLevel(const std::string& country);

struct SourceData {
  std::vector<StreetLine> streets;
  std::vector<AddressPoint> points;
  std::vector<RegionShape> regions;     // a region layer's polygons
  std::vector<RegionShape> boundaries;  // an extract's administrative boundaries, every level
  std::string country;                  // the extract's (ISO 3166-1 alpha-2); empty: unknown
  std::string crsWkt;  // the output's coordinate system; empty: none
  Scale scale;
  std::vector<std::string> notes;  // what was read, one line each
};

// Throws SourceError.
SourceData ReadSources(const SourceOptions& options);

bool IsOsmExtract(const std::string& path);

}  // namespace gis
