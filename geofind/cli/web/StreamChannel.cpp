/*
 * Hands bytes from one thread to another through a string under a mutex. Write appends and Take
 * swaps the whole string out, which frees room for a waiting Write. Callbacks run after unlocking,
 * so one may call Take directly.
 */
#include "geofind/cli/web/StreamChannel.h"

#include <utility>

namespace geofind::web {

StreamChannel::StreamChannel(std::function<void()> wake, std::size_t limit)
    : wake_(std::move(wake)), limit_(limit) {}

bool StreamChannel::Write(const char* data, std::size_t size) {
  bool wake = false;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // The limit is tested before appending, so a piece is never split: with 262143 bytes held,
    // 10000 more still go in.
    room_.wait(lock, [this] { return closed_ || held_.size() < limit_; });
    if (closed_) return false;
    held_.append(data, size);
    wake = !std::exchange(woken_, true);
  }
  if (wake) wake_();
  return true;
}

void StreamChannel::Finish(std::exception_ptr failure) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
    failure_ = std::move(failure);
    wake = !std::exchange(woken_, true);
  }
  if (wake) wake_();
}

StreamChannel::Taken StreamChannel::Take() {
  Taken taken;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    taken.data.swap(held_);
    taken.finished = finished_;
    taken.failure = failure_;
    woken_ = false;
  }
  room_.notify_all();
  return taken;
}

void StreamChannel::Close() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    held_.clear();
  }
  room_.notify_all();
}

}  // namespace geofind::web
