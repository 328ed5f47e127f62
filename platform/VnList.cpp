// The list of numbers keeps only what its users ask of it: the extent.
#include "host/VnList.h"

// Returns null when falloc_ gives no block; otherwise builds the list inside that block by
// placement new.
VnList<long>* VnList<long>::Create() {
  void* block = nullptr;
  if (!falloc_(sizeof(VnList<long>), &block, true, true)) return nullptr;
  return new (block) VnList<long>();
}

void VnList<long>::AddRange(long first, long second) {
  long low = first < second ? first : second;
  long high = first < second ? second : first;
  // The first range sets both bounds outright. Compared with the zeros that Clear leaves, a range
  // 5 to 8 would give 0 to 8.
  if (!any_) {
    smallest_ = low;
    largest_ = high;
    any_ = true;
    return;
  }
  if (low < smallest_) smallest_ = low;
  if (high > largest_) largest_ = high;
}

void VnList<long>::Clear() {
  any_ = false;
  smallest_ = 0;
  largest_ = 0;
}

bool VnList<long>::GetExtent(long* smallest, long* largest) const {
  if (!any_) return false;
  if (smallest != nullptr) *smallest = smallest_;
  if (largest != nullptr) *largest = largest_;
  return true;
}
