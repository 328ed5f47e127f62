/*
 * Lends Locators to requests and takes them back through Lease, whose destructor calls Return(). A
 * returned Locator goes to the oldest queued grant if there is one, otherwise onto the free list,
 * where Acquire(), TryAcquire() and Wait() find it. One mutex guards the free list, the queue and
 * the waiting count, while settings are changed and set back outside it, by whoever holds the
 * Locator.
 */
#include "geofind/cli/web/LocatorPool.h"

#include <utility>

#include "geofind/session/SettingsTable.h"

namespace geofind::web {

LocatorPool::LocatorPool(geocoder::Locator& origin, unsigned size, std::size_t maxWaiting)
    : settings_(origin.settings()), maxWaiting_(maxWaiting) {
  all_.push_back(&origin);
  for (unsigned i = 1; i < size; ++i) {
    shared_.push_back(origin.Share());
    all_.push_back(shared_.back().get());
  }
  free_ = all_;
  // Sized once and never resized, since leases keep pointers into it.
  left_.resize(all_.size());
}

namespace {

// Whether two requests change the same settings to the same values.
bool SameChanges(const geocoder::Settings& a, const geocoder::Settings& b) {
  // A setting named by only one of the two counts as a difference too.
  for (const geocoder::SettingRow& row : geocoder::SettingRows()) {
    if (row.requested(a) != row.requested(b)) return false;
  }
  return true;
}

}  // namespace

// Reads only all_ and the address of a slot in left_, both fixed after construction, so it needs
// no lock; Wait() and Return() call it without one.
LocatorPool::Lease::Lease(LocatorPool* pool, geocoder::Locator* locator)
    : pool_(pool), locator_(locator), left_(nullptr) {
  for (std::size_t i = 0; i < pool->all_.size(); ++i) {
    if (pool->all_[i] == locator) left_ = &pool->left_[i];
  }
}

// The source loses its pool, so its destructor returns nothing and the Locator goes back once.
LocatorPool::Lease::Lease(Lease&& other) noexcept
    : pool_(std::exchange(other.pool_, nullptr)),
      locator_(std::exchange(other.locator_, nullptr)),
      left_(std::exchange(other.left_, nullptr)),
      changed_(other.changed_),
      changes_(std::move(other.changes_)) {}

LocatorPool::Lease::~Lease() {
  if (pool_ != nullptr) pool_->Return(locator_, left_, changed_, changes_);
}

// Only the first use pays for setting back: the record is cleared, and later calls just return the
// Locator. A lease that never uses its Locator leaves the record for the next one.
geocoder::Locator* LocatorPool::Lease::Settled() const {
  if (left_ != nullptr && left_->set) {
    pool_->Restore(locator_, left_->changes);
    left_->set = false;
  }
  return locator_;
}

void LocatorPool::Lease::Apply(const geocoder::Settings& settings) {
  if (left_ != nullptr && left_->set && SameChanges(left_->changes, settings)) {
    // The former request left the Locator as this one wants it.
    left_->set = false;
  } else {
    Settled()->Apply(settings);
  }
  if (!changed_) {
    // The request's first change (a search makes one): nothing to merge.
    changes_ = settings;
  } else {
    for (const geocoder::SettingRow& row : geocoder::SettingRows()) {
      if (const std::optional<geocoder::SettingValue> value = row.requested(settings)) {
        row.request(changes_, *value);
      }
    }
  }
  // Set even when nothing had to be applied: the Locator still holds the changed values, and
  // Return() must record them again for the next lease.
  changed_ = true;
}

LocatorPool::Lease LocatorPool::Acquire(std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (free_.empty()) {
    // Blocked callers and queued grants share one limit. With maxWaiting 0 a request is refused as
    // soon as no Locator is free.
    if (waiting_ + grants_.size() >= maxWaiting_) throw Overloaded("too many requests are waiting");
    ++waiting_;
    const bool got = freed_.wait_for(lock, wait, [this] { return !free_.empty(); });
    --waiting_;
    if (!got) throw Overloaded("no finder was free in time");
  }
  geocoder::Locator* locator = free_.back();
  free_.pop_back();
  return Lease(this, locator);
}

std::optional<LocatorPool::Lease> LocatorPool::TryAcquire() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (free_.empty()) return std::nullopt;
  geocoder::Locator* locator = free_.back();
  free_.pop_back();
  return Lease(this, locator);
}

uint64_t LocatorPool::Wait(Grant grant) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!free_.empty()) {
    // Freed since the caller looked: grant at once.
    geocoder::Locator* locator = free_.back();
    free_.pop_back();
    const uint64_t ticket = nextTicket_++;
    // The grant may end its lease before it returns, and that calls Return(), which locks the same
    // mutex; calling it under the lock would deadlock.
    lock.unlock();
    grant(Lease(this, locator));
    return ticket;
  }
  if (waiting_ + grants_.size() >= maxWaiting_) return 0;
  const uint64_t ticket = nextTicket_++;
  grants_.emplace_back(ticket, std::move(grant));
  return ticket;
}

bool LocatorPool::CancelWait(uint64_t ticket) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = grants_.begin(); it != grants_.end(); ++it) {
    // Return() takes a grant out of the queue under this mutex, so a ticket found here has not
    // been called and, once erased, will not be.
    if (it->first == ticket) {
      grants_.erase(it);
      return true;
    }
  }
  return false;
}

std::size_t LocatorPool::waiting() {
  std::lock_guard<std::mutex> lock(mutex_);
  return waiting_ + grants_.size();
}

unsigned LocatorPool::busy() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<unsigned>(all_.size() - free_.size());
}

void LocatorPool::Restore(geocoder::Locator* locator, const geocoder::Settings& changes) const {
  geocoder::Settings restore;
  for (const geocoder::SettingRow& row : geocoder::SettingRows()) {
    // Only the settings named in changes are set, each to the value the pool recorded at
    // construction.
    if (row.requested(changes)) row.request(restore, row.held(settings_));
  }
  locator->Apply(restore);
}

void LocatorPool::Return(geocoder::Locator* locator, Left* left, bool changed,
                         const geocoder::Settings& changes) {
  // A request may have changed the settings (a limit on candidates); the
  // next one starts from the server's: it sets back only those changed,
  // and none when it asks for the same change.
  if (changed) {
    // Done before the Locator is handed on, while no other lease can reach it or its slot in
    // left_.
    if (left == nullptr || locator == all_.front()) {
      Restore(locator, changes);
    } else {
      left->changes = changes;
      left->set = true;
    }
  }
  Grant grant;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (grants_.empty()) {
      free_.push_back(locator);
    } else {
      // The Locator skips the free list, so no other caller can take it before the grant does;
      // callers blocked in Acquire() get one only when no grant is queued.
      grant = std::move(grants_.front().second);
      grants_.pop_front();
    }
  }
  if (grant) {
    grant(Lease(this, locator));
    return;
  }
  freed_.notify_one();
}

}  // namespace geofind::web
