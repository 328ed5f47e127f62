// Everything one drawing of a find shows, in the street table's real
// coordinates, plus the texts of the panel beside it.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "geofind/mapview/MapTypes.h"
#include "geofind/session/ResultCodeWords.h"

namespace mapview {

struct StreetMark {
  std::string name;
  std::vector<Path> parts;
};

struct RegionMark {
  std::string name;
  std::vector<Path> rings;  // outer rings and holes, drawn even-odd
  RealPoint labelAt;
  bool chosen = false;  // the result lies in it
};

// The four range numbers of a segment: the first side (right of the way
// the segment is drawn) and the second side (left), from at its start.
struct SideNumbers {
  int firstFrom = 0, firstTo = 0, secondFrom = 0, secondTo = 0;
};

struct MatchedMark {
  StreetMark street;
  std::optional<SideNumbers> numbers;  // unset on a table without address ranges
};

// Where the house number was placed along the matched segment.
struct PlacementMark {
  int houseNumber = 0;
  int side = 0;                  // 1 first (right), 2 second (left)
  double percent = 50.0;         // position along the segment
  double insetPercent = 0.0;     // kept free at each end
  RealPoint onLine;              // before the offset
  RealPoint offsetPoint;         // after it (the result point of an exact find)
  std::vector<Path> insetZones;  // the stretches of the line within the inset
};

struct CandidateMark {
  std::string name;
  int score = 0;
  std::optional<RealPoint> at;  // unset when the candidate has no row or object
  bool closeMatch = false;      // a name offered for a name not found (a street)
  std::string region;           // the region a located candidate lies in; empty: none
};

struct MapScene {
  MapCrs crs;
  RealBox window;  // what must be visible

  std::vector<RegionMark> regions;
  std::vector<StreetMark> streets;  // the streets around
  std::optional<MatchedMark> matched;
  std::vector<StreetMark> crossingStreets;  // an intersection's two streets, first then second
  std::vector<RealPoint> crossings;
  std::optional<PlacementMark> placement;
  std::vector<CandidateMark> candidates;
  // Streets of close-match candidates that carry no row (those of an
  // address table), found by their name.
  std::vector<StreetMark> candidateStreets;
  std::optional<RealPoint> result;
  // For an address not found in the asked region: that region framed and
  // the street's segments there, with their ranges.
  std::vector<MatchedMark> askedStreet;
  std::string askedRegion;

  // The panel.
  std::string searchText;
  std::string regionText;
  std::string reason;  // the session's reason in words, when it gave one
  std::string precision;  // "address point", "interpolated", "range end", "street"; empty: none
  int code = 0;
  geocoder::ResultCodeParts parts;
  geocoder::FindContext context;
  std::string tableName;
  std::vector<std::pair<std::string, std::string>> fields;  // the matched row's
  std::string attribution;                                  // data licence line, when known
};

}  // namespace mapview
