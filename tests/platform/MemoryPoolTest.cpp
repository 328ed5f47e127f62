// The allocator's pool of small blocks: a block handed out again is cleared
// when asked, blocks may cross threads, and the live count stays exact
// through threads that end with blocks cached or still taken.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "LiveBlocks.h"
#include "host/Memory.h"

namespace {

using platform_test::LiveBlockCheck;

TEST(MemoryPool, ReusedBlocksAreZeroFilledWhenAsked) {
  // Every size class boundary and the first unpooled sizes.
  for (std::size_t size : {1u, 8u, 9u, 24u, 25u, 100u, 504u, 505u, 5000u}) {
    SCOPED_TRACE(size);
    std::vector<void*> dirty(8, nullptr);
    for (void*& block : dirty) {
      ASSERT_TRUE(falloc_(size, &block, false, true));
      std::memset(block, 0xAB, size);
    }
    for (void*& block : dirty) ffree(&block);
    for (int round = 0; round < 8; ++round) {
      void* block = nullptr;
      ASSERT_TRUE(falloc_(size, &block, true, true));
      const unsigned char* bytes = static_cast<const unsigned char*>(block);
      for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
      ffree(&block);
    }
  }
}

// A deleted FallocObject's block goes back by the object's size: that of the
// most derived class through a base pointer, and a smaller class than its
// block's for an object built in a larger block. Every block comes back
// cleared and counted.
TEST(MemoryPool, DeletedObjectsGoBackByTheirSize) {
  struct Base : FallocObject {
    virtual ~Base() = default;
    unsigned char head[8];
  };
  struct Derived : Base {
    unsigned char tail[200];
  };
  LiveBlockCheck blocks;
  std::vector<Base*> objects;
  for (int i = 0; i < 8; ++i) {
    Derived* made = new Derived;
    std::memset(made->tail, 0xAB, sizeof made->tail);
    objects.push_back(made);
  }
  void* large = nullptr;
  ASSERT_TRUE(falloc_(1000, &large, false, true));
  std::memset(large, 0xAB, 1000);
  objects.push_back(new (large) Base);
  for (Base* object : objects) delete object;
  EXPECT_EQ(blocks.Leaked(), 0);
  for (std::size_t size : {sizeof(Derived), sizeof(Base)}) {
    SCOPED_TRACE(size);
    std::vector<void*> again(9, nullptr);
    for (void*& block : again) {
      ASSERT_TRUE(falloc_(size, &block, true, true));
      const unsigned char* bytes = static_cast<const unsigned char*>(block);
      for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
    }
    for (void*& block : again) ffree(&block);
  }
  EXPECT_EQ(blocks.Leaked(), 0);
}

TEST(MemoryPool, BlocksFreedOnOtherThreadsAndThreadsThatEndKeepTheCountExact) {
  LiveBlockCheck blocks;
  const long callsBefore = falloc_stats::Calls();
  std::vector<void*> taken(300, nullptr);
  // Taken on one thread that then ends with some of them cached...
  std::thread taker([&taken] {
    for (std::size_t i = 0; i < taken.size(); ++i) {
      falloc_(8 + i % 600, &taken[i], true, true);
      if (i % 3 == 0) ffree(&taken[i]);
    }
  });
  taker.join();
  EXPECT_EQ(blocks.Leaked(), 200);
  // ...freed on two others, which take and keep some blocks of their own
  // until they end.
  std::vector<void*> kept(2, nullptr);
  std::vector<std::thread> freers;
  for (int t = 0; t < 2; ++t) {
    freers.emplace_back([&taken, &kept, t] {
      for (std::size_t i = static_cast<std::size_t>(t); i < taken.size(); i += 2) ffree(&taken[i]);
      falloc_(24, &kept[static_cast<std::size_t>(t)], false, true);
    });
  }
  for (std::thread& thread : freers) thread.join();
  EXPECT_EQ(blocks.Leaked(), 2);
  for (void*& block : kept) ffree(&block);
  EXPECT_EQ(blocks.Leaked(), 0);
  EXPECT_EQ(falloc_stats::Calls() - callsBefore, 302);
}

}  // namespace
