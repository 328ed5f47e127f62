// Reading a street's numbering scheme from its address points (see
// geofind/session/NumberingScheme.h for the schemes):
// - odd-even when fewer than kParityChangeShare of the steps between
//   neighbouring points along a side change parity (and for streets of
//   fewer than kSchemeMinSteps such steps);
// - else consecutive when the numbers of a segment's two sides do not
//   overlap (one side holds 1-9, the other 10-18; a street numbered on
//   one side only counts so too);
// - else mixed: both sides hold numbers of one stretch alike.
// Only plain numbers count: 16a beside 16 says nothing about sides.
#pragma once

#include <cstdint>
#include <vector>

#include "geofind/session/NumberingScheme.h"

namespace prepare {

// The plain numbers on the two sides of one segment of the street, each
// in its order along the segment.
struct SideNumbers {
  std::vector<int32_t> right, left;
};

constexpr double kParityChangeShare = 0.5;
constexpr std::size_t kSchemeMinSteps = 4;

geocoder::NumberingScheme SchemeOfStreet(const std::vector<SideNumbers>& segments);

}  // namespace prepare
