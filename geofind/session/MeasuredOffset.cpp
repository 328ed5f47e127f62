/*
 * Reads the measure back by loading the layer kMeasuredLayer from the source the table came from
 * and scanning its key and value rows.
 */
#include "geofind/session/MeasuredOffset.h"

#include <cmath>
#include <cstring>

#include "geofind/gis/LayerNames.h"
#include "memhost/MemTable.h"

namespace geocoder {

std::optional<MeasuredOffsets> MeasuredOffset(const gis::LoadedLayer& table) {
  if (table.driver != "GPKG") return std::nullopt;
  try {
    if (!gis::GeoPackageHolds(table.source, kMeasuredLayer)) return std::nullopt;
    gis::LayerOptions options;
    options.layer = kMeasuredLayer;
    const gis::LoadedLayer measured = gis::LoadLayer(table.source, options);
    const MemTable& rows = *measured.table;
    const int32_t key = rows.FindColumn("KEY"), value = rows.FindColumn("VALUE");
    // Index 0 is refused like a negative one, so the casts to unsigned below see positive indexes.
    if (key <= 0 || value <= 0) return std::nullopt;
    std::optional<double> all, right, left;
    for (uint32_t row = 0; row < rows.RowCount(); ++row) {
      const char* text = rows.GetText(row, static_cast<uint32_t>(key));
      double metres = 0.0;
      // A row with no text, no readable number, or a NaN, infinite or negative distance is
      // skipped; 0 counts.
      if (text == nullptr || !rows.GetDouble(row, static_cast<uint32_t>(value), &metres) ||
          !std::isfinite(metres) || metres < 0.0) {
        continue;
      }
      // The first usable row of a key wins.
      if (std::strcmp(text, kOffsetKey) == 0 && !all) all = metres;
      if (std::strcmp(text, kRightOffsetKey) == 0 && !right) right = metres;
      if (std::strcmp(text, kLeftOffsetKey) == 0 && !left) left = metres;
    }
    // Side values without the one of all points give nothing: OfSide needs that one to fall back
    // on.
    if (all) return MeasuredOffsets{*all, right, left};
  } catch (const gis::LoadError&) {
    // A table without a readable measure keeps the settings' offset.
  }
  return std::nullopt;
}

}  // namespace geocoder
