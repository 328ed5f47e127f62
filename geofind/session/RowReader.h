// Reads one row of a loaded table as plain data.
#pragma once

#include "geofind/session/Locator.h"

class RowRef;

namespace geocoder {

// The fid and the attribute fields (columns 1, 2, ...) of the row `row`
// names; geometry cells read as empty. Unset when `row` names no row of the
// layer's table.
std::optional<RowData> ReadRow(const gis::LoadedLayer& layer, const RowRef* row);
// The same for a row index.
std::optional<RowData> ReadRowAt(const gis::LoadedLayer& layer, uint32_t rowIndex);

}  // namespace geocoder
