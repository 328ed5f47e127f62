// How table units of a loaded layer measure on the ground: metres per unit
// along x and y, constant for planar systems, at the point's latitude for
// geographic ones (the ellipsoid's meridian and parallel radii). Over the
// few hundred metres a reverse lookup searches, distances in this local
// frame match the geodesic ones to well under a millimetre per metre.
#pragma once

#include "geofind/session/reverse/BoxTree.h"
#include "geofind/gis/LayerLoader.h"
#include "host/PlatformTypes.h"

namespace geocoder {

class TableGround {
 public:
  explicit TableGround(const gis::LoadedLayer& layer);

  // Metres per table unit near the table point `point`.
  GroundScale ScaleAt(DPOINT point) const;
  // The real point of a table point (fractions allowed), and back.
  DPOINT ToReal(DPOINT table) const;
  DPOINT ToTable(DPOINT real) const;
  bool geographic() const { return geographic_; }

 private:
  CartesianFrame frame_;
  bool geographic_ = false;
  double metresPerUnit_ = 1.0;   // planar: metres per table unit
  double degreesPerUnit_ = 1.0;  // geographic: degrees per real unit
  double semiMajor_ = 6378137.0;
  double eccentricity2_ = 0.0;
};

}  // namespace geocoder
