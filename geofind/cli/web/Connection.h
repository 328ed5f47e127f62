// One client connection of geofind web, on one loop's thread: reads each
// request against its deadlines and limits, has it answered (at once, after
// a Locator frees, or streamed from a maker thread), writes the answer and
// keeps the connection for the next request or closes it.
//
// Deadlines: an idle connection (no byte of a next request yet) closes
// after config.idleTimeout; a request must arrive whole (header and body)
// within config.requestTimeout of its first byte, or it is answered 408;
// a wait for a Locator ends at config.queueWait with a 503; each write of
// the answer must go through within config.timeout. A connection closing
// after an error answer stops sending, then reads and drops what the
// client still sends for a short while, so that the client reads the
// answer rather than a reset.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>

#include "geofind/cli/web/ServerCore.h"
#include "geofind/cli/web/StreamChannel.h"

namespace geofind::web {

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  using Clock = std::chrono::steady_clock;

  // `refuse`: the connection is beyond config.connections; it is answered
  // 503 at once and closed.
  Connection(Loop& loop, boost::asio::ip::tcp::socket socket, bool refuse);
  ~Connection();

  void Start();
  // From the loop's sweep: deadlines, and the server's stop.
  void Sweep(Clock::time_point now);

 private:
  enum class State { kIdle, kReading, kWaiting, kWriting, kStreaming, kLingering, kClosed };

  void ReadMore();
  void OnRead(const boost::system::error_code& error, std::size_t size);
  void BeginRequest();
  void Parse();
  void Dispatch();
  void Serve(std::optional<LocatorPool::Lease> lease);
  void StartStream(Response response);
  void OnStreamReady();
  void Send(Response& response);  // takes the body
  void Refuse(int status, const std::string& message);
  void FinishRequest(bool close);
  void NextRequest();
  void Linger();
  void Close();
  // `data`, then `body`.
  void Write(std::string data, bool streaming, std::string body = std::string());

  Loop& loop_;
  ServerCore& core_;
  boost::asio::ip::tcp::socket socket_;
  const bool refused_;
  State state_ = State::kIdle;
  Clock::time_point deadline_;
  boost::beast::flat_buffer buffer_;
  // The header fields of a request are kept in memory of the connection's
  // own, given back whole when the next request starts, rather than one
  // allocation per field and request. Declared before the parser, so that
  // it goes after it.
  std::array<std::byte, 1024> fieldBytes_;
  std::pmr::monotonic_buffer_resource fieldMemory_{fieldBytes_.data(), fieldBytes_.size()};
  using Parser = boost::beast::http::request_parser<boost::beast::http::string_body,
                                                    std::pmr::polymorphic_allocator<char>>;
  std::optional<Parser> parser_;
  std::string remote_;
  std::size_t headerTaken_ = 0;  // bytes of the header section the parser took

  // The request being served.
  Request request_;
  const Route* route_ = nullptr;
  bool otherMethod_ = false;
  bool keepAlive_ = false;
  bool head_ = false;        // HEAD: the answer without its body
  bool http10_ = false;      // no chunked answers: a stream ends with the close
  bool counted_ = false;     // in core_.inFlight
  bool continued_ = false;   // "100 Continue" sent
  Clock::time_point started_;
  int status_ = 0;
  uint64_t bytes_ = 0;
  std::string failure_;     // why the answer was cut, for the log
  uint64_t ticket_ = 0;     // a queued wait for a Locator

  // The answer being written, and a stream's state.
  std::string out_, body_;
  bool writing_ = false;
  bool reading_ = false;
  bool closeAfter_ = false;
  std::shared_ptr<StreamChannel> channel_;
  Response streamed_;       // the head of a streamed answer, until it is sent
  bool headSent_ = false;
};

}  // namespace geofind::web
