// The house-number ranges of an address table row, read one way for every
// user of a loaded table (the typed front end, reverse lookup, the map).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "find/FindRules.h"
#include "memhost/MemTable.h"

// The four range numbers of `row` in the order of the table rules' range
// columns (first side from, to; second side from, to), each clamped to 32
// bits as the component reads them; 0 where a cell holds no integer or the
// table has no such column.
inline std::array<int32_t, 4> RangeCells(const MemTable& table, uint32_t row) {
  std::array<int32_t, 4> ranges{0, 0, 0, 0};
  for (uint32_t k = 0; k < find_rules::kRangeColumnCount; ++k) {
    const uint32_t column = find_rules::kFirstRangeColumn + k;
    int64_t value = 0;
    if (column >= table.ColumnCount() || !table.GetInteger(row, column, &value)) continue;
    ranges[k] = static_cast<int32_t>(std::clamp<int64_t>(
        value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  }
  return ranges;
}
