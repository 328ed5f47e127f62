// The cost of `geofind prepare`'s range rules at growing numbers of address
// points: a generated grid town (streets a block apart, houses on both
// sides of every street), timed through BuildRanges alone so that reading
// and writing files does not hide how the rules scale.
#pragma once

#include <cstdint>
#include <vector>

namespace bench {

// Prints a table of seconds, microseconds per point and heap bytes per
// point for each count of points (10k, 100k, 1M by default). 0, or 1 when
// a run went wrong.
int RunPrepareMeasurement(const std::vector<uint32_t>& points, uint32_t seed);

}  // namespace bench
