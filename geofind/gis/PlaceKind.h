// The kinds of place a prepared table knows, as `geofind prepare` writes
// them (field KIND of its `regions` and `places` layers and of its
// `place_names` table) and the typed front end reads them: administrative
// boundaries, and the places and postcodes the address points name.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace gis {

enum class PlaceKind : unsigned char {
  kAdministrative,  // boundary=administrative, at its admin_level
  kRegion,          // a polygon of a region layer given to prepare
  kCity,            // addr:city, an address source's CITY
  kSuburb,          // addr:suburb
  kDistrict,        // addr:district, an address source's DISTRICT
  kHamlet,          // addr:hamlet
  kPlace,           // addr:place (a place named in place of a street)
  kState,           // an address source's REGION (a state, a province)
  kPostcode,        // addr:postcode, an address source's POSTCODE
};

struct PlaceKindName {
  PlaceKind kind;
  std::string_view name;
};

// The one table of names, as the KIND field holds them.
inline constexpr std::array<PlaceKindName, 9> kPlaceKindNames{{
    {PlaceKind::kAdministrative, "administrative"},
    {PlaceKind::kRegion, "region"},
    {PlaceKind::kCity, "city"},
    {PlaceKind::kSuburb, "suburb"},
    {PlaceKind::kDistrict, "district"},
    {PlaceKind::kHamlet, "hamlet"},
    {PlaceKind::kPlace, "place"},
    {PlaceKind::kState, "state"},
    {PlaceKind::kPostcode, "postcode"},
}};

constexpr std::string_view NameOf(PlaceKind kind) {
  for (const PlaceKindName& entry : kPlaceKindNames) {
    if (entry.kind == kind) return entry.name;
  }
  return "";
}

constexpr std::optional<PlaceKind> PlaceKindNamed(std::string_view name) {
  for (const PlaceKindName& entry : kPlaceKindNames) {
    if (entry.name == name) return entry.kind;
  }
  return std::nullopt;
}

// The layers a prepared table holds its places in: `places` every place
// with its area, `place_names` (no geometry) every name a place goes by
// (its own and its aliases) with the searched region it lies in.
inline constexpr const char* kPlacesLayer = "places";
inline constexpr const char* kPlaceNamesLayer = "place_names";

}  // namespace gis
