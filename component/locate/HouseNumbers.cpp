/*
 * Stateless range, parity and distance arithmetic on house numbers, defined for every int32_t
 * input.
 */
#include "locate/HouseNumbers.h"

#include <algorithm>
#include <limits>

bool NumberInRange(int32_t n, int32_t from, int32_t to) {
  return std::min(from, to) <= n && n <= std::max(from, to);
}

// Comparing remainders with zero keeps negatives right: -3 % 2 is -1 but 5 % 2 is 1.
bool SameParity(int32_t a, int32_t b) { return (a % 2 == 0) == (b % 2 == 0); }

int32_t NumberDistance(int32_t n, int32_t a, int32_t b, int32_t c, int32_t d) {
  int64_t smallest = std::numeric_limits<int64_t>::max();
  for (int32_t end : {a, b, c, d}) {
    // Needs 64 bits: 2147483647 - (-1) overflows int32_t; the return caps it at 2147483647.
    const int64_t difference = int64_t{n} - end;
    smallest = std::min(smallest, difference < 0 ? -difference : difference);
  }
  return static_cast<int32_t>(std::min<int64_t>(smallest, std::numeric_limits<int32_t>::max()));
}
