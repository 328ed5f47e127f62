// The converter of a table in a projected or geographic coordinate system.
//
// Table points are signed 32-bit units counted from an origin:
//   real = origin + table * resolution      (y up)
// Real points are in the CRS's own units, x always easting or longitude.
// Distances are planar (in the CRS's linear unit) for projected systems and
// geodesic on the CRS's ellipsoid for geographic ones (up to 10 km by the short
// form of geofind/gis/ShortGeodesic.h, within far less than a millimetre of
// the exact solution kept beyond).
//
// Location info records (memhost/CoordInfo.h) written by this converter:
// kind eCoordKindProjected or eCoordKindGeographic, crsCode the EPSG code
// (0 none), bytes 24-31 the CRS hash (GisCrs::hash). A reader of another CRS
// finds the writer's system by that hash in the process's CRS registry (or
// by its EPSG code) and transforms the location through PROJ.
#pragma once

#include <cstdint>
#include <memory>

#include "geofind/gis/GisCrs.h"
#include "host/VnTable.h"
#include "memhost/CartesianConverter.h"


namespace gis {

class GisConverter final : public CoordConverter {
 public:
  // REQUIRES: crs.HasCrs() and IsValidFrame(frame); frame.yDown is ignored.
  // Registers `crs` in the process's CRS registry.
  GisConverter(const GisCrs& crs, const CartesianFrame& frame);
  ~GisConverter() override;
  GisConverter(const GisConverter&) = delete;
  GisConverter& operator=(const GisConverter&) = delete;

  // Along the geodesic (geographic) or the straight line (projected); when
  // the two points coincide, north (mode 0) or east (any other mode).
  bool MovePointToDistance(const DPOINT* from, DPOINT* point, double distance, int unit,
                           int32_t context, int reserved, int mode) override;
  // Reads locations of this converter, of any converter of the same CRS,
  // and of converters of another CRS that PROJ can transform from; a
  // Cartesian location only when it names this CRS's EPSG code. Anything
  // else fails.
  bool FromOutputPoint(const DPOINT* location, LPOINT* point, int count,
                       const COORDBLOCK* info) override;
  bool ToOutputPoint(const LPOINT* point, DPOINT* location, int count, COORDBLOCK* info) override;
  int32_t GetDistanceContext() override;
  // Rounds half away from zero and saturates to int32; false when a real
  // coordinate is not finite (that point becomes (0, 0)).
  bool RealToTable(const DPOINT* real, LPOINT* point, int count) override;
  bool TableToReal(const LPOINT* point, DPOINT* real, int count) override;
  int GetOrientation() override;
  double GetDistance(const LPOINT* a, const LPOINT* b, int unit, int reserved) override;

  // WGS 84 longitude and latitude (degrees) of a real point; false when
  // PROJ cannot transform it. Thread-safe.
  bool RealToLonLat(const DPOINT& real, double* lon, double* lat);
  // The real point of a WGS 84 longitude and latitude; false when PROJ
  // cannot transform it. Thread-safe.
  bool LonLatToReal(double lon, double lat, DPOINT* real);

  const GisCrs& crs() const { return crs_; }
  const CartesianFrame& frame() const { return frame_; }
  uint64_t writerId() const { return writerId_; }

 private:
  struct Transforms;  // PROJ objects, built on first use

  // Metres between two real points.
  double RealDistance(const DPOINT& a, const DPOINT& b) const;
  // `location` written in the system of `record` into this CRS's real
  // coordinates; false when it cannot be.
  bool TransformIn(const CoordInfoRecord& record, const DPOINT& location, DPOINT* real);

  GisCrs crs_;
  CartesianFrame frame_;
  uint64_t writerId_;
  std::unique_ptr<Transforms> transforms_;
  struct Geodesic;
  std::unique_ptr<Geodesic> geodesic_;
};

}  // namespace gis
