// The scale bar's length: a round ground distance (1, 2 or 5 times a power
// of ten metres) and its label.
#pragma once

#include <string>

namespace mapview {

struct ScaleBarLength {
  double metres = 0.0;
  std::string label;  // "200 m", "5 km", "0.5 m"
};

// The longest round length not longer than `maxMetres` (> 0); for
// `maxMetres` not positive or not finite, 1 m.
ScaleBarLength RoundScaleLength(double maxMetres);

}  // namespace mapview
