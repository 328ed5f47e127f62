// The typed front end of Locator::Find: reads a one-line address, finds the
// table's spelling of its street and region, and runs the Find object with
// what it read. The component's answer stays the answer; the front end
// only chooses what to ask and reports honestly what it changed.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

#include "find/FindObject.h"
#include "find/FindRules.h"
#include "geofind/session/Locator.h"
#include "geofind/session/LocatorShared.h"
#include "geofind/session/typed/CanonicalName.h"
#include "geofind/session/typed/ReadingChoice.h"
#include "geofind/session/typed/StreetLevel.h"
#include "geofind/session/typed/SegmentsOfStreet.h"
#include "geofind/session/RowReader.h"
#include "geofind/session/typed/TypedAddress.h"
#include "memhost/MemTable.h"
#include "platform/Value.h"

namespace geocoder {

namespace {

// Close matches are taken from this score on, as the component takes them.
constexpr int kCloseMatch = find_rules::kBestMatchScore;
// Close-match names tried against the table, best first.
constexpr std::size_t kCloseTries = 3;
// Close matches this near in score to the best are as likely.
constexpr int kCloseMargin = 5;
constexpr std::size_t kMaxText = find_rules::kMaxSearchText;

// The settings the front end runs the Find object with, and back to the
// caller's afterwards.
class SettingsScope {
 public:
  SettingsScope(FindObject& find, bool normalize)
      : find_(find),
        numberAfterName_(find.GetNumberAfterName()),
        normalize_(find.GetNormalizeNames()),
        bestMatch_(find.GetAcceptBestMatch()),
        byRegion_(find.GetAddressByRegion()),
        single_(find.GetAcceptSingleCandidate()),
        offset_(find.GetOffset()) {
    // Close matches come from the name index, fallbacks are placed here;
    // the one candidate left is taken (and marked as a guess when it lies
    // outside the named region).
    find.SetAcceptBestMatch(false);
    find.SetAddressByRegion(false);
    find.SetAcceptSingleCandidate(true);
    if (normalize) find.SetNormalizeNames(true);
  }
  ~SettingsScope() {
    find_.SetNumberAfterName(numberAfterName_);
    find_.SetNormalizeNames(normalize_);
    find_.SetAcceptBestMatch(bestMatch_);
    find_.SetAddressByRegion(byRegion_);
    find_.SetAcceptSingleCandidate(single_);
    find_.SetOffset(offset_);  // the other side's placing runs without it
  }
  SettingsScope(const SettingsScope&) = delete;
  SettingsScope& operator=(const SettingsScope&) = delete;

 private:
  FindObject& find_;
  bool numberAfterName_, normalize_, bestMatch_, byRegion_, single_;
  double offset_;
};

bool NameFound(const FindResult& r) {
  return r.nameResult == eNameFound || r.nameResult == eNameNormalized ||
         r.nameResult == eNameBestMatch;
}

bool SameText(const std::string& a, const char* b) {
  return b != nullptr && CompareTextNoCase(a.c_str(), a.size(), b, std::strlen(b)) == 0;
}

void Recompose(FindResult& r) {
  const int sum = r.nameResult + r.locationResult + r.regionResult;
  r.code = r.found ? sum : -sum;
}

struct Range {
  int from, to;
  bool Holds(int n) const { return find_rules::NumberInRange(n, from, to); }
};

}  // namespace

// The front end as stages: read (the reader's proposals) -> choose the
// reading the table knows -> find it (candidate streets and places, the
// choice among them, the placing of the number) -> explain (the reason).
// A second number ("517/22") is tried when the first is not placed.
FindResult Locator::FindTyped(const FindRequest& request) {
  Shared& shared = *shared_;
  TableKnowledge knowledge;
  knowledge.knowsStreet = [&shared](const std::string& street) {
    return !shared.streetNames->Equal(CanonicalName(street)).empty();
  };
  knowledge.knowsPlace = [&shared](const std::string& place) {
    const std::string canonical = CanonicalName(place);
    return (shared.regionNames != nullptr && !shared.regionNames->Equal(canonical).empty()) ||
           (shared.pointPlaces != nullptr && !shared.pointPlaces->Equal(canonical).empty()) ||
           shared.postcodePlaces.count(place) > 0;
  };
  // The typed reading first; the splits are read only when its street is
  // not found (the finds that succeed as typed pay nothing for them).
  std::vector<TypedReadingProposal> proposals;
  proposals.push_back({ReadTypedAddress(*request.text), TypedSplit::kAsRead, ""});
  std::size_t taken = 0;
  std::optional<FindResult> asRead;
  if (!proposals.front().address.intersection && !proposals.front().address.street.empty()) {
    asRead = FindReading(request, proposals.front().address, {});
    if (!asRead->found && !NameFound(*asRead)) {
      proposals = ProposeReadings(*request.text);
      taken = ChooseReading(proposals, knowledge);
    }
  }
  const TypedReadingProposal& chosen = proposals[taken];
  std::vector<Correction> splits;
  if (const std::optional<CorrectionKind> kind = SplitCorrectionKind(chosen.split)) {
    splits.push_back({*kind, chosen.moved, chosen.address.street});
  }
  FindResult r = asRead && taken == 0 ? std::move(*asRead) : FindReading(request, chosen.address, splits);
  if (!r.found && chosen.address.secondNumber && chosen.address.number) {
    TypedAddress second = chosen.address;
    second.number = chosen.address.secondNumber;
    second.numberText = std::to_string(*second.number);
    second.secondNumber.reset();
    std::vector<Correction> tried = splits;
    tried.push_back({CorrectionKind::kSecondNumber, chosen.address.numberText, second.numberText});
    FindResult other = FindReading(request, second, tried);
    // Not placed either: the first number's answer, run again so that the
    // Find object holds its state.
    r = other.found ? std::move(other) : FindReading(request, chosen.address, splits);
  }
  return r;
}

FindResult Locator::FindReading(const FindRequest& request, const TypedAddress& typed,
                                const std::vector<Correction>& splits) {
  Shared& shared = *shared_;
  TypedReading reading;
  reading.number = typed.number;
  reading.numberText = typed.numberText;
  reading.postcode = typed.postcode;
  reading.state = typed.state;
  reading.unit = typed.unit;
  std::vector<Correction> corrections = splits;
  bool guess = false;

  SettingsScope scope(*find_, shared.dictionary != nullptr);
  const bool addressTable = find_->HasAddressColumns();

  // The region text: the one given apart wins over the place in the text.
  std::string regionText;
  bool regionNamed = false;
  // A blank region text (an empty column) leaves the place in the text.
  const std::string givenRegion = request.region ? TidyBlanks(*request.region) : std::string();
  std::string placeTyped = !givenRegion.empty() ? givenRegion : TidyBlanks(typed.place);
  // A postcode alone stands for the place most of its address points name.
  if (placeTyped.empty() && !typed.postcode.empty()) {
    const auto place = shared.postcodePlaces.find(typed.postcode);
    if (place != shared.postcodePlaces.end()) {
      placeTyped = place->second;
      corrections.push_back({CorrectionKind::kPlaceFromPostcode, typed.postcode, placeTyped});
    }
  }
  reading.place = placeTyped;
  if (shared.regionNames != nullptr && !placeTyped.empty()) {
    const std::string canonical = CanonicalName(placeTyped);
    std::vector<std::string> equal = shared.regionNames->Equal(canonical);
    std::string stripped;
    if (equal.empty()) {
      // Without postcodes and a country letter prefix: "9490 Vaduz", "FL-9490 Vaduz".
      std::string word;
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
      if (stripped != canonical) equal = shared.regionNames->Equal(stripped);
    }
    if (!equal.empty()) {
      regionText = equal.front();
      regionNamed = true;
      if (regionText != placeTyped) corrections.push_back({CorrectionKind::kRegion, placeTyped, regionText});
    } else {
      const std::vector<NameIndex::Match> close = shared.regionNames->Close(
          stripped.empty() ? canonical : stripped, kCloseMatch, 1);
      if (!close.empty()) {
        regionText = close.front().name;
        regionNamed = true;
        guess = true;
        corrections.push_back({CorrectionKind::kRegionCloseMatch, placeTyped, regionText});
      } else {
        // The postcode's place may be a region where the name typed is not
        // (a suburb, a postal name).
        const auto byPostcode = typed.postcode.empty() ? shared.postcodePlaces.end()
                                                       : shared.postcodePlaces.find(typed.postcode);
        const std::vector<std::string> postcodeRegion =
            byPostcode != shared.postcodePlaces.end()
                ? shared.regionNames->Equal(CanonicalName(byPostcode->second))
                : std::vector<std::string>();
        if (!postcodeRegion.empty()) {
          regionText = postcodeRegion.front();
          regionNamed = true;
          corrections.push_back({CorrectionKind::kRegionFromPostcode, placeTyped, regionText});
        } else if (shared.pointPlaces == nullptr ||
                   shared.pointPlaces->Equal(CanonicalName(placeTyped)).empty()) {
          // A place the address points name but no region polygon is known,
          // and searched without a region; any other is told.
          corrections.push_back({CorrectionKind::kRegionUnknown, placeTyped, ""});
        }
      }
    }
    if (regionNamed) reading.place = regionText;
  } else if (request.region) {
    regionText = *request.region;
  } else if (!placeTyped.empty() &&
             (shared.pointPlaces == nullptr ||
              shared.pointPlaces->Equal(CanonicalName(placeTyped)).empty())) {
    // No region table: a place the table does not know is told and
    // searched as absent.
    corrections.push_back({CorrectionKind::kRegionUnknown, placeTyped, ""});
  }

  // One run of the Find object: the number where the text had it.
  int runs = 0;  // runs of the Find object so far; its state is the last one's
  auto run = [&](const std::string& name, std::optional<int> number) {
    ++runs;
    FindRequest literal;
    std::string text = name;
    if (number && addressTable) {
      find_->SetNumberAfterName(!typed.numberFirst);
      text = typed.numberFirst ? std::to_string(*number) + " " + name
                               : name + " " + std::to_string(*number);
    }
    if (text.size() > kMaxText) text.resize(kMaxText);
    literal.text = text;
    literal.region = regionText;
    literal.drainCandidates = false;
    literal.withReason = false;  // told once, for the answer, at the end
    return FindLiteral(literal);
  };

  if (typed.intersection) {
    FindResult r = run(typed.street, std::nullopt);
    reading.text = typed.street;
    r.typed = reading;
    r.corrections = corrections;
    r.guess = guess;
    if (request.drainCandidates) r.candidates = DrainCandidates();
    AddReason(request, &r);
    return r;
  }

  // On a table without address ranges a number belongs to the name.
  std::string street = typed.street;
  std::optional<int> number = typed.number;
  if (!addressTable && number) {
    street = typed.numberFirst ? typed.numberText + " " + street : street + " " + typed.numberText;
    number.reset();
  }

  // One way of asking: a name (typed, or the table's spelling of it) with
  // the number, and, when no range of the named region holds the number,
  // the nearest range end of its parity there, placed as an exact find.
  struct Attempt {
    FindResult r;
    std::string name;                  // the name searched
    std::optional<int> asked;          // the number of the last run
    std::optional<int> fallbackEnd;    // set when placed at a range end (or across from it)
    bool otherSide = false;            // mirrored onto the unnumbered side
    std::string region;                // the region the answer lies in, when inferred
    int run = 0;                       // the run that gave r
    int rank = -1;
  };
  auto rankOf = [&](const FindResult& r, bool fellBack) {
    if (!NameFound(r)) return -1;
    if (!r.found) return 0;
    if (fellBack) return 2;
    if (regionNamed && r.regionResult == eRegionOneOutside) return 1;  // the one candidate elsewhere
    return 3;
  };
  // The table's spelling of a name the component found, for reading its
  // segments: the dictionary may have rewritten it.
  auto tableNameOf = [&](const std::string& name, const FindResult& r) {
    if (r.nameResult == eNameNormalized) {
      const auto normalized = Normalize(name.size() < 80 ? name : name.substr(0, 79));
      if (normalized.first) return normalized.second;
    }
    return name;
  };
  MemTable* regionTable = shared.regions != nullptr ? shared.regions->table.get() : nullptr;
  struct Placed {
    FindResult r;
    int end = 0;             // the number placed in its stead
    bool otherSide = false;  // mirrored onto the unnumbered side
  };
  // A parity miss on a segment numbered on one side only: the number
  // belongs to the other side. Its neighbour on the numbered side (the
  // number one lower, or one higher at the range's low end) is placed as
  // an exact find, then mirrored across the street line through the point
  // the same find gives without offset: the same place along the segment,
  // the exact find's offset, the number's own side.
  auto otherSide = [&](const std::string& name, const std::vector<StreetSegment>& segments,
                       uint32_t block) -> std::optional<Placed> {
    const auto segment = std::find_if(segments.begin(), segments.end(),
                                      [&](const StreetSegment& s) { return s.row == block; });
    if (segment == segments.end()) return std::nullopt;
    const Range sides[2] = {{segment->from1, segment->to1}, {segment->from2, segment->to2}};
    const bool empty1 = sides[0].from == 0 && sides[0].to == 0;
    const bool empty2 = sides[1].from == 0 && sides[1].to == 0;
    if (empty1 == empty2) return std::nullopt;  // both sides numbered, or neither
    const Range& numbered = empty1 ? sides[1] : sides[0];
    if (!numbered.Holds(*number)) return std::nullopt;
    const int neighbour = numbered.Holds(*number - 1) ? *number - 1 : *number + 1;
    if (!numbered.Holds(neighbour)) return std::nullopt;
    FindResult placed = run(name, neighbour);
    const double offset = find_->GetOffset();
    find_->SetOffset(0.0);
    const FindResult line = run(name, neighbour);
    find_->SetOffset(offset);
    if (!placed.found || placed.locationResult != eLocationExact || !placed.row || !placed.point ||
        placed.row->rowIndex != block || !line.found || !line.row || !line.point ||
        line.row->rowIndex != block) {
      return std::nullopt;
    }
    auto mirror = [](std::optional<Point>& p, const std::optional<Point>& centre) {
      if (!p || !centre) return;
      p->x = 2.0 * centre->x - p->x;
      p->y = 2.0 * centre->y - p->y;
    };
    mirror(placed.point, line.point);
    mirror(placed.lonlat, line.lonlat);
    placed.locationResult = eLocationParityMiss;
    placed.exact = false;
    return Placed{std::move(placed), neighbour, true};
  };
  auto fallback = [&](const std::string& name, const FindResult& r,
                      const std::vector<StreetSegment>& segments) -> std::optional<Placed> {
    const bool otherRegion =
        regionNamed && (r.regionResult == eRegionSeveralOutside ||
                        (r.found && r.regionResult == eRegionOneOutside));
    // A number of the other parity than the range holding it: the component
    // puts it on the centre line (location 10); it goes to its own side.
    const bool parityMiss = r.found && r.locationResult == eLocationParityMiss && !otherRegion;
    if (!number || !addressTable || !NameFound(r) || (r.found && !otherRegion && !parityMiss)) {
      return std::nullopt;
    }
    if (r.locationResult != eLocationNearestInRange &&
        r.locationResult != eLocationNearestOutOfRange && !otherRegion && !parityMiss) {
      return std::nullopt;
    }
    std::set<std::string> regionsOfStreet;
    int lo = 0, hi = 0;
    bool anyRange = false;
    int bestEnd = 0, bestDistance = -1;
    // A parity miss stays on its block: the other side of the segment the
    // component chose.
    const std::optional<uint32_t> block =
        parityMiss && r.row ? std::optional<uint32_t>(r.row->rowIndex) : std::nullopt;
    for (const StreetSegment& segment : segments) {
      if (block && segment.row != *block) continue;
      if (regionTable != nullptr) {
        if (regionNamed && !SameText(regionText, segment.region.c_str())) continue;
        regionsOfStreet.insert(segment.region);
      }
      // The street's smallest and largest numbers where the answer lies
      // tell 20 (inside them) from 30 (outside).
      const Range sides[2] = {{segment.from1, segment.to1}, {segment.from2, segment.to2}};
      for (const Range& side : sides) {
        if (side.from == 0 && side.to == 0) continue;
        const int low = std::min(side.from, side.to), high = std::max(side.from, side.to);
        lo = anyRange ? std::min(lo, low) : low;
        hi = anyRange ? std::max(hi, high) : high;
        anyRange = true;
      }
      for (const Range& side : sides) {
        if (side.from == 0 && side.to == 0) continue;
        const bool parity = find_rules::SameParity(side.from, *number) &&
                            find_rules::SameParity(side.to, *number);
        if (!parity) continue;
        for (const int end : {side.from, side.to}) {
          const int distance = std::abs(end - *number);
          if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            bestEnd = end;
          }
        }
      }
    }
    if (parityMiss && bestDistance < 0 && block) return otherSide(name, segments, *block);
    // The component's answer lies in another region than the one named,
    // while a block there holds the number on its one numbered side, of
    // the other parity: the number stands across from its neighbour on
    // that block, as on a parity miss.
    if (otherRegion && regionTable != nullptr) {
      for (const StreetSegment& segment : segments) {
        if (!SameText(regionText, segment.region.c_str()) || HoldsWithParity(segment, *number)) continue;
        const Range sides[2] = {{segment.from1, segment.to1}, {segment.from2, segment.to2}};
        if (!sides[0].Holds(*number) && !sides[1].Holds(*number)) continue;
        if (auto across = otherSide(name, segments, segment.row)) return across;
      }
    }
    // Without a named region the street must lie in one region only.
    if (bestDistance <= 0 || (!regionNamed && regionsOfStreet.size() > 1)) return std::nullopt;
    FindResult placed = run(name, bestEnd);
    if (!placed.found || placed.locationResult != eLocationExact) return std::nullopt;
    placed.locationResult = parityMiss ? eLocationParityMiss
                            : (anyRange && *number >= lo && *number <= hi)
                                ? eLocationNearestInRange
                                : eLocationNearestOutOfRange;
    placed.exact = false;
    placed.numberOutOfRange = placed.locationResult == eLocationNearestOutOfRange;
    return Placed{std::move(placed), bestEnd, false};
  };
  auto attempt = [&](const std::string& name, std::optional<int> asked) {
    Attempt a;
    a.name = name;
    a.asked = asked;
    a.r = run(name, asked);
    a.run = runs;
    const bool elsewhere = regionNamed && a.r.found && a.r.regionResult == eRegionOneOutside;
    const bool parityMiss = a.r.found && a.r.locationResult == eLocationParityMiss;
    if (!NameFound(a.r) || (a.r.found && !elsewhere && !parityMiss) || !addressTable || !asked) {
      a.rank = rankOf(a.r, false);
      return a;
    }
    const std::vector<StreetSegment> segments = SegmentsOfStreet(
        *shared.table.table, shared.nameColumn, tableNameOf(name, a.r), regionTable,
        shared.regionColumn);
    // No place named and several segments hold the number: an answer
    // when they all lie in one region (the street and number are unique).
    if (!regionNamed && regionTable != nullptr && a.r.regionResult == eRegionSeveralNoText) {
      std::set<std::string> holding;
      for (const StreetSegment& segment : segments) {
        if (HoldsWithParity(segment, *asked)) holding.insert(segment.region);
      }
      if (holding.size() == 1 && !holding.begin()->empty()) {
        const std::string saved = regionText;
        regionText = *holding.begin();
        FindResult inRegion = run(name, asked);
        if (inRegion.found) {
          a.r = std::move(inRegion);
          a.run = runs;
          a.region = regionText;
        }
        regionText = saved;
      }
    }
    if (auto placed = fallback(name, a.r, segments)) {
      a.r = std::move(placed->r);
      a.run = runs;
      a.fallbackEnd = placed->end;
      a.asked = placed->end;
      a.otherSide = placed->otherSide;
    }
    a.rank = rankOf(a.r, a.fallbackEnd.has_value());
    return a;
  };

  // The typed name first; then the table's names of the same folded
  // spelling; then a trailing number taken as part of the name ("US Hwy
  // 89"); close matches only when none of these names exists.
  Attempt best = attempt(street, number);
  // eNameNormalized: the table's folded spelling; eNameBestMatch: a close match.
  int nameFix = eNameNotSearched;
  std::string wholeName;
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
      !(regionNamed && (best.r.regionResult == eRegionOneOutside ||
                        best.r.regionResult == eRegionSeveralOutside));
  std::optional<std::string> canonical;  // of the typed street, made when needed
  auto canonicalStreet = [&]() -> const std::string& {
    if (!canonical) canonical = CanonicalName(street);
    return *canonical;
  };
  if (best.rank < 3 && !(best.rank >= 0 && typedHoldsNumber)) {
    for (const std::string& name : shared.streetNames->Equal(canonicalStreet())) {
      if (name == street) continue;
      consider(attempt(name, number), eNameNormalized);
      if (best.rank == 3) break;
    }
  }
  if (best.rank < 0 && number && !typed.numberFirst) {
    wholeName = street + (typed.numberGlued ? "" : " ") + typed.numberText;
    Attempt whole = attempt(wholeName, std::nullopt);
    if (whole.rank > best.rank) {
      best = std::move(whole);
      nameFix = eNameNotSearched;
      number.reset();
      reading.number.reset();
      reading.numberText.clear();
      corrections.push_back({CorrectionKind::kWholeText, street, wholeName});
    }
  }
  // Close matches are guesses, taken within the named place, else across
  // the table, whether or not a region table is loaded (the street's region
  // is reported below). Of two names scoring nearly alike that both place
  // the address, neither is taken (Lueppold Rd: Luppold Rd or Leuppold Rd).
  std::string closeTried;  // the best close match tried, for the reason of a miss
  if (best.rank < 0 && !street.empty()) {
    const std::vector<NameIndex::Match> close =
        shared.streetNames->Close(canonicalStreet(), kCloseMatch, kCloseTries, street);
    for (std::size_t i = 0; i < close.size(); ++i) {
      // A close match is one guess; its one candidate in another region
      // than the named one would be a second: no answer.
      Attempt a = attempt(close[i].name, number);
      if (closeTried.empty()) closeTried = close[i].name;
      if (a.rank == 1) continue;
      consider(std::move(a), eNameBestMatch);
      if (best.rank < 3) continue;
      // A rival holds the address when it places it, or when the
      // component finds it in several places (without a region to choose).
      auto rival = [&](const Attempt& other) { return other.rank == 3 || other.r.ambiguous; };
      // A name more edits away than the one taken is no rival (STOEKA: SOTEKA
      // one swap away, SODEKA two letters replaced, both score 83).
      if (i + 1 < close.size() && close[i + 1].score + kCloseMargin > close[i].score &&
          close[i + 1].edits <= close[i].edits && rival(attempt(close[i + 1].name, number))) {
        best = Attempt{};  // ambiguous: the component's answer for the text as read
        best.name = street;
        best.asked = typed.number;
        nameFix = eNameNotSearched;
      }
      break;
    }
  }

  // No place named: when the street (in any of its spellings) lies in
  // several regions, the answer stands only if exactly one region holds
  // the number (St. Luzi-Strasse and Sankt Luzistrasse in two
  // municipalities); a fallback then is no answer.
  if (best.r.found && !regionNamed && regionTable != nullptr && best.asked && addressTable) {
    std::set<std::string> regionsOfStreet, holding;
    // A close match names one table spelling; otherwise every spelling of
    // the typed name counts.
    const std::vector<std::string> spellings =
        nameFix == eNameBestMatch ? std::vector<std::string>{best.name}
                                  : shared.streetNames->Equal(CanonicalName(best.name));
    for (const std::string& name : spellings) {
      for (const StreetSegment& segment :
           SegmentsOfStreet(*shared.table.table, shared.nameColumn, name, regionTable,
                            shared.regionColumn)) {
        if (segment.region.empty()) continue;
        regionsOfStreet.insert(segment.region);
        if (HoldsWithParity(segment, *typed.number)) holding.insert(segment.region);
      }
    }
    if (regionsOfStreet.size() > 1 && (holding.size() != 1 || best.fallbackEnd)) {
      best = Attempt{};  // not unique: the component's answer for the text as read
      best.name = street;
      best.asked = typed.number;
    }
  }

  // Nothing placed: the answer is the component's own for the text as it
  // was read, with its candidates, and no street correction is claimed.
  if (!best.r.found) {
    if (best.name != street || best.asked != typed.number || !best.region.empty()) {
      best = Attempt{};  // run again below
      best.name = street;
      best.asked = typed.number;
    }
    nameFix = eNameNotSearched;
    number = typed.number;
    reading.number = typed.number;
    reading.numberText = typed.numberText;
    corrections.erase(std::remove_if(corrections.begin(), corrections.end(),
                                     [](const Correction& c) {
                                       // The street's and the number's go;
                                       // the reading's and the place's stay.
                                       return !CorrectsRegion(c.kind) && !CorrectsReading(c.kind);
                                     }),
                      corrections.end());
  }
  // The Find object keeps the state of the answer's run (its candidates,
  // its row) for continued finds and candidate requests.
  const std::string saved = regionText;
  if (!best.region.empty()) regionText = best.region;
  if (best.run == 0 || best.run != runs || best.otherSide) {
    FindResult again = run(best.name, best.asked);
    if (best.r.found) {
      // The codes and point of the fallback stay; the run only restores the state.
      again.locationResult = best.r.locationResult;
      again.exact = best.r.exact;
      again.numberOutOfRange = best.r.numberOutOfRange;
      if (best.otherSide) {
        again.point = best.r.point;
        again.lonlat = best.r.lonlat;
      }
    }
    best.r = std::move(again);
  }
  regionText = saved;
  // A close match taken across the table: the region that holds the
  // street is told, so that the guess can be checked.
  if (best.r.found && best.region.empty() && nameFix == eNameBestMatch && !regionNamed &&
      regionTable != nullptr) {
    std::set<std::string> regionsOfStreet;
    for (const StreetSegment& segment : SegmentsOfStreet(*shared.table.table, shared.nameColumn,
                                                         best.name, regionTable, shared.regionColumn)) {
      regionsOfStreet.insert(segment.region);
    }
    if (regionsOfStreet.size() == 1 && !regionsOfStreet.begin()->empty()) {
      best.region = *regionsOfStreet.begin();
    }
  }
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
  if (best.fallbackEnd) {
    corrections.push_back({best.otherSide ? CorrectionKind::kOtherSide : CorrectionKind::kFallbackNumber,
                           std::to_string(*number), std::to_string(*best.fallbackEnd)});
  }
  if (r.found && regionNamed && r.regionResult == eRegionOneOutside) guess = true;
  if (!r.found) guess = false;
  if (!r.found && r.nameResult == eNameNotFound) r.closeMatchTried = closeTried;
  if (NameFound(r) && nameFix > r.nameResult) r.nameResult = nameFix;
  if (nameFix == eNameBestMatch) r.nameResult = eNameBestMatch;
  r.normalized = r.normalized || nameFix == eNameNormalized;
  Recompose(r);
  reading.text = best.name;
  r.typed = std::move(reading);
  r.corrections = std::move(corrections);
  r.guess = guess;
  if (request.drainCandidates) r.candidates = DrainCandidates();
  // The Find object holds the answer's run: its texts and settings are the
  // ones the reason reads.
  AddReason(request, &r);
  // A street found on which no number can be placed (the text has none, or
  // no segment of the street in the place carries numbers): the street
  // itself, as a street-level answer.
  if (!r.found && session_.streetFallback && addressTable && NameFound(r) &&
      (!typed.number || r.locationResult == eLocationNearestInRange ||
       r.locationResult == eLocationNearestOutOfRange || regionNamed)) {
    const std::string name = tableNameOf(best.name, r);
    const std::string in = regionNamed ? regionText : std::string();
    const std::vector<StreetSegment> segments =
        SegmentsOfStreet(*shared.table.table, shared.nameColumn, name, regionTable,
                         shared.regionColumn);
    if (const std::optional<StreetLevelPoint> level =
            StreetLevel(*shared.table.table, segments, in, typed.number.has_value())) {
      r.found = true;
      r.locationResult = eLocationNoNumber;
      r.regionResult = 0;
      r.ambiguous = false;
      r.numberOutOfRange = false;
      r.exact = false;
      Recompose(r);
      r.point = Point{level->x, level->y};
      r.lonlat = LonLatOf(*r.point);
      r.row = ReadRowAt(shared.table, level->row);
      r.precision = Precision::kStreet;
      if (request.withReason) {
        const std::string where = in.empty() ? std::string() : " in " + in;
        r.reason = (typed.number ? "no segment of " + name + where + " carries house numbers"
                                 : "no house number in the text") +
                   "; answered with the street itself, the middle of its " +
                   std::to_string(level->segments) +
                   (level->segments == 1 ? " segment" : " segments") + where + " (street level)";
      }
    }
  }
  return r;
}

}  // namespace geocoder
