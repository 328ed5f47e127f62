// Geodesy and transformations for the tests' expectations, straight from
// PROJ (independent of the converter under test).
#pragma once

#include <cmath>
#include <string>

#include <geodesic.h>
#include <proj.h>

#include "host/PlatformTypes.h"

namespace gis_test {

// Metres on the WGS 84 ellipsoid between two lon/lat points (degrees).
inline double GroundMetres(DPOINT a, DPOINT b) {
  geod_geodesic g;
  geod_init(&g, 6378137.0, 1.0 / 298.257223563);
  double metres = 0.0;
  geod_inverse(&g, a.y, a.x, b.y, b.x, &metres, nullptr, nullptr);
  return metres;
}

// `point` from CRS `from` to CRS `to`, x easting or longitude on both sides.
inline DPOINT Transform(const std::string& from, const std::string& to, DPOINT point) {
  PJ_CONTEXT* context = proj_context_create();
  PJ* raw = proj_create_crs_to_crs(context, from.c_str(), to.c_str(), nullptr);
  PJ* transform = raw != nullptr ? proj_normalize_for_visualization(context, raw) : nullptr;
  DPOINT out{HUGE_VAL, HUGE_VAL};
  if (transform != nullptr) {
    PJ_COORD c = proj_trans(transform, PJ_FWD, proj_coord(point.x, point.y, 0, HUGE_VAL));
    out = DPOINT{c.xy.x, c.xy.y};
  }
  proj_destroy(transform);
  proj_destroy(raw);
  proj_context_destroy(context);
  return out;
}

}  // namespace gis_test
