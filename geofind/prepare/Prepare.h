// `geofind prepare`: an address table from street lines and address points.
// Reads the sources (geofind/gis/SourceReader.h), derives the ranges
// (geofind/prepare/RangeBuilder.h), writes the GeoPackage and the report
// (geofind/prepare/TableWriter.h) and sums up what happened.
#pragma once

#include <string>
#include <vector>

#include "geofind/prepare/RangeBuilder.h"
#include "geofind/gis/SourceReader.h"

namespace prepare {

// A source or an option that cannot be used: the reader's, and RunPrepare's
// own refusals.
using gis::SourceError;

struct PrepareOptions {
  gis::SourceOptions sources;
  RangeRules rules;
  std::string output;  // the GeoPackage to write
  std::string report;  // CSV of every point's outcome; empty: none
};

struct PrepareSummary {
  RangeCounts counts;
  PointOffsets offsets;
  std::vector<std::string> notes;  // what was read
  uint64_t regions = 0;  // searched (the refining table's)
  uint64_t places = 0;   // every place written
  // The summary as lines for a person to read.
  std::vector<std::string> Lines() const;
};

// Throws SourceError or WriteError; refuses (SourceError) an output or
// report path that names one of the sources.
PrepareSummary RunPrepare(const PrepareOptions& options);

}  // namespace prepare
