// What `geofind prepare` works on once its sources are read: street lines,
// address points and region polygons in one coordinate system, with plain
// coordinates. Standard library only, so that the range rules can be run
// and tested without any file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geofind/session/NumberingScheme.h"

namespace prepare {

struct XY {
  double x = 0.0, y = 0.0;
};

// One named street line as the source has it (an OSM way, a feature).
struct StreetLine {
  std::string name;
  std::string sourceId;  // "w123" for an OSM way, the feature id otherwise
  std::vector<XY> vertices;
};

// One address point. `number` is the text as given ("18a", "12-14").
struct AddressPoint {
  std::string number;
  std::string street;  // empty: the point names only a place
  std::string place;   // addr:place or the city
  std::string postcode;
  std::string sourceId;
  XY at;
};

// One region polygon: its rings (outer and holes alike; a point is inside
// when it lies inside an odd number of them).
struct RegionShape {
  std::string name;
  std::vector<std::vector<XY>> rings;
  std::vector<unsigned char> wkb;  // the polygon as read, for writing it out again
};

// How the coordinates measure: metres per unit along x and y. A projected
// system in metres has 1, 1; longitude and latitude have the lengths of a
// degree at the data's middle latitude.
struct Scale {
  double x = 1.0, y = 1.0;
};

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
