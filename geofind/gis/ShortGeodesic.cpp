#include "geofind/gis/ShortGeodesic.h"

#include <cmath>

namespace gis {

namespace {

constexpr double kRadians = M_PI / 180.0;

struct Vector {
  double x, y, z;
};

Vector operator-(const Vector& p, const Vector& q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }
double Dot(const Vector& p, const Vector& q) { return p.x * q.x + p.y * q.y + p.z * q.z; }

}  // namespace

struct ShortGeodesic::Frame {
  Vector position;  // Earth-centred, metres
  Vector east, north, up;
  double meridianRadius, primeRadius;  // M and N
};

ShortGeodesic::ShortGeodesic(double a, double f)
    : a_(a), e2_(f * (2.0 - f)), ep2_(e2_ / ((1.0 - f) * (1.0 - f))), b_(a * (1.0 - f)) {}

ShortGeodesic::Frame ShortGeodesic::At(double lat, double lon) const {
  const double phi = lat * kRadians, lambda = lon * kRadians;
  const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
  const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
  const double w2 = 1.0 - e2_ * sinPhi * sinPhi;
  const double n = a_ / std::sqrt(w2);
  Frame frame;
  frame.position = {n * cosPhi * cosLambda, n * cosPhi * sinLambda, n * (1.0 - e2_) * sinPhi};
  frame.east = {-sinLambda, cosLambda, 0.0};
  frame.north = {-sinPhi * cosLambda, -sinPhi * sinLambda, cosPhi};
  frame.up = {cosPhi * cosLambda, cosPhi * sinLambda, sinPhi};
  frame.primeRadius = n;
  frame.meridianRadius = n * (1.0 - e2_) / w2;
  return frame;
}

double ShortGeodesic::SectionRadius(const Frame& frame, double azimuth) const {
  const double c = std::cos(azimuth), s = std::sin(azimuth);
  return 1.0 / (c * c / frame.meridianRadius + s * s / frame.primeRadius);
}

bool ShortGeodesic::Inverse(double lat1, double lon1, double lat2, double lon2, double* metres,
                            double* azimuth) const {
  const Frame one = At(lat1, lon1);
  const Frame two = At(lat2, lon2);
  const Vector chord = two.position - one.position;
  const double length = std::sqrt(Dot(chord, chord));
  if (!(length <= kShortGeodesicMetres) || length == 0.0) return false;
  const double alpha = std::atan2(Dot(chord, one.east), Dot(chord, one.north));
  const double radius = SectionRadius(one, alpha);
  // The arc of a circle of that radius over the chord.
  *metres = 2.0 * radius * std::asin(length / (2.0 * radius));
  *azimuth = alpha / kRadians;
  return true;
}

bool ShortGeodesic::Direct(double lat1, double lon1, double azimuth, double metres, double* lat2,
                           double* lon2) const {
  if (!(std::fabs(metres) <= kShortGeodesicMetres)) return false;
  const Frame one = At(lat1, lon1);
  const double alpha = azimuth * kRadians;
  const double radius = SectionRadius(one, alpha);
  const double theta = metres / radius;
  const double along = radius * std::sin(theta);
  const double down = 2.0 * radius * std::sin(theta / 2.0) * std::sin(theta / 2.0);  // R(1-cos)
  const double sinAlpha = std::sin(alpha), cosAlpha = std::cos(alpha);
  const Vector& p = one.position;
  const Vector point = {
      p.x + along * (sinAlpha * one.east.x + cosAlpha * one.north.x) - down * one.up.x,
      p.y + along * (sinAlpha * one.east.y + cosAlpha * one.north.y) - down * one.up.y,
      p.z + along * (sinAlpha * one.east.z + cosAlpha * one.north.z) - down * one.up.z};
  // Back to latitude and longitude (Bowring's formula, exact to far below a
  // millimetre for a point this close to the surface).
  const double horizontal = std::hypot(point.x, point.y);
  const double beta = std::atan2(point.z * a_, horizontal * b_);
  const double sinBeta = std::sin(beta), cosBeta = std::cos(beta);
  const double phi = std::atan2(point.z + ep2_ * b_ * sinBeta * sinBeta * sinBeta,
                                horizontal - e2_ * a_ * cosBeta * cosBeta * cosBeta);
  *lat2 = phi / kRadians;
  double lon = std::atan2(point.y, point.x) / kRadians;
  // Near the first point's longitude, as the exact solution gives it.
  while (lon - lon1 > 180.0) lon -= 360.0;
  while (lon - lon1 < -180.0) lon += 360.0;
  *lon2 = lon;
  return true;
}

}  // namespace gis
