// The platform queue: a doubly linked list threaded through the elements.
// Invariant: head and tail are both null exactly when count is 0; the first
// element has qPrev null and the last qNext null.
#include "host/Queue.h"

namespace {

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
  if (queue == nullptr) return;
  queue->head = nullptr;
  queue->tail = nullptr;
  queue->count = 0;
}

void Enqueue(QUEUE* queue, Q_ELEM* element, int position) {
  if (queue == nullptr || element == nullptr) return;
  InsertBefore(queue, element, position == 0 ? queue->head : nullptr);
}

void EnqueueSorted(QUEUE* queue, Q_ELEM* element, Q_COMPARE compare) {
  if (queue == nullptr || element == nullptr) return;
  Q_ELEM* next = queue->head;
  if (compare != nullptr) {
    while (next != nullptr && compare(element, next) >= 0) next = next->qNext;
  } else {
    next = nullptr;  // no order given: the back
  }
  InsertBefore(queue, element, next);
}

Q_ELEM* Dequeue(QUEUE* queue, int position) {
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
  if (queue == nullptr) return;
  Q_ELEM* element = queue->head;
  InitQueue(queue);
  while (element != nullptr) {
    Q_ELEM* next = element->qNext;
    delete element;
    element = next;
  }
}
