// Rule 7 of the range rules (geofind/prepare/RangeBuilder.h): address points of a
// name no street has, linked in number order into segments of their own.
#pragma once

#include <vector>

#include "geofind/prepare/PrepareModel.h"
#include "geofind/prepare/RangeBuilder.h"
#include "geofind/prepare/RegionLookup.h"

namespace prepare {

// Appends the links to `table`'s segments and matches their points to them
// (points whose outcome says kStatusNoStreet); counts them.
void ChainPlaces(const std::vector<AddressPoint>& points, const RegionLookup* regions, Scale scale,
                 const RangeRules& rules, PreparedTable* table);

}  // namespace prepare
