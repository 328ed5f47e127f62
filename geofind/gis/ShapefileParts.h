// A Shapefile is several files side by side; GDAL opens the .shp even
// when its .dbf is missing and then reads no attributes. This names it.
#pragma once

#include <optional>
#include <string>

namespace gis {

// For a path ending in .shp (any case): the .dbf that should stand beside
// it, when none does (its attributes, so its names, would be missing).
std::optional<std::string> MissingShapefileDbf(const std::string& path);

}  // namespace gis
