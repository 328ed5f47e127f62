// Number helpers of the platform.
#pragma once

#include <cstdint>

#include "host/PlatformTypes.h"

// Round half away from zero and saturate to the signed 32-bit range; NaN
// gives 0. DoubleToLongClip is the same conversion, named for callers that
// expect out-of-range values.
int32_t DoubleToLong(double value);
int32_t DoubleToLongClip(double value);

// True when the rectangles share at least one point (touching counts).
bool RectsOverlap(const LRECT* a, const LRECT* b);
