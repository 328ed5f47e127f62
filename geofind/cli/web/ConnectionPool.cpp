/*
 * Hands each connection task either to a group of serving threads or to one refusing thread,
 * depending on how many tasks already wait. Both kinds of thread sleep on their own condition
 * variable, but mutex_ guards both queues, idle_ and stopping_. shutdown() raises stopping_, and
 * the threads leave once their queue is empty.
 */
#include "geofind/cli/web/ConnectionPool.h"

namespace geofind::web {

namespace {
thread_local bool t_refusing = false;
}

ConnectionPool::ConnectionPool(unsigned threads, std::size_t maxWaiting)
    : maxWaiting_(maxWaiting), idle_(threads == 0 ? 1 : threads) {
  for (unsigned i = 0; i < idle_; ++i) {
    threads_.emplace_back([this] { Serve(); });
  }
  refuser_ = std::thread([this] { Refuse(); });
}

ConnectionPool::~ConnectionPool() { shutdown(); }

bool ConnectionPool::Refusing() { return t_refusing; }

// waiting_ also holds tasks that a woken thread has not yet picked up, so the bound adds idle_.
// With 4 idle threads and maxWaiting_ 10 it takes 14 tasks; with all 4 busy, 10.
void ConnectionPool::enqueue(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Each idle thread takes a connection; beyond them, maxWaiting_ wait.
    if (waiting_.size() < idle_ + maxWaiting_) {
      waiting_.push_back(std::move(task));
      ready_.notify_one();
      return;
    }
    // Every task must run: it owns the connection's socket and closes it.
    refused_.push_back(std::move(task));
  }
  refuseReady_.notify_one();
}

void ConnectionPool::shutdown() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_ && threads_.empty()) return;
    stopping_ = true;
  }
  ready_.notify_all();
  refuseReady_.notify_all();
  // Joined without mutex_ held, because the threads need it to drain their queues and leave.
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
  if (refuser_.joinable()) refuser_.join();
}

void ConnectionPool::Serve() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ready_.wait(lock, [this] { return !waiting_.empty() || stopping_; });
      if (waiting_.empty()) return;
      task = std::move(waiting_.front());
      waiting_.pop_front();
      // Lowered under the same lock as the pop, so enqueue() never counts this thread as idle
      // after its task has left the queue.
      --idle_;
    }
    task();
    std::lock_guard<std::mutex> lock(mutex_);
    ++idle_;
  }
}

void ConnectionPool::Refuse() {
  t_refusing = true;
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      refuseReady_.wait(lock, [this] { return !refused_.empty() || stopping_; });
      if (refused_.empty()) return;
      task = std::move(refused_.front());
      refused_.pop_front();
    }
    task();
  }
}

}  // namespace geofind::web
