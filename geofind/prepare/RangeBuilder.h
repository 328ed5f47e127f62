// Address ranges from address points: the rules of `geofind prepare`.
//
// 1. Streets are cut at junctions: a vertex shared by two or more street
//    lines (of any name) ends a segment; and where they enter another
//    region (at their first vertex in it), as numbers start again there;
//    and at the first vertex beyond every `maxSegmentMetres`, so that each
//    segment's numbers, placed by one straight line, follow the houses.
// 2. Each point is matched to the nearest segment whose name has the same
//    canonical form as the point's street (or, without a street, its place)
//    within `maxDistance` metres, and to the side of it it lies on (right
//    or left of the digitised direction; on the line counts as right).
//    Points without a number, without a street of their name, or farther
//    than that from every such street stay unmatched and say why.
// 3. A segment is cut again where the numbers along one side change parity
//    or direction: the side's points, ordered along the segment, split into
//    a first and a second run of at least two points each, each run of one
//    parity and one direction, the two differing in parity or direction.
//    The cut lies halfway between the last point of the first run and the
//    first of the second.
// 4. Each street (name and region) has a numbering scheme, read from its
//    points (geofind/prepare/NumberingSchemes.h) and written on its
//    segments: odd-even, consecutive or mixed. Under odd-even, each side
//    takes the parity most of its points have (a tie: the parity of the
//    point nearest the segment's start); points of the other parity stay
//    matched to the side but make no range ("other parity"). Under the
//    others every point counts, rule 3 cuts only where the direction
//    changes, and the range's ends take the side's most common parity,
//    widened by one where a number of the other lies at an end. The side
//    runs in the direction most steps between neighbouring points take;
//    steps against it are counted as out of order, their points still count.
//    A side with one number takes the direction of the other side; else
//    the one its neighbouring ranges of the street give (the end nearer to
//    the lower numbers is its low end); else the digitised direction. FROM lies at the segment's start, TO at its end:
//    FROM > TO when the numbers fall along the line.
// 5. The side ranges of one street (canonical name and region) and one
//    parity are then taken in number order: where a range overlaps the
//    next, the first ends at its highest number below the next's lowest
//    ("overlap trimmed"); a range inside another is kept as it is
//    ("overlap kept"). Numbers between two neighbouring ranges are shared
//    out, the lower half to the lower range ("gap filled"), and the
//    street's lowest and highest ranges reach a third of their span
//    further, at least 3 but never more than `endSteps` numbers of their
//    parity (not below 1 or 2), so that numbers next to the known ones are
//    found.
//    Where the numbers run evenly along a side, the range reaches what
//    the line through them gives at `insetPercent` from the segment's ends
//    (where searches put FROM and TO; at most the known span beyond), so
//    that numbers are placed where they stand; a side without a line of
//    its own or across the street borrows the street's (else the table's)
//    median numbers per metre through its points, and reaches no further
//    than that, not even at the street's ends: a segment whose one point
//    stands at an end keeps it there;
//    between neighbouring ranges the boundary lies halfway between what
//    each reaches, never giving up a number either has seen.
// 6. A street (name and region) whose points all have one parity gets the
//    other parity on every empty side facing a numbered one: that side's
//    span, one lower and one higher ("sides mirrored").
// 7. Points whose name no street has (an `addr:place` hamlet, a street
//    missing from the map) are linked in number order within their name
//    and region: a segment from each point to the next (not when farther
//    than `maxChainLink`), odd numbers of a..b on its right, even ones on
//    its left, so that numbers between two known ones fall between them.
//    Those points say "matched to a line through its place's points".
#pragma once

#include <cstdint>
#include <vector>

#include "geofind/prepare/PrepareModel.h"
#include "geofind/prepare/RegionLookup.h"

namespace prepare {

struct RangeRules {
  double maxDistance = 200.0;    // metres from a point to its street
  int32_t endSteps = 2;   // at most this many numbers of a parity beyond a street's ends
  double maxSegmentMetres = 100.0;  // longer pieces are cut at their next vertex
  double insetPercent = 15.0;    // the searches' inset: FROM and TO stand this far into a segment
  bool chainPlaces = true;       // link points whose name no street has, in number order
  double maxChainLink = 1000.0;  // metres: farther neighbours are not linked
};

struct RangeCounts {
  uint64_t streetLines = 0, unusableLines = 0, segments = 0, junctionCuts = 0, regionCuts = 0,
           lengthCuts = 0,
           sequenceCuts = 0, segmentsWithNumbers = 0;
  uint64_t points = 0, matched = 0, noNumber = 0, noStreetOfName = 0, tooFar = 0, otherParity = 0,
           outOfOrder = 0, overlapsTrimmed = 0, overlapsKept = 0, gapsFilled = 0, sidesMirrored = 0,
           placesChained = 0, placeLinks = 0, consecutiveStreets = 0, mixedStreets = 0,
           loneSidesOriented = 0;
};

// How far the matched points stand from their streets: the medians, in
// metres, of all of them and of each side's (0 without points).
struct PointOffsets {
  double all = 0.0, right = 0.0, left = 0.0;
  uint64_t points = 0;
};

struct PreparedTable {
  std::vector<Segment> segments;
  PointOffsets offsets;
  std::vector<PointOutcome> outcomes;  // one per address point, in their order
  RangeCounts counts;
};

// `regions` may be null (no region table: every segment's region is empty).
// The work is shared by `threads` threads (0: every usable core); the table
// is the same whatever their number.
PreparedTable BuildRanges(const std::vector<StreetLine>& streets,
                          const std::vector<AddressPoint>& points, const RegionLookup* regions,
                          Scale scale, const RangeRules& rules, unsigned threads = 0);

// The status texts of unmatched points.
extern const char* const kStatusMatched;
extern const char* const kStatusNoNumber;
extern const char* const kStatusNoStreet;
extern const char* const kStatusTooFar;
extern const char* const kStatusOtherParity;
extern const char* const kStatusPlaceChain;

}  // namespace prepare
