// A geofind web server on a free loopback port, serving in a thread of the
// test for as long as the rig lives, and a client for it.
#pragma once

#include <httplib.h>

#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "geofind/session/Locator.h"
#include "geofind/cli/web/WebServer.h"

namespace web_test {

// The sample town's streets, and its districts when `withRegions`.
geocoder::Sources SampleSources(bool withRegions);

class WebRig {
 public:
  explicit WebRig(const geocoder::Sources& sources, const geocoder::Settings& settings = {},
                  geofind::web::WebConfig config = Config());
  ~WebRig();

  static geofind::web::WebConfig Config();  // port 0, 4 finders, a log into log()
  httplib::Client Client() const;
  int port() const { return port_; }
  geofind::web::WebServer& server() { return *server_; }
  geocoder::Locator& locator() { return *locator_; }
  // Stops the server and waits for it; the log is complete then.
  void Stop();
  // Stop(), then whether every request in flight was finished.
  bool StopAndTell();
  std::string log() const { return log_.str(); }

 private:
  std::ostringstream log_;
  std::unique_ptr<geocoder::Locator> locator_;
  std::unique_ptr<geofind::web::WebServer> server_;
  std::thread thread_;
  int port_ = 0;
  bool finished_ = true;
};

}  // namespace web_test
