// The scene of a reverse lookup for geofind map --reverse: the matched
// segment with its numbers, the point asked for as the result, and the
// place on the segment it stands beside as the placement (the dashed line
// from the segment to the point), with the number found there.
#pragma once

#include <cstdint>

#include "geofind/session/Locator.h"
#include "geofind/session/ReverseTypes.h"
#include "geofind/mapview/MapScene.h"

namespace geofind {

mapview::MapScene ReverseScene(geocoder::Locator& locator, const geocoder::ReverseResult& result,
                               uint32_t nameColumn, uint32_t regionColumn);

}  // namespace geofind
