// The typed front end against the literal find: time per find of exact and
// misspelt typed addresses over a literal find of the exact address, and
// the name index's bytes per distinct name. On the synthetic city and on
// the bundled Liechtenstein streets. Needs the geocoding session (GIS host).
#pragma once

#include <string>

#include "bench/SyntheticCity.h"

namespace bench {

// Prints the table of ratios; false with a message in *error. `gpkg` is
// the city written as a GeoPackage; `dataDir` the repository's data/.
bool MeasureTyped(const city::City& city, const std::string& gpkg, const std::string& dataDir,
                  std::string* error);

}  // namespace bench
