// A bare TCP client of the test server, for what an HTTP client library
// would not send: broken framing, trickled bytes, bodies without end.
// Every wait is bounded.
#pragma once

#include <chrono>
#include <string>

namespace web_test {

class RawClient {
 public:
  explicit RawClient(int port);  // connected, or failed() (errno kept)
  ~RawClient();
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool failed() const { return fd_ < 0; }
  // Sends all of `bytes`; false once the server no longer takes them.
  bool Send(const std::string& bytes);
  // Reads until the server closes, or `wait` passes; closed() tells which.
  std::string ReadUntilClose(std::chrono::milliseconds wait);
  // Reads until `marker` has arrived (or the close, or `wait`).
  std::string ReadUntil(const std::string& marker, std::chrono::milliseconds wait);
  bool closed() const { return closed_; }
  // True when the server reset the connection rather than closing it.
  bool reset() const { return reset_; }

 private:
  int fd_ = -1;
  bool closed_ = false;
  bool reset_ = false;
  std::string pending_;
};

// The status line of an answer ("HTTP/1.1 200 OK"); empty for none.
std::string StatusLine(const std::string& answer);

}  // namespace web_test
