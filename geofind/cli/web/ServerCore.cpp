/*
 * Keeps the server's event loops running and gathers their access log. A connection enters its
 * loop's map through Adopt and leaves through Forget; in between, a self-renewing timer has Sweep
 * write the waiting log lines and then visit each connection. Lines gather in the loop without a
 * lock, and WriteLog takes one where the loops meet on a single stream. Makers counts its detached
 * threads so that WaitAll can block until the last has ended.
 */
#include "geofind/cli/web/ServerCore.h"

#include <boost/asio/post.hpp>

#include <cstdio>
#include <thread>
#include <vector>

#include "geofind/cli/web/Connection.h"

namespace geofind::web {

namespace {

// A request line as one log field: bytes outside printable ASCII, quotes
// and backslashes escaped, so that a request cannot forge log lines.
void AppendLogSafe(std::string& out, const std::string& text) {
  for (const unsigned char c : text) {
    // The byte is unsigned, so values from 0x80 up compare as large and print as two digits. A
    // line feed becomes the four characters \x0a.
    if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
}

// A loop's access log lines go out together once this many bytes wait
// (and at each sweep, and at the end).
constexpr std::size_t kLogBatch = 16384;

constexpr auto kSweepEvery = std::chrono::milliseconds(250);

}  // namespace

Loop::Loop(ServerCore& core) : core(core), counts(core.metrics.NewLoopCounts()) {}

void Loop::StartSweeping() {
  sweep.expires_after(kSweepEvery);
  sweep.async_wait([this](const boost::system::error_code& error) {
    // A cancelled wait arrives with an error and ends the chain. Otherwise the timer is set again
    // only after the sweep, so sweeps of one loop never overlap.
    if (error) return;
    Sweep();
    StartSweeping();
  });
}

void Loop::Sweep() {
  FlushLog();
  const auto now = Connection::Clock::now();
  // A copy: a connection closing in its sweep leaves the map.
  std::vector<std::shared_ptr<Connection>> all;
  all.reserve(connections.size());
  for (const auto& entry : connections) all.push_back(entry.second);
  for (const std::shared_ptr<Connection>& connection : all) connection->Sweep(now);
}

void Loop::Adopt(std::shared_ptr<Connection> connection) {
  Connection* key = connection.get();
  connections.emplace(key, connection);
  connection->Start();
}

void Loop::Forget(Connection* connection) {
  // Erasing at once could destroy the connection while one of its own methods still runs. The
  // pointer serves only as a key and is not followed.
  boost::asio::post(io, [this, connection] { connections.erase(connection); });
}

void Makers::Start(std::function<void()> work) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counted before the thread exists, so that a WaitAll right after Start cannot see zero.
    ++running_;
  }
  std::thread([this, work = std::move(work)]() mutable {
    work();
    work = nullptr;  // what it held (a Locator) goes back first
    std::lock_guard<std::mutex> lock(mutex_);
    --running_;
    // Notified under the lock: the waiter cannot return, and let done_ be destroyed, before this
    // call is over.
    done_.notify_all();
  }).detach();
}

void Makers::WaitAll() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return running_ == 0; });
}

ServerCore::ServerCore(geocoder::Locator& locator, const WebConfig& config)
    : origin(locator),
      config(config),
      pool(locator, config.threads == 0 ? 1 : config.threads, config.queue),
      shapes(locator.table(), locator.nameColumn(), locator.regions(), config.regionColumn) {}

void ServerCore::AppendLogLine(std::string& out, const std::string& remote,
                               const std::string& method, const std::string& target, int status,
                               uint64_t bytes, double seconds, const std::string& failure) const {
  // The tail begins with the quote that closes the request. No remote, GET, /map, 200, 512 bytes
  // and 0.0123456 seconds give: - "GET /map" 200 512 12.346ms
  char tail[96];
  std::snprintf(tail, sizeof tail, "\" %d %llu %.3fms", status,
                static_cast<unsigned long long>(bytes), seconds * 1000.0);
  out += remote.empty() ? "-" : remote.c_str();
  out += " \"";
  if (method.empty()) {
    out += '-';
  } else {
    AppendLogSafe(out, method);
  }
  if (!target.empty()) {
    out += ' ';
    AppendLogSafe(out, target);
  }
  out += tail;
  if (!failure.empty()) {
    out += " incomplete: ";
    AppendLogSafe(out, failure);
  }
  out += '\n';
}

void ServerCore::WriteLog(const std::string& lines) {
  if (config.accessLog == nullptr || lines.empty()) return;
  // Held over write and flush, so that batches of different loops do not mix.
  std::lock_guard<std::mutex> lock(logMutex);
  config.accessLog->write(lines.data(), static_cast<std::streamsize>(lines.size()));
  config.accessLog->flush();
}

void Loop::Log(const std::string& remote, const std::string& method, const std::string& target,
               int status, uint64_t bytes, double seconds, const std::string& failure) {
  if (core.config.accessLog == nullptr) return;
  core.AppendLogLine(logLines, remote, method, target, status, bytes, seconds, failure);
  if (logLines.size() >= kLogBatch) FlushLog();
}

void Loop::FlushLog() {
  core.WriteLog(logLines);
  logLines.clear();
}

}  // namespace geofind::web
