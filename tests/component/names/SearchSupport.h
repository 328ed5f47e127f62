// A rig for name searches: a table of names, a Find object over it, and
// readers for what a search left behind (the row list and the candidates).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "find/FindCandidate.h"
#include "find/FindImpl.h"
#include "tests/fixtures/FixtureTable.h"

namespace names_test {

// A place table (no address columns) with one row per name, in this row
// order.
inline fixture::FixtureTable PlacesNamed(const std::vector<std::string>& names) {
  fixture::FixtureTable table = fixture::FixtureTable::EmptyPlaces();
  for (const std::string& name : names) table.Add(fixture::NamedRow(name.c_str(), fixture::Point{0, 0}));
  return table;
}

// A street table (with address columns) with one segment per name.
inline fixture::FixtureTable StreetsNamed(const std::vector<std::string>& names) {
  fixture::FixtureTable table = fixture::FixtureTable::EmptyStreets();
  for (const std::string& name : names) {
    table.Add(fixture::StreetRow(name, fixture::Line{{0, 0}, {100, 0}}, 1, 99, 2, 100));
  }
  return table;
}

// A candidate as GetNextCandidate hands it out; row is the index of its row
// in the table, or -1 when it has none.
struct Offered {
  std::string name;
  int score;
  int64_t row;
  bool operator==(const Offered& other) const {
    return name == other.name && score == other.score && row == other.row;
  }
};

inline std::ostream& operator<<(std::ostream& out, const Offered& o) {
  return out << "{" << o.name << ", " << o.score << ", row " << o.row << "}";
}

class SearchRig {
 public:
  explicit SearchRig(fixture::FixtureTable* table)
      : table_(table), find_(FindObject::Create(*table, fixture::kNameColumn, nullptr, 0)) {}

  bool ok() const { return find_ != nullptr; }
  FindObject* find() { return find_.get(); }
  FindImpl* impl() { return static_cast<FindImpl*>(find_.get()); }

  // SearchName on the object's search text, collecting into firstRows.
  bool Search(const char* text, bool probe = false) {
    std::strcpy(impl()->searchText, text);
    return impl()->SearchName(impl()->searchText, &impl()->firstRows, probe);
  }

  // The rows of `list` as table indexes, in list order; empty for null.
  std::vector<int64_t> RowsOf(RowList* list) {
    std::vector<int64_t> rows;
    if (list == nullptr) return rows;
    std::unique_ptr<RowIterator> iterator(list->CreateIterator());
    RowRef* row = nullptr;
    if (iterator == nullptr || !table_->table().CreateRowRef(&row, 0)) {
      ADD_FAILURE() << "cannot read the row list";
      return rows;
    }
    while (iterator->Next(row)) rows.push_back(table_->IndexOf(row));
    delete row;
    return rows;
  }
  std::vector<int64_t> FirstRows() { return RowsOf(impl()->firstRows); }

  // Hands out every candidate, in list order.
  std::vector<Offered> TakeCandidates() {
    std::vector<Offered> all;
    char name[256];
    RowRef* row = nullptr;
    int score = -1;
    while (find_->GetNextCandidate(name, &row, &score)) {
      all.push_back({name, score, row != nullptr ? table_->IndexOf(row) : -1});
      delete row;
      row = nullptr;
    }
    return all;
  }

 private:
  fixture::FixtureTable* table_;
  std::unique_ptr<FindObject> find_;
};

}  // namespace names_test
