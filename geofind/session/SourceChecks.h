// Checks of what a session loads that the component would take without a
// word and answer wrongly with: a region table without polygons, tables of
// which one has a coordinate system and the other none, a dictionary that
// is no text, a dictionary rule that feeds on its own output.
#pragma once

#include <string>
#include <vector>

#include "geofind/gis/LayerLoader.h"

namespace geocoder {

// Throws Error when no row of `regions` is a polygon; `warnings` gets a
// counted line when some rows are none (never inside any region).
void CheckRegionPolygons(const gis::LoadedLayer& regions, std::vector<std::string>* warnings);

// Throws Error when one of the tables has a coordinate system and the
// other has none: their coordinates cannot be compared.
void CheckSameFooting(const gis::LoadedLayer& table, const gis::LoadedLayer& regions);

// Throws Error when the file at `path` holds bytes no text holds (NUL and
// other control characters): a binary file given as a dictionary. Adds a
// line naming the file and line of each replacement rule whose replacement
// holds its own key, so that rewriting feeds on what it wrote. Read the way
// the dictionary loader reads it.
void CheckDictionary(const std::string& path, std::vector<std::string>* warnings);

}  // namespace geocoder
