// A synthetic OpenStreetMap extract for timing `geofind prepare` at a
// country's size: a grid of streets (named ways), address points on nodes
// beside them (numbers with suffixes, odd and even sides on most streets and
// numbers running up one side and back down the other on every fourth),
// and administrative boundaries at two levels (municipalities at level 8
// inside districts at level 6, as boundary relations), written as a PBF
// with libosmium.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

struct ExtractCounts {
  uint64_t points = 0, streets = 0, municipalities = 0, districts = 0;
};

// Writes about `points` address points to `path` (replaced). False with a
// message in *error.
bool WriteSyntheticExtract(uint64_t points, uint32_t seed, const std::string& path,
                           ExtractCounts* counts, std::string* error);

}  // namespace bench
