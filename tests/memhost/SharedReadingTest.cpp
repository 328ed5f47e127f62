// PrepareSharedReading: once the indexes are built up front, several threads
// read a table at once; an index that was not prepared is built once under
// a lock; a change ends the sharing and the indexes follow the new cells.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

#include "memhost/MemTable.h"
#include "memhost/MemTableStore.h"

namespace {

std::vector<uint32_t> Sorted(MemTable& table, uint32_t column) {
  return table.store().KeyOrderOf(column).sorted;
}

TEST(SharedReading, ThreadsSeeTheSameOrdersAndChangesAreFollowed) {
  MemTable table;
  table.AddColumn("geometry", ALLTYPE_GEOMETRY);
  table.AddColumn("NAME", ALLTYPE_STRING, true);
  table.AddColumn("RANK", ALLTYPE_LONG, true);
  const char* words[] = {"Oak", "elm", "Ash", "oak", "Birch", "ash"};
  for (uint32_t row = 0; row < 600; ++row) {
    table.AppendRow();
    table.SetText(row, 1, words[row % 6]);
    table.SetInteger(row, 2, (row * 7919) % 600);
  }
  table.PrepareSharedReading({1});  // RANK is left to be built on demand
  const std::vector<uint32_t> byName = Sorted(table, 1);

  std::vector<std::vector<uint32_t>> names(8), ranks(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < names.size(); ++i) {
    threads.emplace_back([&, i] {
      for (int round = 0; round < 50; ++round) {
        names[i] = Sorted(table, 1);
        ranks[i] = Sorted(table, 2);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(names[i], byName);
    EXPECT_EQ(ranks[i], ranks[0]);
  }
  // Ranks are a permutation of 0..599: the row of rank 0 comes first.
  EXPECT_EQ(ranks[0].front(), 0u);

  // After a change the order is rebuilt from the new cells.
  table.SetText(5, 1, "Aaron");
  EXPECT_EQ(Sorted(table, 1).front(), 5u);
}

// A table prepared without region indexes (one whose regions nobody seeks
// at the load) still answers region queries from several threads: the
// index is built once, on demand, under the lock.
TEST(SharedReading, RegionIndexLeftOutIsBuiltOnDemand) {
  MemTable table;
  table.AddColumn("geometry", ALLTYPE_GEOMETRY);
  table.AddColumn("NAME", ALLTYPE_STRING, true);
  // Row r is the square [10r, 10r + 10] on both axes.
  for (uint32_t row = 0; row < 50; ++row) {
    table.AppendRow();
    const int32_t low = static_cast<int32_t>(row) * 10, high = low + 10;
    Polygon square;
    square.outer = {{low, low}, {high, low}, {high, high}, {low, high}};
    table.SetGeometry(row, 0, VnGeometry::MakeRegion({square}));
    table.SetText(row, 1, "Square");
  }
  table.PrepareSharedReading({1}, MemTable::RegionIndexes::kNone);
  std::vector<std::vector<uint32_t>> found(6);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < found.size(); ++i) {
    threads.emplace_back([&table, &found, i] {
      // (125, 125) lies in square 12 only; (130, 130) on the corner of 12 and 13.
      std::vector<uint32_t> inside, corner;
      table.store().RegionsOf(0).Query(LPOINT{125, 125}, &inside);
      table.store().RegionsOf(0).Query(LPOINT{130, 130}, &corner);
      found[i] = inside;
      found[i].insert(found[i].end(), corner.begin(), corner.end());
      std::sort(found[i].begin() + static_cast<std::ptrdiff_t>(inside.size()), found[i].end());
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::vector<uint32_t>& rows : found) {
    EXPECT_EQ(rows, (std::vector<uint32_t>{12, 12, 13}));
  }
}

}  // namespace
