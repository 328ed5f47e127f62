#include "geofind/session/typed/StreetChoice.h"

#include <set>
#include <vector>

#include "find/FindObject.h"
#include "find/FindRules.h"
#include "geofind/session/typed/CanonicalName.h"

namespace geocoder {

namespace {

// Close matches are taken from this score on, as the component takes them.
constexpr int kCloseMatch = find_rules::kBestMatchScore;
// Close-match names tried against the table, best first.
constexpr std::size_t kCloseTries = 3;
// Close matches this near in score to the best are as likely.
constexpr int kCloseMargin = 5;

// The component's answer for the text as read, run again when kept.
Attempt AsRead(const std::string& street, std::optional<int> number) {
  Attempt a;
  a.name = street;
  a.asked = number;
  return a;
}

// Whether a segment of `segments` in `region` (empty: any) carries numbers.
bool NumberedIn(const std::vector<StreetSegment>& segments, const std::string& region) {
  for (const StreetSegment& s : segments) {
    if (!region.empty() && s.region != region) continue;
    if (s.from1 != 0 || s.to1 != 0 || s.from2 != 0 || s.to2 != 0) return true;
  }
  return false;
}

}  // namespace

StreetChoice ChooseStreet(TypedRuns& runs, const PlacingContext& context, const NameIndex& streetNames,
                          const TypedAddress& typed, const std::string& street,
                          std::optional<int> number) {
  StreetChoice choice;
  Attempt& best = choice.best;
  int& nameFix = choice.nameFix;
  nameFix = eNameNotSearched;
  best = PlaceAttempt(runs, context, street, number);
  const bool typedNameFound = NameFound(best.r);
  // A table spelling of the typed name that the table holds and the
  // component answers no better than not found (several places of it, say),
  // kept for an answer that places nothing: its own, not the typed
  // spelling's "street not found". (A spelling the component would answer
  // is no answer when the choice below found it not unique. A spelling
  // whose segments there carry no numbers is left as read: its street-level
  // answer, the street's middle, would stand far from the house as often
  // as not.)
  std::string foldedFound;
  auto consider = [&](Attempt a, int fix) {
    if (a.rank > best.rank) {
      best = std::move(a);
      nameFix = fix;
    }
  };
  // A typed street that holds the number (only not in one region) is the
  // street meant; other spellings are tried when it does not.
  // (With a region named, the number must lie there.)
  const bool typedHoldsNumber =
      NameFound(best.r) &&
      (best.r.locationResult == eLocationExact || best.r.locationResult == eLocationParityMiss) &&
      !(context.regionNamed && (best.r.regionResult == eRegionOneOutside ||
                                best.r.regionResult == eRegionSeveralOutside));
  std::optional<std::string> canonical;  // of the typed street, made when needed
  auto canonicalStreet = [&]() -> const std::string& {
    if (!canonical) canonical = CanonicalName(street);
    return *canonical;
  };
  if (best.rank < 3 && !(best.rank >= 0 && typedHoldsNumber)) {
    for (const std::string& name : streetNames.Equal(canonicalStreet())) {
      if (name == street) continue;
      Attempt folded = PlaceAttempt(runs, context, name, number);
      if (foldedFound.empty() && NameFound(folded.r) && !folded.r.found &&
          NumberedIn(context.segmentsOf(name), runs.Region())) {
        foldedFound = name;
      }
      consider(std::move(folded), eNameNormalized);
      if (best.rank == 3) break;
    }
  }
  if (best.rank < 0 && number && !typed.numberFirst) {
    const std::string wholeName = street + (typed.numberGlued ? "" : " ") + typed.numberText;
    Attempt whole = PlaceAttempt(runs, context, wholeName, std::nullopt);
    if (whole.rank > best.rank) {
      best = std::move(whole);
      nameFix = eNameNotSearched;
      choice.wholeName = wholeName;
      number.reset();
    }
  }
  // Close matches are guesses, taken within the named place, else across
  // the table, whether or not a region table is loaded (the street's region
  // is reported by the caller). Of two names scoring nearly alike that both
  // place the address, neither is taken (Lueppold Rd: Luppold Rd or
  // Leuppold Rd).
  if (best.rank < 0 && !street.empty()) {
    const std::vector<NameIndex::Match> close =
        streetNames.Close(canonicalStreet(), kCloseMatch, kCloseTries, street);
    for (std::size_t i = 0; i < close.size(); ++i) {
      // A close match is one guess; its one candidate in another region
      // than the named one would be a second: no answer.
      Attempt a = PlaceAttempt(runs, context, close[i].name, number);
      if (choice.closeTried.empty()) choice.closeTried = close[i].name;
      if (a.rank == 1) continue;
      consider(std::move(a), eNameBestMatch);
      if (best.rank < 3) continue;
      // A rival holds the address when it places it, or when the
      // component finds it in several places (without a region to choose).
      auto rival = [&](const Attempt& other) { return other.rank == 3 || other.r.ambiguous; };
      // A name more edits away than the one taken is no rival (STOEKA: SOTEKA
      // one swap away, SODEKA two letters replaced, both score 83).
      if (i + 1 < close.size() && close[i + 1].score + kCloseMargin > close[i].score &&
          close[i + 1].edits <= close[i].edits &&
          rival(PlaceAttempt(runs, context, close[i + 1].name, number))) {
        best = AsRead(street, typed.number);  // ambiguous
        nameFix = eNameNotSearched;
      }
      break;
    }
  }

  // No place named: when the street (in any of its spellings) lies in
  // several regions, the answer stands only if exactly one region holds
  // the number (St. Luzi-Strasse and Sankt Luzistrasse in two
  // municipalities); a fallback then is no answer.
  if (best.r.found && !context.regionNamed && context.regionTable && best.asked &&
      context.addressTable) {
    // A close match names one table spelling; otherwise every spelling of
    // the typed name counts.
    const std::vector<std::string> spellings =
        nameFix == eNameBestMatch ? std::vector<std::string>{best.name}
                                  : streetNames.Equal(CanonicalName(best.name));
    const NumberRegions where = RegionsOfNumber(context, spellings, *typed.number);
    if (where.street.size() > 1 && where.number.size() > 1) {
      best = AsRead(street, typed.number);  // ambiguous, settled below
      for (const auto& [region, row] : where.number) choice.placesHoldingNumber.push_back(row);
    } else if (where.street.size() > 1 && where.number.empty() && !best.fallbackEnd &&
               nameFix == eNameNormalized && best.name != street) {
      // The number exists in none of them: the component's own answer for
      // the table's spelling, as if typed so ("St. Wolfgangstrasse" as
      // Sankt Wolfgangstrasse).
      Attempt own = AsRead(best.name, typed.number);
      own.r = runs.Run(own.name, own.asked);
      own.run = runs.Count();
      own.rank = RankOf(own.r, false, context.regionNamed);
      best = own.r.found ? std::move(own) : AsRead(street, typed.number);
    } else if (where.street.size() > 1 && (where.number.size() != 1 || best.fallbackEnd)) {
      best = AsRead(street, typed.number);  // not unique
    }
  }
  // No place named and the number exists in several of the street's
  // regions: ambiguous, whatever else might answer it (one of its points,
  // the component's one candidate).
  if (!best.r.found && choice.placesHoldingNumber.empty() && !context.regionNamed &&
      context.regionTable && typed.number && context.addressTable && !street.empty()) {
    const NumberRegions where =
        RegionsOfNumber(context, streetNames.Equal(CanonicalName(street)), *typed.number);
    if (where.number.size() > 1) {
      for (const auto& [region, row] : where.number) choice.placesHoldingNumber.push_back(row);
    }
  }

  // Nothing placed: the answer is the component's own for the text as it
  // was read, with its candidates, and no street correction is claimed;
  // when the table knows the street only in another spelling of the typed
  // one, the component's own for that spelling (several places of it: an
  // ambiguous street, not a missing one).
  if (!best.r.found) {
    const bool asFolded = !typedNameFound && !foldedFound.empty() && choice.wholeName.empty();
    const std::string& asRead = asFolded ? foldedFound : street;
    if (best.name != asRead || best.asked != typed.number || !best.region.empty()) {
      best = AsRead(asRead, typed.number);  // run again below
    }
    nameFix = asFolded ? eNameNormalized : eNameNotSearched;
  }
  // The Find object keeps the state of the answer's run (its candidates,
  // its row) for continued finds and candidate requests.
  const std::string saved = runs.Region();
  if (!best.region.empty()) runs.SetRegion(best.region);
  const bool ownPoint = best.otherSide || best.schemeSide;  // placed here, not by the run
  if (best.run == 0 || best.run != runs.Count() || ownPoint) {
    FindResult again = runs.Run(best.name, best.asked);
    if (best.r.found) {
      // The codes and point of the fallback stay; the run only restores the state.
      again.locationResult = best.r.locationResult;
      again.exact = best.r.exact;
      again.numberOutOfRange = best.r.numberOutOfRange;
      if (ownPoint) {
        again.point = best.r.point;
        again.lonlat = best.r.lonlat;
      }
    }
    best.r = std::move(again);
  }
  runs.SetRegion(saved);
  if (choice.placesHoldingNumber.size() > 1 && best.r.found) {
    // The component's one candidate is one of several places.
    best.r.found = false;
    best.r.regionResult = eRegionSeveralNoText;
    best.r.point.reset();
    best.r.lonlat.reset();
    best.r.row.reset();
  }
  // A close match taken across the table: the region that holds the
  // street is told, so that the guess can be checked.
  if (best.r.found && best.region.empty() && nameFix == eNameBestMatch && !context.regionNamed &&
      context.regionTable) {
    std::set<std::string> regionsOfStreet;
    for (const StreetSegment& segment : context.segmentsOf(best.name)) {
      regionsOfStreet.insert(segment.region);
    }
    if (regionsOfStreet.size() == 1 && !regionsOfStreet.begin()->empty()) {
      best.region = *regionsOfStreet.begin();
    }
  }
  return choice;
}

}  // namespace geocoder
