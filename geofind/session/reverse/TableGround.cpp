/*
 * Converts between table units and real coordinates and tells how many metres a table unit spans.
 * The constructor reduces the CRS to one planar factor or to ellipsoid parameters; ScaleAt returns
 * that factor, or computes radii at the latitude it gets through ToReal.
 */
#include "geofind/session/reverse/TableGround.h"

#include <cmath>

#include "memhost/MemTable.h"

namespace geocoder {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

TableGround::TableGround(const gis::LoadedLayer& layer) : frame_(layer.frame) {
  const GisCrs& crs = layer.crs;
  if (crs.IsGeographic()) {
    geographic_ = true;
    degreesPerUnit_ = crs.degreesPerUnit > 0.0 ? crs.degreesPerUnit : 1.0;
    if (crs.semiMajor > 0.0) {
      semiMajor_ = crs.semiMajor;
      eccentricity2_ = crs.flattening * (2.0 - crs.flattening);
    } else {
      eccentricity2_ = 1.0 / 298.257223563 * (2.0 - 1.0 / 298.257223563);
    }
  } else {
    // Without a projected unit, a real unit counts as one metre.
    const double perReal = crs.kind == eCoordKindProjected && crs.metresPerUnit > 0.0
                               ? crs.metresPerUnit
                               : 1.0;
    metresPerUnit_ = frame_.resolution * perReal;
  }
}

GroundScale TableGround::ScaleAt(DPOINT point) const {
  if (!geographic_) return {metresPerUnit_, metresPerUnit_};
  // Held short of the poles, where the cosine, and with it the x scale, would reach zero.
  const double latitude = std::fmax(-89.9, std::fmin(89.9, ToReal(point).y * degreesPerUnit_));
  const double phi = latitude * kPi / 180.0;
  const double s = std::sin(phi);
  const double w = 1.0 - eccentricity2_ * s * s;
  const double meridian = semiMajor_ * (1.0 - eccentricity2_) / (w * std::sqrt(w));
  const double normal = semiMajor_ / std::sqrt(w);
  const double radiansPerUnit = frame_.resolution * degreesPerUnit_ * kPi / 180.0;
  return {normal * std::cos(phi) * radiansPerUnit, meridian * radiansPerUnit};
}

DPOINT TableGround::ToReal(DPOINT table) const {
  // With yDown, origin 100 and resolution 0.5, table y 10 becomes 95, and ToTable turns 95 back
  // into 10.
  const double sign = frame_.yDown ? -1.0 : 1.0;
  return {frame_.origin.x + table.x * frame_.resolution,
          frame_.origin.y + sign * table.y * frame_.resolution};
}

DPOINT TableGround::ToTable(DPOINT real) const {
  const double sign = frame_.yDown ? -1.0 : 1.0;
  return {(real.x - frame_.origin.x) / frame_.resolution,
          sign * (real.y - frame_.origin.y) / frame_.resolution};
}

}  // namespace geocoder
