// The number of cores this process may run on: its CPU mask (taskset,
// cgroups' cpusets, a container's limits), not the machine's count. Every
// default thread count (batch, web, the Python module, the benchmarks)
// comes from here, so that a pinned run does not start more threads than it
// has cores to share between them.
#pragma once

namespace geocoder {

// At least 1.
unsigned UsableCores();

}  // namespace geocoder
