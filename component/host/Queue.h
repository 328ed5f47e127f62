// The platform's queue of elements. A queue owns what it holds.
#pragma once

#include "host/Memory.h"

// Queue membership. Every element derives from it and is deleted through its
// virtual destructor; elements live in falloc_ memory.
struct Q_ELEM : FallocObject {
  Q_ELEM* qNext = nullptr;
  Q_ELEM* qPrev = nullptr;
  Q_ELEM() = default;
  Q_ELEM(const Q_ELEM&) : Q_ELEM() {}  // a copy is a fresh element
  Q_ELEM& operator=(const Q_ELEM&) { return *this; }
  virtual ~Q_ELEM() = default;
};

struct QUEUE {
  Q_ELEM* head = nullptr;
  Q_ELEM* tail = nullptr;
  long count = 0;
};

// Compares a new element (first) with a queued one (second).
typedef int (*Q_COMPARE)(const Q_ELEM* newElement, const Q_ELEM* queued);

// Makes the queue empty without deleting anything (for a fresh QUEUE).
void InitQueue(QUEUE* queue);

// Puts `element` at the front (position 0) or the back (any other position).
void Enqueue(QUEUE* queue, Q_ELEM* element, int position);

// Puts `element` before the first queued element e for which
// compare(element, e) < 0, else at the back: an element lands after every
// element it compares equal to. `compare` must order consistently (the same
// answer for the same pair, transitive), as any sort needs.
void EnqueueSorted(QUEUE* queue, Q_ELEM* element, Q_COMPARE compare);

// Takes the element at the front (position 0) or the back (any other) out of
// the queue and hands it to the caller; null when the queue is empty.
Q_ELEM* Dequeue(QUEUE* queue, int position);

// The element after `current` (the first when `current` is null), or null at
// the end. Nothing is removed.
Q_ELEM* QueueNext(const QUEUE* queue, const Q_ELEM* current);

// True when the queue holds no element.
bool NullQueue(const QUEUE* queue);

// Deletes every element and leaves the queue empty.
void DeleteQueue(QUEUE* queue);
