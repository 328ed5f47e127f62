// What the threads of geofind web's server share: the settings, the
// Locators, the counters, the access log, and one event loop per thread
// with the connections it serves. Internal to the server.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "geofind/cli/web/Metrics.h"
#include "geofind/cli/web/Routes.h"
#include "geofind/cli/web/TableShapes.h"

namespace geofind::web {

class Connection;
struct ServerCore;

// One thread's event loop and the connections on it; everything of a
// connection runs on its loop's thread, so none of this is locked.
struct Loop {
  explicit Loop(ServerCore& core);
  // Every quarter second: deadlines of the connections, and the stop.
  void Sweep();
  void StartSweeping();
  // Takes a new connection (on this loop's thread).
  void Adopt(std::shared_ptr<Connection> connection);
  // Lets a closed connection go, once the work now under way is done.
  void Forget(Connection* connection);
  // One access log line; `failure` is set for an answer that was cut. The
  // lines wait in the loop and go out together (FlushLog), so that a busy
  // server writes its log in few writes, and go out at least at each sweep.
  void Log(const std::string& remote, const std::string& method, const std::string& target,
           int status, uint64_t bytes, double seconds, const std::string& failure);
  void FlushLog();

  ServerCore& core;
  RequestCounts& counts;  // this loop's, in the server's metrics
  boost::asio::io_context io{1};
  boost::asio::steady_timer sweep{io};
  // Declared after the loop, so that they go before it: a socket must not
  // outlive its loop.
  std::unordered_map<Connection*, std::shared_ptr<Connection>> connections;
  std::string logLines;  // access log lines not yet written
};

// Threads that make streamed answers (batches); the server waits for them
// before its Locators go.
class Makers {
 public:
  void Start(std::function<void()> work);
  void WaitAll();

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  std::size_t running_ = 0;
};

struct ServerCore {
  ServerCore(geocoder::Locator& locator, const WebConfig& config);

  geocoder::Locator& origin;
  // One access log line, appended to `out`.
  void AppendLogLine(std::string& out, const std::string& remote, const std::string& method,
                     const std::string& target, int status, uint64_t bytes, double seconds,
                     const std::string& failure) const;
  // Writes lines to the access log, whole, and flushes it.
  void WriteLog(const std::string& lines);

  WebConfig config;
  LocatorPool pool;
  TableShapes shapes;  // for the page's map
  Metrics metrics;
  Makers makers;
  std::mutex logMutex;
  // Set by the stop: no new requests, idle connections close.
  std::atomic<bool> stopping{false};
  // Set when the grace is over, or by a second stop: every connection closes.
  std::atomic<bool> cutting{false};
  // Requests read in part or whole and not yet answered to the end.
  std::atomic<int64_t> inFlight{0};
  // Connections open (served or being refused).
  std::atomic<int64_t> sockets{0};
  std::atomic<bool> cut{false};  // a request was cut off by the end of the grace
};

}  // namespace geofind::web
