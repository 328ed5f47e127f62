// Segments by name and place: a grid of cells at least the match distance
// wide, keyed by (name id, cell), so that finding a point's street looks at
// the few segments of that name in the nine cells around it.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "geofind/prepare/Polyline.h"
#include "geofind/prepare/PrepareModel.h"

namespace prepare {

class SegmentIndex {
 public:
  SegmentIndex(double cellMetres, Scale scale) : cell_(cellMetres), scale_(scale) {}
  void Add(uint32_t nameId, uint32_t segment, const std::vector<XY>& line);

  struct Hit {
    uint32_t segment = 0;
    Projection projection;
  };
  // The nearest segment of `nameId` to `point` within `maxDistance`
  // metres (the lowest segment number of equally near ones); false when
  // there is none. `lines` are the segments' vertices by segment number.
  bool Nearest(uint32_t nameId, XY point, double maxDistance,
               const std::vector<std::vector<XY>>& lines, Hit* hit) const;

 private:
  struct Key {
    uint32_t name;
    int32_t column, row;
    bool operator==(const Key& other) const {
      return name == other.name && column == other.column && row == other.row;
    }
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      uint64_t h = k.name * 0x9E3779B97F4A7C15ull;
      h ^= (static_cast<uint64_t>(static_cast<uint32_t>(k.column)) << 32 |
            static_cast<uint32_t>(k.row)) +
           0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
      return static_cast<std::size_t>(h ^ (h >> 29));
    }
  };
  Key KeyOf(uint32_t nameId, XY point) const;

  double cell_;
  Scale scale_;
  std::unordered_map<Key, std::vector<uint32_t>, KeyHash> cells_;
};

}  // namespace prepare
