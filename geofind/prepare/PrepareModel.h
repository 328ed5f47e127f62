// What `geofind prepare` works on once its sources are read: street lines,
// address points and region polygons in one coordinate system, with plain
// coordinates (gis/SourceFeatures.h), and the segments and outcomes it
// makes of them. Standard library only, so that the range rules can be run
// and tested without any file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geofind/gis/SourceFeatures.h"
#include "geofind/session/NumberingScheme.h"

namespace prepare {

// The features as the sources give them (read in geofind/gis).
using gis::AddressPoint;
using gis::RegionShape;
using gis::Scale;
using gis::StreetLine;
using gis::XY;

// One segment of the output table: a piece of a street line.
struct Segment {
  std::string name;
  std::string region;
  std::string sourceIds;  // the lines it was cut from, "w1;w2"
  std::vector<XY> vertices;
  int32_t rightFrom = 0, rightTo = 0, leftFrom = 0, leftTo = 0;
  int32_t rightPoints = 0, leftPoints = 0;  // points that made each side's range
  geocoder::NumberingScheme scheme = geocoder::NumberingScheme::kOddEven;  // its street's
};

// Where an address point went.
struct PointOutcome {
  int64_t segment = 0;  // 1-based index into the segments; 0: unmatched
  char side = 0;        // 'R', 'L' or 0
  std::string status;   // "matched" or why not
};

}  // namespace prepare
