// A Find object over a fixture table for the locating tests, with the rows
// to locate chosen by index and the candidate list read back as plain data.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "find/FindCandidate.h"
#include "find/FindImpl.h"
#include "tests/fixtures/FixtureTable.h"

namespace locate_test {

// What a test reads from one candidate.
struct Seen {
  DPOINT location;
  int32_t distance;
  int32_t score;
  std::string name;
  int64_t row;  // index in the table, -1 without a row
};

class Locator {
 public:
  explicit Locator(fixture::FixtureTable& table) : table_(table) {
    object_.reset(FindObject::Create(table, fixture::kNameColumn, nullptr, 0));
    find = static_cast<FindImpl*>(object_.get());
  }

  // A new row list naming rows `indexes` of the table, in that order; the
  // caller owns it.
  RowList* MakeRows(std::initializer_list<uint32_t> indexes) const {
    RowList* list = nullptr;
    if (!table_->CreateRowList(&list)) return nullptr;
    for (uint32_t index : indexes) {
      std::unique_ptr<RowRef> row = table_.Row(index);
      if (row) list->Add(row.get());
    }
    return list;
  }
  // All rows of the table in row order.
  RowList* MakeAllRows() const {
    RowList* list = nullptr;
    if (!table_->CreateRowList(&list)) return nullptr;
    for (uint32_t index = 0; index < table_.RowCount(); ++index) {
      std::unique_ptr<RowRef> row = table_.Row(index);
      if (row) list->Add(row.get());
    }
    return list;
  }
  void UseFirstRows(RowList* rows) {
    delete find->firstRows;
    find->firstRows = rows;
  }
  void UseSecondRows(RowList* rows) {
    delete find->secondRows;
    find->secondRows = rows;
  }

  // A house number taken out of the search text.
  void SetNumber(int32_t n) {
    find->houseNumber = n;
    find->numberTaken = true;
  }

  // The candidate list, front to back.
  std::vector<Seen> Candidates() const {
    std::vector<Seen> seen;
    for (const Q_ELEM* e = QueueNext(&find->candidates, nullptr); e != nullptr;
         e = QueueNext(&find->candidates, e)) {
      const FindCandidate* c = static_cast<const FindCandidate*>(e);
      seen.push_back({c->location, c->distance, c->score, c->name,
                      c->row != nullptr ? table_.IndexOf(c->row) : -1});
    }
    return seen;
  }

  FindImpl* find = nullptr;

 private:
  fixture::FixtureTable& table_;
  std::unique_ptr<FindObject> object_;
};

// The candidate lies at table point (x, y) of the linear test frame, whose
// output locations are the table points themselves.
inline ::testing::AssertionResult At(const Seen& seen, double x, double y) {
  if (seen.location.x == x && seen.location.y == y) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "candidate of row " << seen.row << " lies at (" << seen.location.x << ", "
         << seen.location.y << "), expected (" << x << ", " << y << ")";
}

}  // namespace locate_test
