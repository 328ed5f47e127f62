// The leanest hand-written address lookup on the synthetic city, as the
// yardstick for the Find object's exact-address path: a binary search in a
// sorted array of names, a loop over that street's segments, linear
// interpolation along the segment and the side offset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/SyntheticCity.h"
#include "host/PlatformTypes.h"

namespace city {

class Floor {
 public:
  explicit Floor(const City& city);

  // Locates "<number> <name>" (name in any letter case) like the Find object
  // with its default inset (15 %) and offset (10 m): the first segment one
  // of whose sides holds the number with its parity. The point is in metres.
  // False when the text has no number, the name is unknown or no side
  // holds the number.
  bool Find(const char* text, DPOINT* point) const;

 private:
  struct Name {
    std::string upper;
    uint32_t firstSegment;
    uint32_t segmentCount;
  };
  struct Block {
    uint32_t firstVertex;
    uint32_t vertexCount;
    int32_t rFrom, rTo, lFrom, lTo;
  };

  bool Place(const Block& block, int side, int32_t number, DPOINT* point) const;

  std::vector<Name> names_;  // ascending by `upper`
  std::vector<Block> blocks_;
  std::vector<LPOINT> vertices_;
};

}  // namespace city
