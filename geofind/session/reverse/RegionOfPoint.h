// Points of one loaded layer carried into another (the street table's into
// the region table's or the address points'), and the region around one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "geofind/gis/LayerLoader.h"
#include "host/PlatformTypes.h"

namespace geocoder {

// The real point of `to` standing where the real point `real` of `from`
// stands: unchanged between layers of one system (or two without CRS),
// through WGS 84 between two systems; unset when that cannot be done.
std::optional<DPOINT> TransferPoint(const gis::LoadedLayer& from, DPOINT real,
                                    const gis::LoadedLayer& to);

// The name (column `nameColumn`) of the first region in row order whose
// polygons hold the real point `real` of `from`; unset when none does.
// Reads the region index of `regions`, which MemTable builds on first use
// (see MemTable::PrepareSharedReading for use from several threads).
std::optional<std::string> RegionOfPoint(const gis::LoadedLayer& from, DPOINT real,
                                         const gis::LoadedLayer& regions, uint32_t nameColumn);

}  // namespace geocoder
