// The typed front end of Locator::Find: reads a one-line address, finds the
// table's spelling of its street and region, and runs the Find object with
// what it read. The component's answer stays the answer; the front end
// only chooses what to ask and reports honestly what it changed.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

#include "find/FindObject.h"
#include "geocoder/Locator.h"
#include "geocoder/LocatorShared.h"
#include "geocoder/frontend/CanonicalName.h"
#include "geocoder/frontend/TypedAddress.h"
#include "memhost/MemTable.h"
#include "memhost/MemTableStore.h"
#include "platform/Value.h"

namespace geocoder {

namespace {

// Close matches are taken from this score on, as the component takes them.
constexpr int kCloseMatch = 85;
// Close-match names tried against the table, best first.
constexpr std::size_t kCloseTries = 3;
constexpr std::size_t kMaxText = 255;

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
        single_(find.GetAcceptSingleCandidate()) {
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
  }
  SettingsScope(const SettingsScope&) = delete;
  SettingsScope& operator=(const SettingsScope&) = delete;

 private:
  FindObject& find_;
  bool numberAfterName_, normalize_, bestMatch_, byRegion_, single_;
};

bool NameFound(const FindResult& r) { return r.nameResult == 1 || r.nameResult == 2 || r.nameResult == 6; }

bool SameText(const std::string& a, const char* b) {
  return b != nullptr && CompareTextNoCase(a.c_str(), a.size(), b, std::strlen(b)) == 0;
}

void Recompose(FindResult& r) {
  const int sum = r.nameResult + r.locationResult + r.regionResult;
  r.code = r.found ? sum : -sum;
}

struct Range {
  int from, to;
  bool Holds(int n) const { return n >= std::min(from, to) && n <= std::max(from, to); }
};

bool SameParity(int a, int b) { return (a % 2 == 0) == (b % 2 == 0); }

}  // namespace

FindResult Locator::FindTyped(const FindRequest& request) {
  Shared& shared = *shared_;
  const TypedAddress typed = ReadTypedAddress(*request.text);
  TypedReading reading;
  reading.number = typed.number;
  reading.numberText = typed.numberText;
  reading.postcode = typed.postcode;
  reading.state = typed.state;
  reading.unit = typed.unit;
  std::vector<Correction> corrections;
  bool guess = false;

  SettingsScope scope(*find_, shared.dictionary != nullptr);
  const bool addressTable = find_->HasAddressColumns();

  // The region text: the one given apart wins over the place in the text.
  std::string regionText;
  bool regionNamed = false;
  const std::string placeTyped = TidyBlanks(request.region ? *request.region : typed.place);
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
      if (regionText != placeTyped) corrections.push_back({"region", placeTyped, regionText});
    } else {
      const std::vector<NameIndex::Match> close = shared.regionNames->Close(
          stripped.empty() ? canonical : stripped, kCloseMatch, 1);
      if (!close.empty()) {
        regionText = close.front().name;
        regionNamed = true;
        guess = true;
        corrections.push_back({"region-close-match", placeTyped, regionText});
      } else {
        corrections.push_back({"region-unknown", placeTyped, ""});
      }
    }
    if (regionNamed) reading.place = regionText;
  } else if (request.region) {
    regionText = *request.region;
  }

  // One run of the Find object: the number where the text had it.
  auto run = [&](const std::string& name, std::optional<int> number) {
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
    return FindLiteral(literal);
  };

  if (typed.intersection) {
    FindResult r = run(typed.street, std::nullopt);
    reading.text = typed.street;
    r.typed = reading;
    r.corrections = corrections;
    r.guess = guess;
    if (request.drainCandidates) r.candidates = DrainCandidates();
    return r;
  }

  // On a table without address ranges a number belongs to the name.
  std::string street = typed.street;
  std::optional<int> number = typed.number;
  if (!addressTable && number) {
    street = typed.numberFirst ? typed.numberText + " " + street : street + " " + typed.numberText;
    number.reset();
  }

  std::string used = street;  // the name the last run searched
  int nameFix = 0;            // 2: folded spelling, 6: close match
  FindResult r = run(street, number);
  if (!NameFound(r)) {
    const std::string canonical = CanonicalName(street);
    for (const std::string& name : shared.streetNames->Equal(canonical)) {
      if (name == street) continue;
      r = run(name, number);
      used = name;
      if (NameFound(r)) break;
    }
    if (NameFound(r) && used != street) {
      nameFix = 2;
      corrections.push_back({"spelling", street, used});
    }
  }
  if (!NameFound(r) && number && !typed.numberFirst) {
    // "US Hwy 89": the trailing number is part of the name.
    const std::string whole = street + " " + typed.numberText;
    FindResult wholeRun = run(whole, std::nullopt);
    if (NameFound(wholeRun)) {
      r = wholeRun;
      used = whole;
      number.reset();
      reading.number.reset();
      reading.numberText.clear();
      corrections.push_back({"whole-text", street, whole});
    } else {
      r = run(used, number);
    }
  }
  if (!NameFound(r) && !street.empty()) {
    const std::vector<NameIndex::Match> close =
        shared.streetNames->Close(CanonicalName(street), kCloseMatch, kCloseTries);
    std::optional<std::string> firstFound;  // the best name the table knows
    for (const NameIndex::Match& match : close) {
      FindResult tried = run(match.name, number);
      if (!NameFound(tried)) continue;
      if (!firstFound) firstFound = match.name;
      if (tried.found) {
        r = tried;
        used = match.name;
        break;
      }
    }
    if (firstFound && !r.found) {
      used = *firstFound;
      r = run(used, number);
    }
    if (firstFound) {
      nameFix = 6;
      guess = true;
      corrections.push_back({"close-match", street, used});
    }
    if (!firstFound && !close.empty()) r = run(street, number);
  }

  // A number no range of the named region holds: the nearest range end of
  // its parity there, placed as an exact find, reported as a fallback.
  const bool otherRegion = regionNamed && (r.regionResult == 200 || (r.found && r.regionResult == 100));
  if (NameFound(r) && (!r.found || otherRegion) && number && addressTable &&
      (r.locationResult == 20 || r.locationResult == 30 || otherRegion)) {
    std::string tableName = used;
    if (r.nameResult == 2 && nameFix == 0) {
      const auto normalized = Normalize(used.size() < 80 ? used : used.substr(0, 79));
      if (normalized.first) tableName = normalized.second;
    }
    MemTable& table = *shared.table.table;
    MemTableStore& store = table.store();
    const uint32_t column = shared.nameColumn;
    std::vector<uint32_t> rows;
    uint32_t position = 0;
    if (store.LowerBoundOfText(column, tableName.c_str(), tableName.size(), &position)) {
      const KeyIndex& order = store.KeyOrderOf(column);
      for (; position < order.sorted.size(); ++position) {
        const uint32_t row = order.sorted[position];
        if (!SameText(tableName, table.GetText(row, column))) break;
        rows.push_back(row);
      }
    }
    // Which region each row lies in, by its representative point.
    auto regionOf = [&](uint32_t row) -> const char* {
      if (shared.regions == nullptr) return nullptr;
      const VnGeometry* geometry = table.GetGeometry(row, 0);
      if (geometry == nullptr) return nullptr;
      LPOINT point = geometry->GetRepresentativePoint();
      DPOINT location{};
      COORDBLOCK info{};
      LPOINT inRegions{};
      if (!table.activeConverter().ToOutputPoint(&point, &location, 1, &info)) return nullptr;
      MemTable& regions = *shared.regions->table;
      if (!regions.activeConverter().FromOutputPoint(&location, &inRegions, 1, &info)) return nullptr;
      for (uint32_t region = 0; region < regions.RowCount(); ++region) {
        const VnGeometry* area = regions.GetGeometry(region, 0);
        if (area != nullptr && area->Contains(inRegions)) return regions.GetText(region, shared.regionColumn);
      }
      return nullptr;
    };
    std::set<std::string> regionsOfStreet;
    int lo = 0, hi = 0;
    bool anyRange = false;
    int bestEnd = 0, bestDistance = -1;
    for (const uint32_t row : rows) {
      int64_t v[4] = {0, 0, 0, 0};
      for (int k = 0; k < 4; ++k) table.GetInteger(row, static_cast<uint32_t>(2 + k), &v[k]);
      const Range sides[2] = {{static_cast<int>(v[0]), static_cast<int>(v[1])},
                              {static_cast<int>(v[2]), static_cast<int>(v[3])}};
      for (const Range& side : sides) {
        if (side.from == 0 && side.to == 0) continue;
        const int low = std::min(side.from, side.to), high = std::max(side.from, side.to);
        lo = anyRange ? std::min(lo, low) : low;
        hi = anyRange ? std::max(hi, high) : high;
        anyRange = true;
      }
      const char* region = regionOf(row);
      if (shared.regions != nullptr) {
        if (regionNamed && !SameText(regionText, region)) continue;
        regionsOfStreet.insert(region != nullptr ? region : "");
      }
      for (const Range& side : sides) {
        if (side.from == 0 && side.to == 0) continue;
        if (!SameParity(side.from, *number) || !SameParity(side.to, *number)) continue;
        for (const int end : {side.from, side.to}) {
          const int distance = std::abs(end - *number);
          if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            bestEnd = end;
          }
        }
      }
    }
    // Without a named region the street must lie in one region only.
    const bool placeable = bestDistance > 0 && (regionNamed || regionsOfStreet.size() <= 1);
    if (placeable) {
      FindResult placed = run(used, bestEnd);
      if (placed.found && placed.locationResult == 0) {
        r = placed;
        r.locationResult = (anyRange && *number >= lo && *number <= hi) ? 20 : 30;
        r.exact = false;
        r.numberOutOfRange = r.locationResult == 30;
        corrections.push_back({"fallback-number", std::to_string(*number), std::to_string(bestEnd)});
      } else {
        r = run(used, number);
      }
    }
  }

  // Nothing placed: the answer is the component's own for the text as it
  // was read, with its candidates, and no street correction is claimed.
  if (!r.found && (used != street || number != typed.number || nameFix != 0)) {
    used = street;
    number = typed.number;
    nameFix = 0;
    guess = false;
    reading.number = typed.number;
    reading.numberText = typed.numberText;
    r = run(street, number);
    corrections.erase(std::remove_if(corrections.begin(), corrections.end(),
                                     [](const Correction& c) {
                                       return c.kind.compare(0, 6, "region") != 0;
                                     }),
                      corrections.end());
  }
  if (r.found && regionNamed && r.regionResult == 100) guess = true;
  if (!r.found) guess = false;
  if (r.found) {
    for (const Correction& c : corrections) {
      if (c.kind == "region-close-match") guess = true;
    }
  }
  if (NameFound(r) && nameFix > r.nameResult) r.nameResult = nameFix;
  if (nameFix == 6) r.nameResult = 6;
  r.normalized = r.normalized || nameFix == 2;
  Recompose(r);
  reading.text = used;
  r.typed = reading;
  r.corrections = std::move(corrections);
  r.guess = guess;
  if (request.drainCandidates) r.candidates = DrainCandidates();
  return r;
}

}  // namespace geocoder
