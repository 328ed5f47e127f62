// The typed front end of Locator::Find: reads a one-line address, finds the
// table's spelling of its street and region, and runs the Find object with
// what it read. The component's answer stays the answer; the front end
// only chooses what to ask and reports honestly what it changed.
// The stages, each a unit of its own:
//   read           TypedAddress.h   the reader's proposals of the text
//   choose reading ReadingChoice.h  the proposal whose parts the table knows
//   places         TypedPlace.h     the region text of the place read
//   streets        StreetChoice.h   candidate streets and the choice among them
//   place          NumberPlacing.h  the number placed on one street, with fallbacks
//   explain        TypedExplain.h   codes, corrections, guess; then the reason
// This file joins them over the session's tables and Find object.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "find/FindObject.h"
#include "find/FindRules.h"
#include "geofind/session/Locator.h"
#include "geofind/session/LocatorShared.h"
#include "geofind/session/typed/CanonicalName.h"
#include "geofind/session/RowReader.h"
#include "geofind/session/SidePlacement.h"
#include "geofind/session/StreetPoints.h"
#include "geofind/session/typed/NumberPlacing.h"
#include "geofind/session/typed/PlaceNarrowing.h"
#include "geofind/session/typed/ReadingChoice.h"
#include "geofind/session/typed/SegmentsOfStreet.h"
#include "geofind/session/typed/StreetChoice.h"
#include "geofind/session/typed/StreetLevel.h"
#include "geofind/session/typed/TypedAddress.h"
#include "geofind/session/typed/TypedExplain.h"
#include "geofind/session/typed/TypedPlace.h"
#include "geofind/session/typed/TypedRuns.h"
#include "memhost/MemTable.h"
#include "platform/Geometry.h"
#include "platform/Value.h"

namespace geocoder {

namespace {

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

// The runs of the stages: literal finds of the Find object, the number
// where the text had it.
class LocatorRuns : public TypedRuns {
 public:
  LocatorRuns(Locator& locator, FindObject& find, bool numberFirst, bool addressTable)
      : locator_(locator), find_(find), numberFirst_(numberFirst), addressTable_(addressTable) {}

  FindResult Run(const std::string& name, std::optional<int> number) override {
    ++runs_;
    FindRequest literal;
    std::string text = name;
    if (number && addressTable_) {
      find_.SetNumberAfterName(!numberFirst_);
      text = numberFirst_ ? std::to_string(*number) + " " + name : name + " " + std::to_string(*number);
    }
    if (text.size() > kMaxText) text.resize(kMaxText);
    literal.text = text;
    literal.region = Region();
    literal.drainCandidates = false;
    literal.withReason = false;  // told once, for the answer, at the end
    return locator_.FindLiteral(literal);
  }
  int Count() const override { return runs_; }
  double Offset() const override { return find_.GetOffset(); }
  void SetOffset(double offset) override { find_.SetOffset(offset); }

 private:
  Locator& locator_;
  FindObject& find_;
  bool numberFirst_, addressTable_;
  int runs_ = 0;
};

// The searched name of the table's row `row`.
std::string NameAtRow(const MemTable& table, uint32_t column, uint32_t row) {
  const char* text = table.GetText(row, column);
  return text != nullptr ? text : "";
}

// True when the first or the last words of `street` (not all of them)
// name a place the table knows: only then may a split move one off it.
bool EndsInKnownPlace(const std::string& street, const TableKnowledge& knowledge) {
  std::vector<std::size_t> blanks;
  for (std::size_t i = 0; i < street.size(); ++i) {
    if (street[i] == ' ') blanks.push_back(i);
  }
  for (const std::size_t at : blanks) {
    if (knowledge.knowsPlace(street.substr(0, at)) || knowledge.knowsPlace(street.substr(at + 1))) {
      return true;
    }
  }
  return false;
}

// The place read, else, when it names nothing the table knows, the first
// of the text's other place parts or of the runs of their words (longest
// first) that names a region: the city after a neighbourhood ("Centro,
// Ciudad de México"), the place before a province or state the reader does
// not know ("Roma RM", "Bengaluru Karnataka", "Minato-ku Tokyo"). A region
// given apart is taken as given.
TypedPlace ResolveTypedPlaceWithin(const KnownPlaces& known, const std::optional<std::string>& given,
                                   const TypedAddress& typed) {
  TypedPlace place = ResolveTypedPlace(known, given, typed);
  const auto unknown = [](const TypedPlace& p) {
    return std::any_of(p.corrections.begin(), p.corrections.end(),
                       [](const Correction& c) { return c.kind == CorrectionKind::kRegionUnknown; });
  };
  if (!unknown(place) || (given && !TidyBlanks(*given).empty())) return place;
  std::vector<std::string> texts = {typed.place};
  texts.insert(texts.end(), typed.otherPlaces.begin(), typed.otherPlaces.end());
  std::vector<std::string> tries(texts.begin() + 1, texts.end());
  for (const std::string& text : texts) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = std::min(text.find(' ', at), text.size());
      if (end > at) words.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    for (std::size_t length = words.size() - (words.empty() ? 0 : 1); length >= 1; --length) {
      for (std::size_t from = 0; from + length <= words.size(); ++from) {
        std::string run;
        for (std::size_t k = from; k < from + length; ++k) run += (run.empty() ? "" : " ") + words[k];
        tries.push_back(std::move(run));
      }
    }
  }
  for (const std::string& text : tries) {
    TypedAddress part = typed;
    part.place = text;
    TypedPlace within = ResolveTypedPlace(known, std::nullopt, part);
    if (!within.regionNamed || within.guess || unknown(within)) continue;
    within.corrections.erase(
        std::remove_if(within.corrections.begin(), within.corrections.end(),
                       [](const Correction& c) { return c.kind == CorrectionKind::kRegion; }),
        within.corrections.end());
    within.corrections.insert(within.corrections.begin(),
                              {CorrectionKind::kRegion, typed.place, within.regionText});
    return within;
  }
  return place;
}

// Each candidate's metres from the areas of the finer places typed.
PlaceDistances DistancesToPlaces(const PlaceAreas& areas, const gis::LoadedLayer& table,
                                 const std::vector<PlaceNames::Named>& within, DPOINT real) {
  PlaceDistances metres;
  for (const PlaceNames::Named& named : within) {
    metres.push_back(areas.Metres(named.place, named.region, table, real));
  }
  return metres;
}

bool SameRegionText(const std::string& a, const std::string& b) {
  return CompareTextNoCase(a.c_str(), a.size(), b.c_str(), b.size()) == 0;
}

// Candidates placing the number closer together than this are one house
// (neighbouring segments whose ranges overlap).
constexpr double kOneHouseMetres = 100.0;

// Segments of one name whose middles lie farther apart than this are two
// streets (a street is cut into segments of at most a few hundred metres).
constexpr double kSeparateStreetsMetres = 250.0;

// "1 of 2": the candidates a place kept, for its correction.
std::string KeptOf(std::size_t kept, std::size_t of) {
  return std::to_string(kept) + " of " + std::to_string(of);
}

// The places typed named in one correction: "Gamma", "Gamma 1002".
std::string WithinText(const std::vector<PlaceNames::Named>& within) {
  std::string text;
  for (const PlaceNames::Named& named : within) text += (text.empty() ? "" : " ") + named.place;
  return text;
}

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
           (shared.placeNames != nullptr && shared.placeNames->Knows(canonical)) ||
           shared.postcodePlaces.count(place) > 0;
  };
  knowledge.closeStreet = [&shared](const std::string& street) {
    const std::vector<NameIndex::Match> close =
        shared.streetNames->Close(CanonicalName(street), find_rules::kBestMatchScore, 1, street);
    return close.empty() ? 0 : close.front().score;
  };
  // The typed reading first; the splits are read only when its street is
  // not found (the finds that succeed as typed pay nothing for them).
  std::vector<TypedReadingProposal> proposals;
  proposals.push_back({ReadTypedAddress(*request.text), TypedSplit::kAsRead, ""});
  ReadingChosen taken;
  std::optional<FindResult> asRead;
  if (!proposals.front().address.intersection && !proposals.front().address.street.empty()) {
    asRead = FindReading(request, proposals.front().address, {});
    if (!asRead->found && !NameFound(*asRead)) {
      proposals = ProposeReadings(*request.text);
      taken = ChooseReading(proposals, knowledge);
    } else if (asRead->found && asRead->nameResult == eNameBestMatch &&
               EndsInKnownPlace(proposals.front().address.street, knowledge)) {
      // A close match of the whole street part ("triesen dorfstrasse" as
      // Freiendorfstrasse) yields to a split moving a place the table
      // knows off a street it knows as typed (Dorfstrasse in Triesen),
      // when that places the address in the place without a guess. (Words
      // before the street moved as a label may be the street's own:
      // "mälsnur dorf" is Mälsner Dorf, not Dorf.)
      std::vector<TypedReadingProposal> splits = ProposeReadings(*request.text);
      const ReadingChosen split = ChooseReading(splits, knowledge);
      if (split.index != 0 && !split.close && split.placeKnown &&
          splits[split.index].split != TypedSplit::kLeadingLabel) {
        const TypedReadingProposal& p = splits[split.index];
        std::vector<Correction> named;
        if (const std::optional<CorrectionKind> kind = SplitCorrectionKind(p.split)) {
          named.push_back({*kind, p.moved, p.address.street});
        }
        FindResult r = FindReading(request, p.address, named);
        if (r.found && !r.guess) return r;
        return FindReading(request, proposals.front().address, {});  // the state of the close match's run
      }
    }
  }
  const TypedReadingProposal& chosen = proposals[taken.index];
  std::vector<Correction> splits;
  if (const std::optional<CorrectionKind> kind = SplitCorrectionKind(chosen.split)) {
    splits.push_back({*kind, chosen.moved, chosen.address.street});
  }
  FindResult r = asRead && taken.index == 0 ? std::move(*asRead)
                                            : FindReading(request, chosen.address, splits);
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
  // A split taken for a close match of its street that places nothing is
  // no reading: the answer for the text as read (run again for the state).
  if (!r.found && taken.close) r = FindReading(request, proposals.front().address, {});
  // A number after the street that places nothing and is a postcode the
  // table knows ("Dafabu Ter, 10394"): the postcode standing for its
  // place, the street without a number.
  const TypedAddress& read = taken.close ? proposals.front().address : chosen.address;
  if (!r.found && read.number && !read.numberFirst && read.postcode.empty() && !read.intersection &&
      (shared.postcodePlaces.count(read.numberText) > 0 ||
       (shared.placeNames != nullptr && shared.placeNames->Knows(CanonicalName(read.numberText))))) {
    TypedAddress postcode = read;
    postcode.postcode = read.numberText;
    postcode.number.reset();
    postcode.secondNumber.reset();
    postcode.numberText.clear();
    std::vector<Correction> moved = taken.close ? std::vector<Correction>() : splits;
    moved.push_back({CorrectionKind::kPlaceAfterStreet, read.numberText, read.street});
    FindResult asPostcode = FindReading(request, postcode, moved);
    // Not placed either: the number's answer, run again for the state.
    r = asPostcode.found ? std::move(asPostcode)
                         : FindReading(request, read, taken.close ? std::vector<Correction>() : splits);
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

  SettingsScope scope(*find_, shared.dictionary != nullptr);
  const bool addressTable = find_->HasAddressColumns();

  // Candidate places: the region text the runs are made in.
  KnownPlaces known;
  known.regionNames = shared.regionNames.get();
  known.pointPlaces = shared.pointPlaces.get();
  known.postcodePlaces = &shared.postcodePlaces;
  known.places = shared.placeNames.get();
  TypedPlace place = ResolveTypedPlaceWithin(known, request.region, typed);
  std::vector<Correction> corrections = splits;
  corrections.insert(corrections.end(), place.corrections.begin(), place.corrections.end());
  reading.place = place.place;
  const bool regionNamed = place.regionNamed;

  LocatorRuns runs(*this, *find_, typed.numberFirst, addressTable);
  runs.SetRegion(place.regionText);

  if (typed.intersection) {
    FindResult r = runs.Run(typed.street, std::nullopt);
    reading.text = typed.street;
    r.typed = reading;
    r.corrections = corrections;
    r.guess = place.guess;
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

  MemTable* regionTable = shared.regions != nullptr ? shared.regions->table.get() : nullptr;
  PlacingContext context;
  context.addressTable = addressTable;
  context.regionTable = regionTable != nullptr;
  context.regionNamed = regionNamed;
  context.region = place.regionText;
  context.segmentsOf = [&shared, regionTable](const std::string& name) {
    return SegmentsOfStreet(*shared.table.table, shared.nameColumn, name, regionTable,
                            shared.regionColumn);
  };
  context.tableNameOf = [this](const std::string& name, const FindResult& r) {
    return TableNameOf(name, r);
  };
  // The session's own placements take the offset of their side where a
  // prepared table measured it apart and its measure is the offset in use.
  // Read from the Find object alone, not through every setting: this runs
  // once per typed find.
  const InsetSetting inset{find_->GetInset(), find_->GetInsetIsDistance(), find_->GetInsetUnits()};
  const double offsetMetres = find_->GetOffset() * UnitToMetres(find_->GetOffsetUnits());
  const std::optional<MeasuredOffsets> measured = shared.measuredOffset;
  const bool measuredInUse = measured && measured->all > 0.0 &&
                             std::fabs(offsetMetres - measured->all) <= 1e-6 * measured->all;
  context.sideOffsetShare = [measured, measuredInUse](int side) {
    return measuredInUse ? measured->OfSide(side) / measured->all : 1.0;
  };
  // Number `n` on `side` of `segment`, at that side's offset.
  auto pointOnSide = [&shared, inset, offsetMetres, measured, measuredInUse](
                         const StreetSegment& segment, int side, int n) {
    const int from = side == 1 ? segment.from1 : segment.from2;
    const int to = side == 1 ? segment.to1 : segment.to2;
    const double metres = measuredInUse ? measured->OfSide(side) : offsetMetres;
    return PlaceOnSide(shared.table, segment.row, side, from, to, n, inset, metres);
  };
  context.placeOnSide = [this, pointOnSide](const FindResult& r, const StreetSegment& segment,
                                            int side, int n) -> std::optional<FindResult> {
    const std::optional<DPOINT> at = pointOnSide(segment, side, n);
    if (!at || !r.row || r.row->rowIndex != segment.row) return std::nullopt;
    FindResult placed = r;
    placed.point = RoundedPoint(at->x, at->y);
    placed.lonlat = LonLatOf(*placed.point);
    return placed;
  };
  if (const StreetPoints* points = regionTable != nullptr ? StreetPointsOf() : nullptr) {
    context.pointIn = [points](const std::string& name, int number, const std::string& region) {
      const std::vector<StreetPoint>* all = points->PointsOf(name);
      const uint32_t place = all != nullptr ? points->PlaceNamed(region) : 0;
      return place != 0 && std::any_of(all->begin(), all->end(), [&](const StreetPoint& p) {
               return p.value == number && p.place == place;
             });
    };
  }

  // Candidate streets, their placing and the choice among them.
  StreetChoice choice = ChooseStreet(runs, context, *shared.streetNames, typed, street, number);
  if (!choice.wholeName.empty()) {
    number.reset();
    reading.number.reset();
    reading.numberText.clear();
    corrections.push_back({CorrectionKind::kWholeText, street, choice.wholeName});
  }
  if (!choice.best.r.found) {
    // No street or number correction is claimed for an answer not placed.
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
  const std::string answerName = choice.best.name;
  const std::vector<uint32_t> places = choice.placesHoldingNumber;
  const bool fellBack = choice.best.fallbackEnd.has_value() || choice.best.otherSide;

  // Explain: the answer with what was corrected, and its reason.
  FindResult r = ExplainChoice(std::move(choice), street, number, regionNamed, std::move(reading),
                               std::move(corrections), place.guess);
  // Narrow: several candidates remain where the region was searched, and
  // the place typed (or its postcode) is finer than that region: those in
  // its area are kept.
  const bool several = (r.found && r.regionResult == eRegionAmbiguous) ||
                       (!r.found && NameFound(r) &&
                        (r.regionResult == eRegionSeveralNoText || r.numberInSeveralPlaces));
  if (several && number && addressTable && !fellBack && !place.within.empty() &&
      shared.placeAreas != nullptr) {
    struct Held {
      uint32_t row;
      DPOINT at;
    };
    std::vector<Held> held;
    std::vector<PlaceDistances> distances;
    for (const StreetSegment& segment : context.segmentsOf(TableNameOf(answerName, r))) {
      if (regionNamed && !SameRegionText(place.regionText, segment.region)) continue;
      const int side = SideHolding(segment, *number);
      if (side == 0) continue;
      const std::optional<DPOINT> at = pointOnSide(segment, side, *number);
      if (!at) continue;
      held.push_back({segment.row, *at});
      distances.push_back(DistancesToPlaces(*shared.placeAreas, shared.table, place.within, *at));
    }
    const std::vector<std::size_t> kept = KeepWithinPlaces(distances);
    // The candidates kept must be one house: lying together (neighbouring
    // segments whose ranges overlap), the component's own taken when it is
    // among them.
    bool together = !kept.empty() && kept.size() < held.size();
    std::size_t pick = together ? kept.front() : 0;
    for (const std::size_t i : kept) {
      if (MetresBetween(shared.table, held[i].at, held[kept.front()].at) > kOneHouseMetres) together = false;
      if (r.found && r.row && r.row->rowIndex == held[i].row) pick = i;
    }
    if (together) {
      if (!(r.found && r.row && r.row->rowIndex == held[pick].row)) {
        r.row = ReadRowAt(shared.table, held[pick].row);
        r.point = RoundedPoint(held[pick].at.x, held[pick].at.y);
        r.lonlat = LonLatOf(*r.point);
        r.locationResult = eLocationExact;
      }
      r.found = true;
      r.regionResult = eRegionClear;
      r.ambiguous = r.numberInSeveralPlaces = r.numberOutOfRange = false;
      r.exact = r.locationResult == eLocationExact && r.nameResult != eNameBestMatch;
      r.guess = place.guess || r.nameResult == eNameBestMatch;
      RecomposeCode(r);
      r.corrections.push_back({CorrectionKind::kWithinPlace, WithinText(place.within),
                               KeptOf(kept.size(), held.size())});
    }
  }
  if (request.drainCandidates) r.candidates = DrainCandidates();
  if (r.numberInSeveralPlaces && request.drainCandidates) {
    // The places where the number exists are the candidates: those the
    // component did not list (an address point's place, another spelling's)
    // are added, a segment of the street there.
    std::set<std::string> listed;
    std::map<uint32_t, std::string> regionOfRow;
    std::set<std::string> names;
    for (const Candidate& c : r.candidates) names.insert(c.name);
    for (const uint32_t row : places) names.insert(NameAtRow(*shared.table.table, shared.nameColumn, row));
    for (const std::string& name : names) {
      for (const StreetSegment& segment : context.segmentsOf(name)) regionOfRow[segment.row] = segment.region;
    }
    for (const Candidate& c : r.candidates) {
      if (c.row && regionOfRow.count(c.row->rowIndex)) listed.insert(regionOfRow[c.row->rowIndex]);
    }
    for (const uint32_t row : places) {
      if (!listed.insert(regionOfRow[row]).second) continue;
      Candidate candidate;
      candidate.name = NameAtRow(*shared.table.table, shared.nameColumn, row);
      candidate.row = ReadRowAt(shared.table, row);
      candidate.score = 100;
      r.candidates.push_back(std::move(candidate));
    }
  }
  // The Find object holds the answer's run: its texts and settings are the
  // ones the reason reads.
  AddReason(request, &r);
  // A street found on which no number can be placed (the text has none, or
  // no segment of the street in the place carries numbers): the street
  // itself, as a street-level answer.
  if (!r.found && session_.streetFallback && addressTable && NameFound(r) &&
      (!typed.number || r.locationResult == eLocationNearestInRange ||
       r.locationResult == eLocationNearestOutOfRange || regionNamed)) {
    AnswerAtStreetLevel(request, TableNameOf(answerName, r), regionNamed ? place.regionText : "",
                        typed.number.has_value(), place, &r);
  }
  return r;
}

std::string Locator::TableNameOf(const std::string& name, const FindResult& r) {
  if (r.nameResult == eNameNormalized) {
    const auto normalized = Normalize(name.size() < 80 ? name : name.substr(0, 79));
    if (normalized.first) return normalized.second;
  }
  return name;
}

void Locator::AnswerAtStreetLevel(const FindRequest& request, const std::string& name,
                                  const std::string& in, bool numberTyped, const TypedPlace& place,
                                  FindResult* result) {
  Shared& shared = *shared_;
  MemTable* regionTable = shared.regions != nullptr ? shared.regions->table.get() : nullptr;
  std::vector<StreetSegment> segments =
      SegmentsOfStreet(*shared.table.table, shared.nameColumn, name, regionTable, shared.regionColumn);
  // Of the street's segments there, those in the area of the finer place typed.
  std::optional<Correction> narrowed;
  if (!place.within.empty() && shared.placeAreas != nullptr) {
    std::vector<StreetSegment> there;
    std::vector<DPOINT> middles;
    std::vector<PlaceDistances> distances;
    for (const StreetSegment& segment : segments) {
      if (!in.empty() && !SameRegionText(in, segment.region)) continue;
      const VnGeometry* geometry = shared.table.table->GetGeometry(segment.row, 0);
      if (geometry == nullptr) continue;
      LPOINT point = geometry->GetRepresentativePoint();
      DPOINT at{};
      COORDBLOCK info{};
      if (!shared.table.table->activeConverter().ToOutputPoint(&point, &at, 1, &info)) continue;
      distances.push_back(DistancesToPlaces(*shared.placeAreas, shared.table, place.within, at));
      there.push_back(segment);
      middles.push_back(at);
    }
    const std::vector<std::size_t> kept = KeepWithinPlaces(distances);
    // Only a street of its own in the place narrows, not the part of one
    // street that its houses line: the segments left out lie apart from
    // those kept.
    std::vector<bool> isKept(there.size(), false);
    for (const std::size_t i : kept) isKept[i] = true;
    bool apart = true;
    for (std::size_t i = 0; i < there.size() && apart; ++i) {
      for (const std::size_t k : kept) {
        if (!isKept[i] && MetresBetween(shared.table, middles[i], middles[k]) < kSeparateStreetsMetres) {
          apart = false;
          break;
        }
      }
    }
    if (!kept.empty() && kept.size() < there.size() && apart) {
      narrowed = Correction{CorrectionKind::kWithinPlace, WithinText(place.within),
                            KeptOf(kept.size(), there.size())};
      segments.clear();
      for (const std::size_t i : kept) segments.push_back(there[i]);
    }
  }
  const std::optional<StreetLevelPoint> level = StreetLevel(*shared.table.table, segments, in, numberTyped);
  if (!level) return;
  FindResult& r = *result;
  r.found = true;
  r.locationResult = eLocationNoNumber;
  r.regionResult = 0;
  r.ambiguous = false;
  r.numberOutOfRange = false;
  r.exact = false;
  RecomposeCode(r);
  r.point = Point{level->x, level->y};
  r.lonlat = LonLatOf(*r.point);
  r.row = ReadRowAt(shared.table, level->row);
  r.precision = Precision::kStreet;
  if (narrowed) r.corrections.push_back(*narrowed);
  if (request.withReason) {
    std::string where = in.empty() ? std::string() : " in " + in;
    if (narrowed) where += std::string(in.empty() ? "" : ",") + " in the area of " + narrowed->before;
    r.reason = (numberTyped ? "no segment of " + name + where + " carries house numbers"
                            : "no house number in the text") +
               "; answered with the street itself, the middle of its " +
               std::to_string(level->segments) + (level->segments == 1 ? " segment" : " segments") +
               where + " (street level)";
  }
}

}  // namespace geocoder
