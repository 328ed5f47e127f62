// The front end's placing stage: one street name asked with the number,
// and, when the component does not place it where it belongs, the
// fallbacks: the nearest range end of the number's parity in the named
// region (placed as an exact find of that end), the number's own side of
// a street numbered on one side only (mirrored across the line from its
// neighbour), and the one region holding the number when no place is
// named.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "geofind/session/Locator.h"
#include "geofind/session/typed/SegmentsOfStreet.h"
#include "geofind/session/typed/TypedRuns.h"

namespace geocoder {

// What the placing knows of the table and of the place read.
struct PlacingContext {
  bool addressTable = false;  // the table has address ranges
  bool regionTable = false;   // a region table is loaded: segments carry their region
  bool regionNamed = false;   // the text names a region of the table
  std::string region;         // that region's name (the runs' region text)
  // The segments of the table's name `name` (SegmentsOfStreet).
  std::function<std::vector<StreetSegment>(const std::string& name)> segmentsOf;
  // The table's spelling of `name` as the component found it in `r` (the
  // dictionary may have rewritten it).
  std::function<std::string(const std::string& name, const FindResult& r)> tableNameOf;
  // True when an address point of the table's street `name` with the
  // number `number` lies in `region`. Unset: the table has no points.
  std::function<bool(const std::string& name, int number, const std::string& region)> pointIn;
  // `r` (the component's find on `segment`) with its point moved to where
  // number `n` stands on side `side` of the segment, as an exact find there
  // would place it but at that side's offset. Unset: not placed so.
  std::function<std::optional<FindResult>(const FindResult& r, const StreetSegment& segment,
                                          int side, int n)>
      placeOnSide;
  // The offset of side `side` (1, 2) for the session's own placements, as
  // a share of the one the runs place with: a prepared table's streets may
  // have their houses farther off on one side. Unset: 1.
  std::function<double(int side)> sideOffsetShare;
};

// Where the table's streets `names` (the spellings of one street) lie, and
// where the number exists on them: a segment holding it with its parity,
// or an address point of it. Regions by name; segments outside every
// region count for neither.
struct NumberRegions {
  std::set<std::string> street;
  // Each region where the number exists, with a segment of the street
  // there (one holding the number when one does).
  std::map<std::string, uint32_t> number;
};
NumberRegions RegionsOfNumber(const PlacingContext& context, const std::vector<std::string>& names,
                              int number);

// One way of asking, and its answer.
struct Attempt {
  FindResult r;
  std::string name;                // the name searched
  std::optional<int> asked;        // the number of the last run
  std::optional<int> fallbackEnd;  // set when placed at a range end (or across from it)
  bool otherSide = false;          // mirrored onto the unnumbered side
  // Placed by the session on the side whose range holds the number, its
  // street being numbered consecutively or mixed (`scheme`; no parity
  // fallback).
  bool schemeSide = false;
  NumberingScheme scheme = NumberingScheme::kOddEven;
  std::string region;              // the region the answer lies in, when inferred
  int run = 0;                     // the run that gave r
  int rank = -1;                   // RankOf
};

// How good an answer is: -1 the name not found, 0 found but not placed,
// 1 the one candidate outside the named region, 2 placed by a fallback,
// 3 placed.
int RankOf(const FindResult& r, bool fellBack, bool regionNamed);

// True when the component found the name (as typed, folded or close).
bool NameFound(const FindResult& r);

// `name` asked with `asked`, and the fallbacks when it is not placed.
Attempt PlaceAttempt(TypedRuns& runs, const PlacingContext& context, const std::string& name,
                     std::optional<int> asked);

}  // namespace geocoder
