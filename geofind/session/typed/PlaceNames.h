// The places a prepared table knows by name (its `place_names` table, as
// `geofind prepare` writes it): every name a place goes by (its own, its
// aliases) with the searched region it lies in, for reading a typed place
// that is no region itself (a village, a suburb, a postcode, an alias, a
// region's name in another language).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "geofind/gis/LayerLoader.h"
#include "geofind/session/typed/NameIndex.h"

namespace geocoder {

class PlaceNames {
 public:
  struct Named {
    std::string name;    // the table's spelling of the name matched
    std::string place;   // the place it names (its own name)
    std::string region;  // the searched region it lies in; empty: none, or not one
  };

  // The place names of the prepared table `source` (a GeoPackage), null
  // when it has none or they cannot be read. Throws std::bad_alloc.
  static std::unique_ptr<PlaceNames> Of(const std::string& source);
  // Over a loaded table of NAME, PLACE and REGION text columns; null when
  // one is missing.
  static std::unique_ptr<PlaceNames> Over(gis::LoadedLayer layer);

  // The place named `canonical` (CanonicalName), folded; none when no name
  // or several places of different regions are named so.
  std::optional<Named> Equal(const std::string& canonical) const;
  // The closest name scoring at least `minimum` (one, as the region names'
  // close match), with its place.
  std::optional<Named> Close(const std::string& canonical, int minimum) const;
  bool Knows(const std::string& canonical) const { return !index_->Equal(canonical).empty(); }

 private:
  PlaceNames(gis::LoadedLayer layer, uint32_t name, uint32_t place, uint32_t region);
  std::optional<Named> NamedBy(const std::vector<std::string>& names) const;

  gis::LoadedLayer layer_;
  std::unique_ptr<NameIndex> index_;
  // Each name's rows' places and regions, by the table's spelling.
  std::unordered_map<std::string, std::vector<std::pair<std::string, std::string>>> rows_;
};

}  // namespace geocoder
