// Which attribute fields of a layer become which table columns, and how
// each is read. Internal to the GIS host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <ogr_api.h>

#include "geofind/gis/LayerLoader.h"
#include "host/AllType.h"

namespace gis {

// How one attribute field of the layer becomes one table column.
struct FieldPlan {
  enum Read { kText, kInteger, kInteger64, kDouble, kTextToInteger };
  int source = 0;          // OGR field index
  std::string sourceName;  // the field's name in the layer
  std::string name;        // the column's name (after renaming)
  std::string gdalType;    // OGR's name of the field type ("Integer64", "String" ...)
  Read read = kText;
  uint32_t column = 0;     // table column number
  uint64_t badValues = 0;  // texts read as integers that were no numbers

  // The column's value type code: 1 text, 4 int32, 8 int64, 5 double.
  ALLTYPE_TYPE Type() const;
};

// The plans for the fields `options` selects (all, in layer order, when it
// selects none), renamed and converted as it asks; column numbers from 1.
// Throws LoadError (kInput, starting with `where`) for a field the layer
// does not have.
std::vector<FieldPlan> PlanFields(OGRLayerH layer, const LayerOptions& options,
                                  const std::string& where);

// "a, b, c".
std::string JoinNames(const std::vector<std::string>& names);

}  // namespace gis
