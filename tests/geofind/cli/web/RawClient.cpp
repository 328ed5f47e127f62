/*
 * Opens one blocking TCP connection to loopback, pushes raw bytes through it and returns whatever
 * comes back as one string. A negative fd_ marks a failed connect, and sending and reading then
 * return at once. Sending touches only fd_, which stays fixed after construction, while reading
 * keeps the close and reset flags, so one thread may send while another reads.
 */
#include "tests/geofind/cli/web/RawClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace web_test {

RawClient::RawClient(int port) {
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  if (fd_ < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd_);
    fd_ = -1;
  }
}

RawClient::~RawClient() {
  if (fd_ >= 0) close(fd_);
}

bool RawClient::Send(const std::string& bytes) {
  std::size_t sent = 0;
  while (fd_ >= 0 && sent < bytes.size()) {
    pollfd p{fd_, POLLOUT, 0};
    if (poll(&p, 1, 10000) <= 0) return false;
    // send may take only part of the bytes, so the loop goes on from `sent`. MSG_NOSIGNAL turns a
    // broken pipe into an error return instead of a SIGPIPE.
    const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return fd_ >= 0;
}

std::string RawClient::ReadUntil(const std::string& marker, std::chrono::milliseconds wait) {
  const auto end = std::chrono::steady_clock::now() + wait;
  std::string got = std::move(pending_);
  pending_.clear();
  // find would match an empty marker at once, so empty means no marker here.
  while (fd_ >= 0 && !closed_ && (marker.empty() || got.find(marker) == std::string::npos)) {
    // Computed anew each round, so trickled bytes do not prolong the wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[65536];
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n < 0 && errno == ECONNRESET) reset_ = true;
    if (n <= 0) {
      closed_ = true;
      break;
    }
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

std::string RawClient::ReadUntilClose(std::chrono::milliseconds wait) {
  return ReadUntil("", wait);
}

std::string StatusLine(const std::string& answer) {
  const std::size_t end = answer.find("\r\n");
  return end == std::string::npos ? std::string() : answer.substr(0, end);
}

}  // namespace web_test
