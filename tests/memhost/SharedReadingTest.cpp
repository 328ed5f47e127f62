// PrepareSharedReading: once the indexes are built up front, several threads
// read a table at once; an index that was not prepared is built once under
// a lock; a change ends the sharing and the indexes follow the new cells.

#include <gtest/gtest.h>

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

}  // namespace
