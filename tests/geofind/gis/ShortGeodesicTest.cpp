// The short form of the geodesic problems against PROJ's exact solution:
// below a millimetre for every distance up to the bound, at latitudes from
// the equator to 85°, in every direction.
#include <gtest/gtest.h>

#include <geodesic.h>

#include <cmath>
#include <string>

#include "geofind/gis/ShortGeodesic.h"

namespace gis {
namespace {

struct Ellipsoid {
  const char* name;
  double a, f;
};

constexpr Ellipsoid kEllipsoids[] = {
    {"WGS 84", 6378137.0, 1.0 / 298.257223563},
    {"Bessel 1841", 6377397.155, 1.0 / 299.1528128},
    {"sphere", 6371000.0, 0.0},
};
constexpr double kMillimetre = 0.001;
constexpr double kDistances[] = {0.01, 1.0, 37.5, 250.0, 1000.0, 4321.0, 9999.0};

TEST(ShortGeodesic, WithinAMillimetreOfTheExactSolution) {
  for (const Ellipsoid& e : kEllipsoids) {
    SCOPED_TRACE(e.name);
    geod_geodesic exact;
    geod_init(&exact, e.a, e.f);
    const ShortGeodesic fast(e.a, e.f);
    double worstDistance = 0.0, worstPoint = 0.0;
    for (double lat = -85.0; lat <= 85.0; lat += 5.0) {
      const double lon = 7.0 + lat * 2.1;  // longitudes on every side of Greenwich
      for (double azimuth = -180.0; azimuth < 180.0; azimuth += 22.5) {
        for (const double metres : kDistances) {
          // The move: where the exact and the short forms end, metres apart.
          double lat2 = 0, lon2 = 0, fastLat = 0, fastLon = 0;
          geod_direct(&exact, lat, lon, azimuth + 0.3, metres, &lat2, &lon2, nullptr);
          ASSERT_TRUE(fast.Direct(lat, lon, azimuth + 0.3, metres, &fastLat, &fastLon));
          double apart = 0;
          geod_inverse(&exact, lat2, lon2, fastLat, fastLon, &apart, nullptr, nullptr);
          worstPoint = std::max(worstPoint, apart);
          // The distance and the azimuth back between the exact end points.
          double s12 = 0, azi1 = 0, fastMetres = 0, fastAzimuth = 0;
          geod_inverse(&exact, lat, lon, lat2, lon2, &s12, &azi1, nullptr);
          ASSERT_TRUE(fast.Inverse(lat, lon, lat2, lon2, &fastMetres, &fastAzimuth));
          worstDistance = std::max(worstDistance, std::fabs(fastMetres - s12));
          // An azimuth off by d moves the far end by about d * s sideways.
          double turn = std::remainder(fastAzimuth - azi1, 360.0) * M_PI / 180.0;
          EXPECT_LT(std::fabs(turn) * s12, kMillimetre)
              << "lat " << lat << " azimuth " << azimuth << " metres " << metres;
        }
      }
    }
    RecordProperty(std::string(e.name) + " worst metres", std::to_string(worstDistance) + " " + std::to_string(worstPoint));
    EXPECT_LT(worstDistance, kMillimetre);
    EXPECT_LT(worstPoint, kMillimetre);
  }
}

TEST(ShortGeodesic, LeavesLongAndDegenerateProblemsToTheExactSolution) {
  const ShortGeodesic fast(6378137.0, 1.0 / 298.257223563);
  double metres = 0, azimuth = 0, lat = 0, lon = 0;
  EXPECT_FALSE(fast.Inverse(47.0, 9.0, 47.2, 9.0, &metres, &azimuth));  // 22 km
  EXPECT_FALSE(fast.Inverse(47.0, 9.0, 47.0, 9.0, &metres, &azimuth));  // the same point
  EXPECT_FALSE(fast.Direct(47.0, 9.0, 30.0, kShortGeodesicMetres * 1.01, &lat, &lon));
  EXPECT_FALSE(fast.Direct(47.0, 9.0, 30.0, std::nan(""), &lat, &lon));
  // Backwards is a move too, and across the antimeridian the longitude stays near.
  ASSERT_TRUE(fast.Direct(10.0, 179.99, 90.0, 5000.0, &lat, &lon));
  EXPECT_GT(lon, 180.0);
  ASSERT_TRUE(fast.Direct(10.0, 9.0, 90.0, -5000.0, &lat, &lon));
  EXPECT_LT(lon, 9.0);
}

}  // namespace
}  // namespace gis
