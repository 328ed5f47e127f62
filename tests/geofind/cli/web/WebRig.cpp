/*
 * Runs a web server inside the test process, for tests to query over loopback HTTP. The
 * constructor builds the locator, binds the port and starts the serving thread; stopping joins it,
 * and only then is its result read.
 */
#include "tests/geofind/cli/web/WebRig.h"

#include "tests/geofind/cli/ToolTestSupport.h"

namespace web_test {

geocoder::Sources SampleSources(bool withRegions) {
  geocoder::Sources sources;
  sources.table = tool_test::SourcePath("data/sample/streets.csv");
  if (withRegions) sources.regions = tool_test::SourcePath("data/sample/districts.csv");
  return sources;
}

geofind::web::WebConfig WebRig::Config() {
  geofind::web::WebConfig config;
  config.port = 0;
  config.threads = 4;
  config.connections = 16;
  return config;
}

WebRig::WebRig(const geocoder::Sources& sources, const geocoder::Settings& settings,
               geofind::web::WebConfig config) {
  locator_ = std::make_unique<geocoder::Locator>(sources, settings);
  if (config.accessLog == nullptr) config.accessLog = &log_;
  server_ = std::make_unique<geofind::web::WebServer>(*locator_, config);
  // Binding before the thread starts means port_ is already set when a test asks for a client.
  port_ = server_->Bind();
  thread_ = std::thread([this] { finished_ = server_->Run(); });
}

WebRig::~WebRig() { Stop(); }

void WebRig::Stop() {
  // A second call returns here, so the destructor may follow an explicit Stop().
  if (!thread_.joinable()) return;
  server_->Stop();
  thread_.join();
}

bool WebRig::StopAndTell() {
  Stop();
  return finished_;
}

httplib::Client WebRig::Client() const {
  httplib::Client client("127.0.0.1", port_);
  client.set_keep_alive(true);
  client.set_read_timeout(10, 0);
  return client;
}

}  // namespace web_test
