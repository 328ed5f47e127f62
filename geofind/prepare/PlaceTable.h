// Every place the sources name, for `geofind prepare` to write: the
// administrative boundaries at every level, the regions of a region layer,
// and the places and postcodes the address points name, each with an area
// (the polygon, or cells around its points when no polygon names it), its
// aliases, and the searched region it lies in.
//
// The searched regions are what a search by region means (the refining
// table the session hands the component; one level, so that no point lies
// in two of them): a region layer as given; else the administrative level
// whose names agree best with the points' cities (the share of points with
// a city lying in a boundary of that name at that level), the country's
// municipal level (DefaultAdminLevel) deciding between levels that agree
// alike and when none agrees; else, without boundaries, the cities of the
// points with their cells when there are two or more, most points name one
// and each city's cells hold nine in ten of its points (two names of one
// town used side by side are no partition).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geofind/prepare/PlaceAreas.h"
#include "geofind/prepare/PrepareModel.h"

namespace prepare {

struct PlaceOptions {
  int adminLevel = 0;   // > 0: this level is searched, whatever the data says
  std::string country;  // ISO 3166-1 alpha-2 of the extract, for the default level
  PlaceAreaRules areas;
};

// One place: its shape (in PlaceSet::regions when searched, else in
// PlaceSet::others) and the searched region it lies in (its own name for a
// searched region; empty when most of its points lie in no one region).
struct Place {
  bool searched = false;
  uint32_t index = 0;
  std::string region;
};

struct PlaceCounts {
  uint64_t boundaries = 0;     // administrative, every level
  uint64_t pointPlaces = 0;    // areas built from the points
  uint64_t namedByPolygon = 0; // point places a polygon of their name holds
  uint64_t aliases = 0;
};

struct PlaceSet {
  std::vector<RegionShape> regions;  // searched
  std::vector<RegionShape> others;
  std::vector<Place> places;  // every place, the searched regions first
  int level = 0;              // the searched administrative level; 0: none
  PlaceCounts counts;
  std::vector<std::string> notes;  // what was chosen and why, one line each

  const RegionShape& ShapeOf(const Place& place) const {
    return place.searched ? regions[place.index] : others[place.index];
  }
};

// `boundaries`: administrative boundaries of every level (kind
// kAdministrative, their level set); `given`: the polygons of a region
// layer (searched as they are).
PlaceSet BuildPlaces(std::vector<RegionShape> boundaries, std::vector<RegionShape> given,
                     const std::vector<AddressPoint>& points, Scale scale,
                     const PlaceOptions& options);

}  // namespace prepare
