/*
 * Narrows candidate indexes one place at a time: what one place keeps is the input to the next,
 * and the loop stops once a single candidate is left.
 */
#include "geofind/session/typed/PlaceNarrowing.h"

#include <algorithm>

namespace geocoder {

std::vector<std::size_t> KeepWithinPlaces(const std::vector<PlaceDistances>& candidates) {
  std::vector<std::size_t> kept(candidates.size());
  for (std::size_t i = 0; i < kept.size(); ++i) kept[i] = i;
  std::size_t places = 0;
  for (const PlaceDistances& c : candidates) places = std::max(places, c.size());
  for (std::size_t place = 0; place < places && kept.size() > 1; ++place) {
    // A candidate whose distance is not known is kept: nothing speaks against it.
    std::optional<double> nearest;
    for (const std::size_t i : kept) {
      const PlaceDistances& c = candidates[i];
      if (place < c.size() && c[place] && (!nearest || *c[place] < *nearest)) nearest = c[place];
    }
    if (!nearest || *nearest > kNarrowingReachMetres) continue;
    std::vector<std::size_t> within;
    for (const std::size_t i : kept) {
      const PlaceDistances& c = candidates[i];
      // With the nearest at 10 m the limit is 40 m, so candidates at 10, 38 and 45 m leave the
      // first two. The nearest one meets its own limit, so the list keeps at least one index.
      if (place >= c.size() || !c[place] || *c[place] <= *nearest + kNarrowingSlackMetres) {
        within.push_back(i);
      }
    }
    kept = std::move(within);
  }
  return kept;
}

}  // namespace geocoder
