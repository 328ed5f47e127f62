// Writes the prepared table as one GeoPackage: layer `streets` (NAME,
// RFROM, RTO, LFROM, LTO, REGION, SOURCE_IDS, RPOINTS, LPOINTS;
// LineString, fid = segment number from 1), layer `addresses` (NUMBER,
// STREET, PLACE, POSTCODE, SEGMENT_FID, SIDE, STATUS; Point) and layer
// `regions` (NAME, LEVEL, KIND; MultiPolygon: the searched regions), layer
// `places` (NAME, KIND, LEVEL, REGION; MultiPolygon: every place, REGION the
// searched region it lies in), the table `place_names` (NAME, PLACE, KIND,
// LEVEL, REGION; no geometry: every name a place goes by, its own and its
// aliases, PLACE its own), all in the given coordinate system, and
// the table `measured` (KEY, VALUE; no geometry): the median distance of
// the matched points from their streets in metres, of all ("offset") and
// of each side ("offset right", "offset left"), which sessions take as the
// table's offset. The streets' SCHEME is their numbering scheme.
// The file appears complete or not at all: it is written beside its final
// name and renamed at the end.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "geofind/gis/GeoPackageWriter.h"
#include "geofind/prepare/PlaceTable.h"
#include "geofind/prepare/PrepareModel.h"
#include "geofind/session/MeasuredOffset.h"
#include "geofind/prepare/RangeBuilder.h"

namespace prepare {

// A table or report that cannot be written.
using WriteError = gis::GeoPackageError;

// Where WriteTable and WriteReport write before the rename: a caller that
// ends the process on a signal removes them (and SQLite's journal beside
// the table).
std::string PartialTablePath(const std::string& path);
std::string PartialReportPath(const std::string& path);

// Throws WriteError.
void WriteTable(const std::string& path, const std::string& crsWkt, const PreparedTable& table,
                const std::vector<AddressPoint>& points, const PlaceSet& places);

// One line per address point: SOURCE_ID, NUMBER, STREET, PLACE, STATUS,
// SEGMENT_FID, SIDE. Throws WriteError.
void WriteReport(const std::string& path, const PreparedTable& table,
                 const std::vector<AddressPoint>& points);

}  // namespace prepare
