// The segments of one street of an address table, with their address
// ranges and the region each lies in, for the front end's fallbacks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geofind/session/NumberingScheme.h"

class MemTable;

namespace geocoder {

struct StreetSegment {
  uint32_t row = 0;
  int from1 = 0, to1 = 0, from2 = 0, to2 = 0;  // the two sides' ranges (table columns 2 to 5)
  std::string region;                          // name of the region holding it; empty: none
  // The numbering of its street (the table's SCHEME field; odd-even without one).
  NumberingScheme scheme = NumberingScheme::kOddEven;
};

// Rows whose name equals `name` (letter case aside, as the component
// compares names), in key order. With a region table, each segment's
// region is the one containing its representative point.
std::vector<StreetSegment> SegmentsOfStreet(MemTable& table, uint32_t nameColumn,
                                            const std::string& name, MemTable* regions,
                                            uint32_t regionColumn);

// The side of `s` (1: the first range's, 2: the second's; 0: none) that
// holds `n` as its street is numbered: by range and parity on an odd-even
// street, as the component reads ranges (the second side when both do); by
// range alone on a street numbered consecutively or mixed, whatever the
// parity of the range's ends (the narrower range when both do, the second
// when they are alike).
int SideHolding(const StreetSegment& s, int n);
// True when SideHolding finds a side.
bool Holds(const StreetSegment& s, int n);

}  // namespace geocoder
