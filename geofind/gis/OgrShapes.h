// OGR geometries into the plain features of gis/SourceFeatures.h: street
// lines, a point standing for an address, region rings and their WKB.
#pragma once

#include <ogr_geometry.h>

#include <string>
#include <vector>

#include "geofind/gis/SourceFeatures.h"

namespace gis {

// Every line of `geometry` (curves linearised) as one StreetLine each.
void AddLines(const OGRGeometry* geometry, const std::string& name, const std::string& id,
              std::vector<StreetLine>* out);

bool IsArea(const OGRGeometry* geometry);

// A point for an address: the point itself, an area's point on its surface,
// a line's middle vertex.
bool RepresentativePoint(const OGRGeometry* geometry, XY* at);

// Puts the polygons of a multipolygon, and the holes of each polygon, in
// one order (by their first vertex), leaving every ring as it is: the
// readers of an extract join a relation's ways into the same rings but may
// list them in another order.
void SortAreaParts(OGRGeometry* geometry);

// A region of `geometry` (an area), named `name`; false when it has no ring.
bool MakeRegion(OGRGeometry* geometry, const std::string& name, RegionShape* region);

}  // namespace gis
