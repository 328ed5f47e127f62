// What GDAL passes over in a Shapefile without a word: a .dbf of fewer (or
// more) records than the .shp has shapes, whose rows GDAL drops or pairs
// with the wrong shapes, and a .prj it cannot read, after which the layer
// has no coordinate system at all. Internal to the GIS host.
#pragma once

#include <string>

namespace gis {

// The .shp of layer `layerName` of the Shapefile source `source` (the .shp
// itself, or a folder of them); empty when there is none.
std::string ShapefilePath(const std::string& source, const std::string& layerName);

// A one-line problem of the Shapefile at `shp` naming the file at fault, or
// empty: a .dbf whose record count differs from the shapes'.
std::string ShapefileProblem(const std::string& shp);

// A one-line warning naming a .prj beside `shp` that GDAL could not read
// (`hasCrs` false: no coordinate system was found), or empty. The layer
// still loads, in its own coordinates without a CRS, as a user who only
// wants table coordinates would expect; --strict makes it an error.
std::string ShapefileCrsWarning(const std::string& shp, bool hasCrs);

}  // namespace gis
