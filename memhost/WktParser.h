// Reads well-known text of the geometry kinds an in-memory table holds, in
// real coordinates (doubles), before they are turned into table points.
#pragma once

#include <string>
#include <vector>

#include "host/PlatformTypes.h"

typedef std::vector<DPOINT> RealRing;

// A geometry in real coordinates. Points, lines and polylines use
// `sections`; regions use `polygons` (each: outer ring, then its holes;
// closing vertices removed).
struct RealGeometry {
  enum Kind { eEmpty, ePoint, eLineString, eMultiLineString, eRegion };
  Kind kind = eEmpty;
  std::vector<RealRing> sections;
  std::vector<std::vector<RealRing>> polygons;
};

// Parses `text` (POINT, LINESTRING, MULTILINESTRING, POLYGON or
// MULTIPOLYGON; keywords in any case; Z, M or ZM tags and extra ordinates
// accepted and dropped; EMPTY allowed). On failure returns false and writes
// a message naming what was expected and the byte offset.
bool ParseWkt(const std::string& text, RealGeometry* geometry, std::string* error);
