// Number helpers: double to table-coordinate conversion and rectangles.
#include "host/NumberUtil.h"

#include <cmath>

int32_t DoubleToLong(double value) {
  if (std::isnan(value)) return 0;
  // std::round rounds half away from zero exactly (no value + 0.5 error for
  // the largest double below one half).
  double rounded = std::round(value);
  if (rounded >= 2147483647.0) return INT32_MAX;
  if (rounded <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(rounded);
}

int32_t DoubleToLongClip(double value) { return DoubleToLong(value); }

bool RectsOverlap(const LRECT* a, const LRECT* b) {
  if (a == nullptr || b == nullptr) return false;
  return a->xmin <= b->xmax && b->xmin <= a->xmax && a->ymin <= b->ymax && b->ymin <= a->ymax;
}
