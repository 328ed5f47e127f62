/*
 * Collects a street's rows from an address table as segments and tells which side of a segment
 * holds a house number. The collecting walks the name column in key order and, given a region
 * table, places each row by its representative point. The side test then works on the segment
 * alone, without the tables, and chooses its rule by the numbering scheme read with the row.
 */
#include "geofind/session/typed/SegmentsOfStreet.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "find/FindRules.h"
#include "memhost/MemTable.h"
#include "memhost/RangeCells.h"
#include "platform/Value.h"

namespace geocoder {

namespace {

bool SameName(const std::string& a, const char* b) {
  return b != nullptr && CompareTextNoCase(a.c_str(), a.size(), b, std::strlen(b)) == 0;
}

// Gives an empty string when the row has no geometry, a conversion fails, no region holds the
// point or the region found has no name.
std::string RegionOf(MemTable& table, uint32_t row, MemTable& regions, uint32_t regionColumn) {
  const VnGeometry* geometry = table.GetGeometry(row, 0);
  if (geometry == nullptr) return {};
  LPOINT point = geometry->GetRepresentativePoint();
  DPOINT location{};
  COORDBLOCK info{};
  LPOINT inRegions{};
  // The point travels through output coordinates because the two tables may store theirs
  // differently.
  if (!table.activeConverter().ToOutputPoint(&point, &location, 1, &info)) return {};
  if (!regions.activeConverter().FromOutputPoint(&location, &inRegions, 1, &info)) return {};
  // The first region in row order that holds the point, among those whose
  // bounds hold it (the region table's index): a street's every segment is
  // placed, and testing each against every polygon of a country's
  // municipalities cost more than the finds themselves.
  std::vector<uint32_t> candidates;
  regions.RowsWithBoundsAt(0, inRegions, &candidates);
  // Sorting puts the lowest row first, so where regions overlap the answer does not depend on the
  // order the index returns.
  std::sort(candidates.begin(), candidates.end());
  for (uint32_t region : candidates) {
    const VnGeometry* area = regions.GetGeometry(region, 0);
    if (area != nullptr && area->Contains(inRegions)) {
      const char* name = regions.GetText(region, regionColumn);
      return name != nullptr ? name : "";
    }
  }
  return {};
}

// A side numbered 0 to 0 carries no numbers.
bool SideHolds(int from, int to, int n) {
  return !(from == 0 && to == 0) && find_rules::SideHolds(n, from, to);
}

}  // namespace

std::vector<StreetSegment> SegmentsOfStreet(MemTable& table, uint32_t nameColumn,
                                            const std::string& name, MemTable* regions,
                                            uint32_t regionColumn) {
  std::vector<StreetSegment> segments;
  const int32_t schemeColumn = table.FindColumn("SCHEME");
  for (const uint32_t row : table.KeyOrderFrom(nameColumn, name.c_str(), name.size())) {
    // The walk runs on past the street into later names, so the first different name ends it. This
    // relies on equal names standing next to each other in key order.
    if (!SameName(name, table.GetText(row, nameColumn))) break;
    StreetSegment s;
    s.row = row;
    const std::array<int32_t, 4> v = RangeCells(table, row);
    s.from1 = v[0];
    s.to1 = v[1];
    s.from2 = v[2];
    s.to2 = v[3];
    if (regions != nullptr) s.region = RegionOf(table, row, *regions, regionColumn);
    // An index of 0 or below counts as no SCHEME field, and the segment stays odd-even, as it does
    // for a scheme name that is not recognised.
    if (schemeColumn > 0) {
      const char* scheme = table.GetText(row, static_cast<uint32_t>(schemeColumn));
      if (scheme != nullptr) s.scheme = NumberingSchemeNamed(scheme).value_or(NumberingScheme::kOddEven);
    }
    segments.push_back(std::move(s));
  }
  return segments;
}

int SideHolding(const StreetSegment& s, int n) {
  if (s.scheme == NumberingScheme::kOddEven) {
    if (SideHolds(s.from2, s.to2, n)) return 2;
    return SideHolds(s.from1, s.to1, n) ? 1 : 0;
  }
  auto spans = [n](int from, int to) {
    return !(from == 0 && to == 0) && find_rules::NumberInRange(n, from, to);
  };
  const bool first = spans(s.from1, s.to1), second = spans(s.from2, s.to2);
  if (first && second) {
    // Widening to 64 bits before subtracting keeps extreme range ends from overflowing. For 25 on
    // sides 1 to 99 and 20 to 30 the widths are 98 and 10, so side 2 is taken.
    const int64_t wide1 = std::llabs(int64_t{s.to1} - s.from1);
    const int64_t wide2 = std::llabs(int64_t{s.to2} - s.from2);
    return wide1 < wide2 ? 1 : 2;
  }
  return second ? 2 : first ? 1 : 0;
}

bool Holds(const StreetSegment& s, int n) { return SideHolding(s, n) != 0; }

}  // namespace geocoder
