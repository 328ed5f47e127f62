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
// The same into `data`, reusing its fields' storage (a row read where
// one was read before allocates nothing); false, `data` untouched, when
// `rowIndex` names no row.
bool ReadRowAtInto(const gis::LoadedLayer& layer, uint32_t rowIndex, RowData* data);

}  // namespace geocoder
