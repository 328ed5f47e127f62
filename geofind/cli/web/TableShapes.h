// The loaded tables' geometry as map shapes (ViewGeometry.h), read once on
// first use and kept: the street table's lines (streets) and points
// (places), the region table's polygons, in WGS 84 longitude and latitude,
// or in the street table's own coordinates when it has no coordinate
// system. Thread-safe.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "geofind/gis/LayerLoader.h"
#include "geofind/cli/web/ViewGeometry.h"

namespace geofind::web {

class TableShapes {
 public:
  // The layers must outlive this object.
  TableShapes(const gis::LoadedLayer& streets, uint32_t streetNameColumn,
              const gis::LoadedLayer* regions, uint32_t regionNameColumn);

  // True when the shapes are in longitude and latitude.
  bool geographic() const { return geographic_; }
  // Reads the tables on the first call.
  const std::vector<MapShape>& shapes() const;
  // The box of every shape; unset for a table with none.
  std::optional<MapBox> bounds() const;

 private:
  void Read() const;

  const gis::LoadedLayer& streets_;
  uint32_t streetNameColumn_;
  const gis::LoadedLayer* regions_;
  uint32_t regionNameColumn_;
  bool geographic_;
  mutable std::once_flag once_;
  mutable std::vector<MapShape> shapes_;
  mutable std::optional<MapBox> bounds_;
};

}  // namespace geofind::web
