// geofind web's HTTP server: the search API, the batch endpoint, health,
// info and metrics, the map of a search as SVG, and the page that uses
// them, all over one loaded table.
//
// Threads: a few event loops (as many as finders, at most one per core)
// read requests and write answers without blocking, each for its own
// connections; a request that searches runs on its loop with one of
// WebConfig::threads Locators (LocatorPool), taken only once the request
// has arrived whole. Requests that find every Locator lent wait in a
// bounded queue without holding up their loop; a batch streams from a
// thread of its own. Beyond WebConfig::connections a connection is
// answered 503 at once; past the queue's bound, or its wait, a request is.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "geofind/session/Locator.h"

namespace geofind::web {

struct WebConfig {
  std::string host = "127.0.0.1";
  int port = 8080;  // 0: any free port
  unsigned threads = 1;
  unsigned connections = 10000;  // served at once; beyond: 503
  std::size_t queue = 64;     // requests that may wait for a Locator
  std::chrono::milliseconds queueWait{2000};
  std::chrono::seconds timeout{10};          // one write of an answer
  std::chrono::seconds requestTimeout{10};   // a whole request, from its first byte
  std::chrono::seconds idleTimeout{60};      // a kept-alive connection between requests
  std::chrono::seconds shutdownGrace{10};    // requests in flight at a stop
  std::size_t maxBody = 16u << 20;           // bytes of a POST body
  int maxLimit = 100;                        // most candidates a search may ask for
  std::ostream* accessLog = nullptr;         // one line per request; null: none
  uint32_t regionColumn = 1;  // the region table's name column, for the map
};

class WebServer {
 public:
  // `locator` must outlive the server; its settings are every request's.
  WebServer(geocoder::Locator& locator, const WebConfig& config);
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // Binds the listening socket; returns the port. Throws geocoder::Error
  // when the address cannot be bound (in use by another process: no two
  // servers share a port).
  int Bind();
  // Serves until Stop(). Returns true when every request in flight at the
  // stop was finished, false when the grace ran out (or a second stop came)
  // and some were cut.
  bool Run();
  // Stops accepting at once and lets the requests in flight finish within
  // the grace; a second call cuts them at once. Safe from any thread, also
  // before Run().
  void Stop();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace geofind::web
