// What a typed front end corrected to reach an answer. One vocabulary for
// the session, the tools, the Python module and the web page: the names below
// are the ones written out (`kind` in JSON, `kind:before>after` in a batch's
// `corrections` column), and the documentation lists these and no others.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace geocoder {

enum class CorrectionKind {
  kSpelling,          // street found through the folded form (case, umlauts, abbreviations)
  kCloseMatch,        // street found as the closest table name (a guess)
  kRegion,            // region text matched in folded form or without its postcode
  kRegionCloseMatch,  // region text matched as the closest region (a guess)
  kRegionUnknown,     // the place names no region; searched without it
  kRegionFromStreet,  // no place given; the one region holding the address taken
  kFallbackNumber,    // no range holds the number: placed at the nearest range end
  // A number of the other parity on a segment numbered on one side only:
  // placed on the unnumbered side, across from its neighbour number
  // (before: the number, after: the neighbour).
  kOtherSide,
  // A number between a range's ends on a street numbered consecutively or
  // mixed, of the other parity than the ends: placed on that range's side
  // (before: the number, after: the scheme's name).
  kSchemeSide,
  kWholeText,  // a trailing number belonged to the name ("US Hwy 89")
  // The reading: splits the table confirmed (before: the words moved,
  // after: the street read), and a second number tried.
  kPlaceAfterStreet,    // the street part's last words were the place (no comma)
  kPlaceBeforeStreet,   // the first part was the place ("Kolín, Pražská 3")
  kLabelBeforeAddress,  // the first part was a venue or label before the address
  kSecondNumber,        // "517/22": the first number placed nothing, the second did
  // The place from a postcode: alone (before: the postcode, after: the
  // place its address points name), or standing for a place that names no
  // region (before: the place typed, after: the region).
  kPlaceFromPostcode,
  kRegionFromPostcode,
  // A place of the table that is no region (a village, a suburb, a
  // postcode, an alias): searched in the region it lies in (before: the
  // place typed, after: the region); found as the closest place name, a
  // guess (before: the place typed, after: the place's name).
  kRegionFromPlace,
  kRegionFromClosePlace,
  // Of the street's candidates in the region searched, those in (or
  // nearest to) the area of the finer place typed kept (before: the place
  // or postcode typed, after: the candidates it kept of how many, "1 of 2").
  kWithinPlace,
};

struct CorrectionKindName {
  CorrectionKind kind;
  std::string_view name;
};

// The one table of names.
inline constexpr std::array<CorrectionKindName, 19> kCorrectionKindNames{{
    {CorrectionKind::kSpelling, "spelling"},
    {CorrectionKind::kCloseMatch, "close-match"},
    {CorrectionKind::kRegion, "region"},
    {CorrectionKind::kRegionCloseMatch, "region-close-match"},
    {CorrectionKind::kRegionUnknown, "region-unknown"},
    {CorrectionKind::kRegionFromStreet, "region-from-street"},
    {CorrectionKind::kFallbackNumber, "fallback-number"},
    {CorrectionKind::kOtherSide, "other-side"},
    {CorrectionKind::kSchemeSide, "scheme-side"},
    {CorrectionKind::kWholeText, "whole-text"},
    {CorrectionKind::kPlaceAfterStreet, "place-after-street"},
    {CorrectionKind::kPlaceBeforeStreet, "place-before-street"},
    {CorrectionKind::kLabelBeforeAddress, "label-before-address"},
    {CorrectionKind::kSecondNumber, "second-number"},
    {CorrectionKind::kPlaceFromPostcode, "place-from-postcode"},
    {CorrectionKind::kRegionFromPostcode, "region-from-postcode"},
    {CorrectionKind::kRegionFromPlace, "region-from-place"},
    {CorrectionKind::kRegionFromClosePlace, "region-from-close-place"},
    {CorrectionKind::kWithinPlace, "within-place"},
}};

constexpr std::string_view NameOf(CorrectionKind kind) {
  for (const CorrectionKindName& entry : kCorrectionKindNames) {
    if (entry.kind == kind) return entry.name;
  }
  return "";
}

// The kind written `name`; unset for a name that is none of them.
constexpr std::optional<CorrectionKind> CorrectionKindNamed(std::string_view name) {
  for (const CorrectionKindName& entry : kCorrectionKindNames) {
    if (entry.name == name) return entry.kind;
  }
  return std::nullopt;
}

// True for the corrections of the region text rather than of the street or
// the number.
constexpr bool CorrectsRegion(CorrectionKind kind) {
  return kind == CorrectionKind::kRegion || kind == CorrectionKind::kRegionCloseMatch ||
         kind == CorrectionKind::kRegionUnknown || kind == CorrectionKind::kRegionFromStreet ||
         kind == CorrectionKind::kRegionFromPostcode || kind == CorrectionKind::kRegionFromPlace ||
         kind == CorrectionKind::kRegionFromClosePlace;
}

// True for the corrections of how the text was read (its splits, a
// postcode read as the place), which
// stand whether or not the reading was placed.
constexpr bool CorrectsReading(CorrectionKind kind) {
  return kind == CorrectionKind::kPlaceAfterStreet || kind == CorrectionKind::kPlaceBeforeStreet ||
         kind == CorrectionKind::kLabelBeforeAddress || kind == CorrectionKind::kPlaceFromPostcode;
}

// One correction the front end made to reach an answer.
struct Correction {
  CorrectionKind kind = CorrectionKind::kSpelling;
  std::string before, after;
};

// `kind:before>after`, as a batch's `corrections` column lists it.
inline std::string CorrectionCell(const Correction& correction) {
  return std::string(NameOf(correction.kind)) + ":" + correction.before + ">" + correction.after;
}

}  // namespace geocoder
