#include "geofind/session/typed/TypedExplain.h"

#include "find/FindObject.h"

namespace geocoder {

void RecomposeCode(FindResult& r) {
  const int sum = r.nameResult + r.locationResult + r.regionResult;
  r.code = r.found ? sum : -sum;
}

FindResult ExplainChoice(StreetChoice choice, const std::string& street, std::optional<int> number,
                         bool regionNamed, TypedReading reading, std::vector<Correction> corrections,
                         bool guess) {
  Attempt& best = choice.best;
  const int nameFix = choice.nameFix;
  if (!best.region.empty()) {
    corrections.push_back({CorrectionKind::kRegionFromStreet, "", best.region});
    reading.place = best.region;
  }
  FindResult r = std::move(best.r);
  // The run's precision was of its own codes; the answer's is settled from
  // the codes composed below (Locator::Find).
  r.precision = Precision::kNone;
  if (nameFix == eNameNormalized) corrections.push_back({CorrectionKind::kSpelling, street, best.name});
  if (nameFix == eNameBestMatch) {
    guess = true;
    corrections.push_back({CorrectionKind::kCloseMatch, street, best.name});
  }
  if (best.schemeSide && number && r.row) {
    // The scheme is the segment's; the component's parity would have missed.
    corrections.push_back(
        {CorrectionKind::kSchemeSide, std::to_string(*number), std::string(NameOf(best.scheme))});
  }
  if (best.fallbackEnd) {
    corrections.push_back({best.otherSide ? CorrectionKind::kOtherSide : CorrectionKind::kFallbackNumber,
                           std::to_string(*number), std::to_string(*best.fallbackEnd)});
  }
  if (r.found && regionNamed && r.regionResult == eRegionOneOutside) guess = true;
  if (!r.found) guess = false;
  // The number exists in several of the street's places and none is named:
  // ambiguous (the candidates say where), not to be answered by a point.
  if (!r.found && choice.placesHoldingNumber.size() > 1) {
    r.ambiguous = true;
    r.numberInSeveralPlaces = true;
  }
  if (!r.found && r.nameResult == eNameNotFound) r.closeMatchTried = choice.closeTried;
  if (NameFound(r) && nameFix > r.nameResult) r.nameResult = nameFix;
  if (nameFix == eNameBestMatch) r.nameResult = eNameBestMatch;
  r.normalized = r.normalized || nameFix == eNameNormalized;
  RecomposeCode(r);
  reading.text = best.name;
  r.typed = std::move(reading);
  r.corrections = std::move(corrections);
  r.guess = guess;
  return r;
}

}  // namespace geocoder
