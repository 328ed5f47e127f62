// geofind-web-load: a bounded load on a geofind web server. Reads request
// paths (one per line), keeps those the server answers with an exact find
// (a first pass, one request each), then sends REQUESTS requests from
// CLIENTS threads, each over its own keep-alive connection, and prints the
// throughput and the latency percentiles. It stops by itself.
//
//   geofind-web-load HOST PORT PATHS_FILE REQUESTS CLIENTS
#include <httplib.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

bool IsExact(const httplib::Result& result) {
  return result && result->status == 200 &&
         result->body.find("\"found\":true,\"code\":1,") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: geofind-web-load HOST PORT PATHS_FILE REQUESTS CLIENTS\n");
    return 2;
  }
  const std::string host = argv[1];
  const int port = std::atoi(argv[2]);
  const long requests = std::atol(argv[4]);
  const int clients = std::max(1, std::atoi(argv[5]));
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
  std::printf("%zu of %zu addresses are exact finds; %ld requests from %d clients\n", paths.size(),
              all.size(), requests, clients);

  std::vector<std::vector<double>> latencies(clients);
  std::atomic<long> failures{0};
  const auto start = Clock::now();
  const double cpuStart = CpuSeconds();
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      httplib::Client client(host, port);
      client.set_keep_alive(true);
      const long share = requests / clients + (c < requests % clients ? 1 : 0);
      std::vector<double>& mine = latencies[c];
      mine.reserve(share);
      std::size_t next = (paths.size() / clients) * c;
      for (long i = 0; i < share; ++i) {
        const std::string& path = paths[next++ % paths.size()];
        const auto sent = Clock::now();
        const httplib::Result result = client.Get(path.c_str());
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        if (!IsExact(result)) ++failures;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = CpuSeconds() - cpuStart;
  std::vector<double> merged;
  for (const auto& mine : latencies) merged.insert(merged.end(), mine.begin(), mine.end());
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
