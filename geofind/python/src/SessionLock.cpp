/*
 * Lets finds run side by side while loads and drops of Locators run alone, through one
 * process-wide shared mutex. A per-thread depth count makes find sections nest and shows when
 * waiting for the exclusive side would block on this very thread. Drops asked for at such a time
 * are queued and carried out when a thread leaves its outermost section.
 */
#include "geofind/python/src/SessionLock.h"

#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

namespace geofind_py {
namespace {

// Leaked on purpose: Locators may be dropped during interpreter teardown,
// after static destructors would have run.
std::shared_mutex& SessionMutex() {
  static auto* mutex = new std::shared_mutex;
  return *mutex;
}

struct Pending {
  std::mutex mutex;
  std::vector<std::unique_ptr<geocoder::Locator>> locators;
};
Pending& PendingDrops() {
  static auto* pending = new Pending;
  return *pending;
}

thread_local int findDepth = 0;

void DropPending() {
  std::vector<std::unique_ptr<geocoder::Locator>> locators;
  {
    // The queue's own lock is released before the wait for the session mutex, so threads still
    // inside finds can go on queueing.
    std::lock_guard<std::mutex> lock(PendingDrops().mutex);
    locators.swap(PendingDrops().locators);
  }
  if (locators.empty()) return;
  std::unique_lock<std::shared_mutex> exclusive(SessionMutex());
  locators.clear();
}

}  // namespace

bool InFindSection() { return findDepth > 0; }

FindSection::FindSection() {
  // Only the outermost section locks: locking a shared_mutex again on the thread that holds it is
  // undefined behaviour.
  if (findDepth++ == 0) SessionMutex().lock_shared();
}

FindSection::~FindSection() {
  if (--findDepth == 0) {
    SessionMutex().unlock_shared();
    // Must follow the unlock, since DropPending takes the same mutex exclusively.
    DropPending();
  }
}

LoadSection::LoadSection() {
  if (findDepth > 0) {
    throw geocoder::Error(geocoder::Error::Kind::kUsage,
                          "a Locator cannot be loaded while this thread runs a geocode");
  }
  SessionMutex().lock();
}

LoadSection::~LoadSection() { SessionMutex().unlock(); }

void DropLocator(std::unique_ptr<geocoder::Locator> locator) {
  if (!locator) return;
  if (findDepth > 0) {
    std::lock_guard<std::mutex> lock(PendingDrops().mutex);
    try {
      PendingDrops().locators.push_back(std::move(locator));
    } catch (const std::bad_alloc&) {
      (void)locator.release();  // no room to wait: leak it rather than free it under a find
    }
    return;
  }
  std::unique_lock<std::shared_mutex> exclusive(SessionMutex());
  locator.reset();
}

}  // namespace geofind_py
