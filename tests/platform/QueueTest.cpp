#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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

// Long queues: the order of a reference that applies the contract as
// written (walk from the front to the first element the new one sorts
// before) under a mixed run of sorted and plain insertions and removals,
// on two queues at once, with many equal keys and with a queue that is not
// sorted when sorted insertion starts on it.
TEST(QueueOrder, LongSortedRunsMatchTheWalkFromTheFront) {
  LiveBlockCheck blocks;
  struct Model {
    QUEUE queue;
    std::vector<std::pair<int, char>> items;  // key, tag, front to back
  };
  Model models[2];
  for (Model& m : models) InitQueue(&m.queue);
  uint32_t random = 12345;
  auto next = [&random](uint32_t n) {
    random = random * 1103515245u + 12345u;
    return (random >> 8) % n;
  };
  for (int step = 0; step < 3000; ++step) {
    // Queue 0 starts unsorted; queue 1 stays sorted (its plain insertions
    // put the smallest key at the front).
    const bool second = next(3) == 0;
    Model& m = models[second ? 1 : 0];
    int key = static_cast<int>(next(step < 1500 ? 40 : 4));  // equal keys abound later
    const char tag = static_cast<char>('!' + next(90));
    const uint32_t what = !second && step < 40 ? 1 : next(20);
    if (second && what == 1) key = 0;
    if (what == 0 && !m.items.empty()) {
      const int end = static_cast<int>(next(2));  // 0 the front, 1 the back
      delete Dequeue(&m.queue, end);
      m.items.erase(end == 0 ? m.items.begin() : m.items.end() - 1);
    } else if (what == 1) {
      const int front = second || next(2) == 0 ? 0 : 1;
      Enqueue(&m.queue, new Item(key, tag), front);
      if (front == 0) {
        m.items.insert(m.items.begin(), {key, tag});
      } else {
        m.items.push_back({key, tag});
      }
    } else {
      EnqueueSorted(&m.queue, new Item(key, tag), ByKey);
      auto place = m.items.begin();
      while (place != m.items.end() && key - place->first >= 0) ++place;
      m.items.insert(place, {key, tag});
    }
  }
  for (Model& m : models) {
    std::string expected;
    for (const auto& item : m.items) expected += item.second;
    EXPECT_EQ(Tags(m.queue), expected);
    DeleteQueue(&m.queue);
  }
  EXPECT_EQ(blocks.Leaked(), 0);
}

int comparisons = 0;
int CountedByKey(const Q_ELEM* newElement, const Q_ELEM* queued) {
  ++comparisons;
  return ByKey(newElement, queued);
}

// A long run of sorted insertions ends in the stable order of the keys and
// takes a few comparisons per insertion, not one per queued element.
TEST(QueueOrder, LongSortedRunTakesLogarithmicComparisons) {
  LiveBlockCheck blocks;
  QUEUE queue;
  InitQueue(&queue);
  std::vector<std::pair<int, char>> items;
  uint32_t random = 99;
  comparisons = 0;
  for (int i = 0; i < 4000; ++i) {
    random = random * 1103515245u + 12345u;
    const int key = static_cast<int>((random >> 8) % 500);
    const char tag = static_cast<char>('!' + i % 90);
    EnqueueSorted(&queue, new Item(key, tag), CountedByKey);
    items.push_back({key, tag});
  }
  std::stable_sort(items.begin(), items.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string expected;
  for (const auto& item : items) expected += item.second;
  EXPECT_EQ(Tags(queue), expected);
  EXPECT_LT(comparisons, 4000 * 40);  // a walk would take about 4000 * 2000
  DeleteQueue(&queue);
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
