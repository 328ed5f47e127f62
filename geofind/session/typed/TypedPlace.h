// The front end's stage of candidate places: the region text the Find
// object is run with, from the place typed (or given apart, or standing
// behind a postcode), matched against the region names (folded, without
// its postcode and country prefix), then the table's places by any of their
// names (searched in the region they lie in), then the close match of a
// region's name and of a place's, and the places the address points name.
// A place that matches none of them is told and searched as absent. What
// it changed is told as corrections.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "geofind/session/Correction.h"
#include "geofind/session/typed/NameIndex.h"
#include "geofind/session/typed/PlaceNames.h"
#include "geofind/session/typed/TypedAddress.h"

namespace geocoder {

// The places a table knows; any may be absent (null).
struct KnownPlaces {
  const NameIndex* regionNames = nullptr;   // the region table's names
  const NameIndex* pointPlaces = nullptr;   // the places the address points name
  // Each postcode's place: the one most of its address points name.
  const std::unordered_map<std::string, std::string>* postcodePlaces = nullptr;
  // A prepared table's places by every name (villages, suburbs, postcodes,
  // aliases, boundaries of other levels) with the region each lies in.
  const PlaceNames* places = nullptr;
};

struct TypedPlace {
  std::string regionText;   // the region text of the runs
  bool regionNamed = false;  // a region of the table is named
  bool guess = false;        // through a close match of the region's name
  std::string place;         // what the reading tells as its place
  std::vector<Correction> corrections;
  // The table's places finer than the region searched whose areas narrow
  // the candidates there (PlaceNarrowing.h): the place typed, when it is
  // not that region itself, then the postcode typed.
  std::vector<PlaceNames::Named> within;
};

// `givenRegion`: the region given apart from the text (it wins over the
// place in the text unless blank).
TypedPlace ResolveTypedPlace(const KnownPlaces& known, const std::optional<std::string>& givenRegion,
                             const TypedAddress& typed);

}  // namespace geocoder
