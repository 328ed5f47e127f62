// The GDAL field type each kind of attribute field is written as, shared by
// the point-layer writer and the GeoPackage writer.
#pragma once

#include <ogr_core.h>

#include "geofind/gis/PointLayerWriter.h"

namespace gis {

// Booleans are written as integers (0/1), text as strings.
OGRFieldType OgrFieldType(FieldKind kind);

}  // namespace gis
