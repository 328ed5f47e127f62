#include "memhost/CoordInfo.h"

#include <atomic>

uint64_t NewCoordWriterId() {
  static std::atomic<uint64_t> counter{0};
  return ++counter;  // never 0: an all-zero info record names no writer
}
