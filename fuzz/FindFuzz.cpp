// Find on arbitrary search and region texts with arbitrary settings, over
// the sample town's streets refined by its districts, or over a small place
// table. Input: six setting bytes, then the search text, a newline, the
// region text, a newline and the region text of a continued find.
//
// Each find must keep the result code equal to plus or minus the sum of its
// components, never be positive when it failed, keep the texts terminated
// in their buffers, hand the candidates out in the order of the list, and
// give back every block when the object goes.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "find/FindCandidate.h"
#include "find/FindImpl.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzTables.h"

#ifndef FIND_FUZZ_DICTIONARY
#error "FIND_FUZZ_DICTIONARY must name a dictionary file"
#endif

namespace {

bool OneOf(int value, std::initializer_list<int> allowed) {
  for (int a : allowed) {
    if (a == value) return true;
  }
  return false;
}

void CheckResult(FindImpl* find, bool ok) {
  const int name = find->GetNameResult();
  const int location = find->GetLocationResult();
  const int region = find->GetRegionResult();
  const int code = find->GetResultCode();
  const int sum = name + location + region;
  FUZZ_CHECK(OneOf(name, {1, 2, 3, 4, 6}), "name component %d", name);
  FUZZ_CHECK(OneOf(location, {0, 10, 20, 30, 40, 50, 60}), "location component %d", location);
  FUZZ_CHECK(OneOf(region, {0, 100, 200, 300, 400, 500}), "region component %d", region);
  FUZZ_CHECK(code == (ok ? sum : -sum), "code %d, components %d %d %d, ok %d", code, name, location,
             region, ok);
  FUZZ_CHECK(ok ? code > 0 : code < 0, "code %d with ok %d", code, ok);
  FUZZ_CHECK(fuzz::Terminated(find->searchText, sizeof find->searchText), "search text");
  FUZZ_CHECK(fuzz::Terminated(find->secondText, sizeof find->secondText), "second text");
  FUZZ_CHECK(fuzz::Terminated(find->regionText, sizeof find->regionText), "region text");
  for (const Q_ELEM* e = QueueNext(&find->candidates, nullptr); e != nullptr;
       e = QueueNext(&find->candidates, e)) {
    const FindCandidate* c = static_cast<const FindCandidate*>(e);
    FUZZ_CHECK(fuzz::Terminated(c->name, sizeof c->name), "candidate name");
  }
}

void HandOutAll(FindImpl* find) {
  std::vector<std::string> listed;
  for (const Q_ELEM* e = QueueNext(&find->candidates, nullptr); e != nullptr;
       e = QueueNext(&find->candidates, e)) {
    listed.push_back(static_cast<const FindCandidate*>(e)->name);
  }
  std::size_t i = 0;
  char name[256];
  RowRef* row = nullptr;
  int score = 0;
  while (find->GetNextCandidate(name, &row, &score)) {
    FUZZ_CHECK(fuzz::Terminated(name, sizeof name), "handed name");
    FUZZ_CHECK(i < listed.size() && listed[i] == name, "candidate %zu out of list order", i);
    FUZZ_CHECK(score >= 0 && score <= 100, "score %d", score);
    delete row;
    row = nullptr;
    ++i;
  }
  FUZZ_CHECK(i == listed.size(), "%zu of %zu candidates handed out", i, listed.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FindObject::Init(FIND_FUZZ_DICTIONARY);
  fuzz::SampleStreets();
  fuzz::SampleDistricts();
  fuzz::SmallPlaces();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const uint8_t flags = input.Byte();
  // Close-match count: -32..31, and the two ends of the range, which a host
  // may pass on from a user.
  const uint8_t countByte = input.Byte();
  const int count = countByte == 0xFF   ? INT_MAX
                    : countByte == 0xFE ? INT_MIN
                                        : static_cast<int8_t>(countByte) / 4;
  const uint8_t shape = input.Byte();
  const double inset = input.Byte();
  const double offset = static_cast<int8_t>(input.Byte());
  const uint8_t units = input.Byte();
  const std::string search = input.Until('\n');
  const std::string region = input.Until('\n');
  const std::string region2 = input.Rest();

  fuzz::BlockBalance balance;
  const bool places = (shape & 1) != 0;
  const bool regions = (shape & 2) != 0;
  std::unique_ptr<FindObject> object(
      FindObject::Create(places ? fuzz::SmallPlaces() : fuzz::SampleStreets(), 1,
                         regions ? fuzz::SampleDistricts() : nullptr, 1));
  FUZZ_CHECK(object != nullptr, "the table could not be bound");
  FindImpl* find = static_cast<FindImpl*>(object.get());

  find->SetCollectCandidates(flags & 1);
  find->SetAcceptBestMatch(flags & 2);
  find->SetAddressByRegion(flags & 4);
  find->SetAcceptSingleCandidate(flags & 8);
  find->SetNormalizeNames(flags & 16);
  find->SetNumberAfterName(flags & 32);
  find->SetInsetIsDistance(flags & 64);
  find->SetCandidateCount(count);
  find->SetInset(inset);
  find->SetOffset(offset);
  find->SetInsetUnits(units & 15);
  find->SetOffsetUnits(units >> 4);
  find->SetSearchText(search.c_str());
  find->SetRegionText(region.c_str());

  bool ok = find->Find(true);
  CheckResult(find, ok);
  // Continue: once as the host would after changing the region text, and
  // (with flag 128) once more without any change.
  find->SetRegionText(region2.c_str());
  ok = find->Find(false);
  CheckResult(find, ok);
  if (flags & 128) {
    ok = find->Find(false);
    CheckResult(find, ok);
  }
  if ((shape & 4) == 0) HandOutAll(find);
  // Otherwise the candidates stay for the object's destructor.
  return 0;
}
