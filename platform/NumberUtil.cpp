// Number helpers: double to table-coordinate conversion and rectangles.
#include "host/NumberUtil.h"

#include <cmath>

int32_t DoubleToLong(double value) {
  if (std::isnan(value)) return 0;
  // Half away from zero, computed from the exact fractional part: adding
  // 0.5 would round the largest double below one half up, and so does the
  // std::round of some C runtimes (mingw-w64's).
  double rounded = std::trunc(value);
  if (std::fabs(value - rounded) >= 0.5) rounded += std::copysign(1.0, value);
  if (rounded >= 2147483647.0) return INT32_MAX;
  if (rounded <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(rounded);
}

int32_t DoubleToLongClip(double value) { return DoubleToLong(value); }

bool RectsOverlap(const LRECT* a, const LRECT* b) {
  if (a == nullptr || b == nullptr) return false;
  return a->xmin <= b->xmax && b->xmin <= a->xmax && a->ymin <= b->ymax && b->ymin <= a->ymax;
}
