// Reads an OpenStreetMap extract (.osm.pbf, .osm, .osm.bz2, ...) with
// libosmium into an OsmCollector, giving it the features GDAL's OSM driver
// would: named highway ways as lines, address nodes, closed ways that are
// areas and multipolygon and boundary relations as polygons, in the file's
// order (nodes, ways, relations). PBF blocks are decoded on
// OsmiumOptions::threads threads; node locations are kept in memory or in a file.
#pragma once

#include <string>

#include "geofind/gis/OsmCollector.h"
#include "geofind/gis/SourceReader.h"

namespace gis {

// Throws SourceError when the file cannot be read as an extract.
void ReadWithOsmium(const std::string& path, const OsmiumOptions& options,
                    OsmCollector& collector);

}  // namespace gis
