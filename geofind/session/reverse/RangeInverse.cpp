/*
 * Interpolates in doubles, so wide ranges cannot overflow, and clamps last, so a percent inside
 * the inset yields an end number.
 */
#include "geofind/session/reverse/RangeInverse.h"

#include <algorithm>
#include <cmath>

#include "find/FindRules.h"

int64_t NumberAtPercent(int32_t from, int32_t to, double percent, double inset) {
  if (from == to) return from;
  const double span = 100.0 - 2.0 * inset;
  const double share = span > 1e-9 && std::isfinite(percent) ? (percent - inset) / span : 0.5;
  const double raw = from + share * (double(to) - double(from));
  const bool parity = find_rules::SameParity(from, to);
  const double step = parity ? 2.0 : 1.0;
  // Steps count from `from`, keeping its parity: 1 to 9 at 40 percent without inset gives raw 4.2,
  // 1.6 steps, so 5.
  const double rounded = from + step * std::round((raw - from) / step);
  const double low = std::min(from, to), high = std::max(from, to);
  return static_cast<int64_t>(std::clamp(rounded, low, high));
}
