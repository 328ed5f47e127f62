// The segments of one street of an address table, with their address
// ranges and the region each lies in, for the front end's fallbacks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class MemTable;

namespace geocoder {

struct StreetSegment {
  uint32_t row = 0;
  int from1 = 0, to1 = 0, from2 = 0, to2 = 0;  // the two sides' ranges (table columns 2 to 5)
  std::string region;                          // name of the region holding it; empty: none
};

// Rows whose name equals `name` (letter case aside, as the component
// compares names), in key order. With a region table, each segment's
// region is the one containing its representative point.
std::vector<StreetSegment> SegmentsOfStreet(MemTable& table, uint32_t nameColumn,
                                            const std::string& name, MemTable* regions,
                                            uint32_t regionColumn);

// True when a side of `s` holds `n` with the side's parity.
bool HoldsWithParity(const StreetSegment& s, int n);

}  // namespace geocoder
