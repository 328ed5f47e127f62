/*
 * Turns differences of real coordinates into ground metres by one scale per axis: a constant on a
 * plane, a value from the ellipsoid's curvature for a geographic CRS. GroundSize and GroundLength
 * take that scale at a middle point, so their results hold best for short distances.
 */
#include "geofind/mapview/GroundScale.h"

#include <algorithm>
#include <cmath>

namespace mapview {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

GroundScale GroundScaleAt(const MapCrs& crs, RealPoint where) {
  if (crs.kind == MapCrs::Kind::kPlanar) return {crs.metresPerUnit, crs.metresPerUnit};
  // Radii of curvature of the ellipsoid at the latitude: the parallel's
  // radius for longitude, the meridian's for latitude.
  const double phi = std::clamp(where.y * crs.degreesPerUnit, -89.9, 89.9) * kPi / 180.0;
  const double e2 = crs.flattening * (2.0 - crs.flattening);
  const double s = std::sin(phi);
  const double w = std::sqrt(1.0 - e2 * s * s);
  const double normal = crs.semiMajor / w;
  const double meridian = crs.semiMajor * (1.0 - e2) / (w * w * w);
  const double radiansPerUnit = crs.degreesPerUnit * kPi / 180.0;
  // The clamp at 89.9 degrees keeps the cosine above zero, so a scale may be divided by. With the
  // default ellipsoid, a degree at latitude 0 is about 111319 m along x and 110574 m along y.
  return {normal * std::cos(phi) * radiansPerUnit, meridian * radiansPerUnit};
}

double GroundSize(const MapCrs& crs, const RealBox& box) {
  if (box.IsEmpty()) return 0.0;
  const GroundScale scale = GroundScaleAt(crs, box.Centre());
  return std::max(box.Width() * scale.metresPerX, box.Height() * scale.metresPerY);
}

double GroundLength(const MapCrs& crs, const Path& path) {
  double length = 0.0;
  for (size_t i = 1; i < path.size(); ++i) {
    const RealPoint a = path[i - 1];
    const RealPoint b = path[i];
    const GroundScale scale = GroundScaleAt(crs, {(a.x + b.x) / 2, (a.y + b.y) / 2});
    length += std::hypot((b.x - a.x) * scale.metresPerX, (b.y - a.y) * scale.metresPerY);
  }
  return length;
}

}  // namespace mapview
