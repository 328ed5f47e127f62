// The features `geofind prepare` reads from its sources (gis/SourceReader.h),
// with plain coordinates in the output's coordinate system: street lines,
// address points and region polygons. Standard library only, so that
// prepare's rules work on them without GDAL (prepare/PrepareModel.h names
// them as its own).
#pragma once

#include <string>
#include <vector>

#include "geofind/gis/PlaceKind.h"

namespace gis {

struct XY {
  double x = 0.0, y = 0.0;
};

// One named street line as the source has it (an OSM way, a feature).
struct StreetLine {
  std::string name;
  std::string sourceId;  // "w123" for an OSM way, the feature id otherwise
  std::vector<XY> vertices;
};

// One address point. `number` is the text as given ("18a", "12-14").
struct AddressPoint {
  std::string number;
  std::string street;  // empty: the point names only a place
  std::string place;   // addr:place or the city
  std::string postcode;
  std::string sourceId;
  XY at;
  // The places the point names beside: its city (addr:city, CITY), a
  // smaller place (addr:suburb, addr:district or addr:hamlet; DISTRICT) and
  // a state (REGION of an address source).
  std::string city{}, locality{}, state{};
  PlaceKind localityKind = PlaceKind::kSuburb;
};

// One region polygon: its rings (outer and holes alike; a point is inside
// when it lies inside an odd number of them).
struct RegionShape {
  std::string name;
  std::vector<std::vector<XY>> rings;
  std::vector<unsigned char> wkb;  // the polygon as read, for writing it out again
  PlaceKind kind = PlaceKind::kRegion;
  int level = 0;                       // admin_level; 0: none
  std::vector<std::string> aliases{};  // other names it goes by (name:*, alt_name, ...)
};

// How the coordinates measure: metres per unit along x and y. A projected
// system in metres has 1, 1; longitude and latitude have the lengths of a
// degree at the data's middle latitude.
struct Scale {
  double x = 1.0, y = 1.0;
};

}  // namespace gis
