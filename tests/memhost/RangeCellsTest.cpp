// The range cells of an address table row: read in the range columns'
// order, clamped to 32 bits, 0 where a cell holds no integer or the table
// has no such column.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

#include "memhost/MemTable.h"
#include "memhost/RangeCells.h"

namespace {

TEST(RangeCells, ReadsClampsAndTakesZeroForNoInteger) {
  MemTable table;
  table.AddColumn("GEOMETRY", ALLTYPE_GEOMETRY);
  table.AddColumn("NAME", ALLTYPE_STRING, true);
  table.AddColumn("RFROM", ALLTYPE_LONG);
  table.AddColumn("RTO", ALLTYPE_LONG);
  table.AddColumn("LFROM", ALLTYPE_LONG);
  table.AddColumn("LTO", ALLTYPE_STRING, true);
  const uint32_t plain = table.AppendRow();
  table.SetInteger(plain, 2, 1);
  table.SetInteger(plain, 3, 99);
  table.SetInteger(plain, 4, 2);
  table.SetText(plain, 5, "98");  // text, not an integer
  const uint32_t huge = table.AppendRow();
  table.SetInteger(huge, 2, int64_t{1} << 40);
  table.SetInteger(huge, 3, -(int64_t{1} << 40));
  const uint32_t empty = table.AppendRow();

  EXPECT_EQ(RangeCells(table, plain), (std::array<int32_t, 4>{1, 99, 2, 0}));
  EXPECT_EQ(RangeCells(table, huge),
            (std::array<int32_t, 4>{std::numeric_limits<int32_t>::max(),
                                    std::numeric_limits<int32_t>::min(), 0, 0}));
  EXPECT_EQ(RangeCells(table, empty), (std::array<int32_t, 4>{0, 0, 0, 0}));

  MemTable names;  // no range columns at all
  names.AddColumn("GEOMETRY", ALLTYPE_GEOMETRY);
  names.AddColumn("NAME", ALLTYPE_STRING, true);
  EXPECT_EQ(RangeCells(names, names.AppendRow()), (std::array<int32_t, 4>{0, 0, 0, 0}));
}

}  // namespace
