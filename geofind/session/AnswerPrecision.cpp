#include "geofind/session/AnswerPrecision.h"

#include <cstdlib>

#include "find/FindObject.h"

namespace geocoder {

void SettleAnswer(FindResult* result, bool addressTable) {
  if (!result->found) {
    result->precision = Precision::kNone;
  } else if (result->precision == Precision::kNone && addressTable) {
    switch (result->locationResult) {
      case eLocationExact:
      case eLocationParityMiss:
        result->precision = Precision::kInterpolated;
        break;
      case eLocationNearestInRange:
      case eLocationNearestOutOfRange:
        result->precision = Precision::kRangeEnd;
        break;
      case eLocationNoNumber:
        result->precision = Precision::kStreet;
        break;
      default:
        break;
    }
  }
  // An answer placed after the component's own failed (an address point,
  // the street itself) carries the codes of the parts, positive.
  const int magnitude = std::abs(result->code);
  result->code = result->found ? magnitude : -magnitude;
}

}  // namespace geocoder
