// Bytes of heap in use, as the C library's allocator counts them: every
// block with its header and rounding, mapped blocks included. The
// difference across building a table is what the table costs.
#pragma once

#include <cstddef>

namespace bench {

std::size_t HeapBytesInUse();

}  // namespace bench
