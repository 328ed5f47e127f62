/*
 * Gives address points whose street is unknown segments of their own. Points are grouped by
 * canonical name and region, sorted by house number, and each close enough pair of neighbours
 * becomes a two-vertex segment. The table must already hold an outcome for every point: its status
 * selects the points, and is updated once a link takes them.
 */
#include "geofind/prepare/PlaceChains.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "geofind/session/typed/CanonicalName.h"
#include "geofind/prepare/HouseNumber.h"

namespace prepare {

const char* const kStatusPlaceChain = "matched to a line through its place's points";

namespace {
// Neighbours closer than this are one house.
constexpr double kSameHouseMetres = 0.5;
}  // namespace

void ChainPlaces(const std::vector<AddressPoint>& points, const RegionLookup* regions, Scale scale,
                 const RangeRules& rules, PreparedTable* table) {
  // Rule 7: points of one name that no street has, by name and region.
  struct Member {
    int32_t number;
    uint32_t point;
  };
  std::map<std::pair<std::string, std::string>, std::vector<Member>> places;
  for (uint32_t p = 0; p < points.size(); ++p) {
    if (table->outcomes[p].status != kStatusNoStreet) continue;
    const AddressPoint& point = points[p];
    const std::optional<HouseNumber> number = ParseHouseNumber(point.number);
    if (!number) continue;
    const std::string& name = point.street.empty() ? point.place : point.street;
    // Without a lookup every region is empty, so equal names share one group and only the link
    // length keeps distant places apart.
    const std::string region = regions != nullptr ? regions->RegionOf(point.at) : std::string();
    places[{geocoder::CanonicalName(name), region}].push_back({number->value, p});
  }
  for (auto& [key, members] : places) {
    if (members.size() < 2) continue;
    // The point index breaks ties between equal numbers, so the order of links is the same on
    // every run.
    std::sort(members.begin(), members.end(), [](const Member& a, const Member& b) {
      return std::tie(a.number, a.point) < std::tie(b.number, b.point);
    });
    const AddressPoint& first = points[members.front().point];
    const std::string& name = first.street.empty() ? first.place : first.street;
    bool chained = false;
    for (std::size_t i = 0; i + 1 < members.size(); ++i) {
      const Member& a = members[i];
      const Member& b = members[i + 1];
      const XY from = points[a.point].at, to = points[b.point].at;
      const double metres = std::hypot((to.x - from.x) * scale.x, (to.y - from.y) * scale.y);
      // Only this pair is skipped and the chain resumes at the next member. With numbers 3, 3, 5
      // the second 3 links to 5, while the first stays unmatched.
      if (a.number == b.number || metres < kSameHouseMetres || metres > rules.maxChainLink) {
        continue;
      }
      Segment link;
      link.name = name;
      link.region = key.second;
      link.sourceIds = points[a.point].sourceId + ";" + points[b.point].sourceId;
      link.vertices = {from, to};
      // Odd numbers on the right, even on the left, each within a..b.
      const int32_t oddLow = a.number | 1, oddHigh = (b.number % 2 != 0) ? b.number : b.number - 1;
      // Both ends move inwards to the wanted parity: 4 to 9 gives odd 5-9 and even 4-8.
      const int32_t evenLow = a.number + (a.number % 2), evenHigh = b.number - (b.number % 2);
      if (oddLow <= oddHigh) {
        link.rightFrom = oddLow;
        link.rightTo = oddHigh;
      }
      if (evenLow <= evenHigh) {
        link.leftFrom = evenLow;
        link.leftTo = evenHigh;
      }
      table->segments.push_back(std::move(link));
      ++table->counts.placeLinks;
      chained = true;
      // Taken after the append, so segments count from 1 and 0 can mean unmatched.
      const int64_t segment = static_cast<int64_t>(table->segments.size());
      for (const Member* m : {&a, &b}) {
        PointOutcome& outcome = table->outcomes[m->point];
        // An inner member belongs to two links and keeps the earlier one: of 1, 3, 5, point 3
        // stays with 1-3.
        if (outcome.segment != 0) continue;
        outcome.segment = segment;
        outcome.side = m->number % 2 != 0 ? 'R' : 'L';
        outcome.status = kStatusPlaceChain;
      }
    }
    if (chained) ++table->counts.placesChained;
  }
}

}  // namespace prepare
