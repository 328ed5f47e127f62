/*
 * Finds the largest round length by taking the power of ten below the limit and trying 5 times,
 * then 2 times that power.
 */
#include "geofind/mapview/ScaleBar.h"

#include <cmath>
#include <cstdio>

namespace mapview {

namespace {

std::string FormatLength(double metres) {
  char text[48];
  if (metres >= 1000.0) {
    std::snprintf(text, sizeof text, "%g km", metres / 1000.0);
  } else {
    std::snprintf(text, sizeof text, "%g m", metres);
  }
  return text;
}

}  // namespace

ScaleBarLength RoundScaleLength(double maxMetres) {
  if (!(maxMetres > 0.0) || !std::isfinite(maxMetres)) return {1.0, "1 m"};
  const double power = std::pow(10.0, std::floor(std::log10(maxMetres)));
  double metres = power;
  for (double step : {5.0, 2.0}) {
    // A hair of tolerance: 500 must stay 500 after the logarithm's rounding.
    if (step * power <= maxMetres * (1.0 + 1e-9)) {
      // For a limit of 730 the power is 100 and 500 fits; for 180 neither 500 nor 200 fits and 100
      // stays.
      metres = step * power;
      break;
    }
  }
  return {metres, FormatLength(metres)};
}

}  // namespace mapview
