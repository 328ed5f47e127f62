// geofind prepare end to end on synthetic extracts (bench/SyntheticExtract.h)
// of growing numbers of address points: `geofind prepare` run as a child
// process with each reader of OpenStreetMap extracts on the same file, its
// wall time (read, match, ranges, write) and its peak memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// Prints one line per size and reader ("N points/s") and the ratio of the
// readers; the extracts are made in `workDir` once and kept for later runs.
// 0, or 1 when a run went wrong.
int RunExtractPrepare(const std::vector<uint32_t>& points, uint32_t seed,
                      const std::string& workDir, const std::string& geofind);

}  // namespace bench
