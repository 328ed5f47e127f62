// Number helpers: double to table-coordinate conversion and rectangles.
#include "host/NumberUtil.h"

#include <cmath>

int32_t DoubleToLong(double value) {
  // The range checks come first: they also take the infinities, and what
  // passes them truncates into int32. Half away from zero is decided on the
  // exact fractional part (value minus its truncation is exact): adding 0.5
  // would round the largest double below one half up, and so does the
  // std::round of some C runtimes (mingw-w64's). No libm call: this runs for
  // every coordinate converted.
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  if (std::isnan(value)) return 0;
  const int32_t truncated = static_cast<int32_t>(value);
  const double fraction = value - static_cast<double>(truncated);
  if (fraction >= 0.5) return truncated + 1;
  if (fraction <= -0.5) return truncated - 1;
  return truncated;
}

int32_t DoubleToLongClip(double value) { return DoubleToLong(value); }

bool RectsOverlap(const LRECT* a, const LRECT* b) {
  if (a == nullptr || b == nullptr) return false;
  return a->xmin <= b->xmax && b->xmin <= a->xmax && a->ymin <= b->ymax && b->ymin <= a->ymax;
}
