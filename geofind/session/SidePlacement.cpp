/*
 * Turns a house number into a real point in three steps: its share of the range becomes a
 * percentage along the row's line, the percentage becomes a point in table coordinates, and the
 * offset moves that point sideways before it is converted.
 */
#include "geofind/session/SidePlacement.h"

#include "find/FindRules.h"
#include "host/DistanceUnits.h"
#include "memhost/MemTable.h"
#include "platform/Geometry.h"

namespace geocoder {

namespace {
constexpr uint32_t kGeometryColumn = 0;
}  // namespace

std::optional<DPOINT> PlaceOnSide(const gis::LoadedLayer& table, uint32_t row, int side,
                                  int32_t from, int32_t to, int32_t n,
                                  const InsetSetting& inset, double offsetMetres) {
  MemTable& rows = *table.table;
  if ((side != 1 && side != 2) || row >= rows.RowCount()) return std::nullopt;
  const VnGeometry* geometry = rows.GetGeometry(row, kGeometryColumn);
  if (geometry == nullptr ||
      (geometry->GetType() != eObjLine && geometry->GetType() != eObjPolyline)) {
    return std::nullopt;
  }
  CoordConverter& converter = rows.activeConverter();
  const double percent = PercentAlongRange(
      from, to, n,
      InsetPercent(geometry, &converter, inset.inset, inset.isDistance, inset.units));
  LPOINT point{0, 0}, p1{0, 0}, p2{0, 0};
  if (!PointAlongObject(geometry, percent, &point, &p1, &p2)) return std::nullopt;
  // Needs p1 and p2, which PointAlongObject has just filled, for the line's direction, and works
  // on table coordinates, so it must precede TableToReal.
  OffsetFromSegment(side, offsetMetres, eUnitMetre, &converter, p1, p2, &point);
  DPOINT real{0.0, 0.0};
  converter.TableToReal(&point, &real, 1);
  return real;
}

}  // namespace geocoder
