// A list of numbers recorded as ranges, that knows its smallest and largest.
#pragma once

#include "host/Memory.h"

template <class T>
class VnList;

template <>
class VnList<long> : public FallocObject {
 public:
  // A new empty list in falloc_ memory, or null when none can be had.
  // Delete it with delete.
  static VnList* Create();

  // Records both ends of a range (either may be the larger).
  void AddRange(long first, long second);

  // Forgets everything recorded.
  void Clear();

  // Writes the smallest and largest number recorded; false when nothing was.
  bool GetExtent(long* smallest, long* largest) const;

 private:
  VnList() = default;
  bool any_ = false;
  long smallest_ = 0;
  long largest_ = 0;
};
