// Helpers for refinement tests: a Find object over fixture tables whose
// candidate list the test fills by hand, and a readable view of that list.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "find/FindCandidate.h"
#include "find/FindImpl.h"
#include "tests/fixtures/FixtureTable.h"

namespace refine_test {

using fixture::FixtureTable;

inline FindImpl* Impl(const std::unique_ptr<FindObject>& find) {
  return static_cast<FindImpl*>(find.get());
}

// A Find object over the NAME column of `streets`, refined by the NAME
// column of `regions` (null: no refining table).
inline std::unique_ptr<FindObject> MakeFind(FixtureTable& streets, VnTable* regions) {
  return std::unique_ptr<FindObject>(
      FindObject::Create(streets, fixture::kNameColumn, regions, fixture::kNameColumn));
}

// Appends a candidate for row `row` of `streets` located at table point
// `at`, its location written by the streets' converter, as locating does.
inline FindCandidate* AddCandidate(FindImpl* find, FixtureTable& streets, uint32_t row,
                                   LPOINT at, int32_t distance = 0, int32_t score = 100,
                                   const char* name = "MAIN ST") {
  FindCandidate* candidate = FallocNew<FindCandidate>();
  if (candidate == nullptr) return nullptr;
  candidate->row = streets.Row(row).release();
  streets.converter()->ToOutputPoint(&at, &candidate->location, 1, &candidate->locationInfo);
  candidate->distance = distance;
  candidate->score = score;
  std::strncpy(candidate->name, name, 255);
  Enqueue(&find->candidates, candidate, 1);
  return candidate;
}

// One element of the candidate list as a test reads it: name, score and the
// index of its row in the street table (-1 without a row).
struct Entry {
  std::string name;
  int32_t score;
  int64_t row;
  bool operator==(const Entry& other) const {
    return name == other.name && score == other.score && row == other.row;
  }
};

inline std::ostream& operator<<(std::ostream& out, const Entry& entry) {
  return out << "{\"" << entry.name << "\", " << entry.score << ", row " << entry.row << "}";
}

inline std::vector<Entry> ListOf(FindImpl* find, const FixtureTable& streets) {
  std::vector<Entry> list;
  for (const Q_ELEM* e = QueueNext(&find->candidates, nullptr); e != nullptr;
       e = QueueNext(&find->candidates, e)) {
    const FindCandidate* c = static_cast<const FindCandidate*>(e);
    list.push_back({c->name, c->score, c->row != nullptr ? streets.IndexOf(c->row) : -1});
  }
  return list;
}

inline bool SameBlock(const COORDBLOCK& a, const COORDBLOCK& b) {
  return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

}  // namespace refine_test
