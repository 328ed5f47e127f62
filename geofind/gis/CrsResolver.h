// Turns GDAL spatial references and user CRS definitions into GisCrs
// records. Internal to the GIS host (it sees GDAL's OSR API).
#pragma once

#include <string>

#include <ogr_api.h>
#include <ogr_srs_api.h>

#include "geofind/gis/GisCrs.h"

namespace gis {

// The record of `srs`; null, local and engineering systems are Cartesian.
// Throws std::runtime_error (one line) for a system the host cannot work
// in (geocentric, say).
GisCrs CrsFromSrs(OGRSpatialReferenceH srs);

// A new spatial reference from any definition PROJ/GDAL accept
// ("EPSG:2056", a PROJ string, WKT, PROJJSON), with x as easting or
// longitude; throws std::runtime_error naming the definition when it is
// not one. The caller destroys it with OSRDestroySpatialReference.
OGRSpatialReferenceH SrsFromUserInput(const std::string& definition);

// The CRS of `layer`, or the one `override` defines when it is not empty.
// `swapAxes` tells whether the layer's x is northing or latitude (never
// with an override: assigned systems read x as easting or longitude).
// Throws std::runtime_error as the two above.
GisCrs LayerCrs(OGRLayerH layer, const std::string& override, bool* swapAxes);

}  // namespace gis
