// The platform allocator: malloc underneath, a per-thread pool of small
// blocks in front of it, a live-block count and a fail countdown for tests.
//
// A find takes and gives back a dozen small blocks (row references,
// values, candidates); through malloc each pair cost more than the work
// done with the block. Blocks of up to kLargestPooled bytes go back to a
// free list of the thread that frees them (whichever took them) and are
// handed out again from there, larger ones go straight back to free. A
// block's class is read off the size of the object deleted in it or, for
// ffree, off the size malloc reports for it, so blocks carry no header:
// class k holds blocks of at least 16k + 8 bytes, the sizes at
// which glibc's chunks end, and a block missing from its list is taken from
// malloc at exactly that size, which costs no more memory than the size
// asked for. A thread keeps at most kCachedPerClass blocks of each class and
// returns its lists to free when it ends. Where malloc cannot report a
// block's size there is no pool.
//
// The counts live in the thread's own record, written only by that thread
// (no locked instruction per call) and summed over every record on request.
#include "host/Memory.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/StaticTls.h"

// The pool and the per-thread records need malloc to report a block's size
// and thread-local storage that outlives the destructors run at a thread's
// end, as glibc gives both. Elsewhere (mingw-w64 frees thread-local storage
// first) every block goes to malloc and the counts to shared atomics.
#if defined(__GLIBC__) && !defined(FIND_NO_POOL)
#include <malloc.h>
#define FIND_POOL 1
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FIND_POOL_POISON 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define FIND_POOL_POISON 1
#endif
#if defined(FIND_POOL_POISON)
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = 32;
// Class k holds blocks of at least BytesOfClass(k) bytes.
constexpr std::size_t BytesOfClass(std::size_t k) { return kGranule * k + 8; }
constexpr std::size_t kLargestPooled = BytesOfClass(kClasses - 1);  // 504
constexpr uint32_t kCachedPerClass = 64;

#if defined(FIND_POOL)
// The class a request of `bytes` (1 to kLargestPooled) is served from.
uint32_t ClassOfRequest(std::size_t bytes) {
  return bytes <= 8 ? 0u : static_cast<uint32_t>((bytes - 8 + kGranule - 1) / kGranule);
}
#endif

// A free block of a list: its first bytes link the list.
struct FreeBlock {
  FreeBlock* next;
};

// One thread's pool and counts. Records live on the heap and are never
// freed: a thread that ends drains its pool and leaves its record, counts
// and all, to the next thread that starts, so the sums stay exact whether
// or not a platform runs the thread's end (some free thread-local storage
// before the destructors that would read it). Each record takes whole
// cache lines of its own: the lists and counts are written at every call,
// and records of two threads sharing a line would bounce it between their
// cores.
struct alignas(64) ThreadState {
  FreeBlock* lists[kClasses] = {};
  uint32_t cached[kClasses] = {};
  // Written only by the thread that holds the record, read by any (the
  // sums); a record changes hands under the registry's mutex.
  std::atomic<long> liveBlocks{0};
  std::atomic<long> calls{0};
  ThreadState* next = nullptr;       // every record
  ThreadState* nextSpare = nullptr;  // records no thread holds
};

struct Registry {
  std::mutex mutex;
  ThreadState* first = nullptr;
  ThreadState* spare = nullptr;
  // Calls of threads without a record (after their end, or when no record
  // could be had).
  std::atomic<long> orphanLive{0};
  std::atomic<long> orphanCalls{0};
};

// Never destroyed: threads may end, and blocks may be freed, during static
// destruction.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

#if defined(FIND_POOL)
void Poison(void* block, std::size_t bytes) {
#if defined(FIND_POOL_POISON)
  ASAN_POISON_MEMORY_REGION(block, bytes);
#else
  (void)block;
  (void)bytes;
#endif
}

void Unpoison(void* block, std::size_t bytes) {
#if defined(FIND_POOL_POISON)
  ASAN_UNPOISON_MEMORY_REGION(block, bytes);
#else
  (void)block;
  (void)bytes;
#endif
}
#endif

#if defined(FIND_POOL)
// The record the thread holds (null before its first call), and whether
// its end has passed. Plain pointers and flags: no guard on each access,
// and in static TLS no call at every falloc_ and ffree.
thread_local ThreadState* heldState FIND_STATIC_TLS = nullptr;
thread_local bool threadEnded FIND_STATIC_TLS = false;

void ReleaseState(ThreadState* state) {
  for (std::size_t c = 0; c < kClasses; ++c) {
    FreeBlock* block = state->lists[c];
    while (block != nullptr) {
      Unpoison(block, sizeof(FreeBlock));
      FreeBlock* next = block->next;
      std::free(block);
      block = next;
    }
    state->lists[c] = nullptr;
    state->cached[c] = 0;
  }
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  state->nextSpare = registry.spare;
  registry.spare = state;
}

// Gives the thread's record back when the thread ends.
struct ThreadEnd {
  ThreadState* state = nullptr;
  ~ThreadEnd() {
    threadEnded = true;
    heldState = nullptr;
    if (state != nullptr) ReleaseState(state);
  }
};
thread_local ThreadEnd threadEnd;

ThreadState* AcquireState() {
  Registry& registry = TheRegistry();
  ThreadState* state = nullptr;
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    if (registry.spare != nullptr) {
      state = registry.spare;
      registry.spare = state->nextSpare;
    } else {
      state = new (std::nothrow) ThreadState;
      if (state == nullptr) return nullptr;
      state->next = registry.first;
      registry.first = state;
    }
  }
  threadEnd.state = state;  // constructs threadEnd: its destructor runs at the thread's end
  return state;
}

// The thread's record, or null when it has none (its end has passed, or
// no record could be had): its calls then count in the orphan totals.
ThreadState* MyState() {
  ThreadState* state = heldState;
  if (state != nullptr || threadEnded) return state;
  state = AcquireState();
  heldState = state;
  return state;
}
#else
// No records: every count goes to the shared totals.
ThreadState* MyState() { return nullptr; }
#endif

// Adds `delta` to a count only this thread writes.
void Bump(std::atomic<long>& count, long delta) {
  count.store(count.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
}

void CountCall(ThreadState* state) {
  if (state != nullptr) {
    Bump(state->calls, 1);
  } else {
    TheRegistry().orphanCalls.fetch_add(1, std::memory_order_relaxed);
  }
}

void CountLive(ThreadState* state, long delta) {
  if (state != nullptr) {
    Bump(state->liveBlocks, delta);
  } else {
    TheRegistry().orphanLive.fetch_add(delta, std::memory_order_relaxed);
  }
}

long Sum(std::atomic<long> ThreadState::*count, std::atomic<long> Registry::*orphans) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  long total = (registry.*orphans).load(std::memory_order_relaxed);
  for (const ThreadState* state = registry.first; state != nullptr; state = state->next) {
    total += (state->*count).load(std::memory_order_relaxed);
  }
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

#if defined(FIND_POOL)
// A block of class `sizeClass` from the thread's list or from malloc; its
// content is undefined. Null when memory cannot be had.
void* TakePooled(ThreadState* state, uint32_t sizeClass) {
  if (state != nullptr) {
    FreeBlock* block = state->lists[sizeClass];
    if (block != nullptr) {
      Unpoison(block, BytesOfClass(sizeClass));
      state->lists[sizeClass] = block->next;
      --state->cached[sizeClass];
      return block;
    }
  }
  return std::malloc(BytesOfClass(sizeClass));
}

// Clears `N` bytes at `block` as stores of known width: in chunks of 64
// bytes, which the compiler writes as vector stores (a single longer memset
// becomes a string instruction, slow to start for sizes like these).
template <std::size_t N>
inline void ClearBytes(void* block) {
  if constexpr (N > 64) {
    std::memset(block, 0, 64);
    ClearBytes<N - 64>(static_cast<char*>(block) + 64);
  } else {
    std::memset(block, 0, N);
  }
}

// Clears a block of class `sizeClass` that was asked for with `bytes`: the
// classes of up to 248 bytes, where nearly every object falls, whole (a
// little more than asked for at most) with stores of known width, larger
// ones with memset.
__attribute__((always_inline)) inline void ClearPooled(void* block, uint32_t sizeClass,
                                                      std::size_t bytes) {
  switch (sizeClass) {
#define FIND_CLEAR_CLASS(k)                 \
  case k:                                   \
    ClearBytes<BytesOfClass(k)>(block);     \
    return;
    FIND_CLEAR_CLASS(0)
    FIND_CLEAR_CLASS(1)
    FIND_CLEAR_CLASS(2)
    FIND_CLEAR_CLASS(3)
    FIND_CLEAR_CLASS(4)
    FIND_CLEAR_CLASS(5)
    FIND_CLEAR_CLASS(6)
    FIND_CLEAR_CLASS(7)
    FIND_CLEAR_CLASS(8)
    FIND_CLEAR_CLASS(9)
    FIND_CLEAR_CLASS(10)
    FIND_CLEAR_CLASS(11)
    FIND_CLEAR_CLASS(12)
    FIND_CLEAR_CLASS(13)
    FIND_CLEAR_CLASS(14)
    FIND_CLEAR_CLASS(15)
#undef FIND_CLEAR_CLASS
    default:
      std::memset(block, 0, bytes);
  }
}

// Gives a block of class `sizeClass` back to the thread's list, or to free
// when the list is full or the thread has no record.
inline void GivePooled(ThreadState* state, void* memory, uint32_t sizeClass) {
  if (state != nullptr && state->cached[sizeClass] < kCachedPerClass) {
    FreeBlock* free = static_cast<FreeBlock*>(memory);
    free->next = state->lists[sizeClass];
    state->lists[sizeClass] = free;
    ++state->cached[sizeClass];
    Poison(memory, BytesOfClass(sizeClass));
    return;
  }
  std::free(memory);
}
#endif

void* TakeLarge(std::size_t bytes, bool zeroFill) {
  // glibc's calloc bypasses the per-thread cache of small blocks that
  // malloc and free use; blocks up to kClearByHand are cleared by hand.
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
  return memory;
}

// Every case the fast path of Allocate leaves: the thread's first call,
// an empty list, a planned failure, size 0, large blocks, no pool.
__attribute__((noinline)) void* AllocateSlowly(std::size_t size, bool zeroFill) {
  ThreadState* state = MyState();
  CountCall(state);
  if (CountdownFires()) return nullptr;
  // Every successful falloc_ hands out a block, also for size 0.
  const std::size_t bytes = size == 0 ? 1 : size;
  void* memory = nullptr;
#if defined(FIND_POOL)
  if (bytes <= kLargestPooled) {
    const uint32_t sizeClass = ClassOfRequest(bytes);
    memory = TakePooled(state, sizeClass);
    if (memory != nullptr && zeroFill) ClearPooled(memory, sizeClass, bytes);
  } else {
    memory = TakeLarge(bytes, zeroFill);
  }
#else
  memory = TakeLarge(bytes, zeroFill);
#endif
  if (memory == nullptr) return nullptr;
  CountLive(state, 1);
  return memory;
}

// falloc_ without its out-parameter: the block, or null. The common call
// (a thread with a record, a small size, a block on its list, no failure
// planned) is served here without a call.
__attribute__((always_inline)) inline void* Allocate(std::size_t size, bool zeroFill) {
#if defined(FIND_POOL)
  ThreadState* state = heldState;
  if (state != nullptr && size - 1 < kLargestPooled &&
      failCountdown.load(std::memory_order_relaxed) == 0) {
    const uint32_t sizeClass = ClassOfRequest(size);
    FreeBlock* block = state->lists[sizeClass];
    if (block != nullptr) {
      Unpoison(block, BytesOfClass(sizeClass));
      state->lists[sizeClass] = block->next;
      --state->cached[sizeClass];
      Bump(state->calls, 1);
      Bump(state->liveBlocks, 1);
      if (zeroFill) ClearPooled(block, sizeClass, size);
      return block;
    }
  }
#endif
  return AllocateSlowly(size, zeroFill);
}

}  // namespace

bool falloc_(std::size_t size, void** block, bool zeroFill, bool /*reportFailure*/) {
  if (block == nullptr) return false;
  *block = Allocate(size, zeroFill);
  return *block != nullptr;
}

void ffree(void** block) {
  if (block == nullptr || *block == nullptr) return;
  void* memory = *block;
  *block = nullptr;
  ThreadState* state = MyState();
  // A block freed by another thread than the one that took it leaves that
  // thread's count high and this one's low; only the sum means anything.
  CountLive(state, -1);
#if defined(FIND_POOL)
  const std::size_t usable = malloc_usable_size(memory);
  if (usable <= kLargestPooled && usable >= sizeof(FreeBlock)) {
    // The largest class whose blocks this one is big enough for.
    GivePooled(state, memory, static_cast<uint32_t>((usable - 8) / kGranule));
    return;
  }
#endif
  std::free(memory);
}

void* FallocObject::operator new(std::size_t size) {
  void* block = Allocate(size, true);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

// The object's size names the class its block was taken from (or a
// smaller one, for an object built in a larger block), so no size need be
// asked of malloc.
void FallocObject::operator delete(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  ThreadState* state = MyState();
  CountLive(state, -1);
#if defined(FIND_POOL)
  if (size <= kLargestPooled) {
    GivePooled(state, block, ClassOfRequest(size == 0 ? 1 : size));
    return;
  }
#else
  (void)size;
#endif
  std::free(block);
}

namespace falloc_stats {

long LiveBlocks() { return Sum(&ThreadState::liveBlocks, &Registry::orphanLive); }

void FailAfter(long n) { failCountdown.store(n > 0 ? n : 0, std::memory_order_relaxed); }

long Calls() { return Sum(&ThreadState::calls, &Registry::orphanCalls); }

}  // namespace falloc_stats
