// A street-level answer: the street itself when no number can be placed on
// it (the text has none, or none of the street's segments in the place
// carries numbers). The point is the middle of the street's segments there:
// the representative point of the segment nearest to the mean of them all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "geofind/session/typed/SegmentsOfStreet.h"

class MemTable;

namespace geocoder {

struct StreetLevelPoint {
  uint32_t row = 0;     // the middle segment
  double x = 0, y = 0;  // its representative point, real coordinates of the table
  std::size_t segments = 0;  // the street's segments it stands for
};

// Of `segments` (SegmentsOfStreet), those in `region` (empty: all, and then
// they must all lie in one region, or in none); unset when none is left, or
// when `unnumberedOnly` and one of them carries numbers.
std::optional<StreetLevelPoint> StreetLevel(MemTable& table,
                                            const std::vector<StreetSegment>& segments,
                                            const std::string& region, bool unnumberedOnly);

}  // namespace geocoder
