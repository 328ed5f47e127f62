// Heap allocations made by the calling thread, counted by the benchmark's
// own global operator new (every allocation of the standard library's
// containers and strings goes through it), so that a scenario can show how
// many allocations one lookup makes.
#pragma once

#include <cstddef>

namespace bench {

std::size_t AllocationsOfThisThread();

}  // namespace bench
