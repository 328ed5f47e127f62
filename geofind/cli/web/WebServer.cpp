#include "geofind/cli/web/WebServer.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <new>
#include <optional>
#include <thread>

#include "geofind/session/ResultJson.h"
#include "geofind/cli/web/ConnectionPool.h"
#include "geofind/cli/web/HttpError.h"
#include "geofind/cli/web/LocatorPool.h"
#include "geofind/cli/web/PageAssets.h"
#include "geofind/cli/web/Routes.h"

namespace geofind::web {

namespace {

// Requests of a keep-alive connection before the server closes it, high
// enough that load tools and browsers reuse connections; and how long an
// idle one is kept, which is also the longest a stop waits for one.
constexpr std::size_t kKeepAliveRequests = 100000;
constexpr time_t kKeepAliveSeconds = 2;

// When the request being served on this thread was read; unset for one
// refused before routing (a malformed request line, too long a URI).
thread_local std::optional<std::chrono::steady_clock::time_point> t_requestStart;

const char* StatusText(int status) {
  switch (status) {
    case 400:
      return "bad request";
    case 404:
      return "no such endpoint";
    case 405:
      return "method not allowed";
    case 413:
      return "request too large";
    case 414:
      return "request line too long";
    case 500:
      return "internal error";
    case 501:
      return "not implemented";
    case 503:
      return "overloaded, try again";
    default:
      return "error";
  }
}

// A request line as one log field: bytes outside printable ASCII, quotes
// and backslashes escaped, so that a request cannot forge log lines.
std::string LogSafe(const std::string& text) {
  std::string out;
  for (const unsigned char c : text) {
    if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

// httplib's request as the routes take it.
Request RequestOf(const httplib::Request& in) {
  Request request;
  request.method = in.method;
  request.target = in.target;
  if (!SplitTarget(in.target, &request.path, &request.query)) request.path = in.path;
  for (const auto& [name, value] : in.headers) request.headers.emplace_back(name, value);
  request.body = in.body;
  request.remote = in.remote_addr;
  return request;
}

// Hands a streamed body to httplib's chunk sink.
class SinkWriter : public BodyWriter {
 public:
  explicit SinkWriter(httplib::DataSink& sink) : sink_(sink) {}
  bool Write(const char* data, std::size_t size) override { return sink_.write(data, size); }

 private:
  httplib::DataSink& sink_;
};

void Answer(Response answer, httplib::Response& out) {
  out.status = answer.status;
  for (const auto& [name, value] : answer.headers) out.set_header(name, value);
  if (!answer.stream) {
    out.set_content(std::move(answer.body), answer.contentType.c_str());
    return;
  }
  // httplib has sent the head when the stream begins: a failure can only
  // end the answer as incomplete.
  out.set_chunked_content_provider(
      answer.contentType, [stream = std::move(answer.stream)](std::size_t, httplib::DataSink& sink) {
        SinkWriter writer(sink);
        try {
          stream(writer);
        } catch (const std::exception&) {
          return false;
        }
        sink.done();
        return true;
      });
}

}  // namespace

struct WebServer::State {
  State(geocoder::Locator& locator, const WebConfig& config)
      : config(config),
        pool(locator, config.threads == 0 ? 1 : config.threads, config.queue),
        shapes(locator.table(), locator.nameColumn(), locator.regions(), config.regionColumn),
        context{locator, pool, this->config, shapes} {}

  void Dispatch(const httplib::Request& in, httplib::Response& out) {
    const Request request = RequestOf(in);
    bool otherMethod = false;
    const Route* route = FindRoute(request.method, request.path, &otherMethod);
    Response response;
    RunRoute(route, otherMethod, context, request, response);
    Answer(std::move(response), out);
  }

  void Log(const httplib::Request& request, const httplib::Response& response) {
    if (config.accessLog == nullptr) return;
    char time[32] = "-";
    if (t_requestStart) {
      std::snprintf(time, sizeof time, "%.3fms",
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                              *t_requestStart)
                        .count());
      t_requestStart.reset();
    }
    char tail[96];
    std::snprintf(tail, sizeof tail, "\" %d %zu %s\n", response.status, response.body.size(), time);
    const std::string client = request.remote_addr.empty() ? "-" : request.remote_addr;
    const std::string line =
        client + " \"" + LogSafe(request.method) + " " + LogSafe(request.target) + tail;
    std::lock_guard<std::mutex> lock(logMutex);
    config.accessLog->write(line.data(), static_cast<std::streamsize>(line.size()));
    config.accessLog->flush();
  }

  void Configure() {
    server.new_task_queue = [this] { return new ConnectionPool(config.connections, config.queue); };
    server.set_keep_alive_max_count(kKeepAliveRequests);
    server.set_keep_alive_timeout(kKeepAliveSeconds);
    server.set_read_timeout(config.timeout.count(), 0);
    server.set_write_timeout(config.timeout.count(), 0);
    server.set_payload_max_length(config.maxBody);
    server.set_tcp_nodelay(true);
    server.set_default_headers(
        {{"X-Content-Type-Options", "nosniff"}, {"Cache-Control", "no-store"}});

    server.set_pre_routing_handler([this](const httplib::Request&, httplib::Response& response) {
      t_requestStart = std::chrono::steady_clock::now();
      if (ConnectionPool::Refusing() || stopping) {
        response.status = kServiceUnavailable;
        response.set_content(geocoder::JsonLine(geocoder::ErrorJson(
                                 stopping ? "the server is stopping" : "too many connections")),
                             "application/json");
        response.set_header("Retry-After", "1");
        // The answer says the connection closes, which tells the client to
        // close it.
        response.set_header("Connection", "close");
        return httplib::Server::HandlerResponse::Handled;
      }
      return httplib::Server::HandlerResponse::Unhandled;
    });
    server.set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request&, httplib::Response& response) {
          if (response.body.empty()) {
            response.set_content(geocoder::JsonLine(geocoder::ErrorJson(StatusText(response.status))),
                                 "application/json");
          }
          return httplib::Server::HandlerResponse::Handled;
        }));
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
          response.status = 500;
          response.set_content(geocoder::JsonLine(geocoder::ErrorJson("internal error")),
                               "application/json");
        });
    server.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
      Log(request, response);
    });

    const auto dispatch = [this](const httplib::Request& in, httplib::Response& out) {
      Dispatch(in, out);
    };
    server.Get(".*", dispatch);
    server.Post(".*", dispatch);
    server.Put(".*", dispatch);
    server.Delete(".*", dispatch);
    server.Patch(".*", dispatch);
    server.Options(".*", dispatch);
  }

  WebConfig config;
  LocatorPool pool;
  TableShapes shapes;
  RouteContext context;
  httplib::Server server;
  std::atomic<bool> stopping{false};
  std::atomic<bool> running{false};
  std::mutex logMutex;
};

WebServer::WebServer(geocoder::Locator& locator, const WebConfig& config)
    : state_(std::make_unique<State>(locator, config)) {
  state_->Configure();
}

WebServer::~WebServer() { Stop(); }

int WebServer::Bind() {
  const WebConfig& config = state_->config;
  int port = -1;
  if (config.port == 0) {
    port = state_->server.bind_to_any_port(config.host);
  } else if (state_->server.bind_to_port(config.host, config.port)) {
    port = config.port;
  }
  if (port <= 0) {
    throw geocoder::Error(geocoder::Error::Kind::kUsage,
                          "cannot listen on " + config.host + ":" + std::to_string(config.port) +
                              " (in use, or not an address of this machine)");
  }
  return port;
}

void WebServer::Run() {
  state_->running = true;
  if (!state_->stopping) state_->server.listen_after_bind();
  state_->running = false;
}

void WebServer::Stop() {
  state_->stopping = true;
  // The server takes a stop only once it listens: wait for that if Run has
  // been entered but is not listening yet.
  while (state_->running && !state_->server.is_running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  state_->server.stop();
}

}  // namespace geofind::web
