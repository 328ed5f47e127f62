// A house number placed by the session itself on one side of a segment,
// with the component's own arithmetic (find/FindRules.h): the number's
// share of the side's range between the two inset zones, then the offset at
// right angles to that side. For numbers the component's parity rule puts
// on no side (a street numbered consecutively, 4 in 3-13) and for the
// offset measured on that side of a prepared table's streets.
#pragma once

#include <cstdint>
#include <optional>

#include "geofind/gis/LayerLoader.h"
#include "host/PlatformTypes.h"

namespace geocoder {

// The inset of a side's end zones, as the settings give it.
struct InsetSetting {
  double inset = 0.0;
  bool isDistance = false;
  int units = 0;
};

// The real point of number `n` on side `side` (1: the first range's, 2:
// the second's) of the table's row `row`, numbered `from` to `to`, at
// `inset` and `offsetMetres` off the line; unset for a row that is
// no line or polyline, or another side.
std::optional<DPOINT> PlaceOnSide(const gis::LoadedLayer& table, uint32_t row, int side,
                                  int32_t from, int32_t to, int32_t n,
                                  const InsetSetting& inset, double offsetMetres);

}  // namespace geocoder
