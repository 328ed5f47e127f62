#include <gtest/gtest.h>

#include <string>

#include "host/Queue.h"
#include "host/VnList.h"
#include "LiveBlocks.h"

namespace {

using platform_test::LiveBlockCheck;

int destroyed = 0;

struct Item : Q_ELEM {
  Item(int k, char t) : key(k), tag(t) {}
  ~Item() override { ++destroyed; }
  int key;
  char tag;
};

int ByKey(const Q_ELEM* newElement, const Q_ELEM* queued) {
  return static_cast<const Item*>(newElement)->key - static_cast<const Item*>(queued)->key;
}

// The tags front to back, checking the back links on the way.
std::string Tags(const QUEUE& queue) {
  std::string tags;
  const Q_ELEM* previous = nullptr;
  for (const Q_ELEM* e = QueueNext(&queue, nullptr); e != nullptr; e = QueueNext(&queue, e)) {
    EXPECT_EQ(e->qPrev, previous);
    tags += static_cast<const Item*>(e)->tag;
    previous = e;
  }
  EXPECT_EQ(queue.tail, previous);
  EXPECT_EQ(queue.count, static_cast<long>(tags.size()));
  return tags;
}

TEST(QueueOrder, FrontAndBackInsertionAndRemoval) {
  LiveBlockCheck blocks;
  QUEUE queue;
  InitQueue(&queue);
  EXPECT_TRUE(NullQueue(&queue));
  EXPECT_EQ(Dequeue(&queue, 0), nullptr);
  Enqueue(&queue, new Item(0, 'a'), 1);
  Enqueue(&queue, new Item(0, 'b'), 1);
  Enqueue(&queue, new Item(0, 'c'), 0);
  Enqueue(&queue, new Item(0, 'd'), 7);  // any position but 0 is the back
  EXPECT_EQ(Tags(queue), "cabd");

  Item* front = static_cast<Item*>(Dequeue(&queue, 0));
  Item* back = static_cast<Item*>(Dequeue(&queue, 1));
  ASSERT_NE(front, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(front->tag, 'c');
  EXPECT_EQ(back->tag, 'd');
  EXPECT_EQ(front->qNext, nullptr);  // handed out unlinked
  EXPECT_EQ(Tags(queue), "ab");
  delete front;
  delete back;

  Q_ELEM* a = Dequeue(&queue, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(static_cast<Item*>(a)->tag, 'a');
  delete a;
  EXPECT_EQ(Tags(queue), "b");
  delete Dequeue(&queue, 0);
  EXPECT_TRUE(NullQueue(&queue));
  EXPECT_EQ(queue.head, nullptr);
  EXPECT_EQ(queue.tail, nullptr);
  EXPECT_EQ(blocks.Leaked(), 0);
}

TEST(QueueOrder, SortedInsertionPutsEqualsAfterTheirEquals) {
  LiveBlockCheck blocks;
  QUEUE queue;
  InitQueue(&queue);
  // Keys 5a 3b 5c 1d 3e 9f 1g land as 1d 1g 3b 3e 5a 5c 9f.
  const struct {
    int key;
    char tag;
  } inserts[] = {{5, 'a'}, {3, 'b'}, {5, 'c'}, {1, 'd'}, {3, 'e'}, {9, 'f'}, {1, 'g'}};
  for (const auto& insert : inserts) EnqueueSorted(&queue, new Item(insert.key, insert.tag), ByKey);
  EXPECT_EQ(Tags(queue), "dgbeacf");

  destroyed = 0;
  DeleteQueue(&queue);
  EXPECT_EQ(destroyed, 7);  // through the virtual destructor
  EXPECT_TRUE(NullQueue(&queue));
  EXPECT_EQ(queue.count, 0);
  EXPECT_EQ(blocks.Leaked(), 0);
}

TEST(NumberListExtent, KeepsSmallestAndLargestOfAllRanges) {
  LiveBlockCheck blocks;
  VnList<long>* list = VnList<long>::Create();
  ASSERT_NE(list, nullptr);
  long low = 1, high = 1;
  EXPECT_FALSE(list->GetExtent(&low, &high));
  list->AddRange(10, 2);  // ends in either order
  list->AddRange(-4, 6);
  list->AddRange(30, 30);
  ASSERT_TRUE(list->GetExtent(&low, &high));
  EXPECT_EQ(low, -4);
  EXPECT_EQ(high, 30);
  list->Clear();
  EXPECT_FALSE(list->GetExtent(&low, &high));
  list->AddRange(7, 5);
  ASSERT_TRUE(list->GetExtent(&low, &high));
  EXPECT_EQ(low, 5);
  EXPECT_EQ(high, 7);
  delete list;
  EXPECT_EQ(blocks.Leaked(), 0);
}

}  // namespace
