// find-profile: exact finds on the synthetic city, for a profiler and for
// the allocations a find makes.
//
//   find-profile [SIZE] [FINDS] [QUERIES]
//                (default 10k segments, 2000 finds, 1000 distinct queries)
//
// Every exact query runs once first (the key order is built then); the
// FINDS finds after it run inside RunFinds alone, so that
//   valgrind --tool=callgrind --toggle-collect='RunFinds*' find-profile 10k 2000
// counts their instructions only (divide by FINDS). Many QUERIES (20000,
// as geofind-bench asks) spread the finds over more of a large city than
// its caches hold. It prints the finds
// found and, per find, the calls to malloc (where this program can count
// them: glibc, no sanitizer) and to the platform allocator falloc_.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/SyntheticCity.h"
#include "find/FindObject.h"
#include "host/Memory.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define FIND_PROFILE_NO_MALLOC_COUNT 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
#define FIND_PROFILE_NO_MALLOC_COUNT 1
#endif

namespace {
bool countMallocs = false;
}  // namespace

#if !defined(FIND_PROFILE_NO_MALLOC_COUNT)
namespace {
long mallocCalls = 0;
}  // namespace

// glibc's own entry behind a counting malloc of this program (operator new
// and std::malloc of every library come here).
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* malloc(std::size_t size) {
  if (countMallocs) ++mallocCalls;
  return __libc_malloc(size);
}
#endif

__attribute__((noinline)) int RunFinds(FindObject* find, const std::vector<city::Query>& queries,
                                       int finds) {
  int found = 0;
  for (int i = 0; i < finds; ++i) {
    const city::Query& query = queries[static_cast<std::size_t>(i) % queries.size()];
    find->SetSearchText(query.text.c_str());
    find->SetRegionText(query.region.c_str());
    found += find->Find(true) ? 1 : 0;
  }
  return found;
}

int main(int argc, char** argv) {
  const uint32_t segments = argc > 1 ? city::ParseSize(argv[1]) : 10000;
  const int finds = argc > 2 ? std::atoi(argv[2]) : 2000;
  const int queries = argc > 3 ? std::atoi(argv[3]) : 1000;
  if (segments == 0 || finds <= 0 || queries <= 0) {
    std::fprintf(stderr, "usage: find-profile [SIZE] [FINDS] [QUERIES]\n");
    return 2;
  }
  const city::City c = city::Generate(segments, 20261222, static_cast<uint32_t>(queries));
  const std::string dictionary =
      "/tmp/find-profile-" + std::to_string(static_cast<long>(getpid())) + ".dict";
  std::ofstream(dictionary) << c.dictionary;
  FindObject::Init(dictionary.c_str());
  int status = 0;
  {
    std::unique_ptr<MemTable> table = city::StreetTable(c);
    std::unique_ptr<FindObject> find(FindObject::Create(table.get(), 1, nullptr, 0));
    if (!find || c.queries.exact.empty()) {
      std::fprintf(stderr, "find-profile: no Find object or no queries\n");
      status = 1;
    } else {
      for (const city::Query& query : c.queries.exact) {
        find->SetSearchText(query.text.c_str());
        find->SetRegionText(query.region.c_str());
        find->Find(true);
      }
      const long fallocBefore = falloc_stats::Calls();
      countMallocs = true;
      const int found = RunFinds(find.get(), c.queries.exact, finds);
      countMallocs = false;
      const long fallocCalls = falloc_stats::Calls() - fallocBefore;
      std::printf("%s segments: %d of %d exact finds found; per find: ", city::SizeName(segments).c_str(),
                  found, finds);
#if !defined(FIND_PROFILE_NO_MALLOC_COUNT)
      std::printf("%.2f malloc, ", static_cast<double>(mallocCalls) / finds);
#endif
      std::printf("%.2f falloc_\n", static_cast<double>(fallocCalls) / finds);
    }
  }
  FindObject::DeInit();
  std::remove(dictionary.c_str());
  return status;
}
