// The areas of a prepared table's places (its `places` layer, as `geofind
// prepare` writes it: every place with its polygon or the cells around its
// points), for telling which of a street's candidates in the searched region
// lie in the finer place typed (a village, a suburb, a postcode).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "geofind/gis/LayerLoader.h"
#include "host/PlatformTypes.h"

namespace geocoder {

class PlaceAreas {
 public:
  // The areas of the prepared table `source` (a GeoPackage), null when it
  // has none or they cannot be read. Throws std::bad_alloc.
  static std::unique_ptr<PlaceAreas> Of(const std::string& source);
  // Over a loaded layer with a NAME and a REGION text column and polygons;
  // null when a column is missing.
  static std::unique_ptr<PlaceAreas> Over(gis::LoadedLayer layer);

  // Metres from the real point `real` of the layer `from` to the area of
  // the place named `place` (its own name, as place_names' PLACE) lying in
  // `region` (any region when empty): 0 inside it. Unset when the table has
  // no such area or the point cannot be carried into the areas' system.
  // Safe from several threads.
  std::optional<double> Metres(const std::string& place, const std::string& region,
                               const gis::LoadedLayer& from, DPOINT real) const;

 private:
  PlaceAreas(gis::LoadedLayer layer, uint32_t name, uint32_t region);
  // Metres from the areas' real point `at` to the polygons of row `row`.
  double MetresToRow(uint32_t row, DPOINT at, LPOINT point) const;

  gis::LoadedLayer layer_;
  struct Area {
    uint32_t row;
    std::string region;
  };
  std::unordered_map<std::string, std::vector<Area>> byName_;
};

// Metres between two real points of `layer` (degrees measured near them, as
// a plane: enough to tell near from far).
double MetresBetween(const gis::LoadedLayer& layer, DPOINT a, DPOINT b);

// An answer narrowed to a place's area (PlaceNarrowing.h) is no nearer
// than this to an address point of its number that it would take: that
// point is of the other street of its name.
constexpr double kNarrowedPointReachMetres = 500.0;

}  // namespace geocoder
