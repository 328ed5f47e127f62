// The regions of a refining table in the street table's real coordinates,
// the one the result was taken in marked as chosen.
#pragma once

#include "host/VnTable.h"
#include "geofind/mapview/MapScene.h"
#include "geofind/mapview/SceneBuilder.h"

namespace mapview {

// Adds every region of `regions` that the converters can relate to the
// street table (`street` is its converter) to scene->regions.
void AddRegions(const TableView& regions, CoordConverter& street, const FindOutcome& outcome,
                MapScene* scene);

}  // namespace mapview
