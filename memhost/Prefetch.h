// Asks the processor to start loading a cache line without waiting for it:
// a reader that knows what it will touch next lets those misses overlap
// rather than queue one after another.
#pragma once

inline void PrefetchLine(const void* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}
