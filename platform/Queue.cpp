// The platform queue: a doubly linked list threaded through the elements.
// Invariant: head and tail are both null exactly when count is 0; the first
// element has qPrev null and the last qNext null.
//
// EnqueueSorted finds its place by binary search in an index of the queue's
// elements in queue order, kept beside the list while one thread inserts
// into one queue in order: the walk over a long street with its
// candidates ordered by distance was quadratic in comparisons. The index
// belongs to the thread and names one queue; every other queue operation
// of the thread forgets it, and it is trusted only while the queue's
// head, tail and count are the ones it last saw. It is built only when
// the queue is sorted by the comparison given (each element not before the
// one in front of it), where the first element that the new one sorts
// before is the boundary a binary search finds. Short queues are walked.
#include "host/Queue.h"

#include <algorithm>
#include <vector>

#include "platform/StaticTls.h"

namespace {

// Queues shorter than this are walked: the index would cost more.
constexpr long kIndexFrom = 16;

struct SortedIndex {
  Q_COMPARE compare = nullptr;
  const Q_ELEM* head = nullptr;
  const Q_ELEM* tail = nullptr;
  long count = 0;
  std::vector<Q_ELEM*> order;  // the queue's elements, front to back
};

// The queue the thread's index names (null: none), apart from the index
// itself: every queue operation forgets the index, and a plain pointer in
// static TLS is written without the guard of a thread-local object with a
// destructor and without a call.
thread_local const QUEUE* indexedQueue FIND_STATIC_TLS = nullptr;
thread_local SortedIndex sortedIndex;

void ForgetIndex() { indexedQueue = nullptr; }

bool IndexFits(const SortedIndex& index, const QUEUE* queue, Q_COMPARE compare) {
  return indexedQueue == queue && index.compare == compare && index.head == queue->head &&
         index.tail == queue->tail && index.count == queue->count;
}

// Fills the index from the queue; false (no index) when the queue is not
// sorted by `compare` or memory is short.
bool BuildIndex(SortedIndex* index, const QUEUE* queue, Q_COMPARE compare) {
  ForgetIndex();
  try {
    index->order.clear();
    index->order.reserve(static_cast<std::size_t>(queue->count) + 1);
    for (Q_ELEM* e = queue->head; e != nullptr; e = e->qNext) {
      if (!index->order.empty() && compare(e, index->order.back()) < 0) return false;
      index->order.push_back(e);
    }
  } catch (...) {
    return false;
  }
  indexedQueue = queue;
  index->compare = compare;
  return true;
}

// The first queued element that `element` sorts before (null: none), as
// the walk from the front finds it.
Q_ELEM* WalkToPlace(const QUEUE* queue, const Q_ELEM* element, Q_COMPARE compare) {
  Q_ELEM* next = queue->head;
  while (next != nullptr && compare(element, next) >= 0) next = next->qNext;
  return next;
}

void InsertBefore(QUEUE* queue, Q_ELEM* element, Q_ELEM* next) {
  element->qNext = next;
  element->qPrev = next != nullptr ? next->qPrev : queue->tail;
  if (element->qPrev != nullptr) {
    element->qPrev->qNext = element;
  } else {
    queue->head = element;
  }
  if (next != nullptr) {
    next->qPrev = element;
  } else {
    queue->tail = element;
  }
  ++queue->count;
}

void Unlink(QUEUE* queue, Q_ELEM* element) {
  if (element->qPrev != nullptr) {
    element->qPrev->qNext = element->qNext;
  } else {
    queue->head = element->qNext;
  }
  if (element->qNext != nullptr) {
    element->qNext->qPrev = element->qPrev;
  } else {
    queue->tail = element->qPrev;
  }
  element->qNext = nullptr;
  element->qPrev = nullptr;
  --queue->count;
}

}  // namespace

void InitQueue(QUEUE* queue) {
  ForgetIndex();
  if (queue == nullptr) return;
  queue->head = nullptr;
  queue->tail = nullptr;
  queue->count = 0;
}

void Enqueue(QUEUE* queue, Q_ELEM* element, int position) {
  ForgetIndex();
  if (queue == nullptr || element == nullptr) return;
  InsertBefore(queue, element, position == 0 ? queue->head : nullptr);
}

void EnqueueSorted(QUEUE* queue, Q_ELEM* element, Q_COMPARE compare) {
  if (queue == nullptr || element == nullptr) return;
  if (compare == nullptr) {
    ForgetIndex();
    InsertBefore(queue, element, nullptr);  // no order given: the back
    return;
  }
  if (queue->count < kIndexFrom) {
    if (indexedQueue == queue) ForgetIndex();
    InsertBefore(queue, element, WalkToPlace(queue, element, compare));
    return;
  }
  SortedIndex& index = sortedIndex;
  if (!IndexFits(index, queue, compare) && !BuildIndex(&index, queue, compare)) {
    InsertBefore(queue, element, WalkToPlace(queue, element, compare));
    return;
  }
  // The queue is sorted, so "element sorts before e" is false up to a
  // point and true from there on.
  const auto place = std::upper_bound(
      index.order.begin(), index.order.end(), element,
      [compare](const Q_ELEM* added, const Q_ELEM* queued) { return compare(added, queued) < 0; });
  Q_ELEM* next = place == index.order.end() ? nullptr : *place;
  InsertBefore(queue, element, next);
  try {
    index.order.insert(place, element);
  } catch (...) {
    ForgetIndex();
    return;
  }
  index.head = queue->head;
  index.tail = queue->tail;
  index.count = queue->count;
}

Q_ELEM* Dequeue(QUEUE* queue, int position) {
  ForgetIndex();
  if (queue == nullptr) return nullptr;
  Q_ELEM* element = position == 0 ? queue->head : queue->tail;
  if (element != nullptr) Unlink(queue, element);
  return element;
}

Q_ELEM* QueueNext(const QUEUE* queue, const Q_ELEM* current) {
  if (queue == nullptr) return nullptr;
  return current == nullptr ? queue->head : current->qNext;
}

bool NullQueue(const QUEUE* queue) { return queue == nullptr || queue->head == nullptr; }

void DeleteQueue(QUEUE* queue) {
  ForgetIndex();
  if (queue == nullptr) return;
  Q_ELEM* element = queue->head;
  InitQueue(queue);
  while (element != nullptr) {
    Q_ELEM* next = element->qNext;
    delete element;
    element = next;
  }
}
