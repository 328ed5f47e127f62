/*
 * Turns a thread request and an item count into the near-equal chunk bounds that RunChunks walks.
 */
#include "geofind/prepare/ParallelChunks.h"

#include <algorithm>

#include "geofind/session/UsableCores.h"

namespace prepare {

unsigned PrepareThreads(unsigned threads) {
  return threads == 0 ? geocoder::UsableCores() : threads;
}

std::vector<std::size_t> ChunkBounds(std::size_t count, unsigned threads, std::size_t minimum) {
  // Rounded down so that splitting leaves no chunk below the minimum: 450,000 items at 200,000
  // make at most 2.
  const std::size_t most = std::max<std::size_t>(1, count / std::max<std::size_t>(minimum, 1));
  const std::size_t chunks = std::min<std::size_t>(std::max(threads, 1u), most);
  std::vector<std::size_t> bounds(chunks + 1);
  for (std::size_t c = 0; c <= chunks; ++c) bounds[c] = count * c / chunks;
  return bounds;
}

}  // namespace prepare
