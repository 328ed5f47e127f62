/*
 * Hashes the text of a coordinate system and keeps a process-wide table of systems under such
 * hashes, guarded by one mutex.
 */
#include "geofind/gis/GisCrs.h"

#include <mutex>
#include <unordered_map>

uint64_t CrsHash(const std::string& text) {
  if (text.empty()) return 0;
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  // 0 is kept for an empty text, so a text that hashes to 0 gets 1.
  return hash != 0 ? hash : 1;
}

namespace gis {

namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_map<uint64_t, GisCrs> byHash;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // lives to process exit, never destroyed mid-use
  return *registry;
}

}  // namespace

void RegisterCrs(const GisCrs& crs) {
  if (!crs.HasCrs() || crs.hash == 0) return;
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // emplace leaves an existing entry alone, so registering a hash again changes nothing.
  registry.byHash.emplace(crs.hash, crs);
}

bool FindRegisteredCrs(uint64_t hash, GisCrs* crs) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto found = registry.byHash.find(hash);
  if (found == registry.byHash.end()) return false;
  if (crs != nullptr) *crs = found->second;
  return true;
}

}  // namespace gis
