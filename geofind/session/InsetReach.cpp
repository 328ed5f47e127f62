/*
 * Measures every line and polyline of a table in metres and counts those no longer than twice the
 * inset. The count, the total and the shortest of them go into one sentence. An empty string
 * stands for nothing to report, be it an unusable inset, no coordinate converter or no segment
 * short enough.
 */
#include "geofind/session/InsetReach.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "host/DistanceUnits.h"
#include "memhost/MemTable.h"

namespace geocoder {

namespace {

std::string Metres(double value) {
  std::ostringstream out;
  out.precision(6);
  out << value;
  return out.str();
}

}  // namespace

std::string InsetReachWarning(MemTable& table, double insetMetres) {
  if (!(insetMetres > 0.0) || !std::isfinite(insetMetres)) return {};
  CoordConverter* converter = nullptr;
  if (!table.GetCoordConverter(&converter) || converter == nullptr) return {};
  uint64_t lines = 0, reached = 0;
  double shortest = 0.0;
  for (uint32_t row = 0; row < table.RowCount(); ++row) {
    const VnGeometry* object = table.GetGeometry(row, 0);
    if (object == nullptr) continue;
    const int type = object->GetType();
    if (type != eObjLine && type != eObjPolyline) continue;
    // Counted before the length test, so segments of no length still belong to the total.
    ++lines;
    const double length = object->GetLength(converter, eUnitMetre);
    // A segment of no length gets no inset at all.
    if (!(length > 0.0) || length > 2.0 * insetMetres) continue;
    // The first hit replaces the initial 0.0, which std::min would otherwise keep.
    shortest = reached == 0 ? length : std::min(shortest, length);
    ++reached;
  }
  if (reached == 0) return {};
  return "a distance inset of " + Metres(insetMetres) + " m is half or more of " +
         std::to_string(reached) + " of the " + std::to_string(lines) +
         " segments (the shortest " + Metres(shortest) +
         " m): house numbers placed on them are not in their order";
}

}  // namespace geocoder
