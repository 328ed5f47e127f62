// The crossing point of two straight segments in table coordinates.
#pragma once

#include "host/PlatformTypes.h"

// Where segment a-b meets segment c-d. True when they meet, with the point
// written; a shared end point is returned as it is, collinear overlapping
// segments give the first of a, b, c, d lying within the other segment.
// *point is written also by some refusals (a crossing of the two lines that
// lies outside a segment). Coordinates may span the whole 32-bit range.
bool IntersectSegments(LPOINT a, LPOINT b, LPOINT c, LPOINT d, LPOINT* point);
