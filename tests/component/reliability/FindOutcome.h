// What one find left for its host, read through the public interface, and
// the invariants every find must keep whatever failed inside it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "find/FindCandidate.h"
#include "find/FindImpl.h"
#include "tests/fixtures/FixtureTable.h"

namespace reliability {

// One candidate as the host receives it: name and the index of its row in
// the searched table (-1 without a row).
struct Handed {
  std::string name;
  int64_t row;
  bool operator==(const Handed& other) const { return name == other.name && row == other.row; }
};

inline std::ostream& operator<<(std::ostream& out, const Handed& h) {
  return out << "{\"" << h.name << "\", row " << h.row << "}";
}

struct FindOutcome {
  bool ok = false;
  int name = 0;
  int location = 0;
  int region = 0;
  int64_t resultRow = -1;      // row index of the result, -1 when none
  std::vector<Handed> handed;  // the candidate list, front first

  bool operator==(const FindOutcome& o) const {
    return ok == o.ok && name == o.name && location == o.location && region == o.region &&
           resultRow == o.resultRow && handed == o.handed;
  }
};

inline std::ostream& operator<<(std::ostream& out, const FindOutcome& o) {
  out << "{" << (o.ok ? "ok" : "failed") << ", name " << o.name << ", location " << o.location
      << ", region " << o.region << ", result row " << o.resultRow << ", candidates";
  for (const Handed& h : o.handed) out << " " << h;
  return out << "}";
}

// True when `text` has a NUL within its first `size` bytes.
inline bool Terminated(const char* text, std::size_t size) {
  return std::memchr(text, '\0', size) != nullptr;
}

inline bool OneOf(int value, std::initializer_list<int> allowed) {
  for (int a : allowed) {
    if (a == value) return true;
  }
  return false;
}

// The invariants of a find that returned `ok`: the code is plus or minus
// the sum of its components (each one of its defined values), a failed
// find is never positive, a successful one is positive, and the texts stay
// terminated within their buffers.
inline ::testing::AssertionResult KeepsInvariants(FindObject* find, bool ok) {
  FindImpl* impl = static_cast<FindImpl*>(find);
  const int name = find->GetNameResult();
  const int location = find->GetLocationResult();
  const int region = find->GetRegionResult();
  const int sum = name + location + region;
  const int code = find->GetResultCode();
  auto failure = [&]() {
    return ::testing::AssertionFailure() << (ok ? "ok" : "failed") << " code " << code << " = "
                                         << name << " + " << location << " + " << region << ": ";
  };
  if (!OneOf(name, {1, 2, 3, 4, 6})) return failure() << "name component out of its values";
  if (!OneOf(location, {0, 10, 20, 30, 40, 50, 60})) return failure() << "location component";
  if (!OneOf(region, {0, 100, 200, 300, 400, 500})) return failure() << "region component";
  if (code != (ok ? sum : -sum)) return failure() << "code is not the signed sum";
  if (ok ? code <= 0 : code >= 0) return failure() << "sign does not tell the outcome";
  if (!Terminated(impl->searchText, sizeof impl->searchText) ||
      !Terminated(impl->secondText, sizeof impl->secondText) ||
      !Terminated(impl->regionText, sizeof impl->regionText)) {
    return failure() << "a text is not terminated in its buffer";
  }
  for (const Q_ELEM* e = QueueNext(&impl->candidates, nullptr); e != nullptr;
       e = QueueNext(&impl->candidates, e)) {
    const FindCandidate* c = static_cast<const FindCandidate*>(e);
    if (!Terminated(c->name, sizeof c->name)) return failure() << "a candidate name overruns";
  }
  return ::testing::AssertionSuccess();
}

// The outcome of the last find, the candidate list read in place.
// `table` names the rows.
inline FindOutcome Snapshot(FindObject* find, bool ok, const fixture::FixtureTable& table) {
  FindImpl* impl = static_cast<FindImpl*>(find);
  FindOutcome outcome;
  outcome.ok = ok;
  outcome.name = find->GetNameResult();
  outcome.location = find->GetLocationResult();
  outcome.region = find->GetRegionResult();
  if (ok && find->GetResultRow() != nullptr)
    outcome.resultRow = table.IndexOf(find->GetResultRow());
  for (const Q_ELEM* e = QueueNext(&impl->candidates, nullptr); e != nullptr;
       e = QueueNext(&impl->candidates, e)) {
    const FindCandidate* c = static_cast<const FindCandidate*>(e);
    outcome.handed.push_back({c->name, c->row != nullptr ? table.IndexOf(c->row) : -1});
  }
  return outcome;
}

// Hands out every candidate as a host would and returns them; they must
// come in the order of the list, each name terminated in its buffer.
inline std::vector<Handed> HandOutAll(FindObject* find, const fixture::FixtureTable& table) {
  FindImpl* impl = static_cast<FindImpl*>(find);
  std::vector<Handed> listed;
  for (const Q_ELEM* e = QueueNext(&impl->candidates, nullptr); e != nullptr;
       e = QueueNext(&impl->candidates, e)) {
    const FindCandidate* c = static_cast<const FindCandidate*>(e);
    listed.push_back({c->name, c->row != nullptr ? table.IndexOf(c->row) : -1});
  }
  std::vector<Handed> handed;
  char name[256];
  RowRef* row = nullptr;
  int score = 0;
  while (find->GetNextCandidate(name, &row, &score)) {
    EXPECT_TRUE(Terminated(name, sizeof name));
    handed.push_back({name, row != nullptr ? table.IndexOf(row) : -1});
    delete row;
    row = nullptr;
  }
  // A row reference that could not be cloned reaches the host as null.
  EXPECT_EQ(handed.size(), listed.size());
  for (std::size_t i = 0; i < handed.size() && i < listed.size(); ++i) {
    EXPECT_EQ(handed[i].name, listed[i].name) << "candidate " << i << " out of list order";
    if (handed[i].row != -1) {
      EXPECT_EQ(handed[i].row, listed[i].row) << "candidate " << i;
    }
  }
  return handed;
}

}  // namespace reliability
