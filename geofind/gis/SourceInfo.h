// What a vector source holds, as `geofind info` prints it: its layers, each
// with its CRS, extent, row count and the table columns a load would make,
// and whether the layer binds as an address table.
//
// A layer binds as an address table when table columns 2 to 5 (right after
// the name column 1) are integer columns whose names begin with RFROM, RTO,
// LFROM and LTO. When it does not but has fields that look like address
// ranges (TIGER's RFROMHN/RTOHN/LFROMHN/LTOHN, FROMLEFT/TOLEFT/..., text or
// numbers), the summary says which options make it bind: `suggestion` is
// the command-line text ("--fields FULLNAME,RFROMHN,RTOHN,LFROMHN,LTOHN
// --integer-fields RFROMHN,RTOHN,LFROMHN,LTOHN"), with the same in the
// suggested* members as LayerOptions values.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "geofind/gis/GisCrs.h"
#include "geofind/gis/LayerLoader.h"

namespace gis {

struct ColumnSummary {
  uint32_t number = 0;   // table column number (0 the geometry)
  std::string name;
  int32_t type = 0;      // value type code: 1 text, 4 int32, 5 double, 8 int64, 13 geometry
  std::string gdalType;  // GDAL's field type ("String", "Integer64"; the geometry type for column 0)
};

struct LayerSummary {
  std::string name;
  std::string geometryType;  // GDAL's name ("Line String", "Multi Polygon", "Unknown (any)")
  int64_t rows = 0;          // -1 when GDAL cannot count them
  GisCrs crs;                // kind, EPSG code and name (Cartesian when none)
  bool hasExtent = false;    // false for an empty layer
  double minX = 0, minY = 0, maxX = 0, maxY = 0;  // real coordinates, x easting/longitude
  std::vector<ColumnSummary> columns;

  bool bindsAsAddressTable = false;
  // Why it does not bind (one line), empty when it does.
  std::string bindingProblem;
  // Options that would make it bind; all empty when nothing looks like
  // address ranges (or it binds already).
  std::string suggestion;
  std::vector<std::string> suggestedFields;
  std::vector<std::pair<std::string, std::string>> suggestedRenames;
  std::vector<std::string> suggestedIntegerFields;
};

struct SourceSummary {
  std::string source;
  std::string driver;  // GDAL's short name of the format
  std::vector<LayerSummary> layers;
};

// Describes `path`: every layer, or only `options.layer` when it is set.
// Fields, renames, integer fields and CRS of `options` apply as in
// LoadLayer, so a user can check options before loading. Throws LoadError
// as LoadLayer does.
SourceSummary DescribeSource(const std::string& path, const LayerOptions& options = LayerOptions());

}  // namespace gis
