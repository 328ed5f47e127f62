// The inverse of placing a house number along a side's range: the number
// that stands at a given share of the segment.
#pragma once

#include <cstdint>

// The number of a side numbered from `from` (at the segment's start) to `to`
// that the placement puts nearest to `percent` of the segment's length,
// with `inset` percent kept free at each end: the placement's linear map
// run backwards, rounded to the side's parity (when both ends share one)
// and kept within the range. `from` for a side of one number, and the
// middle of the range when the inset leaves no room between the ends.
int64_t NumberAtPercent(int32_t from, int32_t to, double percent, double inset);
