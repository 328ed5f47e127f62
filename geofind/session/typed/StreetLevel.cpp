/*
 * Picks one segment to stand for a whole street: it gathers the representative points of the
 * segments that qualify, averages them, and returns the real point closest to that average. The
 * average itself may lie off the street, on a curved one for instance, so it only serves to
 * choose.
 */
#include "geofind/session/typed/StreetLevel.h"

#include <cstring>
#include <limits>
#include <set>

#include "memhost/MemTable.h"
#include "platform/Value.h"

namespace geocoder {

namespace {

bool Numbered(const StreetSegment& s) {
  return s.from1 != 0 || s.to1 != 0 || s.from2 != 0 || s.to2 != 0;
}

bool SameRegion(const std::string& a, const std::string& b) {
  return CompareTextNoCase(a.c_str(), a.size(), b.c_str(), b.size()) == 0;
}

}  // namespace

std::optional<StreetLevelPoint> StreetLevel(MemTable& table,
                                            const std::vector<StreetSegment>& segments,
                                            const std::string& region, bool unnumberedOnly) {
  struct Middle {
    uint32_t row;
    DPOINT at;
  };
  std::vector<Middle> middles;
  std::set<std::string> regions;
  for (const StreetSegment& segment : segments) {
    if (!region.empty() && !SameRegion(region, segment.region)) continue;
    // Tested before the geometry, so a numbered segment without a shape still rules out the
    // answer.
    if (unnumberedOnly && Numbered(segment)) return std::nullopt;
    const VnGeometry* geometry = table.GetGeometry(segment.row, 0);
    if (geometry == nullptr) continue;
    LPOINT point = geometry->GetRepresentativePoint();
    DPOINT at{};
    COORDBLOCK info{};
    if (!table.activeConverter().ToOutputPoint(&point, &at, 1, &info)) continue;
    middles.push_back({segment.row, at});
    regions.insert(segment.region);
  }
  // An empty region name counts as an entry too: one segment in a region and one in none make two,
  // and no point is given.
  if (middles.empty() || (region.empty() && regions.size() > 1)) return std::nullopt;
  double meanX = 0.0, meanY = 0.0;
  for (const Middle& m : middles) {
    meanX += m.at.x / static_cast<double>(middles.size());
    meanY += m.at.y / static_cast<double>(middles.size());
  }
  const Middle* best = nullptr;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (const Middle& m : middles) {
    // Squared distances are enough for comparing. Middles at x 0, 10 and 50 with equal y have
    // their mean at 20 and give 400, 100 and 900, so the second wins; on a tie the earlier segment
    // stays.
    const double d = (m.at.x - meanX) * (m.at.x - meanX) + (m.at.y - meanY) * (m.at.y - meanY);
    if (d < bestDistance) {
      bestDistance = d;
      best = &m;
    }
  }
  return StreetLevelPoint{best->row, best->at.x, best->at.y, middles.size()};
}

}  // namespace geocoder
