// Geodesic problems over short distances on an ellipsoid, solved on the
// ellipsoid's normal section instead of by the full series of the exact
// solution: the two points in Earth-centred coordinates, the chord between
// them bent into an arc of the section's radius of curvature (Euler's
// formula at the first point). Below kShortGeodesicMetres the error against
// the exact geodesic is far below a millimetre at any latitude up to 85°
// (the arc's radius changes by a few parts in 10^5 along 10 km, and the
// section and the geodesic part by less than 10^-5 mm); the converter keeps
// the exact solution beyond that.
//
// Written here rather than taken from a library: PROJ's geodesic (used
// for the exact solution) has no short-distance form, and the converter
// asks for two inverse and three direct problems per placed segment, all of
// a few hundred metres.
#pragma once

namespace gis {

// Distances and moves at most this long take the short form.
constexpr double kShortGeodesicMetres = 10000.0;

class ShortGeodesic {
 public:
  // `a`: semi-major axis in metres; `f`: flattening (0: a sphere).
  ShortGeodesic(double a, double f);

  // Metres from (lat1, lon1) to (lat2, lon2), degrees, and the azimuth at
  // the first point (degrees clockwise from north). False, with nothing
  // written, when the chord is longer than kShortGeodesicMetres or the
  // points coincide (an azimuth has no meaning there).
  bool Inverse(double lat1, double lon1, double lat2, double lon2, double* metres,
               double* azimuth) const;
  // The point `metres` (|metres| <= kShortGeodesicMetres) from (lat1, lon1)
  // along `azimuth` (degrees); false when the distance is longer.
  bool Direct(double lat1, double lon1, double azimuth, double metres, double* lat2,
              double* lon2) const;

 private:
  struct Frame;  // a point's Earth-centred position and its local axes
  // The frame at a point, kept for its next use (per thread).
  Frame At(double lat, double lon) const;
  Frame Compute(double lat, double lon) const;
  // The radius of curvature of the normal section along `azimuth` (radians).
  double SectionRadius(const Frame& frame, double azimuth) const;
  // The same from the azimuth's cosine and sine.
  double SectionRadius(const Frame& frame, double cosAzimuth, double sinAzimuth) const;

  double a_, e2_, ep2_, b_;
};

}  // namespace gis
