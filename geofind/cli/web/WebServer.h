// geofind web's HTTP server: the search API, the batch endpoint, health
// and info, the map of a search as SVG, and the page that uses them, all
// over one loaded table.
//
// Threads: connection threads (WebConfig::connections) read requests and
// write answers; each request that runs finds borrows one of
// WebConfig::threads Locators (LocatorPool) for its duration. Connections
// beyond the connection threads wait in a bounded queue; requests beyond
// the Locators wait in another. Past either bound, or past the wait limit,
// the answer is 503.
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
  unsigned connections = 64;
  std::size_t queue = 64;  // requests (and connections) that may wait
  std::chrono::milliseconds queueWait{2000};
  std::chrono::seconds timeout{10};   // reading or writing one request
  std::size_t maxBody = 16u << 20;    // bytes of a POST body
  int maxLimit = 100;                 // most candidates a search may ask for
  std::ostream* accessLog = nullptr;  // one line per request; null: none
  uint32_t regionColumn = 1;          // the region table's name column, for the map
};

class WebServer {
 public:
  // `locator` must outlive the server; its settings are every request's.
  WebServer(geocoder::Locator& locator, const WebConfig& config);
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // Binds the listening socket; returns the port. Throws geocoder::Error
  // when the address cannot be bound.
  int Bind();
  // Serves until Stop(); the requests being served are finished first.
  void Run();
  // Safe from any thread, also before Run().
  void Stop();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace geofind::web
