// The platform allocator. Every block the component takes comes from here,
// so the platform can count live blocks and tests can make it fail.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

// Allocates `size` bytes into *block. With `zeroFill` the block is cleared;
// `reportFailure` is accepted for callers that pass it and has no effect.
// Returns false and sets *block to null when the memory cannot be had.
bool falloc_(std::size_t size, void** block, bool zeroFill, bool reportFailure);

// Releases *block (null is allowed) and sets it to null.
void ffree(void** block);

// Constructs a T in memory from falloc_; null when the memory cannot be had.
// Such objects are deleted with delete when T's operator delete gives the
// block back (see FallocObject); any other T needs its destructor called and
// its block given back with ffree by hand.
template <class T, class... Args>
T* FallocNew(Args&&... args) {
  void* block = nullptr;
  falloc_(sizeof(T), &block, true, true);
  if (block == nullptr) return nullptr;
  return new (block) T(std::forward<Args>(args)...);
}

// Base for classes whose objects live in falloc_ memory: a delete of such an
// object runs the destructor and gives the block back, as ffree would. Objects
// made with plain new take their memory from falloc_ too, and new throws
// std::bad_alloc when it cannot be had.
struct FallocObject {
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  // Sized: the object's size tells which free list its block goes to.
  static void operator delete(void* block, std::size_t size) noexcept;
  static void operator delete(void*, void*) noexcept {}
};

// Test hooks of the allocator.
namespace falloc_stats {
// Number of blocks handed out and not yet given back.
long LiveBlocks();
// Makes the n-th falloc_ from now fail (1 = the next one); 0 turns it off.
void FailAfter(long n);
// Number of falloc_ calls so far (successful or not).
long Calls();
}  // namespace falloc_stats
