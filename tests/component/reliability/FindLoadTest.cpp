// Many finds of mixed kinds on one Find object: the live block count comes
// back to where it stood after binding, never climbs from one round of
// finds to the next, and the process's resident memory stays flat.
//
// FIND_LOAD_FINDS sets the number of finds (default 100000); the memory
// check on resident pages runs only for long runs of a plain build, since
// sanitizers and valgrind keep freed memory on purpose.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <vector>

#include "host/Memory.h"
#include "tests/fixtures/FixtureTable.h"
#include "tests/component/reliability/FindOutcome.h"

namespace {

// AddressSanitizer keeps freed memory in quarantine, so resident pages grow
// under it whatever the code does.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

using namespace fixture;

long FindsToRun() {
  const char* text = std::getenv("FIND_LOAD_FINDS");
  long n = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
  return n > 0 ? n : 100000;
}

// Resident set size of this process in kilobytes (0 when unknown).
long ResidentKilobytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  long pages = 0;
  long resident = 0;
  const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
  std::fclose(statm);
  return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// A town of a few streets in two regions.
FixtureTable Town() {
  FixtureTable streets = FixtureTable::EmptyStreets();
  for (int i = 0; i < 4; ++i) {
    const int y = 50 + 200 * (i % 2);
    streets.Add(StreetRow("MAIN ST", Line{{100 * i, y}, {100 * i + 100, y}}, 100 * i + 1,
                          100 * i + 99, 100 * i + 2, 100 * i + 100));
  }
  streets.Add(StreetRow("OAK AVE", Line{{150, 0}, {150, 300}}, 1, 99, 2, 100));
  streets.Add(StreetRow("ELM ST", Line{{0, 100}, {400, 100}}, 1, 199, 2, 200));
  streets.Add(StreetRow("ELM ST", Line{{0, 150}, {400, 150}}, 201, 399, 202, 400));
  for (const char* name : {"ASH ST", "BIRCH RD", "CEDAR LN", "MAPLE DR", "PINE CT"}) {
    streets.Add(StreetRow(name, Line{{0, 20}, {50, 20}}, 1, 9, 2, 10));
  }
  return streets;
}

FixtureTable Regions() {
  return FixtureTable({{"NORTH", Region{Area{Box(0, 0, 400, 120)}}},
                       {"SOUTH", Region{Area{Box(0, 120, 400, 300)}}}});
}

struct Kind {
  const char* text;
  const char* region;
  std::function<void(FindObject*)> settings;
};

void Plain(FindObject* find) {
  find->SetCollectCandidates(false);
  find->SetAcceptBestMatch(false);
  find->SetAddressByRegion(false);
  find->SetAcceptSingleCandidate(false);
  find->SetCandidateCount(0);
}

const Kind kKinds[] = {
    {"12 MAIN ST", "North", Plain},
    {"312 MAIN ST", "", Plain},
    {"212 MAIN ST", "South",
     [](FindObject* f) {
       Plain(f);
       f->SetAddressByRegion(true);
     }},
    {"OAK AVE && ELM ST", "", Plain},
    {"OAK AVE && ELM ST", "North", Plain},
    {"MAPEL DR", "",
     [](FindObject* f) {
       Plain(f);
       f->SetCollectCandidates(true);
       f->SetCandidateCount(7);
     }},
    {"MAPLES DR", "",
     [](FindObject* f) {
       Plain(f);
       f->SetAcceptBestMatch(true);
       f->SetCandidateCount(5);
     }},
    {"999 ELM ST", "Nowhere",
     [](FindObject* f) {
       Plain(f);
       f->SetAddressByRegion(true);
       f->SetAcceptSingleCandidate(true);
     }},
    {"NO SUCH ROAD", "", Plain},
    {"", "", Plain},
};

TEST(FindLoad, ManyMixedFindsKeepMemoryFlat) {
  FixtureTable streets = Town();
  FixtureTable regions = Regions();
  BlockCountGuard blocks;
  std::unique_ptr<FindObject> find(FindObject::Create(streets, kNameColumn, regions, kNameColumn));
  ASSERT_NE(find, nullptr);
  const long bound = falloc_stats::LiveBlocks();

  const long finds = FindsToRun();
  const long round = std::max(1L, finds / 10);
  long highest = bound;  // most blocks live after any find so far
  long highestFirstRound = bound;
  long residentAfterFirstRound = 0;
  long successes = 0;
  std::set<int> codes;
  char name[256];
  for (long i = 0; i < finds; ++i) {
    const Kind& kind = kKinds[i % (sizeof kKinds / sizeof kKinds[0])];
    kind.settings(find.get());
    find->SetSearchText(kind.text);
    find->SetRegionText(kind.region);
    const bool ok = find->Find(true);
    if (ok) ++successes;
    codes.insert(find->GetResultCode());
    if (i % 97 == 0) {
      ASSERT_TRUE(reliability::KeepsInvariants(find.get(), ok)) << kind.text;
    }
    highest = std::max(highest, falloc_stats::LiveBlocks());
    // Every other find the host takes the candidates; else the next
    // restart must release them.
    if (i % 2 == 0) {
      RowRef* row = nullptr;
      int score = 0;
      while (find->GetNextCandidate(name, &row, &score)) delete row;
    }
    if (i + 1 == round) {
      highestFirstRound = highest;
      residentAfterFirstRound = ResidentKilobytes();
    }
  }
  EXPECT_GT(successes, 0);
  // The mix reaches many outcomes, not one path over and over.
  EXPECT_GE(codes.size(), 7u);
  // Nothing accumulates: the later rounds never need more blocks at once
  // than the first one did.
  EXPECT_EQ(highest, highestFirstRound);

  // A restart with an empty text drops everything the last find kept.
  find->SetSearchText("");
  EXPECT_FALSE(find->Find(true));
  EXPECT_EQ(falloc_stats::LiveBlocks(), bound);

  if (!kSanitized && finds >= 50000 && residentAfterFirstRound > 0) {
    // Allow the allocator a little slack, far below what a leak of even
    // one small block per find would take.
    EXPECT_LE(ResidentKilobytes(), residentAfterFirstRound + 1024);
  }
}

}  // namespace
