// An element of the candidate list: a located or close-match candidate.
#pragma once

#include <cstdint>

#include "host/PlatformTypes.h"
#include "host/Queue.h"

class RowRef;

struct FindCandidate : Q_ELEM {
  DPOINT location;          // output coordinates, written by the converter
  COORDBLOCK locationInfo;  // the converter's record that goes with location
  RowRef* row = nullptr;    // owned; null when the candidate has no row
  int32_t score = 0;        // 0..100
  int32_t distance = 0;     // ordering key of address candidates
  char name[260] = {};      // at most 255 characters

  // location and locationInfo start all zero (an all-zero info record is the
  // reading converter's own table).
  FindCandidate();
  ~FindCandidate() override;

  // A copy in falloc_ memory with its own clone of the row; null when memory
  // or the clone cannot be had.
  FindCandidate* Copy() const;

  FindCandidate(const FindCandidate&) = delete;
  FindCandidate& operator=(const FindCandidate&) = delete;
};

// Highest score first: +1 when a's score is less than b's, -1 when greater.
int CompareByScore(const Q_ELEM* a, const Q_ELEM* b);
// Smallest distance first: -1 when a's distance is less than b's, +1 greater.
int CompareByDistance(const Q_ELEM* a, const Q_ELEM* b);
