// The platform allocator: malloc underneath, with a live-block count and a
// fail countdown for tests. Both are atomics because batch processing
// allocates from several threads at once.
#include "host/Memory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

// The counts are kept in shards, each on a cache line of its own, and a
// thread counts in its own shard: with one shared counter every allocation
// of a batch thread fought the others for the same line. Reading a count
// sums the shards, which is exact whenever no allocation runs meanwhile.
constexpr std::size_t kShards = 64;
struct alignas(64) Shard {
  std::atomic<long> liveBlocks{0};
  std::atomic<long> calls{0};
};
Shard shards[kShards];
std::atomic<unsigned> nextShard{0};

Shard& MyShard() {
  thread_local Shard* shard = &shards[nextShard.fetch_add(1, std::memory_order_relaxed) % kShards];
  return *shard;
}

long SumOf(std::atomic<long> Shard::*count) {
  long total = 0;
  for (const Shard& shard : shards) total += (shard.*count).load(std::memory_order_relaxed);
  return total;
}

// Zero-filled blocks up to this size are taken with malloc and cleared here.
constexpr std::size_t kClearByHand = 4096;

// Out of line: the compiler turns a malloc followed by a memset of the
// block back into calloc.
__attribute__((noinline)) void ClearBlock(void* block, std::size_t bytes) {
  std::memset(block, 0, bytes);
}

// 0: no failure planned; n > 0: the n-th falloc_ from now fails. On its
// own cache line: every falloc_ reads it.
alignas(64) std::atomic<long> failCountdown{0};

// True when this call is the one the countdown picked. Only the call that
// takes the countdown from 1 to 0 fails, so exactly one allocation fails
// even when several threads allocate at once.
bool CountdownFires() {
  long left = failCountdown.load(std::memory_order_relaxed);
  while (left > 0) {
    if (failCountdown.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
      return left == 1;
    }
  }
  return false;
}

}  // namespace

bool falloc_(std::size_t size, void** block, bool zeroFill, bool /*reportFailure*/) {
  if (block == nullptr) return false;
  *block = nullptr;
  Shard& shard = MyShard();
  shard.calls.fetch_add(1, std::memory_order_relaxed);
  if (CountdownFires()) return false;
  // malloc(0) may return null; every successful falloc_ hands out a block.
  std::size_t bytes = size == 0 ? 1 : size;
  // glibc's calloc bypasses the per-thread cache of small blocks that
  // malloc and free use, so the blocks it hands out come off the arena and
  // their frees overflow the cache; small blocks are cleared by hand.
  // Large ones keep calloc, which knows when fresh pages are zero already.
  void* memory = nullptr;
  if (!zeroFill) {
    memory = std::malloc(bytes);
  } else if (bytes <= kClearByHand) {
    memory = std::malloc(bytes);
    if (memory != nullptr) ClearBlock(memory, bytes);
  } else {
    memory = std::calloc(1, bytes);
  }
  if (memory == nullptr) return false;
  shard.liveBlocks.fetch_add(1, std::memory_order_relaxed);
  *block = memory;
  return true;
}

void ffree(void** block) {
  if (block == nullptr || *block == nullptr) return;
  std::free(*block);
  *block = nullptr;
  // A block freed by another thread than the one that took it leaves its
  // shard low and the other high; only the sum means anything.
  MyShard().liveBlocks.fetch_sub(1, std::memory_order_relaxed);
}

void* FallocObject::operator new(std::size_t size) {
  void* block = nullptr;
  if (!falloc_(size, &block, true, true)) throw std::bad_alloc();
  return block;
}

void FallocObject::operator delete(void* block) noexcept { ffree(&block); }

namespace falloc_stats {

long LiveBlocks() { return SumOf(&Shard::liveBlocks); }

void FailAfter(long n) { failCountdown.store(n > 0 ? n : 0, std::memory_order_relaxed); }

long Calls() { return SumOf(&Shard::calls); }

}  // namespace falloc_stats
