/*
 * Runs the server from binding its socket to a drained stop, over one ServerCore shared by several
 * event loops. The caller binds first and then calls Run, which starts a thread per loop and
 * blocks. New sockets are accepted on the first loop and dealt out in turn, and each connection
 * then lives on its own loop. Stop may come from another thread: it raises a counter that Run
 * waits on, the first stop beginning the drain and the second cutting it short.
 */
#include "geofind/cli/web/WebServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "geofind/cli/web/Connection.h"
#include "geofind/cli/web/ServerCore.h"
#include "geofind/session/UsableCores.h"

namespace geofind::web {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

// Connections the kernel holds for the server before it accepts them.
constexpr int kBacklog = 4096;
// After the requests in flight are done or cut: how long the closing
// connections get before the loops end anyway.
constexpr auto kCloseWait = std::chrono::seconds(1);

// 8 finders on 4 cores get 4 loops, 2 finders get 2. Both floors of 1 matter, because State takes
// the first loop without asking whether there is one.
unsigned LoopCount(unsigned finders) {
  const unsigned cores = std::max(1u, geocoder::UsableCores());
  return std::max(1u, std::min(finders, cores));
}

}  // namespace

// Member order is part of the design. The acceptor and the timer are built on the first loop,
// which acceptLoop makes from `core` into `loops`, so both must come before them. Destruction runs
// backwards and ends the acceptor and timer before their loop.
struct WebServer::State {
  State(geocoder::Locator& locator, const WebConfig& config)
      : core(locator, config), acceptor(acceptLoop().io), retry(acceptLoop().io) {}

  // The first call, from the constructor, creates all the loops; later ones just return the first.
  Loop& acceptLoop() {
    if (loops.empty()) {
      const unsigned count = LoopCount(core.config.threads == 0 ? 1 : core.config.threads);
      for (unsigned i = 0; i < count; ++i) loops.push_back(std::make_unique<Loop>(core));
    }
    return *loops.front();
  }

  void Accept() {
    // Loops take turns: with three, sockets go to 0, 1, 2, then 0 again. The socket is created on
    // the target's io_context, while this handler runs on the acceptor's loop.
    Loop& target = *loops[next++ % loops.size()];
    acceptor.async_accept(target.io, [this, &target](const boost::system::error_code& error,
                                                     tcp::socket socket) {
      if (error) {
        if (error == asio::error::operation_aborted || !acceptor.is_open()) return;
        // Out of descriptors, most likely: try again shortly rather than
        // spin.
        retry.expires_after(std::chrono::milliseconds(50));
        // Closing cancels the timer, but an expiry may already be queued with no error, hence the
        // second look at the acceptor.
        retry.async_wait([this](const boost::system::error_code& e) {
          if (!e && acceptor.is_open()) Accept();
        });
        return;
      }
      // Counted here and not when the Connection is built on its loop, so that sockets accepted in
      // quick succession see each other. A refused one is still handed over, to be answered.
      const bool refuse =
          core.metrics.connectionsOpen() >= static_cast<int64_t>(core.config.connections);
      if (refuse) {
        core.metrics.ConnectionRefused();
      } else {
        core.metrics.ConnectionOpened();
      }
      asio::post(target.io, [&target, refuse, socket = std::move(socket)]() mutable {
        target.Adopt(std::make_shared<Connection>(target, std::move(socket), refuse));
      });
      Accept();
    });
  }

  // Posted because the acceptor and timer are not thread-safe, and Stop may be called from any
  // thread.
  void CloseAcceptor() {
    asio::post(acceptLoop().io, [this] {
      boost::system::error_code ignored;
      acceptor.close(ignored);
      retry.cancel();
    });
  }

  // Every loop looks at its connections now rather than at its next sweep.
  void SweepAll() {
    for (const auto& loop : loops) asio::post(loop->io, [l = loop.get()] { l->Sweep(); });
  }

  ServerCore core;
  std::vector<std::unique_ptr<Loop>> loops;
  tcp::acceptor acceptor;
  asio::steady_timer retry;
  std::size_t next = 0;
  bool bound = false;
  std::mutex mutex;
  std::condition_variable changed;
  // Guarded by `mutex`. 0 is serving, 1 is draining, 2 or more is cutting.
  int stops = 0;
  bool running = false;
};

WebServer::WebServer(geocoder::Locator& locator, const WebConfig& config)
    : state_(std::make_unique<State>(locator, config)) {}

// Two stops, so the cutting flag is set as well. Neither waits for Run, which must have returned
// before the server is destroyed.
WebServer::~WebServer() {
  Stop();
  Stop();
}

// Each step runs only if those before it succeeded, so one check at the end reports the first
// error.
int WebServer::Bind() {
  const WebConfig& config = state_->core.config;
  const std::string where = config.host + ":" + std::to_string(config.port);
  boost::system::error_code error;
  tcp::resolver resolver(state_->acceptLoop().io);
  const auto found = resolver.resolve(config.host, std::to_string(config.port),
                                      tcp::resolver::numeric_service, error);
  if (error || found.empty()) {
    throw geocoder::Error(geocoder::Error::Kind::kUsage,
                          "cannot listen on " + where + ": not an address of this machine");
  }
  // Only the first address is used, so a host name with several listens on one of them.
  const tcp::endpoint endpoint = found.begin()->endpoint();
  tcp::acceptor& acceptor = state_->acceptor;
  acceptor.open(endpoint.protocol(), error);
  // Reuse of an address whose last connections are still closing, so that
  // a restart can listen at once; never SO_REUSEPORT, which would let two
  // servers split one port's requests between them.
  if (!error) acceptor.set_option(tcp::acceptor::reuse_address(true), error);
  if (!error) acceptor.bind(endpoint, error);
  if (!error) acceptor.listen(kBacklog, error);
  if (error) {
    boost::system::error_code ignored;
    acceptor.close(ignored);
    const std::string why = error == asio::error::address_in_use
                                ? "the address is in use (another server listens there)"
                                : error.message();
    throw geocoder::Error(geocoder::Error::Kind::kUsage, "cannot listen on " + where + ": " + why);
  }
  state_->bound = true;
  return acceptor.local_endpoint().port();
}

bool WebServer::Run() {
  State& state = *state_;
  ServerCore& core = state.core;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    // A stop that came before Run counts as a finished one: no thread is started.
    if (state.stops > 0 || !state.bound) return true;
    state.running = true;
  }
  // Without these guards a loop with nothing to do would return from run() and its thread would
  // end.
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> work;
  for (const auto& loop : state.loops) {
    work.push_back(asio::make_work_guard(loop->io));
    asio::post(loop->io, [l = loop.get()] { l->StartSweeping(); });
  }
  asio::post(state.acceptLoop().io, [&state] { state.Accept(); });
  std::vector<std::thread> threads;
  for (const auto& loop : state.loops) threads.emplace_back([l = loop.get()] { l->io.run(); });

  // Serve until the first stop, then until the requests in flight are
  // done, the grace is over, or a second stop comes.
  {
    std::unique_lock<std::mutex> lock(state.mutex);
    state.changed.wait(lock, [&state] { return state.stops > 0; });
  }
  state.SweepAll();  // idle connections close now
  const auto graceEnd = std::chrono::steady_clock::now() + core.config.shutdownGrace;
  for (;;) {
    std::unique_lock<std::mutex> lock(state.mutex);
    // The requests in flight are polled every 20 ms or less, while a second stop wakes the wait
    // early. A timeout before the grace is over just looks again.
    if (core.inFlight.load() == 0 || state.stops > 1) break;
    if (state.changed.wait_until(lock, std::min(graceEnd, std::chrono::steady_clock::now() +
                                                              std::chrono::milliseconds(20))) ==
            std::cv_status::timeout &&
        std::chrono::steady_clock::now() >= graceEnd) {
      break;
    }
  }
  // Decided before the connections are told to close: `cut` is the result of Run, while `cutting`
  // is also set after a clean drain.
  if (core.inFlight.load() > 0) core.cut = true;
  core.cutting = true;
  state.SweepAll();
  const auto closeEnd = std::chrono::steady_clock::now() + kCloseWait;
  while (core.sockets.load() > 0 && std::chrono::steady_clock::now() < closeEnd) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  core.makers.WaitAll();
  work.clear();
  // Stopping drops handlers still queued, so a connection that outlived the close wait cannot hold
  // up the joins.
  for (const auto& loop : state.loops) loop->io.stop();
  for (std::thread& thread : threads) thread.join();
  for (const auto& loop : state.loops) loop->FlushLog();
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    state.running = false;
  }
  return !core.cut.load();
}

// Calls past the second change no further state. The count is raised under the mutex, so Run
// cannot miss it between its check and its wait.
void WebServer::Stop() {
  State& state = *state_;
  int stops = 0;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    stops = ++state.stops;
  }
  state.core.stopping = true;
  if (stops == 1) state.CloseAcceptor();
  if (stops == 2) state.core.cutting = true;
  state.changed.notify_all();
}

}  // namespace geofind::web
