#include "geofind/session/typed/NumberPlacing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

#include "find/FindObject.h"
#include "find/FindRules.h"
#include "platform/Value.h"

namespace geocoder {

namespace {

bool SameText(const std::string& a, const char* b) {
  return b != nullptr && CompareTextNoCase(a.c_str(), a.size(), b, std::strlen(b)) == 0;
}

struct Range {
  int from, to;
  bool Holds(int n) const { return find_rules::NumberInRange(n, from, to); }
};

struct Placed {
  FindResult r;
  int end = 0;              // the number placed in its stead
  bool otherSide = false;   // mirrored onto the unnumbered side
  bool schemeSide = false;  // placed on its side by its street's numbering
  NumberingScheme scheme = NumberingScheme::kOddEven;
};

// A parity miss on a segment numbered on one side only: the number
// belongs to the other side. Its neighbour on the numbered side (the
// number one lower, or one higher at the range's low end) is placed as an
// exact find, then mirrored across the street line through the point the
// same find gives without offset: the same place along the segment, the
// exact find's offset (of the number's own side where a prepared table
// measured the sides apart), the number's own side.
std::optional<Placed> OtherSide(TypedRuns& runs, const PlacingContext& context,
                                const std::string& name, int number,
                                const std::vector<StreetSegment>& segments, uint32_t block) {
  const auto segment = std::find_if(segments.begin(), segments.end(),
                                    [&](const StreetSegment& s) { return s.row == block; });
  if (segment == segments.end()) return std::nullopt;
  const Range sides[2] = {{segment->from1, segment->to1}, {segment->from2, segment->to2}};
  const bool empty1 = sides[0].from == 0 && sides[0].to == 0;
  const bool empty2 = sides[1].from == 0 && sides[1].to == 0;
  if (empty1 == empty2) return std::nullopt;  // both sides numbered, or neither
  const Range& numbered = empty1 ? sides[1] : sides[0];
  if (!numbered.Holds(number)) return std::nullopt;
  const int neighbour = numbered.Holds(number - 1) ? number - 1 : number + 1;
  if (!numbered.Holds(neighbour)) return std::nullopt;
  FindResult placed = runs.Run(name, neighbour);
  const double offset = runs.Offset();
  runs.SetOffset(0.0);
  const FindResult line = runs.Run(name, neighbour);
  runs.SetOffset(offset);
  if (!placed.found || placed.locationResult != eLocationExact || !placed.row || !placed.point ||
      placed.row->rowIndex != block || !line.found || !line.row || !line.point ||
      line.row->rowIndex != block) {
    return std::nullopt;
  }
  // Across the line, at the unnumbered side's share of the offset.
  const double share = context.sideOffsetShare ? context.sideOffsetShare(empty1 ? 1 : 2) : 1.0;
  auto mirror = [share](std::optional<Point>& p, const std::optional<Point>& centre) {
    if (!p || !centre) return;
    p->x = centre->x - share * (p->x - centre->x);
    p->y = centre->y - share * (p->y - centre->y);
  };
  mirror(placed.point, line.point);
  mirror(placed.lonlat, line.lonlat);
  placed.locationResult = eLocationParityMiss;
  placed.exact = false;
  return Placed{std::move(placed), neighbour, true};
}

// The component found the street but did not place the number where it
// belongs: the nearest range end of the number's parity in the named
// region (on the same block for a parity miss), or the number's own side.
std::optional<Placed> Fallback(TypedRuns& runs, const PlacingContext& context, const std::string& name,
                               int number, const FindResult& r,
                               const std::vector<StreetSegment>& segments) {
  const bool otherRegion =
      context.regionNamed && (r.regionResult == eRegionSeveralOutside ||
                              (r.found && r.regionResult == eRegionOneOutside));
  // A number of the other parity than the range holding it: the component
  // puts it on the centre line (location 10); it goes to its own side.
  const bool parityMiss = r.found && r.locationResult == eLocationParityMiss && !otherRegion;
  if (!context.addressTable || !NameFound(r) || (r.found && !otherRegion && !parityMiss)) {
    return std::nullopt;
  }
  if (r.locationResult != eLocationNearestInRange && r.locationResult != eLocationNearestOutOfRange &&
      !otherRegion && !parityMiss) {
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
  // On a street numbered consecutively or mixed a range holds every number
  // between its ends: the number stands on that side, at its share of the
  // range, with no parity to miss.
  if (block && context.placeOnSide) {
    for (const StreetSegment& segment : segments) {
      if (segment.row != *block || segment.scheme == NumberingScheme::kOddEven) continue;
      const int side = SideHolding(segment, number);
      if (side == 0) break;
      std::optional<FindResult> placed = context.placeOnSide(r, segment, side, number);
      if (!placed) break;
      placed->locationResult = eLocationExact;
      placed->exact = true;
      return Placed{std::move(*placed), 0, false, true, segment.scheme};
    }
  }
  for (const StreetSegment& segment : segments) {
    if (block && segment.row != *block) continue;
    if (context.regionTable) {
      if (context.regionNamed && !SameText(context.region, segment.region.c_str())) continue;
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
      // Of the number's parity, where the street's scheme has sides of one.
      const bool parity =
          segment.scheme != NumberingScheme::kOddEven ||
          (find_rules::SameParity(side.from, number) && find_rules::SameParity(side.to, number));
      if (!parity) continue;
      for (const int end : {side.from, side.to}) {
        const int distance = std::abs(end - number);
        if (bestDistance < 0 || distance < bestDistance) {
          bestDistance = distance;
          bestEnd = end;
        }
      }
    }
  }
  if (parityMiss && bestDistance < 0 && block) return OtherSide(runs, context, name, number, segments, *block);
  // The component's answer lies in another region than the one named,
  // while a block there holds the number on its one numbered side, of
  // the other parity: the number stands across from its neighbour on
  // that block, as on a parity miss.
  if (otherRegion && context.regionTable) {
    for (const StreetSegment& segment : segments) {
      if (!SameText(context.region, segment.region.c_str()) || Holds(segment, number)) continue;
      const Range sides[2] = {{segment.from1, segment.to1}, {segment.from2, segment.to2}};
      if (!sides[0].Holds(number) && !sides[1].Holds(number)) continue;
      if (auto across = OtherSide(runs, context, name, number, segments, segment.row)) {
        return across;
      }
    }
  }
  // Without a named region the street must lie in one region only.
  if (bestDistance <= 0 || (!context.regionNamed && regionsOfStreet.size() > 1)) return std::nullopt;
  FindResult placed = runs.Run(name, bestEnd);
  if (!placed.found || placed.locationResult != eLocationExact) return std::nullopt;
  placed.locationResult = parityMiss ? eLocationParityMiss
                          : (anyRange && number >= lo && number <= hi)
                              ? eLocationNearestInRange
                              : eLocationNearestOutOfRange;
  placed.exact = false;
  placed.numberOutOfRange = placed.locationResult == eLocationNearestOutOfRange;
  return Placed{std::move(placed), bestEnd, false};
}

}  // namespace

bool NameFound(const FindResult& r) {
  return r.nameResult == eNameFound || r.nameResult == eNameNormalized ||
         r.nameResult == eNameBestMatch;
}

NumberRegions RegionsOfNumber(const PlacingContext& context, const std::vector<std::string>& names,
                              int number) {
  NumberRegions out;
  for (const std::string& name : names) {
    std::map<std::string, uint32_t> firstSegment;
    for (const StreetSegment& segment : context.segmentsOf(name)) {
      if (segment.region.empty()) continue;
      out.street.insert(segment.region);
      firstSegment.emplace(segment.region, segment.row);
      if (Holds(segment, number)) out.number.emplace(segment.region, segment.row);
    }
    if (!context.pointIn) continue;
    for (const auto& [region, row] : firstSegment) {
      if (!out.number.count(region) && context.pointIn(name, number, region)) {
        out.number.emplace(region, row);
      }
    }
  }
  return out;
}

int RankOf(const FindResult& r, bool fellBack, bool regionNamed) {
  if (!NameFound(r)) return -1;
  if (!r.found) return 0;
  if (fellBack) return 2;
  if (regionNamed && r.regionResult == eRegionOneOutside) return 1;  // the one candidate elsewhere
  return 3;
}

Attempt PlaceAttempt(TypedRuns& runs, const PlacingContext& context, const std::string& name,
                     std::optional<int> asked) {
  Attempt a;
  a.name = name;
  a.asked = asked;
  a.r = runs.Run(name, asked);
  a.run = runs.Count();
  const bool elsewhere = context.regionNamed && a.r.found && a.r.regionResult == eRegionOneOutside;
  const bool parityMiss = a.r.found && a.r.locationResult == eLocationParityMiss;
  if (!NameFound(a.r) || (a.r.found && !elsewhere && !parityMiss) || !context.addressTable || !asked) {
    a.rank = RankOf(a.r, false, context.regionNamed);
    return a;
  }
  const std::vector<StreetSegment> segments = context.segmentsOf(context.tableNameOf(name, a.r));
  // No place named and several segments hold the number: an answer when
  // the number exists in one region only (the street and number are
  // unique there).
  if (!context.regionNamed && context.regionTable && a.r.regionResult == eRegionSeveralNoText) {
    std::set<std::string> holding;
    for (const StreetSegment& segment : segments) {
      if (Holds(segment, *asked)) holding.insert(segment.region);
    }
    if (context.pointIn) {
      const std::string tableName = context.tableNameOf(name, a.r);
      for (const StreetSegment& segment : segments) {
        if (!segment.region.empty() && context.pointIn(tableName, *asked, segment.region)) {
          holding.insert(segment.region);
        }
      }
    }
    if (holding.size() == 1 && !holding.begin()->empty()) {
      const std::string saved = runs.Region();
      runs.SetRegion(*holding.begin());
      FindResult inRegion = runs.Run(name, asked);
      if (inRegion.found) {
        a.r = std::move(inRegion);
        a.run = runs.Count();
        a.region = runs.Region();
      }
      runs.SetRegion(saved);
    }
  }
  if (auto placed = Fallback(runs, context, name, *asked, a.r, segments)) {
    a.r = std::move(placed->r);
    a.run = runs.Count();
    if (!placed->schemeSide) {
      a.fallbackEnd = placed->end;
      a.asked = placed->end;
    }
    a.otherSide = placed->otherSide;
    a.schemeSide = placed->schemeSide;
    a.scheme = placed->scheme;
  }
  a.rank = RankOf(a.r, a.fallbackEnd.has_value(), context.regionNamed);
  return a;
}

}  // namespace geocoder
