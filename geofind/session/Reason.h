// Why a find came out as it did, in one sentence built from its result code
// and from what the tables hold: what was searched, the ranges of that
// street in the asked region, the regions whose segments do hold the
// number, the closest names with their scores, the parity of the number.
// A reason states facts of the data; it never points at a region or a
// setting as if the address were there when the data says it is not.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "geofind/session/Locator.h"
#include "geofind/session/SearchedText.h"
#include "geofind/session/SideRange.h"

namespace geocoder {

// A segment (row) of the searched street.
struct SegmentFacts {
  SideRange first, second;           // right and left side
  std::vector<std::string> regions;  // regions its representative point lies in
};

// What the reason is built from, beside the result itself.
struct ReasonFacts {
  std::string text;        // the search text as given
  std::string regionText;  // the region text as given
  SearchedText searched;
  bool addressColumns = false;
  bool regionTable = false;
  SettingValues settings;
  // The rows named like the searched street (the matched name when the
  // dictionary or a close match supplied it); for a crossing, those of the
  // first street.
  std::vector<SegmentFacts> segments;
  bool secondStreetKnown = false;          // a crossing's second street has rows
  std::string matchedName;                 // the result row's name, when found
  std::vector<std::string> resultRegions;  // regions the result point lies in
  // Names of the table closest to the searched street, best first.
  std::vector<std::pair<std::string, int>> closestNames;
  // Regions the candidates left at the end lie in, one entry per
  // candidate (empty when a candidate lies in none).
  std::vector<std::vector<std::string>> candidateRegions;
  // Whether a region of the region table is named like the region text,
  // and, when none is, the region names closest to it.
  bool regionNamed = true;
  std::vector<std::pair<std::string, int>> closestRegions;
  // What a typed front end read and corrected before the search: each
  // correction in words ("Landstr. read as Landstrasse").
  std::vector<std::string> corrections;
  std::optional<int> fallbackEnd;  // the range end a front end placed instead of the number
  // A front end placed the number in a range by its street's numbering
  // scheme (consecutive, mixed), whatever the range ends' parity.
  bool bySchemeSide = false;
  bool nameCorrected = false;      // a front end corrected the street name (a correction says so)
  // A typed front end takes close matches itself: the close match it tried
  // and that placed nothing, with its segments.
  bool typedFrontEnd = false;
  std::string closeMatchTried;
  std::vector<SegmentFacts> closeMatchSegments;
};

// One correction a front end made, in words for ReasonFacts::corrections:
// its kind with what stood before and after.
std::string DescribeCorrection(CorrectionKind kind, const std::string& before,
                               const std::string& after);

// The sentence for `result`; never empty.
std::string ComposeReason(const FindResult& result, const ReasonFacts& facts);

// A street searched alone and not found, with no correction and no typed
// reading, is told from the street, its closest names (the candidates and
// the name index's) and the settings of taking a close match alone: the
// key of those, under which its sentence may be kept for the next such
// miss; unset for any other result. `text` is the text searched, parsed
// only for a result that may be such a miss (most results are found).
std::optional<std::string> StreetMissingKey(const FindResult& result, const std::string& text,
                                            bool numberAfterName, bool acceptBestMatch,
                                            bool collectCandidates, int candidateCount);


}  // namespace geocoder
