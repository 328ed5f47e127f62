// A Shapefile is several files side by side; GDAL opens the .shp even when
// a part is missing or unreadable and says little. These name the part.
#pragma once

#include <optional>
#include <string>

namespace gis {

// For a path ending in .shp (any case): the .dbf that should stand beside
// it, when none does (its attributes, so its names, would be missing).
std::optional<std::string> MissingShapefileDbf(const std::string& path);

// For a path ending in .shp: the .prj beside it, when there is one.
std::optional<std::string> ShapefilePrj(const std::string& path);

}  // namespace gis
