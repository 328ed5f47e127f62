// The threads that serve the HTTP connections. Each takes one connection at
// a time and keeps it while the client keeps it alive; a bounded number of
// new connections wait for a thread. Beyond that bound a connection is not
// queued for a normal answer: a thread of its own reads its requests and
// answers them "overloaded" (Refusing() is true there) and closes it, so
// that a flood is told so quickly rather than left hanging.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace geofind::web {

class ConnectionPool : public httplib::TaskQueue {
 public:
  ConnectionPool(unsigned threads, std::size_t maxWaiting);
  ~ConnectionPool() override;

  void enqueue(std::function<void()> task) override;
  // Runs every task already taken, then joins the threads.
  void shutdown() override;

  // True on the thread that answers the connections beyond the bound.
  static bool Refusing();

 private:
  void Serve();
  void Refuse();

  std::size_t maxWaiting_;
  std::size_t idle_;  // threads not serving a connection
  std::mutex mutex_;
  std::condition_variable ready_, refuseReady_;
  std::deque<std::function<void()>> waiting_, refused_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
  std::thread refuser_;
};

}  // namespace geofind::web
