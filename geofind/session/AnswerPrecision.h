// The precision of an answer the address points did not give (those set it
// themselves), from what the ranges did, and the rule every answer keeps:
// found with a positive code, not found with a negative one.
#pragma once

#include "geofind/session/Locator.h"

namespace geocoder {

// Sets result->precision when unset and found: on an address table a
// number placed in its range is "interpolated", one placed at the nearest
// range end (location 20 or 30) "range end", an answer without a number
// (location 40) "street"; on a table without ranges nothing is told.
// Not found: kNone. Then the code's sign follows `found`.
void SettleAnswer(FindResult* result, bool addressTable);

}  // namespace geocoder
