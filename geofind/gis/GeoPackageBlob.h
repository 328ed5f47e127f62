// Geometries as a GeoPackage stores them: its binary header ("GP", version
// 0, flags, the system's srs_id, the envelope) before the geometry's
// little-endian ISO WKB, written as GDAL writes them: points without an
// envelope, every other geometry with its x/y envelope, an empty one with
// the empty flag and no envelope.
#pragma once

#include <cstdint>
#include <vector>

#include "geofind/gis/SourceFeatures.h"

namespace gis {

struct Envelope {
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  bool empty = true;
  void Merge(double x, double y);
  void Merge(const Envelope& other);
};

// Each fills `blob` (its former content replaced).
void PointBlob(int32_t srsId, XY at, std::vector<unsigned char>* blob);
void LineBlob(int32_t srsId, const std::vector<XY>& vertices, std::vector<unsigned char>* blob);
// `wkb`: little-endian WKB of any geometry; `envelope` its extent.
void WkbBlob(int32_t srsId, const std::vector<unsigned char>& wkb, const Envelope& envelope,
             std::vector<unsigned char>* blob);

}  // namespace gis
