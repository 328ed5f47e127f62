// Distances and ranges of house numbers, including values at the ends of
// the 32-bit range (the sanitizer build catches a signed overflow).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "locate/HouseNumbers.h"

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

struct DistanceCase {
  int32_t n, a, b, c, d;
  int32_t distance;
};

TEST(NumberDistance, SmallestDifferenceToAnyEnd) {
  const DistanceCase cases[] = {
      {10, 1, 99, 2, 100, 8},      // nearest is the second side's 2
      {500, 1, 400, 2, 399, 100},  // the first side's 400
      {0, 0, 0, 0, 0, 0},
      {-5, 10, 20, 30, 40, 15},
      {7, 7, 100, 50, 60, 0},
      {kMin, kMax, kMax, kMax, kMax, kMax},  // 2^32 - 1 saturates
      {kMax, kMin, kMin, kMin, kMin, kMax},
      {kMax, kMin, kMin, kMin, kMax - 3, 3},
      {kMin, 0, 0, 0, 0, kMax},      // 2^31 saturates too
      {kMin, -1, -1, -1, -1, kMax},  // 2^31 - 1 just fits
  };
  for (const DistanceCase& k : cases) {
    SCOPED_TRACE(::testing::Message()
                 << k.n << " to " << k.a << ".." << k.b << ", " << k.c << ".." << k.d);
    EXPECT_EQ(k.distance, NumberDistance(k.n, k.a, k.b, k.c, k.d));
  }
}

TEST(NumberRange, EitherOrderBoundsIncluded) {
  EXPECT_TRUE(NumberInRange(100, 100, 2));
  EXPECT_TRUE(NumberInRange(2, 100, 2));
  EXPECT_TRUE(NumberInRange(50, 2, 100));
  EXPECT_FALSE(NumberInRange(1, 100, 2));
  EXPECT_FALSE(NumberInRange(101, 2, 100));
  EXPECT_TRUE(NumberInRange(kMin, kMax, kMin));
  EXPECT_FALSE(NumberInRange(kMin, kMax, kMin + 1));
}

TEST(NumberParity, NegativeOddNumbersAreOdd) {
  EXPECT_TRUE(SameParity(-3, 5));
  EXPECT_TRUE(SameParity(-4, 0));
  EXPECT_FALSE(SameParity(-3, 4));
  EXPECT_TRUE(SameParity(kMin, 0));
  EXPECT_TRUE(SameParity(kMax, -1));
}

}  // namespace
