/*
 * Gives list candidates sole ownership of their row, so a duplicate needs a row clone of its own,
 * and supplies the two orderings for sorting them.
 */
#include "find/FindCandidate.h"

#include <cstring>

#include "host/Memory.h"
#include "host/VnTable.h"

FindCandidate::FindCandidate() {
  std::memset(&location, 0, sizeof(location));
  std::memset(&locationInfo, 0, sizeof(locationInfo));
}

FindCandidate::~FindCandidate() { delete row; }

FindCandidate* FindCandidate::Copy() const {
  FindCandidate* copy = FallocNew<FindCandidate>();
  if (copy == nullptr) return nullptr;
  if (row != nullptr) {
    copy->row = row->Clone();
    // On failure copy->row is null here, so deleting the half-built copy frees no row.
    if (copy->row == nullptr) {
      delete copy;
      return nullptr;
    }
  }
  // Copied field by field; nothing of the Q_ELEM base is carried over.
  copy->location = location;
  copy->locationInfo = locationInfo;
  copy->score = score;
  copy->distance = distance;
  std::memcpy(copy->name, name, sizeof(name));
  copy->name[sizeof(copy->name) - 1] = '\0';
  return copy;
}

int CompareByScore(const Q_ELEM* a, const Q_ELEM* b) {
  const int32_t first = static_cast<const FindCandidate*>(a)->score;
  const int32_t second = static_cast<const FindCandidate*>(b)->score;
  // Reversed signs put larger scores first: 90 against 85 gives -1.
  if (first < second) return 1;
  if (first > second) return -1;
  return 0;
}

int CompareByDistance(const Q_ELEM* a, const Q_ELEM* b) {
  const int32_t first = static_cast<const FindCandidate*>(a)->distance;
  const int32_t second = static_cast<const FindCandidate*>(b)->distance;
  // Comparing instead of subtracting cannot overflow for distances far apart.
  if (first < second) return -1;
  if (first > second) return 1;
  return 0;
}
