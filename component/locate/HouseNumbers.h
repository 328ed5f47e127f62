// Arithmetic on house numbers and the range numbers of street segments.
// Every number is a signed 32-bit value as the table holds it; nothing here
// overflows, whatever values a table carries.
#pragma once

#include <cstdint>

// True when `n` lies in the closed range between `from` and `to`, whichever
// of the two is the larger.
bool NumberInRange(int32_t n, int32_t from, int32_t to);

// True when `a` and `b` are both even or both odd (-3 is odd).
bool SameParity(int32_t a, int32_t b);

// The smallest of |n - a|, |n - b|, |n - c| and |n - d|, saturated to
// INT32_MAX: the difference of two 32-bit numbers needs 33 bits.
int32_t NumberDistance(int32_t n, int32_t a, int32_t b, int32_t c, int32_t d);
