/*
 * Counts answered requests and writes all the counters out as Prometheus text. Each event loop
 * gets its own RequestCounts from NewLoopCounts() and calls Count() on it without a lock; Text()
 * later walks the list of them under the mutex and sums each counter across the loops. The pool's
 * gauges and the connection counters are read at the moment the text is built.
 */
#include "geofind/cli/web/Metrics.h"

#include <cstdio>

namespace geofind::web {

void RequestCounts::Count(RouteName route, int status, double seconds) {
  PerRoute& counts = routes_[static_cast<std::size_t>(route)];
  // Keeps the index inside the array: a status such as 0 or 700 is counted as 500, at index 400.
  if (status < kFirstStatus || status > kLastStatus) status = 500;
  counts.statuses[static_cast<std::size_t>(status - kFirstStatus)].fetch_add(
      1, std::memory_order_relaxed);
  // The bounds are inclusive, as Prometheus's le is: 0.001 s lands in bucket 1, 0.003 s in bucket
  // 3 (up to 0.005), and 12 s in the extra bucket 14. Only that one bucket is raised; Text() does
  // the accumulating.
  std::size_t bucket = 0;
  while (bucket < kBuckets.size() && seconds > kBuckets[bucket]) ++bucket;
  counts.buckets[bucket].fetch_add(1, std::memory_order_relaxed);
  // Whole microseconds, so that an integer atomic can hold the sum; the fraction is dropped.
  // Relaxed order is enough, since no other data is published through these counters.
  counts.microseconds.fetch_add(static_cast<uint64_t>(seconds * 1e6), std::memory_order_relaxed);
}

// Meant to be called once per loop, with the reference kept: each call adds another set of
// counters to every later sum.
RequestCounts& Metrics::NewLoopCounts() {
  std::lock_guard<std::mutex> lock(mutex_);
  return loops_.emplace_back();
}

std::string Metrics::Text(LocatorPool& pool) const {
  constexpr std::size_t kStatuses = RequestCounts::kStatuses;
  constexpr int kFirstStatus = RequestCounts::kFirstStatus;
  constexpr const auto& kBuckets = RequestCounts::kBuckets;
  // Held to the end, so a new loop waits until the text is done. The pool's own mutex is taken
  // under this one by the gauge calls below.
  std::lock_guard<std::mutex> lock(mutex_);
  // Every loop's count of one counter.
  const auto sum = [this](const auto& counter) {
    uint64_t total = 0;
    for (const RequestCounts& loop : loops_) total += counter(loop).load(std::memory_order_relaxed);
    return total;
  };
  std::string out;
  char line[256];
  // A negative length, snprintf's failure, adds nothing. The length is used as returned, so each
  // format must fit in line together with its terminator.
  const auto add = [&out, &line](int length) {
    if (length > 0) out.append(line, static_cast<std::size_t>(length));
  };
  out +=
      "# HELP geofind_web_requests_total Requests answered, by route and status.\n"
      "# TYPE geofind_web_requests_total counter\n";
  for (std::size_t r = 0; r < kRouteNameCount; ++r) {
    const char* route = RouteNameText(static_cast<RouteName>(r));
    for (std::size_t s = 0; s < kStatuses; ++s) {
      const uint64_t n =
          sum([r, s](const RequestCounts& c) -> const auto& { return c.routes_[r].statuses[s]; });
      // Only statuses that occurred get a line; otherwise each route would print 500 of them.
      if (n == 0) continue;
      add(std::snprintf(line, sizeof line,
                        "geofind_web_requests_total{route=\"%s\",status=\"%d\"} %llu\n", route,
                        static_cast<int>(s) + kFirstStatus, static_cast<unsigned long long>(n)));
    }
  }
  out +=
      "# HELP geofind_web_request_duration_seconds Time from a request's first byte to the end "
      "of its answer.\n"
      "# TYPE geofind_web_request_duration_seconds histogram\n";
  for (std::size_t r = 0; r < kRouteNameCount; ++r) {
    const char* route = RouteNameText(static_cast<RouteName>(r));
    uint64_t cumulative = 0;
    for (std::size_t b = 0; b <= kBuckets.size(); ++b) {
      // Prometheus buckets include all the smaller ones: counts of 2, 3 and 1 are printed as 2, 5
      // and 6. The loop runs one past the bounds to take in the last bucket as +Inf.
      cumulative +=
          sum([r, b](const RequestCounts& c) -> const auto& { return c.routes_[r].buckets[b]; });
      if (b < kBuckets.size()) {
        add(std::snprintf(line, sizeof line,
                          "geofind_web_request_duration_seconds_bucket{route=\"%s\",le=\"%g\"} "
                          "%llu\n",
                          route, kBuckets[b], static_cast<unsigned long long>(cumulative)));
      } else {
        add(std::snprintf(line, sizeof line,
                          "geofind_web_request_duration_seconds_bucket{route=\"%s\",le=\"+Inf\"} "
                          "%llu\n",
                          route, static_cast<unsigned long long>(cumulative)));
      }
    }
    // Back from microseconds to seconds: 1500000 prints as 1.500000.
    add(std::snprintf(line, sizeof line,
                      "geofind_web_request_duration_seconds_sum{route=\"%s\"} %.6f\n", route,
                      static_cast<double>(sum([r](const RequestCounts& c) -> const auto& {
                        return c.routes_[r].microseconds;
                      })) /
                          1e6));
    // The total is the +Inf value already summed, not a fresh sum, so the two agree even while
    // requests are being counted.
    add(std::snprintf(line, sizeof line,
                      "geofind_web_request_duration_seconds_count{route=\"%s\"} %llu\n", route,
                      static_cast<unsigned long long>(cumulative)));
  }
  add(std::snprintf(line, sizeof line,
                    "# HELP geofind_web_finders Locators the server searches on.\n"
                    "# TYPE geofind_web_finders gauge\ngeofind_web_finders %u\n",
                    pool.size()));
  // Each gauge locks the pool for itself, so the busy and waiting figures may come from different
  // moments.
  add(std::snprintf(line, sizeof line,
                    "# HELP geofind_web_finders_busy Locators lent to a request now.\n"
                    "# TYPE geofind_web_finders_busy gauge\ngeofind_web_finders_busy %u\n",
                    pool.busy()));
  add(std::snprintf(line, sizeof line,
                    "# HELP geofind_web_queue_length Requests waiting for a Locator now.\n"
                    "# TYPE geofind_web_queue_length gauge\ngeofind_web_queue_length %zu\n",
                    pool.waiting()));
  add(std::snprintf(line, sizeof line,
                    "# HELP geofind_web_connections_open Connections being served now.\n"
                    "# TYPE geofind_web_connections_open gauge\ngeofind_web_connections_open "
                    "%lld\n",
                    static_cast<long long>(connectionsOpen_.load())));
  add(std::snprintf(line, sizeof line,
                    "# HELP geofind_web_connections_refused_total Connections answered 503 at "
                    "once, beyond --connections.\n"
                    "# TYPE geofind_web_connections_refused_total counter\n"
                    "geofind_web_connections_refused_total %llu\n",
                    static_cast<unsigned long long>(connectionsRefused_.load())));
  return out;
}

}  // namespace geofind::web
