// What geofind web counts for /metrics, in the Prometheus text format:
// requests by route and status, their durations as a histogram by route,
// and gauges of finders, waiting requests and connections. Counting takes
// no lock: each counter is an atomic of its own, and each event loop counts
// its requests in counters of its own (RequestCounts), so that the loops'
// threads do not pass the counters' cache lines between them on every
// request; /metrics adds them up.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "geofind/cli/web/Routes.h"

namespace geofind::web {

// The requests one event loop answered, by route and status, with their
// durations. Aligned so that two loops' counts share no cache line.
class alignas(64) RequestCounts {
 public:
  // One request answered with `status` after `seconds`.
  void Count(RouteName route, int status, double seconds);

 private:
  friend class Metrics;
  static constexpr int kFirstStatus = 100, kLastStatus = 599;
  static constexpr std::size_t kStatuses = kLastStatus - kFirstStatus + 1;
  // Upper bounds of the duration buckets, in seconds.
  static constexpr std::array<double, 14> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01,
                                                      0.025,  0.05,  0.1,    0.25,  0.5,
                                                      1,      2.5,   5,      10};
  struct PerRoute {
    std::array<std::atomic<uint64_t>, kStatuses> statuses{};
    std::array<std::atomic<uint64_t>, kBuckets.size() + 1> buckets{};  // the last: beyond
    std::atomic<uint64_t> microseconds{0};
  };
  std::array<PerRoute, kRouteNameCount> routes_;
};

class Metrics {
 public:
  // The counts of one more event loop; they live as long as the Metrics.
  RequestCounts& NewLoopCounts();
  void ConnectionOpened() { ++connectionsOpen_; }
  void ConnectionClosed() { --connectionsOpen_; }
  void ConnectionRefused() { ++connectionsRefused_; }
  int64_t connectionsOpen() const { return connectionsOpen_.load(); }

  // The text /metrics answers, with the pool's gauges as they are now.
  std::string Text(LocatorPool& pool) const;

 private:
  mutable std::mutex mutex_;  // guards the list of loops, not their counts
  std::deque<RequestCounts> loops_;  // a deque: a loop's counts never move
  std::atomic<int64_t> connectionsOpen_{0};
  std::atomic<uint64_t> connectionsRefused_{0};
};

}  // namespace geofind::web
