// The address points around a reverse lookup's point, as evidence of the
// street it belongs to. A point stands among the houses of its own street:
// near one of them, and close to the way from one number to the next. The segment nearest to
// it names the right street only about four times in five where houses
// stand back from the road or at corners, and so does the nearest point
// alone; weighed together, with the segment's distance, they do better
// (scripts/neighbour-eval.py, every third point held out of the table: the
// right street for 90-95 % of them in Liechtenstein, Heidelberg's old town
// and the Lower East Side, against 82-90 % for either alone).
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "geofind/session/StreetPoints.h"
#include "geofind/session/reverse/BoxTree.h"
#include "host/PlatformTypes.h"

namespace geocoder {

class PointsNearby {
 public:
  // Points farther than this (metres) from the lookup's point are no evidence.
  static constexpr double kMetres = 60.0;

  // Gathers the points of `points` near `point` (table units), forgetting
  // those of the last lookup. `points` must outlive the lookups.
  void Gather(const StreetPoints& points, DPOINT point, BoxTree::Scratch* scratch);
  bool empty() const { return near_.empty(); }

  // Metres a hit on a segment of `street` (StreetPoints::StreetOfRow)
  // weighs more than its distance for what its street's points lack
  // around the point: none near, the way between two neighbouring numbers
  // far off.
  double Penalty(uint32_t street);

  struct House {
    const StreetPoint* point = nullptr;
    double metres = 0.0;
  };
  // The nearest gathered point of `street`; unset when none was gathered.
  std::optional<House> NearestOf(uint32_t street) const;

 private:
  struct StreetFacts {
    uint32_t street = 0;
    double nearest = 0.0;  // metres to its nearest point
    double detour = 0.0;   // metres the way between two neighbours grows by passing the point
  };
  const StreetFacts& FactsOf(uint32_t street);
  // The gathered points of `street`, nearest first.
  std::pair<const StreetPoints::NearPoint*, const StreetPoints::NearPoint*> PointsOf(
      uint32_t street) const;
  double Metres(DPOINT table) const;  // from the lookup's point
  double Between(const StreetPoint& a, const StreetPoint& b) const;  // metres

  const StreetPoints* points_ = nullptr;
  DPOINT point_{0.0, 0.0};  // table units
  GroundScale scale_;
  std::vector<StreetPoints::NearPoint> near_;  // by street, nearest first
  std::vector<StreetFacts> facts_;  // of the streets asked about so far
};

}  // namespace geocoder
