#include "geofind/session/typed/TypedPlace.h"

#include <algorithm>

#include "find/FindRules.h"
#include "geofind/session/typed/CanonicalName.h"

namespace geocoder {

namespace {

// Close matches are taken from this score on, as the component takes them.
constexpr int kCloseMatch = find_rules::kBestMatchScore;

// `canonical` without postcodes and a country letter prefix: "9490 VADUZ",
// "FL 9490 VADUZ" -> "VADUZ".
std::string WithoutPostcode(const std::string& canonical) {
  std::string stripped, word;
  for (std::size_t i = 0; i <= canonical.size(); ++i) {
    if (i < canonical.size() && canonical[i] != ' ') {
      word += canonical[i];
      continue;
    }
    const bool digits =
        !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
    const bool prefix = word.size() <= 2 && i < canonical.size() && i + 1 < canonical.size() &&
                        canonical[i + 1] >= '0' && canonical[i + 1] <= '9';
    if (!word.empty() && !digits && !prefix) stripped += (stripped.empty() ? "" : " ") + word;
    word.clear();
  }
  return stripped;
}

bool PointsNamePlace(const KnownPlaces& known, const std::string& place) {
  const std::string canonical = CanonicalName(place);
  return (known.pointPlaces != nullptr && !known.pointPlaces->Equal(canonical).empty()) ||
         (known.places != nullptr && known.places->Knows(canonical));
}

// The table's place named `canonical` (or that without its postcode).
std::optional<PlaceNames::Named> PlaceNamed(const KnownPlaces& known, const std::string& canonical,
                                            const std::string& stripped) {
  if (known.places == nullptr) return std::nullopt;
  std::optional<PlaceNames::Named> named = known.places->Equal(canonical);
  if (!named && !stripped.empty() && stripped != canonical) named = known.places->Equal(stripped);
  return named;
}

// The region table's spelling of a place's region; empty when it has none.
std::string RegionOfPlace(const KnownPlaces& known, const PlaceNames::Named& named) {
  if (named.region.empty()) return {};
  const std::vector<std::string> region = known.regionNames->Equal(CanonicalName(named.region));
  return region.empty() ? std::string() : region.front();
}

// The places typed (the place, the postcode) that are finer than the
// region searched, whose areas may tell its candidates apart.
void AddNarrowingPlaces(const KnownPlaces& known, const std::string& placeTyped,
                        const std::string& postcode, TypedPlace* out) {
  if (known.places == nullptr) return;
  const std::string region = CanonicalName(out->regionText);
  auto add = [&](const std::optional<PlaceNames::Named>& named) {
    if (!named || named->place.empty() || CanonicalName(named->place) == region) return;
    for (const PlaceNames::Named& other : out->within) {
      if (other.place == named->place && other.region == named->region) return;
    }
    out->within.push_back(*named);
  };
  if (!placeTyped.empty()) {
    const std::string canonical = CanonicalName(placeTyped);
    add(PlaceNamed(known, canonical, WithoutPostcode(canonical)));
  }
  if (!postcode.empty()) add(known.places->Equal(CanonicalName(postcode)));
}

}  // namespace

TypedPlace ResolveTypedPlace(const KnownPlaces& known, const std::optional<std::string>& givenRegion,
                             const TypedAddress& typed) {
  TypedPlace out;
  // A blank region text (an empty column) leaves the place in the text.
  const std::string given = givenRegion ? TidyBlanks(*givenRegion) : std::string();
  std::string placeTyped = !given.empty() ? given : TidyBlanks(typed.place);
  // A postcode alone stands for the place most of its address points
  // name, else for the postcode's own place.
  if (placeTyped.empty() && !typed.postcode.empty() && known.postcodePlaces != nullptr) {
    const auto place = known.postcodePlaces->find(typed.postcode);
    if (place != known.postcodePlaces->end()) {
      placeTyped = place->second;
      out.corrections.push_back({CorrectionKind::kPlaceFromPostcode, typed.postcode, placeTyped});
    }
  }
  if (placeTyped.empty() && !typed.postcode.empty() && known.places != nullptr &&
      known.places->Knows(CanonicalName(typed.postcode))) {
    placeTyped = typed.postcode;
  }
  out.place = placeTyped;
  if (known.regionNames != nullptr && !placeTyped.empty()) {
    const std::string canonical = CanonicalName(placeTyped);
    std::vector<std::string> equal = known.regionNames->Equal(canonical);
    std::string stripped;
    if (equal.empty()) {
      stripped = WithoutPostcode(canonical);
      if (stripped != canonical) equal = known.regionNames->Equal(stripped);
    }
    // A place of the table by any of its names, in the region it lies in.
    const std::optional<PlaceNames::Named> place =
        equal.empty() ? PlaceNamed(known, canonical, stripped) : std::nullopt;
    const std::string placeRegion = place ? RegionOfPlace(known, *place) : std::string();
    const std::string& searched = stripped.empty() ? canonical : stripped;
    // Close matches only for a place the table does not know by name.
    const std::vector<NameIndex::Match> close =
        equal.empty() && !place ? known.regionNames->Close(searched, kCloseMatch, 1)
                                : std::vector<NameIndex::Match>();
    const std::optional<PlaceNames::Named> closePlace =
        equal.empty() && !place && close.empty() && known.places != nullptr
            ? known.places->Close(searched, kCloseMatch)
            : std::nullopt;
    const std::string closePlaceRegion =
        closePlace ? RegionOfPlace(known, *closePlace) : std::string();
    if (!equal.empty()) {
      out.regionText = equal.front();
      out.regionNamed = true;
      if (out.regionText != placeTyped) {
        out.corrections.push_back({CorrectionKind::kRegion, placeTyped, out.regionText});
      }
    } else if (!placeRegion.empty()) {
      out.regionText = placeRegion;
      out.regionNamed = true;
      out.corrections.push_back({CorrectionKind::kRegionFromPlace, placeTyped, out.regionText});
    } else if (!closePlaceRegion.empty()) {
      out.regionText = closePlaceRegion;
      out.regionNamed = true;
      out.guess = true;
      out.corrections.push_back({CorrectionKind::kRegionFromClosePlace, placeTyped, closePlace->name});
      out.corrections.push_back({CorrectionKind::kRegionFromPlace, closePlace->name, out.regionText});
    } else {
      if (!close.empty()) {
        out.regionText = close.front().name;
        out.regionNamed = true;
        out.guess = true;
        out.corrections.push_back({CorrectionKind::kRegionCloseMatch, placeTyped, out.regionText});
      } else {
        // The postcode's place may be a region where the name typed is not
        // (a suburb, a postal name).
        const auto byPostcode = typed.postcode.empty() || known.postcodePlaces == nullptr
                                    ? std::unordered_map<std::string, std::string>::const_iterator()
                                    : known.postcodePlaces->find(typed.postcode);
        const bool postcodeKnown = !typed.postcode.empty() && known.postcodePlaces != nullptr &&
                                   byPostcode != known.postcodePlaces->end();
        std::vector<std::string> postcodeRegion =
            postcodeKnown ? known.regionNames->Equal(CanonicalName(byPostcode->second))
                          : std::vector<std::string>();
        // Or the region the postcode's own place lies in.
        if (postcodeRegion.empty() && !typed.postcode.empty() && known.places != nullptr) {
          if (const auto named = known.places->Equal(CanonicalName(typed.postcode))) {
            const std::string region = RegionOfPlace(known, *named);
            if (!region.empty()) postcodeRegion.push_back(region);
          }
        }
        if (!postcodeRegion.empty()) {
          out.regionText = postcodeRegion.front();
          out.regionNamed = true;
          out.corrections.push_back({CorrectionKind::kRegionFromPostcode, placeTyped, out.regionText});
        } else if (!PointsNamePlace(known, placeTyped)) {
          // A place the address points name but no region polygon is known,
          // and searched without a region; any other is told.
          out.corrections.push_back({CorrectionKind::kRegionUnknown, placeTyped, ""});
        }
      }
    }
    if (out.regionNamed) out.place = out.regionText;
  } else if (givenRegion) {
    out.regionText = *givenRegion;
  } else if (!placeTyped.empty() && !PointsNamePlace(known, placeTyped)) {
    // No region table: a place the table does not know is told and
    // searched as absent.
    out.corrections.push_back({CorrectionKind::kRegionUnknown, placeTyped, ""});
  }
  AddNarrowingPlaces(known, placeTyped, typed.postcode, &out);
  return out;
}

}  // namespace geocoder
