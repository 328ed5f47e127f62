// The candidate element: construction, copy and the two orderings.

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "find/FindCandidate.h"
#include "host/Memory.h"
#include "host/Queue.h"
#include "tests/fixtures/FixtureTable.h"
#include "tests/fixtures/Guards.h"

namespace {

using fixture::BlockCountGuard;
using fixture::FaultPlanGuard;
using fixture::FixtureTable;
using fixture::Point;

// Placement new runs the constructor on the prefilled bytes, so a field it forgot would still hold
// the 0xAB pattern.
TEST(FindCandidate, StartsEmptyWithZeroLocation) {
  BlockCountGuard blocks;
  // Built over dirty memory, so the zeros come from the constructor.
  alignas(FindCandidate) unsigned char memory[sizeof(FindCandidate)];
  std::memset(memory, 0xAB, sizeof(memory));
  FindCandidate* candidate = new (memory) FindCandidate;
  EXPECT_EQ(candidate->location.x, 0.0);
  EXPECT_EQ(candidate->location.y, 0.0);
  const COORDBLOCK zero = {};
  // Compares the whole block at once, so no byte of it may be left unset.
  EXPECT_EQ(std::memcmp(&candidate->locationInfo, &zero, sizeof(zero)), 0);
  EXPECT_EQ(candidate->row, nullptr);
  EXPECT_EQ(candidate->score, 0);
  EXPECT_EQ(candidate->distance, 0);
  EXPECT_STREQ(candidate->name, "");
  EXPECT_EQ(candidate->qNext, nullptr);
  // Placement new has no matching delete here: the destructor is called by hand and the array goes
  // with the stack frame.
  candidate->~FindCandidate();
}

// Gives every field a value other than its default, copies, and deletes the original before
// looking at the copy. A copy that shared the row pointer would then refer to a deleted row.
TEST(FindCandidate, CopyHasItsOwnRow) {
  BlockCountGuard blocks;
  FixtureTable places({{"ELM", Point{1, 2}}, {"OAK", Point{3, 4}}});
  FindCandidate* original = FallocNew<FindCandidate>();
  ASSERT_NE(original, nullptr);
  // release() gives up the table's handle, so from here on the candidate has to free the row.
  original->row = places.Row(1).release();
  original->location = DPOINT{1.5, -2.5};
  original->locationInfo.bytes[0] = 7;
  // Two bytes far apart show that the copy reaches well beyond the start of the block.
  original->locationInfo.bytes[71] = 9;
  original->score = 42;
  original->distance = -3;
  std::strcpy(original->name, "OAK");

  FindCandidate* copy = original->Copy();
  ASSERT_NE(copy, nullptr);
  delete original;  // the copy's row must survive its original
  EXPECT_EQ(places.IndexOf(copy->row), 1);
  EXPECT_EQ(copy->location.x, 1.5);
  EXPECT_EQ(copy->location.y, -2.5);
  EXPECT_EQ(copy->locationInfo.bytes[0], 7);
  EXPECT_EQ(copy->locationInfo.bytes[71], 9);
  EXPECT_EQ(copy->score, 42);
  EXPECT_EQ(copy->distance, -3);
  EXPECT_STREQ(copy->name, "OAK");
  delete copy;

  // A candidate without a row must still copy; its null row is a valid state and no failure.
  FindCandidate* rowless = FallocNew<FindCandidate>();
  ASSERT_NE(rowless, nullptr);
  FindCandidate* rowlessCopy = rowless->Copy();
  ASSERT_NE(rowlessCopy, nullptr);
  EXPECT_EQ(rowlessCopy->row, nullptr);
  delete rowlessCopy;
  delete rowless;
}

// Lets a later allocation fail in each round until Copy gets through, so every allocation inside
// Copy has its turn to fail.
TEST(FindCandidate, CopyWithoutMemoryIsNullAndLeaksNothing) {
  BlockCountGuard blocks;
  FaultPlanGuard faults;
  FixtureTable places({{"ELM", Point{1, 2}}});
  FindCandidate* original = FallocNew<FindCandidate>();
  ASSERT_NE(original, nullptr);
  original->row = places.Row(0).release();
  // The copy's own block first, then the clone of its row.
  bool copied = false;
  // The limit of 10 ends the loop should Copy never succeed; the check of copied after the loop
  // then reports it.
  for (long n = 1; n <= 10 && !copied; ++n) {
    SCOPED_TRACE(n);
    const long live = falloc_stats::LiveBlocks();
    falloc_stats::FailAfter(n);
    FindCandidate* copy = original->Copy();
    // Switched off before the checks, so that only Copy runs under the fault plan.
    falloc_stats::FailAfter(0);
    copied = copy != nullptr;
    if (copied) {
      EXPECT_EQ(places.IndexOf(copy->row), 0);
      delete copy;
    }
    // Holds for both outcomes: a failed Copy must have freed what it had allocated, and a
    // successful one was deleted just above.
    EXPECT_EQ(falloc_stats::LiveBlocks(), live);
  }
  EXPECT_TRUE(copied);
  delete original;
}

// The sort keys of one candidate; the name only identifies it in the expected order.
struct Keys {
  int32_t score;
  int32_t distance;
  const char* name;
};

// Walks the queue from front to back without removing anything. The cast is valid only while every
// element in the queue is a FindCandidate.
std::vector<std::string> QueueNames(const QUEUE& queue) {
  std::vector<std::string> names;
  for (const Q_ELEM* e = QueueNext(&queue, nullptr); e != nullptr; e = QueueNext(&queue, e)) {
    names.push_back(static_cast<const FindCandidate*>(e)->name);
  }
  return names;
}

TEST(FindCandidate, OrderingsAndTheirTies) {
  BlockCountGuard blocks;
  // a and c tie on both keys, b and e only on score. By score the order is 90, 90, 50, 50, -5; by
  // distance it is -10, -2, 3, 7, 7.
  const Keys keys[] = {{50, 7, "a"}, {90, -2, "b"}, {50, 7, "c"}, {-5, -10, "d"}, {90, 3, "e"}};
  QUEUE byScore, byDistance;
  InitQueue(&byScore);
  InitQueue(&byDistance);
  for (const Keys& k : keys) {
    // Each queue needs a candidate of its own, because an element has a single qNext link.
    for (QUEUE* queue : {&byScore, &byDistance}) {
      FindCandidate* c = FallocNew<FindCandidate>();
      ASSERT_NE(c, nullptr);
      c->score = k.score;
      c->distance = k.distance;
      std::strcpy(c->name, k.name);
      EnqueueSorted(queue, c, queue == &byScore ? CompareByScore : CompareByDistance);
    }
  }
  // Highest score first, smallest distance first; equal keys keep the order
  // in which they were queued.
  EXPECT_EQ(QueueNames(byScore), (std::vector<std::string>{"b", "e", "a", "c", "d"}));
  EXPECT_EQ(QueueNames(byDistance), (std::vector<std::string>{"d", "b", "e", "a", "c"}));
  DeleteQueue(&byScore);
  DeleteQueue(&byDistance);

  FindCandidate low, high;
  low.score = -1;
  high.score = 1;
  // A positive result places the first argument behind the second, so the lower score goes back.
  EXPECT_EQ(CompareByScore(&low, &high), 1);
  EXPECT_EQ(CompareByScore(&high, &low), -1);
  EXPECT_EQ(CompareByScore(&low, &low), 0);
  low.distance = -100;
  high.distance = 100;
  // The scores are still -1 and 1, so a comparison by score would give the opposite sign here.
  EXPECT_EQ(CompareByDistance(&low, &high), -1);
  EXPECT_EQ(CompareByDistance(&high, &low), 1);
  EXPECT_EQ(CompareByDistance(&high, &high), 0);
}

}  // namespace
