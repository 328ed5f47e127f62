// Reverse geocoding over a session's loaded tables: from a point to the
// street segment nearest to it, the side it stands on and the house number
// the segment's range puts there (or the real address point standing
// there), with the region around it.
#pragma once

#include <cstdint>
#include <vector>

#include "geofind/session/AddressPoints.h"
#include "geofind/session/ReverseTypes.h"
#include "geofind/session/StreetPoints.h"
#include "geofind/session/reverse/PointsNearby.h"
#include "geofind/session/reverse/StreetSegments.h"

namespace geocoder {

// The tables and settings one lookup reads.
struct ReverseTables {
  const gis::LoadedLayer* table = nullptr;
  uint32_t nameColumn = 1;
  bool addressColumns = false;  // columns 2 to 5 hold the ranges
  const StreetSegments* segments = nullptr;
  const gis::LoadedLayer* regions = nullptr;  // null: none
  uint32_t regionColumn = 1;
  const AddressPoints* addresses = nullptr;  // null: none
  const StreetPoints* streetPoints = nullptr;  // the same by street; null: none or another CRS
  SettingValues settings;  // number order, inset and offset of the placement
};

// Work space kept between lookups of one thread.
struct ReverseScratch {
  BoxTree::Scratch tree;
  std::vector<SegmentHit> hits;
  std::vector<SegmentHit> pieces;
  PointsNearby nearby;
};

// Throws Error (kUsage) for a point that is not finite, out of its system's
// range, or far outside the table (most likely in another CRS), for
// longitude/latitude on a table without CRS and for a negative distance;
// Error (kInput) for a table without street segments.
ReverseResult ReverseGeocode(const ReverseTables& tables, const ReverseRequest& request,
                             ReverseScratch* scratch);
// The same into `result`, whose storage (texts, row, candidates) is
// reused: a thread looking up many points with one result allocates
// nothing for a lookup once the result has grown. Left as it was when the
// lookup throws.
void ReverseGeocode(const ReverseTables& tables, const ReverseRequest& request,
                    ReverseScratch* scratch, ReverseResult* result);

}  // namespace geocoder
