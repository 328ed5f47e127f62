// Work over the items 0..count split into contiguous chunks, one thread per
// chunk. Each chunk writes only its own items (or its own slot of a
// per-chunk result), and callers merge per-chunk results in chunk order, so
// that what comes out is the same whatever the thread count.
#pragma once

#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace prepare {

// `threads` 0 means every usable core.
unsigned PrepareThreads(unsigned threads);

// The chunks `count` items fall into with at most `threads` threads and at
// least `minimum` items a chunk: their begin offsets and the end.
std::vector<std::size_t> ChunkBounds(std::size_t count, unsigned threads, std::size_t minimum);

// Runs `work(chunk, begin, end)` for every chunk of `bounds`, the first on
// the calling thread; rethrows the first exception any chunk threw.
template <typename Work>
void RunChunks(const std::vector<std::size_t>& bounds, Work work) {
  const std::size_t chunks = bounds.size() < 2 ? 0 : bounds.size() - 1;
  if (chunks == 0) return;
  std::exception_ptr failure;
  std::mutex failureLock;
  auto run = [&](std::size_t chunk) {
    try {
      work(chunk, bounds[chunk], bounds[chunk + 1]);
    } catch (...) {
      const std::lock_guard<std::mutex> lock(failureLock);
      if (!failure) failure = std::current_exception();
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(chunks - 1);
  for (std::size_t chunk = 1; chunk < chunks; ++chunk) helpers.emplace_back(run, chunk);
  run(0);
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace prepare
