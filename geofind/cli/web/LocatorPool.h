// The Locators a web server's requests run their finds on: one loaded table,
// a fixed number of Locators over it (made by Locator::Share), each lent to
// one request at a time. At most `size` finds run at once; a request that
// finds none free waits, unless too many wait already or the wait would
// outlast its limit, in which case it is refused as overloaded. A server
// that must not block while it waits queues a grant instead (Wait), which
// the thread returning a Locator calls.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include "geofind/session/Locator.h"

namespace geofind::web {

// The server is too busy to take the request now (HTTP 503).
class Overloaded : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LocatorPool {
 public:
  // `origin` is lent too and must outlive the pool.
  LocatorPool(geocoder::Locator& origin, unsigned size, std::size_t maxWaiting);
  LocatorPool(const LocatorPool&) = delete;
  LocatorPool& operator=(const LocatorPool&) = delete;

  // What a request left changed on a Locator of the pool: set back by the
  // next lease before it uses the Locator, unless that one asks for the
  // very same change (every search asks for the same two), so that the
  // settings are not changed and set back around every request.
  struct Left {
    geocoder::Settings changes;  // the settings changed, with their values
    bool set = false;
  };

  // A Locator held until the lease ends; it shows the pool's settings
  // (those a former request changed are set back at the lease's first
  // use), and a request may change them for itself.
  class Lease {
   public:
    Lease(Lease&& other) noexcept;
    Lease& operator=(Lease&&) = delete;
    ~Lease();
    geocoder::Locator& operator*() const { return *Settled(); }
    geocoder::Locator* operator->() const { return Settled(); }
    // Changes settings for this request only.
    void Apply(const geocoder::Settings& settings);

   private:
    friend class LocatorPool;
    Lease(LocatorPool* pool, geocoder::Locator* locator);
    // The Locator with what a former request left set back.
    geocoder::Locator* Settled() const;
    LocatorPool* pool_;
    geocoder::Locator* locator_;
    Left* left_;
    bool changed_ = false;
    geocoder::Settings changes_;  // every setting Apply changed, with its new value
  };

  // Throws Overloaded when maxWaiting requests wait already or no Locator
  // frees within `wait`.
  Lease Acquire(std::chrono::milliseconds wait);
  // A free Locator now, or none.
  std::optional<Lease> TryAcquire();

  // Called with a Locator once one is free, on the thread that frees it.
  using Grant = std::function<void(Lease)>;
  // Queues `grant` and returns its ticket (never 0); 0 when maxWaiting
  // requests wait already (the grant is dropped then).
  uint64_t Wait(Grant grant);
  // Takes a queued grant back; false when it has been called or is being
  // called already.
  bool CancelWait(uint64_t ticket);

  // Locators lent now.
  unsigned busy();

  unsigned size() const { return static_cast<unsigned>(all_.size()); }
  // Requests waiting for a Locator now.
  std::size_t waiting();
  // Settings every Locator of the pool starts with and returns to.
  const geocoder::SettingValues& settings() const { return settings_; }

 private:
  // A lease's end: the Locator keeps what the request changed (`changes`)
  // for the next lease to set back or reuse; the pool's first Locator, which
  // the server also reads outside any lease, is set back at once.
  void Return(geocoder::Locator* locator, Left* left, bool changed,
              const geocoder::Settings& changes);
  // Sets the settings `changes` names back to the pool's.
  void Restore(geocoder::Locator* locator, const geocoder::Settings& changes) const;

  std::vector<std::unique_ptr<geocoder::Locator>> shared_;
  std::vector<geocoder::Locator*> all_;
  std::vector<Left> left_;  // by the place of each Locator in all_
  std::vector<geocoder::Locator*> free_;
  geocoder::SettingValues settings_;
  std::size_t maxWaiting_;
  std::size_t waiting_ = 0;  // blocked in Acquire
  std::deque<std::pair<uint64_t, Grant>> grants_;
  uint64_t nextTicket_ = 1;
  std::mutex mutex_;
  std::condition_variable freed_;
};

}  // namespace geofind::web
