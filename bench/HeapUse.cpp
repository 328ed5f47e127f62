/*
 * Sums glibc's in-use bytes and its mapped-block bytes, which it counts apart.
 */
#include "bench/HeapUse.h"

#include <malloc.h>

namespace bench {

std::size_t HeapBytesInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

}  // namespace bench
