// geofind web: options, the server's life, and its stop on SIGINT or
// SIGTERM.
#include "geofind/cli/web/WebCommand.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <memory>
#include <thread>

#include "geofind/session/UsableCores.h"
#include "geofind/cli/Commands.h"
#include "geofind/cli/CommonOptions.h"
#include "geofind/cli/web/ListenAddress.h"
#include "geofind/cli/web/WebServer.h"

namespace geofind {

namespace {

// The defaults here are also what --help prints for the options that capture them. One instance is
// filled while the command line is parsed and read once by RunWeb.
struct WebOptions {
  CommonOptions common;
  std::string listen = "127.0.0.1:8080";
  // 0 means the option was not given, and RunWeb then takes the number of usable cores. The
  // option's own range starts at 1, so a user cannot ask for 0.
  unsigned threads = 0;
  unsigned connections = 10000;
  bool connectionsGiven = false;
  std::size_t queue = 64;
  unsigned queueWaitMs = 2000;
  unsigned timeoutSeconds = 10;
  unsigned requestTimeoutSeconds = 10;
  unsigned idleTimeoutSeconds = 60;
  unsigned shutdownGraceSeconds = 10;
  std::size_t maxBody = 16u << 20;
  bool quiet = false;
};

// SIGINT and SIGTERM are taken by one thread that waits for them, so that
// the stop runs as ordinary code rather than in a signal handler. They are
// blocked from construction on, before any other thread starts, so every
// thread inherits that.
class StopOnSignal {
 public:
  // The old mask is kept for the destructor. pthread_sigmask changes only the calling thread, so
  // the object must be built and destroyed on the same one.
  StopOnSignal() {
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    sigaddset(&signals_, SIGUSR1);  // ends the wait once the server has stopped
    pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
  }
  // The thread holds a reference to the server, so Finish must have joined it before the server is
  // destroyed.
  void Start(web::WebServer& server) {
    waiter_ = std::thread([this, &server] {
      for (;;) {
        int signal = 0;
        if (sigwait(&signals_, &signal) != 0) return;
        // A SIGUSR1 sent from elsewhere, with done_ still unset, is ignored and the wait goes on.
        if (signal == SIGUSR1) {
          if (done_) return;
          continue;
        }
        // Only this thread touches received_, so it needs no lock. It just picks the message: the
        // server counts the Stop calls itself and cuts on the second.
        if (++received_ == 1) {
          std::cerr << "geofind: web: stopping, finishing the requests in flight" << std::endl;
        } else {
          std::cerr << "geofind: web: stopping now, cutting the requests in flight" << std::endl;
        }
        server.Stop();
      }
    });
  }
  // Ends the waiting thread; call before the server goes.
  void Finish() {
    // Not joinable means that Start never ran or an earlier Finish already joined, which lets the
    // destructor call this again.
    if (!waiter_.joinable()) return;
    // Set before the signal goes out, or the waiter could wake, find it unset and go back to
    // waiting for good.
    done_ = true;
    // The signal is blocked in that thread, so one sent before it reaches sigwait stays pending
    // and is not lost.
    pthread_kill(waiter_.native_handle(), SIGUSR1);
    waiter_.join();
  }
  ~StopOnSignal() {
    Finish();
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }

 private:
  sigset_t signals_, previous_;
  std::atomic<bool> done_{false};
  int received_ = 0;
  std::thread waiter_;
};

// Each connection takes a descriptor: the soft limit goes up as far as the
// hard one allows towards what `connections` needs, and the connections
// served come down to what the limit leaves (some descriptors stay for the
// table, the log and the connections being refused).
unsigned FitToDescriptorLimit(unsigned connections, bool given) {
  // With 10000 connections, 10512 descriptors are wanted. If the hard limit is 4096, the soft
  // limit rises to 4096 and 3584 connections remain.
  constexpr rlim_t kReserve = 512;
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return connections;
  const rlim_t wanted = static_cast<rlim_t>(connections) + kReserve;
  if (limit.rlim_cur < wanted) {
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
    // The limit is read back because the result of setrlimit is not checked: what follows goes by
    // what the process really has.
    getrlimit(RLIMIT_NOFILE, &limit);
  }
  if (limit.rlim_cur >= wanted) return connections;
  // The floor of 16 also keeps the unsigned subtraction from wrapping: a limit of 256 gives 16,
  // one of 529 gives 17.
  const unsigned fitted =
      limit.rlim_cur > kReserve + 16 ? static_cast<unsigned>(limit.rlim_cur - kReserve) : 16u;
  // Only a number the user asked for is worth a warning. A reduced default shows in the listening
  // line alone.
  if (given) {
    std::cerr << "geofind: web: --connections " << connections << " lowered to " << fitted
              << ": the process may open only " << limit.rlim_cur << " files" << std::endl;
  }
  return fitted;
}

// The order of the locals matters: the server refers to the locator and is declared after it, so
// it is destroyed first. The result is the process's exit code.
int RunWeb(const WebOptions& options) {
  const web::ListenAddress address = web::ParseListenAddress(options.listen);
  // Built before the table is loaded, so threads started by the load inherit the mask. A SIGTERM
  // during the load stays pending until Start, and the stop it then causes makes Run end early or
  // return without serving.
  StopOnSignal stop;
  // The server answers /reverse: its indexes are built at load, before the
  // first request.
  std::unique_ptr<geocoder::Locator> locator = OpenLocator(options.common, SessionUse{false, true});
  web::WebConfig config;
  config.host = address.host;
  config.port = address.port;
  config.threads =
      options.threads != 0 ? options.threads : geocoder::UsableCores();
  config.connections = options.connections;
  config.queue = options.queue;
  config.queueWait = std::chrono::milliseconds(options.queueWaitMs);
  config.timeout = std::chrono::seconds(options.timeoutSeconds);
  config.requestTimeout = std::chrono::seconds(options.requestTimeoutSeconds);
  config.idleTimeout = std::chrono::seconds(options.idleTimeoutSeconds);
  config.shutdownGrace = std::chrono::seconds(options.shutdownGraceSeconds);
  // Replaces the count copied above, so the server and the listening line both use the number the
  // process can hold.
  config.connections = FitToDescriptorLimit(config.connections, options.connectionsGiven);
  config.maxBody = options.maxBody;
  config.accessLog = options.quiet ? nullptr : &std::cerr;
  config.regionColumn = locator->regionColumn();

  web::WebServer server(*locator, config);
  // Port 0 in the config becomes the port the system picked, which is why the message below prints
  // this value and not the option.
  const int port = server.Bind();
  stop.Start(server);
  const std::string host =
      address.host.find(':') != std::string::npos ? "[" + address.host + "]" : address.host;
  std::cerr << "geofind: web: listening on http://" << host << ":" << port << "/ ("
            << config.threads << " finders, " << config.connections << " connections)" << std::endl;
  const bool finished = server.Run();
  // Must come before the return: the server is destroyed ahead of `stop`, whose thread could
  // otherwise still call Stop on it.
  stop.Finish();
  if (!finished) {
    std::cerr << "geofind: web: stopped; requests still in flight were cut" << std::endl;
    return kExitNotFound;
  }
  std::cerr << "geofind: web: stopped" << std::endl;
  return kExitFound;
}

}  // namespace

// Parsing writes into the options after this function has returned, so they live in a shared
// pointer that the callback keeps a copy of.
void AddWebCommand(CLI::App& app) {
  auto options = std::make_shared<WebOptions>();
  CLI::App* command = app.add_subcommand(
      "web",
      "Serve an HTTP API (/search, /autocomplete, /reverse, /batch, /features, /map, /info,\n"
      "/health, /metrics; see docs/http-api.md) and a map of the table to search on, look up the\n"
      "address at a point and share a view by its URL; listens on 127.0.0.1 unless told otherwise");
  AddSearchOptions(*command, options->common);
  command
      ->add_option("--listen", options->listen,
                   "HOST:PORT to listen on (port 0: any free one; another host than "
                   "127.0.0.1 makes the server reachable from elsewhere)")
      ->capture_default_str();
  // No default is captured here, since help would then show the 0 that stands for the core count.
  command->add_option("--threads", options->threads, "finds at once (default: the cores this process may use)")
      ->check(CLI::Range(1u, 1024u));
  command
      ->add_option("--connections", options->connections,
                   "connections served at once, idle keep-alive ones too (at most what the "
                   "process's file limit allows); beyond: 503 at once")
      ->check(CLI::Range(1u, 1000000u))
      ->capture_default_str();
  command
      ->add_option("--queue", options->queue,
                   "requests that may wait for a finder; beyond: 503")
      ->check(CLI::Range(std::size_t{0}, std::size_t{1} << 20))
      ->capture_default_str();
  command
      ->add_option("--queue-wait-ms", options->queueWaitMs,
                   "longest wait for a finder before a 503")
      ->check(CLI::Range(1u, 600000u))
      ->capture_default_str();
  command
      ->add_option("--timeout", options->timeoutSeconds,
                   "seconds a client may take to take each piece of an answer")
      ->check(CLI::Range(1u, 3600u))
      ->capture_default_str();
  command
      ->add_option("--request-timeout", options->requestTimeoutSeconds,
                   "seconds a request may take to arrive whole (header and body) from its "
                   "first byte; beyond: 408 and the connection closed")
      ->check(CLI::Range(1u, 3600u))
      ->capture_default_str();
  command
      ->add_option("--idle-timeout", options->idleTimeoutSeconds,
                   "seconds a kept-alive connection may wait for its next request")
      ->check(CLI::Range(1u, 3600u))
      ->capture_default_str();
  // 0 is allowed: the wait for requests in flight then times out at once, and whatever is
  // unfinished is cut at the first signal.
  command
      ->add_option("--shutdown-grace", options->shutdownGraceSeconds,
                   "seconds the requests in flight get to finish on SIGTERM or SIGINT; then "
                   "they are cut (exit 1). A second signal cuts at once")
      ->check(CLI::Range(0u, 3600u))
      ->capture_default_str();
  command->add_option("--max-body", options->maxBody, "largest POST body in bytes; beyond: 413")
      ->check(CLI::Range(std::size_t{1}, std::size_t{1} << 32))
      ->capture_default_str();
  command->add_flag("--quiet", options->quiet, "no access log on standard error");
  command->callback([options, command] {
    // Whether the option was typed is known only after parsing, so it is asked here. A value equal
    // to the default still counts as given.
    options->connectionsGiven = command->count("--connections") > 0;
    ExitWith(RunWeb(*options));
  });
}

}  // namespace geofind
