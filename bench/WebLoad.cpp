// geofind-web-load: a bounded load on a geofind web server. Reads request
// paths (one per line), keeps those the server answers with an exact find
// (a first pass, one request each), then sends REQUESTS requests over
// CLIENTS keep-alive connections, each sending its next request when its
// answer is in, and prints the throughput and the latency percentiles. It
// stops by itself.
//
// The timed load speaks HTTP itself over plain sockets (a request with the
// usual few headers, an answer read by its Content-Length), so that the
// client costs little beside the server (its CPU time is printed); THREADS
// threads (default: one per connection) each wait on their connections at
// once (epoll). Fewer threads cost less, but on a shared machine a thread
// that is preempted holds up every connection it drives.
//
//   geofind-web-load HOST PORT PATHS_FILE REQUESTS CLIENTS [THREADS]
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// CPU seconds of this process so far, every thread's, user and system.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + 1e-6 * double(t.tv_usec); };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

constexpr const char* kExact = "\"found\":true,\"code\":1,";

bool IsExact(const httplib::Result& result) {
  return result && result->status == 200 && result->body.find(kExact) != std::string::npos;
}

// One keep-alive connection of the timed load.
struct Client {
  int fd = -1;
  long left = 0;          // requests still to send
  std::size_t next = 0;   // the next path
  std::string in;         // what came of the answer so far
  Clock::time_point sent;
  bool done = false;
};

int Connect(const std::string& host, int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1 ||
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}

bool SendAll(int fd, const std::string& data) {
  std::size_t at = 0;
  while (at < data.size()) {
    const ssize_t n = ::send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

// The size of the answer at the start of `in` once it is whole (head and
// a Content-Length body), else 0; -1 for an answer this client cannot read.
long WholeAnswer(const std::string& in) {
  const std::size_t end = in.find("\r\n\r\n");
  if (end == std::string::npos) return 0;
  const std::size_t field = in.find("\r\nContent-Length: ");
  if (field == std::string::npos || field > end) return -1;
  const long length = std::atol(in.c_str() + field + 18);
  const long whole = static_cast<long>(end + 4) + length;
  return static_cast<long>(in.size()) >= whole ? whole : 0;
}

// Runs `clients` to the end on this thread; latencies in milliseconds.
void Drive(std::vector<Client>& clients, const std::vector<std::string>& requests,
           std::vector<double>* latencies, std::atomic<long>* failures) {
  const int poll = ::epoll_create1(0);
  std::size_t open = 0;
  for (std::size_t i = 0; i < clients.size(); ++i) {
    Client& client = clients[i];
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = i;
    if (client.fd < 0 || ::epoll_ctl(poll, EPOLL_CTL_ADD, client.fd, &event) != 0) {
      *failures += client.left;
      client.done = true;
      continue;
    }
    ++open;
    client.sent = Clock::now();
    if (!SendAll(client.fd, requests[client.next++ % requests.size()])) {
      *failures += client.left;
      client.done = true;
      --open;
    }
  }
  epoll_event events[64];
  char buffer[65536];
  while (open > 0) {
    const int ready = ::epoll_wait(poll, events, 64, 10000);
    if (ready <= 0) break;  // no answer for 10 s: the rest fails
    for (int e = 0; e < ready; ++e) {
      Client& client = clients[events[e].data.u64];
      if (client.done) continue;
      const ssize_t n = ::recv(client.fd, buffer, sizeof buffer, 0);
      bool lost = n <= 0;
      if (!lost) client.in.append(buffer, static_cast<std::size_t>(n));
      const long whole = lost ? -1 : WholeAnswer(client.in);
      if (whole == 0) continue;
      if (whole > 0) {
        latencies->push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - client.sent).count());
        const std::string answer = client.in.substr(0, static_cast<std::size_t>(whole));
        if (answer.compare(0, 12, "HTTP/1.1 200") != 0 || answer.find(kExact) == std::string::npos) {
          ++*failures;
        }
        client.in.erase(0, static_cast<std::size_t>(whole));
        --client.left;
        if (client.left > 0) {
          client.sent = Clock::now();
          lost = !SendAll(client.fd, requests[client.next++ % requests.size()]);
          if (!lost) continue;
        }
      }
      if (lost) *failures += client.left;
      client.done = true;
      --open;
    }
  }
  for (Client& client : clients) {
    if (!client.done) *failures += client.left;
    if (client.fd >= 0) ::close(client.fd);
  }
  ::close(poll);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6 && argc != 7) {
    std::fprintf(stderr, "usage: geofind-web-load HOST PORT PATHS_FILE REQUESTS CLIENTS [THREADS]\n");
    return 2;
  }
  const std::string host = argv[1];
  const int port = std::atoi(argv[2]);
  const long requests = std::atol(argv[4]);
  const int clients = std::max(1, std::atoi(argv[5]));
  const int threadCount = std::min(clients, std::max(1, argc == 7 ? std::atoi(argv[6]) : clients));
  std::vector<std::string> all, paths;
  std::ifstream file(argv[3]);
  for (std::string line; std::getline(file, line);) {
    if (!line.empty()) all.push_back(line);
  }
  {
    httplib::Client client(host, port);
    client.set_keep_alive(true);
    for (const std::string& path : all) {
      if (IsExact(client.Get(path.c_str()))) paths.push_back(path);
    }
  }
  if (paths.empty()) {
    std::fprintf(stderr, "geofind-web-load: no path gives an exact find\n");
    return 1;
  }
  std::printf("%zu of %zu addresses are exact finds; %ld requests over %d connections on %d threads\n",
              paths.size(), all.size(), requests, clients, threadCount);

  std::vector<std::string> wire;  // each path's request as sent
  for (const std::string& path : paths) {
    wire.push_back("GET " + path + " HTTP/1.1\r\nHost: " + host + ":" + std::to_string(port) +
                   "\r\nAccept: */*\r\nUser-Agent: geofind-web-load\r\n\r\n");
  }
  // Connection c starts at its own place in the paths and sends its share.
  std::vector<std::vector<Client>> perThread(threadCount);
  for (int c = 0; c < clients; ++c) {
    Client client;
    client.fd = Connect(host, port);
    client.left = requests / clients + (c < requests % clients ? 1 : 0);
    client.next = (paths.size() / clients) * c;
    if (client.left > 0) perThread[c % threadCount].push_back(std::move(client));
  }
  std::vector<std::vector<double>> latencies(threadCount);
  std::atomic<long> failures{0};
  const auto start = Clock::now();
  const double cpuStart = CpuSeconds();
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t) {
    latencies[t].reserve(requests / threadCount + 1);
    threads.emplace_back([&, t] { Drive(perThread[t], wire, &latencies[t], &failures); });
  }
  for (std::thread& thread : threads) thread.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = CpuSeconds() - cpuStart;
  std::vector<double> merged;
  for (const auto& mine : latencies) merged.insert(merged.end(), mine.begin(), mine.end());
  if (merged.empty()) {
    std::fprintf(stderr, "geofind-web-load: no answer came (failed: %ld)\n", failures.load());
    return 1;
  }
  std::sort(merged.begin(), merged.end());
  const auto at = [&merged](double q) {
    return merged[std::min(merged.size() - 1, static_cast<std::size_t>(q * merged.size()))];
  };
  std::printf("%zu requests in %.2f s: %.0f searches/s\n", merged.size(), seconds,
              double(merged.size()) / seconds);
  std::printf("latency median %.3f ms, p90 %.3f ms, p99 %.3f ms, max %.3f ms\n", at(0.5), at(0.9),
              at(0.99), merged.back());
  // A client near its cores' limit measures itself, not the server.
  std::printf("client cpu %.2f s (%.1f cores busy)\n", cpu, cpu / seconds);
  std::printf("failed or not exact: %ld\n", failures.load());
  return failures.load() == 0 ? 0 : 1;
}
