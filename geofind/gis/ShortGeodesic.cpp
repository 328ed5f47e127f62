#include "geofind/gis/ShortGeodesic.h"

#include <cmath>
#include <cstdint>
#include <cstring>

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

namespace {

// The bits of a double: a key that tells -0 from 0 (whose sines differ in
// sign) and matches a NaN with nothing but itself.
uint64_t Bits(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

ShortGeodesic::Frame ShortGeodesic::At(double lat, double lon) const {
  // A find asks for the frames of a few points again and again: a
  // segment's ends for its length, for the moves from them and for the
  // corner between them, a move's first point for its azimuth and again for
  // the move itself. The last few frames of this thread are kept, keyed by
  // the exact bits of the point and the ellipsoid, so a repeated frame is
  // the very one computed before.
  struct Kept {
    uint64_t lat = 0, lon = 0, a = 0, e2 = 0;
    bool used = false;
    Frame frame;
  };
  constexpr unsigned kKept = 4;
  thread_local Kept kept[kKept];
  thread_local unsigned nextKept = 0;
  const uint64_t latBits = Bits(lat), lonBits = Bits(lon), aBits = Bits(a_), e2Bits = Bits(e2_);
  for (const Kept& k : kept) {
    if (k.used && k.lat == latBits && k.lon == lonBits && k.a == aBits && k.e2 == e2Bits) {
      return k.frame;
    }
  }
  Kept& slot = kept[nextKept++ % kKept];
  slot.frame = Compute(lat, lon);
  slot.lat = latBits;
  slot.lon = lonBits;
  slot.a = aBits;
  slot.e2 = e2Bits;
  slot.used = true;
  return slot.frame;
}

ShortGeodesic::Frame ShortGeodesic::Compute(double lat, double lon) const {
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
  return SectionRadius(frame, std::cos(azimuth), std::sin(azimuth));
}

double ShortGeodesic::SectionRadius(const Frame& frame, double c, double s) const {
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
  const double sinAlpha = std::sin(alpha), cosAlpha = std::cos(alpha);  // once, for both uses
  const double radius = SectionRadius(one, cosAlpha, sinAlpha);
  const double theta = metres / radius;
  const double along = radius * std::sin(theta);
  const double down = 2.0 * radius * std::sin(theta / 2.0) * std::sin(theta / 2.0);  // R(1-cos)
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
