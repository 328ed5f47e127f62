#include "geofind/session/ReasonFacts.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "find/FindRules.h"
#include "find/FindObject.h"
#include "geofind/session/typed/NameIndex.h"
#include "memhost/MemTable.h"
#include "platform/Geometry.h"

namespace geocoder {

namespace {

// Closest names named in a reason.
constexpr std::size_t kClosestNames = 3;
// Names scored for the closest ones: those a letter or two away and those
// sharing the most three-letter pieces with the searched name, drawn from
// the name index's bounded lists, so that explaining a miss costs the
// same on any table.
constexpr std::size_t kNamesScored = 64;

constexpr uint32_t kGeometryColumn = 0;

int Clip(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max()));
}

int IntegerAt(const MemTable& table, uint32_t row, uint32_t column) {
  int64_t value = 0;
  return table.GetInteger(row, column, &value) ? Clip(value) : 0;
}

class RowRegions {
 public:
  explicit RowRegions(const ReasonTables& tables) : tables_(tables) {}

  // The names of the regions that hold the street table point `point`.
  std::vector<std::string> RegionsOf(LPOINT point) const {
    std::vector<std::string> names;
    if (tables_.regions == nullptr || tables_.regionAreas == nullptr) return names;
    MemTable& streets = *tables_.table->table;
    MemTable& regions = *tables_.regions->table;
    CoordConverter* from = nullptr;
    CoordConverter* to = nullptr;
    if (!streets.GetCoordConverter(&from) || !regions.GetCoordConverter(&to)) return names;
    DPOINT location{0, 0};
    COORDBLOCK info;
    std::memset(&info, 0, sizeof info);
    LPOINT inRegions{0, 0};
    if (!from->ToOutputPoint(&point, &location, 1, &info) ||
        !to->FromOutputPoint(&location, &inRegions, 1, &info)) {
      return names;
    }
    for (const RegionAreas::Area& area : tables_.regionAreas->areas) {
      if (inRegions.x < area.xmin || inRegions.x > area.xmax || inRegions.y < area.ymin ||
          inRegions.y > area.ymax || !area.geometry->Contains(inRegions)) {
        continue;
      }
      if (std::find(names.begin(), names.end(), area.name) == names.end()) {
        names.push_back(area.name);
      }
    }
    return names;
  }

  std::vector<std::string> RegionsOfRow(uint32_t row) const {
    const VnGeometry* geometry = tables_.table->table->GetGeometry(row, kGeometryColumn);
    if (geometry == nullptr) return {};
    return RegionsOf(geometry->GetRepresentativePoint());
  }

  std::vector<std::string> RegionsOfReal(const Point& real) const {
    CoordConverter* converter = nullptr;
    if (!tables_.table->table->GetCoordConverter(&converter)) return {};
    const DPOINT at{real.x, real.y};
    LPOINT point{0, 0};
    if (!converter->RealToTable(&at, &point, 1)) return {};
    return RegionsOf(point);
  }

 private:
  const ReasonTables& tables_;
};

SegmentFacts SegmentOf(const ReasonTables& tables, const RowRegions& lookup, uint32_t row,
                       bool addressColumns) {
  const MemTable& table = *tables.table->table;
  SegmentFacts segment;
  if (addressColumns) {
    segment.first = {IntegerAt(table, row, find_rules::kFirstSideFromColumn),
                     IntegerAt(table, row, find_rules::kFirstSideToColumn)};
    segment.second = {IntegerAt(table, row, find_rules::kSecondSideFromColumn),
                      IntegerAt(table, row, find_rules::kSecondSideToColumn)};
  }
  segment.regions = lookup.RegionsOfRow(row);
  return segment;
}

// The index's names resembling `street` that score above 0, each once,
// best first (equal scores in the index's order), at most `most` of them.
// Ordered by (score, place) before any name is copied: most of a miss's
// names are not kept.
ReasonCache::Scored IndexedNames(const NameIndex& index, const std::string& street,
                                 std::size_t most) {
  const std::vector<std::string> names = index.Resembling(street, kNamesScored);
  std::vector<std::pair<int, std::size_t>> order;  // (score, place in names)
  for (std::size_t i = 0; i < names.size(); ++i) {
    const int score = NameSimilarity(street.c_str(), names[i].c_str());
    if (score > 0 && std::none_of(order.begin(), order.end(),
                                  [&](const auto& kept) { return names[kept.second] == names[i]; })) {
      order.emplace_back(score, i);
    }
  }
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  if (order.size() > most) order.resize(most);
  ReasonCache::Scored scored;
  scored.reserve(order.size());
  for (const auto& [score, place] : order) scored.emplace_back(names[place], score);
  return scored;
}

std::vector<std::pair<std::string, int>> ClosestNames(const ReasonTables& tables,
                                                      const std::string& street,
                                                      const FindResult& result) {
  std::vector<std::pair<std::string, int>> closest;
  for (const Candidate& candidate : result.candidates) {
    if (std::none_of(closest.begin(), closest.end(),
                     [&](const auto& known) { return known.first == candidate.name; })) {
      closest.emplace_back(candidate.name, candidate.score);
    }
  }
  // The component's candidates come from the names next to where the
  // searched one would stand; the table may hold closer ones elsewhere.
  const NameIndex* index = tables.closeNames ? tables.closeNames() : nullptr;
  if (index != nullptr) {
    // The closest names are the best of the candidates and the index's
    // names (a candidate first of equal scores): of the index's, those
    // among its best kClosestNames + candidates decide, which is what the
    // cache keeps. More candidates than that: the whole list.
    ReasonCache::Scored all;
    const ReasonCache::Scored* indexed = &all;
    if (tables.cache != nullptr &&
        closest.size() + kClosestNames <= ReasonCache::kKept) {
      indexed = &tables.cache->ClosestNames(
          street, [&] { return IndexedNames(*index, street, ReasonCache::kKept); });
    } else {
      all = IndexedNames(*index, street, std::numeric_limits<std::size_t>::max());
    }
    const std::size_t candidates = closest.size();
    for (const auto& scored : *indexed) {
      const auto end = closest.begin() + static_cast<std::ptrdiff_t>(candidates);
      if (std::none_of(closest.begin(), end,
                       [&](const auto& known) { return known.first == scored.first; })) {
        closest.emplace_back(scored.first, scored.second);
      }
    }
  }
  std::stable_sort(closest.begin(), closest.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  if (closest.size() > kClosestNames) closest.resize(kClosestNames);
  return closest;
}

std::string MatchedName(const ReasonTables& tables, const FindResult& result) {
  if (!result.row) return "";
  const char* name = tables.table->table->GetText(result.row->rowIndex, tables.nameColumn);
  return name != nullptr ? name : "";
}

// Whether any region carries the region text (ASCII case and surrounding
// blanks ignored, as refining compares), else the closest names.
void RegionNames(const ReasonTables& tables, const std::string& regionText, ReasonFacts* facts) {
  const std::size_t first = regionText.find_first_not_of(" \t\r\n\f");
  if (first == std::string::npos) return;
  const std::string wanted =
      AsciiUpper(regionText.substr(first, regionText.find_last_not_of(" \t\r\n\f") - first + 1));
  const MemTable& regions = *tables.regions->table;
  std::vector<std::pair<std::string, int>> scored;
  for (uint32_t row = 0; row < regions.RowCount(); ++row) {
    const char* name = regions.GetText(row, tables.regionColumn);
    if (name == nullptr) continue;
    if (AsciiUpper(name) == wanted) return;
    const int score = NameSimilarity(regionText.c_str(), name);
    if (score > 0 && std::none_of(scored.begin(), scored.end(),
                                  [&](const auto& known) { return known.first == name; })) {
      scored.emplace_back(name, score);
    }
  }
  facts->regionNamed = false;
  std::stable_sort(scored.begin(), scored.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  if (scored.size() > kClosestNames) scored.resize(kClosestNames);
  facts->closestRegions = std::move(scored);
}

}  // namespace

RegionAreas::RegionAreas(const gis::LoadedLayer& regions, uint32_t nameColumn) {
  const MemTable& table = *regions.table;
  for (uint32_t row = 0; row < table.RowCount(); ++row) {
    const VnGeometry* geometry = table.GetGeometry(row, kGeometryColumn);
    const char* name = table.GetText(row, nameColumn);
    if (geometry == nullptr || geometry->GetType() != eObjRegion || name == nullptr) continue;
    const LRECT box = geometry->GetBounds();
    areas.push_back({geometry, box.xmin, box.ymin, box.xmax, box.ymax, name});
  }
}

ReasonFacts GatherReasonFacts(const ReasonTables& tables, const ReasonAsked& asked,
                              const FindResult& result) {
  ReasonFacts facts;
  facts.text = asked.text;
  facts.regionText = asked.regionText;
  facts.searched = ParseSearchedText(asked.text, asked.settings.numberAfterName);
  facts.addressColumns = asked.addressColumns;
  facts.regionTable = asked.regionTable;
  facts.settings = asked.settings;
  facts.corrections = asked.corrections;
  if (asked.typedNumber) facts.searched.number = asked.typedNumber;
  facts.fallbackEnd = asked.fallbackEnd;
  facts.bySchemeSide = asked.bySchemeSide;
  facts.nameCorrected = asked.nameCorrected;
  facts.typedFrontEnd = asked.typedFrontEnd;
  facts.closeMatchTried = asked.closeMatchTried;
  facts.matchedName = MatchedName(tables, result);
  const RowRegions lookup(tables);

  // The street the locating stage worked on: the matched name when the
  // dictionary or a close match supplied it.
  std::string street = facts.searched.street;
  if (!facts.searched.crossing && !facts.matchedName.empty()) street = facts.matchedName;
  // Only the misses that speak of the street's segments need them read.
  const bool wantSegments = result.locationResult != eLocationExact ||
                            result.nameResult == eNameNotFound || !result.found ||
                            facts.searched.crossing;
  const ReasonNames* index = wantSegments && tables.names ? tables.names() : nullptr;
  if (index != nullptr) {
    for (uint32_t row : index->RowsNamed(street)) {
      facts.segments.push_back(SegmentOf(tables, lookup, row, asked.addressColumns));
    }
    if (facts.searched.crossing) {
      facts.secondStreetKnown = !index->RowsNamed(facts.searched.secondStreet).empty();
    }
    if (!facts.closeMatchTried.empty()) {
      for (uint32_t row : index->RowsNamed(facts.closeMatchTried)) {
        facts.closeMatchSegments.push_back(SegmentOf(tables, lookup, row, asked.addressColumns));
      }
    }
  }
  // The result's regions, where the reason names them: a region text
  // matched names itself.
  const bool regionTextGiven = asked.regionText.find_first_not_of(" \t\r\n\f") != std::string::npos;
  const bool namesResultRegion = (result.regionResult == eRegionClear && !regionTextGiven) ||
                                 result.regionResult == eRegionOneOutside ||
                                 result.regionResult == eRegionOneNoText;
  if (result.found && result.point && tables.regions != nullptr && namesResultRegion) {
    facts.resultRegions = lookup.RegionsOfReal(*result.point);
  }
  if (result.nameResult == eNameNotFound || result.nameResult == eNameBestMatch) {
    const std::string missing = facts.searched.crossing && facts.segments.empty()
                                    ? facts.searched.street
                                : facts.searched.crossing ? facts.searched.secondStreet
                                                          : facts.searched.street;
    if (result.found && !facts.matchedName.empty()) {
      // A close match taken is told with its own score; looking through
      // the whole table for closer names is what a miss needs, and it
      // costs several times the find.
      facts.closestNames = {
          {facts.matchedName, NameSimilarity(missing.c_str(), facts.matchedName.c_str())}};
    } else {
      facts.closestNames = ClosestNames(tables, missing, result);
    }
  }
  if (!result.found &&
      (result.regionResult == eRegionOneOutside || result.regionResult == eRegionSeveralOutside) &&
      tables.regions != nullptr) {
    RegionNames(tables, asked.regionText, &facts);
  }
  if (!result.found && result.regionResult != eRegionClear) {
    for (const Candidate& candidate : result.candidates) {
      facts.candidateRegions.push_back(candidate.row ? lookup.RegionsOfRow(candidate.row->rowIndex)
                                                     : std::vector<std::string>());
    }
  }
  return facts;
}

}  // namespace geocoder
