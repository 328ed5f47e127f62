#include "geofind/prepare/NumberingSchemes.h"

#include <algorithm>

namespace prepare {

geocoder::NumberingScheme SchemeOfStreet(const std::vector<SideNumbers>& segments) {
  // Along one side of an odd-even street the parity stays (it changes
  // once where a street's sides swap); along a consecutive one it changes
  // at almost every step.
  std::size_t steps = 0, changes = 0;
  for (const SideNumbers& s : segments) {
    for (const std::vector<int32_t>* side : {&s.right, &s.left}) {
      for (std::size_t i = 1; i < side->size(); ++i) {
        ++steps;
        changes += ((*side)[i] - (*side)[i - 1]) % 2 != 0;
      }
    }
  }
  if (steps < kSchemeMinSteps ||
      static_cast<double>(changes) < kParityChangeShare * static_cast<double>(steps)) {
    return geocoder::NumberingScheme::kOddEven;
  }
  std::size_t apart = 0, overlapping = 0;
  for (const SideNumbers& s : segments) {
    if (s.right.empty() || s.left.empty()) continue;
    const auto [rLow, rHigh] = std::minmax_element(s.right.begin(), s.right.end());
    const auto [lLow, lHigh] = std::minmax_element(s.left.begin(), s.left.end());
    if (*rHigh < *lLow || *lHigh < *rLow) {
      ++apart;
    } else {
      ++overlapping;
    }
  }
  return overlapping > apart ? geocoder::NumberingScheme::kMixed
                             : geocoder::NumberingScheme::kConsecutive;
}

}  // namespace prepare
