// The features `geofind prepare` reads from its sources (gis/SourceReader.h),
// with plain coordinates in the output's coordinate system: street lines,
// address points and region polygons. Standard library only, so that
// prepare's rules work on them without GDAL (prepare/PrepareModel.h names
// them as its own).
#pragma once

#include <string>
#include <string_view>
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
  // The places the point names beside `place`, kept in one text since most
  // points name none (a country has tens of millions of points): its city
  // (addr:city, CITY), a smaller place (addr:suburb, addr:district or
  // addr:hamlet; DISTRICT) and a state (addr:state, REGION of an address source).
  std::string otherPlaces{};  // city (when not `place`), locality, state; US-separated
  PlaceKind localityKind = PlaceKind::kSuburb;
  bool cityIsPlace = false;

  // Call with `place` set.
  void SetPlaces(std::string_view city, std::string_view locality, PlaceKind kind,
                 std::string_view state) {
    cityIsPlace = !city.empty() && city == place;
    localityKind = kind;
    otherPlaces.clear();
    if (cityIsPlace) city = {};
    if (city.empty() && locality.empty() && state.empty()) return;
    otherPlaces.append(city).append(1, kSeparator).append(locality).append(1, kSeparator).append(state);
  }
  std::string_view City() const { return cityIsPlace ? std::string_view(place) : Other(0); }
  std::string_view Locality() const { return Other(1); }
  std::string_view State() const { return Other(2); }

 private:
  static constexpr char kSeparator = '\x1f';
  std::string_view Other(int field) const {
    std::string_view rest(otherPlaces);
    for (int k = 0; k < field; ++k) {
      const std::size_t end = rest.find(kSeparator);
      if (end == std::string_view::npos) return {};
      rest.remove_prefix(end + 1);
    }
    return rest.substr(0, rest.find(kSeparator));
  }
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
