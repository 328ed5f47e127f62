// A distance inset is turned into a share of each segment's length when a
// number is placed along it (inset × 100 / length percent at each end).
// Where that share is half the segment or more, the end zones meet or
// overlap and the numbers of a range no longer run in their order: the
// from-number lands past the middle and the rest are pushed towards the
// far end. That is the placement as it is specified, so the session does
// not refuse the setting; it tells how many segments it reaches over.
#pragma once

#include <string>

class MemTable;

namespace geocoder {

// A warning naming how many of `table`'s lines and polylines are no longer
// than twice `insetMetres` (measured as the placement measures them); empty
// when none is, or when `insetMetres` is 0.
std::string InsetReachWarning(MemTable& table, double insetMetres);

}  // namespace geocoder
