#include "geofind/session/MeasuredOffset.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "geofind/gis/LayerNames.h"
#include "memhost/MemTable.h"

namespace geocoder {

std::optional<double> MeasuredOffset(const gis::LoadedLayer& table) {
  if (table.driver != "GPKG") return std::nullopt;
  try {
    const std::vector<std::string> names = gis::LayerNames(table.source);
    if (std::find(names.begin(), names.end(), kMeasuredLayer) == names.end()) return std::nullopt;
    gis::LayerOptions options;
    options.layer = kMeasuredLayer;
    const gis::LoadedLayer measured = gis::LoadLayer(table.source, options);
    const MemTable& rows = *measured.table;
    const int32_t key = rows.FindColumn("KEY"), value = rows.FindColumn("VALUE");
    if (key <= 0 || value <= 0) return std::nullopt;
    for (uint32_t row = 0; row < rows.RowCount(); ++row) {
      const char* text = rows.GetText(row, static_cast<uint32_t>(key));
      double metres = 0.0;
      if (text == nullptr || std::strcmp(text, kOffsetKey) != 0 ||
          !rows.GetDouble(row, static_cast<uint32_t>(value), &metres)) {
        continue;
      }
      if (std::isfinite(metres) && metres >= 0.0) return metres;
    }
  } catch (const gis::LoadError&) {
    // A table without a readable measure keeps the settings' offset.
  }
  return std::nullopt;
}

}  // namespace geocoder
