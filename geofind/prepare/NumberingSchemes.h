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
#include <utility>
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

// The range of one side of a consecutive or mixed street's segment: its
// ends share one parity (a range whose ends differ in parity holds no
// number), so it accepts that parity only; the side's numbers of the
// other parity it spans are left to the session's scheme-aware fallbacks.
// low == high == 0: the side has no numbers.
struct SideEnds {
  int32_t low = 0, high = 0;
};

// The ranges of a segment's two sides on a street not numbered odd-even:
// each reaches no further than its own numbers (the lowest and highest of
// its parity; one number more outwards could be a house of the next
// segment), and the parities are chosen together so that, by the
// component's own range test, as few of one side's numbers as possible
// are accepted by the other side's range, then as many as possible by
// their own only, then as many as possible spanned by their own. On a
// consecutive street the sides' numbers lie apart and none is accepted
// across; on a mixed one some may be, whatever the parities.
std::pair<SideEnds, SideEnds> OwnNumberRanges(const std::vector<int32_t>& right,
                                              const std::vector<int32_t>& left);

}  // namespace prepare
