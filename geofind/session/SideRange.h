// One side's house-number range of a street segment, as the session reads
// it from a table's range columns: from, to (0, 0: no numbers on that side).
#pragma once

#include <cstdint>

#include "find/FindRules.h"

namespace geocoder {

struct SideRange {
  int32_t from = 0, to = 0;
  bool Numbered() const { return from != 0 || to != 0; }
};

// True when `number` lies between the range's ends, whatever its parity.
inline bool RangeSpans(const SideRange& range, int32_t number) {
  return range.Numbered() && find_rules::NumberInRange(number, range.from, range.to);
}

// True when `number` lies in `range` with the parity of both its ends.
inline bool RangeHolds(const SideRange& range, int32_t number) {
  return range.Numbered() && find_rules::SideHolds(number, range.from, range.to);
}

}  // namespace geocoder
