// What the GIS host knows about the coordinate system of a loaded layer.
// Standard library only; filled by the CRS resolver (geofind/gis/CrsResolver.h).
#pragma once

#include <cstdint>
#include <string>

#include "memhost/CoordInfo.h"

// Coordinate kinds beyond the in-memory host's Cartesian plane. They go into
// CSYS::kind and into the kind field of the location info records the GIS
// converter writes (geofind/gis/GisConverter.h).
enum eGisCoordKind : uint16_t {
  eCoordKindProjected = 2,   // a projected CRS; real coordinates are easting, northing
                             // in the CRS's linear unit, distances are planar
  eCoordKindGeographic = 3,  // a geographic CRS; real coordinates are longitude, latitude
                             // in the CRS's angular unit, distances are geodesic
};

struct GisCrs {
  // eCoordKindCartesian (no CRS, or an engineering/local one: metres in the
  // plane), eCoordKindProjected or eCoordKindGeographic.
  uint16_t kind = eCoordKindCartesian;
  // EPSG code of the CRS, 0 when it has none.
  uint32_t epsg = 0;
  // The CRS's name, for messages ("CH1903+ / LV95"); empty when Cartesian.
  std::string name;
  // The CRS as WKT2, which PROJ reads back; empty when Cartesian.
  std::string definition;
  // FNV-1a hash of `definition`; two layers with equal hashes share one CRS.
  // 0 when Cartesian.
  uint64_t hash = 0;
  // Projected: metres per unit of the real coordinates (1 for metres).
  double metresPerUnit = 1.0;
  // Geographic: degrees per unit of the real coordinates (1 for degrees).
  double degreesPerUnit = 1.0;
  // Geographic: the ellipsoid's equatorial radius (metres) and flattening.
  double semiMajor = 0.0;
  double flattening = 0.0;

  bool HasCrs() const { return kind != eCoordKindCartesian; }
  bool IsGeographic() const { return kind == eCoordKindGeographic; }
};

// 64-bit FNV-1a of `text`; never 0 for a non-empty text.
uint64_t CrsHash(const std::string& text);

namespace gis {

// The process keeps every CRS a converter was made for, by hash, so that a
// converter reading a location written by another table's converter can
// find the writer's CRS from the hash in the info record. Thread-safe.
void RegisterCrs(const GisCrs& crs);
// False when no CRS of that hash was registered.
bool FindRegisteredCrs(uint64_t hash, GisCrs* crs);

}  // namespace gis
