/*
 * Carries a point between layers by way of longitude and latitude, and names the region around it.
 * The region lookup transfers the point first, turns it into the region layer's integer frame,
 * takes the rows whose bounds hold it and tests their polygons.
 */
#include "geofind/session/reverse/RegionOfPoint.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "memhost/MemTable.h"
#include "platform/Geometry.h"

namespace geocoder {

std::optional<DPOINT> TransferPoint(const gis::LoadedLayer& from, DPOINT real,
                                    const gis::LoadedLayer& to) {
  if (!from.crs.HasCrs() && !to.crs.HasCrs()) return real;
  if (from.crs.HasCrs() && to.crs.HasCrs() && from.crs.hash == to.crs.hash) return real;
  // With a coordinate system on one side only, nothing relates the two layers.
  if (!from.crs.HasCrs() || !to.crs.HasCrs()) return std::nullopt;
  double lon = 0.0, lat = 0.0;
  DPOINT there{0.0, 0.0};
  if (!gis::ToLonLat(from, real.x, real.y, &lon, &lat) ||
      !gis::FromLonLat(to, lon, lat, &there.x, &there.y)) {
    return std::nullopt;
  }
  return there;
}

std::optional<std::string> RegionOfPoint(const gis::LoadedLayer& from, DPOINT real,
                                         const gis::LoadedLayer& regions, uint32_t nameColumn) {
  const std::optional<DPOINT> there = TransferPoint(from, real, regions);
  if (!there) return std::nullopt;
  MemTable& table = *regions.table;
  LPOINT point{0, 0};
  if (!RealToFrame(regions.frame, &*there, &point, 1)) return std::nullopt;
  const double ux = (there->x - regions.frame.origin.x) / regions.frame.resolution;
  const double uy = (there->y - regions.frame.origin.y) / regions.frame.resolution;
  // Worked out again in doubles, since the integer `point` cannot show that a coordinate exceeded
  // its range.
  if (std::fabs(ux) > 2147483647.0 || std::fabs(uy) > 2147483647.0) return std::nullopt;
  std::vector<uint32_t> rows;
  table.RowsWithBoundsAt(0, point, &rows);
  // Row order decides between overlapping regions: the lowest row wins.
  std::sort(rows.begin(), rows.end());
  for (uint32_t row : rows) {
    const VnGeometry* geometry = table.GetGeometry(row, 0);
    if (geometry == nullptr || !geometry->Contains(point)) continue;
    if (const char* name = table.GetText(row, nameColumn)) return std::string(name);
    // A region without a name still ends the search; the empty string differs from unset, which
    // means no region.
    return std::string();
  }
  return std::nullopt;
}

}  // namespace geocoder
