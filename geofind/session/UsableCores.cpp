#include "geofind/session/UsableCores.h"

#include <algorithm>
#include <thread>

#if defined(__linux__)
#include <sched.h>

#include <cerrno>
#include <memory>
#endif

namespace geocoder {

#if defined(__linux__)
namespace {
struct FreeCpuSet {
  void operator()(cpu_set_t* set) const { CPU_FREE(set); }
};
}  // namespace
#endif

unsigned UsableCores() {
#if defined(__linux__)
  // The mask may name more CPUs than cpu_set_t holds on a very large
  // machine: grow the set until the kernel accepts it.
  for (int cpus = CPU_SETSIZE; cpus <= (1 << 16); cpus *= 2) {
    const std::size_t bytes = CPU_ALLOC_SIZE(cpus);
    const std::unique_ptr<cpu_set_t, FreeCpuSet> set(CPU_ALLOC(cpus));
    if (!set) break;
    CPU_ZERO_S(bytes, set.get());
    if (sched_getaffinity(0, bytes, set.get()) == 0) {
      return static_cast<unsigned>(std::max(1, CPU_COUNT_S(bytes, set.get())));
    }
    if (errno != EINVAL) break;
  }
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace geocoder
